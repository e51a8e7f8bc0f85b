#pragma once

#include "writer/PDCompression.h"

// How a document is saved.
struct TkvPDSaveOptions {
  // Append what changed to a copy of the file, with a cross-reference section that chains to
  // the file's own (/Prev); otherwise write the whole document anew.
  bool Incremental = false;
  // How stream data without a filter is compressed.
  TkvPDCompression Compression;
};
