#pragma once

#include <QString>

#include <cstdint>
#include <functional>

#include "kvPrintOrder.h"

class QPainter;
class QPrinter;
class TkvDataStream;
class TkvGlyphRunFonts;
class TkvPDFDocument;

// Prints one order of a document on a printer, on the calling thread: each page recorded once
// at the printer's resolution (while the recordings kept fit their budget) and played onto
// every sheet it goes on, placed as the order says. The document and the printer are the
// job's alone while it runs: a job on a worker thread works on a document instance of its own.
class TkvPrintJob {
 public:
  // Finer than this, the parts of a page drawn as pixels (shadings, transparency) would cost
  // more memory than paper shows.
  static constexpr int kMaxResolution = 600;

  // Asked before each sheet with the sheets printed so far and the sheets in all; false stops
  // the job there.
  using TProgress = std::function<bool(int64_t printed, int64_t sheets)>;

  // Where the recordings come from when they were made beforehand (on another thread):
  // the page's recording, rewound, or an exception for a page that has none.
  using TRecordings = std::function<TkvDataStream&(int pageNo)>;

  TkvPrintJob(TkvPDFDocument& document, QPrinter& printer, const TkvPrintOrder& order);

  // The resolution jobs print at on printer: its own, up to kMaxResolution.
  static void LimitResolution(QPrinter& printer);
  // The job plays these recordings instead of recording the pages itself; they must have been
  // made at the printer's resolution as LimitResolution leaves it.
  void SetRecordings(TRecordings recordings) { FRecordings = std::move(recordings); }

  // Prints the order: empty when the job ended as it should (every sheet printed, or stopped
  // by progress), else why it failed. The sheets sent before a failure stay in the job.
  QString Run(const TProgress& progress = {});
  // The job was stopped before its last sheet.
  bool Stopped() const { return FStopped; }

 private:
  QString PrintSheets(QPainter& painter, TkvGlyphRunFonts& fonts, const TProgress& progress);
  void DrawPage(QPainter& painter, TkvGlyphRunFonts& fonts, TkvDataStream& recording, int pageNo);

  TkvPDFDocument* FDocument;
  QPrinter* FPrinter;
  TkvPrintOrder FOrder;
  TRecordings FRecordings;
  bool FStopped = false;
};
