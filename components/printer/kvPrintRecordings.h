#pragma once

#include <cstdint>
#include <map>
#include <memory>

class TkvDataStream;
class TkvMemoryDataStream;
class TkvPDFDocument;

// The recordings of the pages of one print job at the printer's resolution. Each recording is
// kept for the sheets that follow (the next copy of a collated job) while the recordings kept
// stay within a budget of bytes; a page beyond it is recorded again when it is printed again.
class TkvPrintRecordings {
 public:
  static constexpr int64_t kDefaultBudget = int64_t{64} << 20;

  TkvPrintRecordings(TkvPDFDocument& document, double dpiX, double dpiY,
                     int64_t budget = kDefaultBudget);
  ~TkvPrintRecordings();

  // The recording of page pageNo, rewound. Valid until the next call. The document's
  // exceptions for a page that cannot be rendered pass through.
  TkvDataStream& Recording(int pageNo);
  // How many times a page was rendered.
  int Renders() const { return FRenders; }

 private:
  TkvPDFDocument* FDocument;
  double FDpiX, FDpiY;
  int64_t FBudget;
  int64_t FKeptBytes = 0;
  int FRenders = 0;
  std::map<int, std::unique_ptr<TkvMemoryDataStream>> FKept;
  std::unique_ptr<TkvMemoryDataStream> FLatest;
};
