#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>

#include "kvDocumentSource.h"

// One piece of work for a render worker: record a page (when no recording is given) and play
// part of the recording into an image. Everything in it is a value or immutable and shared, so
// it crosses threads as it is.
struct TkvRenderJob {
  uint64_t Ticket = 0;
  // The document instance the worker must use: a new epoch opens the source again.
  uint64_t Epoch = 0;
  std::shared_ptr<const TkvDocumentSource> Source;
  int PageNo = 0;
  // The page's recording; empty: record it first at RecordDPI.
  QByteArray Recording;
  double RecordDPI = 96;
  // The whole picture: rotation in degrees clockwise and size in device pixels.
  int Rotation = 0;
  QSize PictureSize;
  // The part of the picture to play, in device pixels; empty: record only.
  QRect Target;
  double DevicePixelRatio = 1;
};

// What a worker hands back. Failed: the page could not be opened or recorded.
struct TkvRenderResult {
  uint64_t Ticket = 0;
  uint64_t Epoch = 0;
  int PageNo = 0;
  bool Failed = false;
  QByteArray Recording;
  int Rotation = 0;
  QSize PictureSize;
  QRect Target;
  // The played part, its device pixel ratio set; null when nothing was played.
  QImage Image;
};
