#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>

class TkvPDDictionary;
class TkvPDResource;
class TkvPDStream;

// What every content run of one page render shares: the nesting depth, the streams on the
// nesting chain, the operators executed so far, and the resource objects made for Type 3
// fonts. The page renderer owns one per render and hands it down through the graphics state,
// so the work bound holds for the whole page, forms, glyph procedures and annotations included.
struct TkvPDRunContext {
  // Operators one page may execute: a file whose forms draw one another many times over
  // ends here instead of running for hours. Ten million is some ten times what the
  // heaviest real pages (detailed maps) hold, and about a second of work.
  static constexpr int64_t kOperatorBudget = 10'000'000;
  // Path points one page may construct or copy: beyond it, path construction is ignored.
  static constexpr int64_t kPathPointBudget = 32'000'000;

  TkvPDRunContext();
  ~TkvPDRunContext();
  TkvPDRunContext(const TkvPDRunContext&) = delete;
  TkvPDRunContext& operator=(const TkvPDRunContext&) = delete;

  int Depth = 0;
  std::unordered_set<const TkvPDStream*> Active;
  int64_t Operators = 0;
  int64_t PathPoints = 0;
  std::map<TkvPDDictionary*, std::unique_ptr<TkvPDResource>> Type3Resources;
};
