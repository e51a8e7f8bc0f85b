#pragma once

#include <string>
#include <vector>

#include "kvSearchElement.h"

// What searching one page gave: its hits, or why it could not be searched.
struct TkvSearchPageResult {
  int PageNo = 0;
  // The pages the search goes through.
  int PageCount = 0;
  std::vector<TkvSearchElement> Hits;
  // Empty when the page was searched; else the reason it was not. LastPageNo > PageNo when
  // the reason holds for every page up to LastPageNo.
  std::string Failure;
  int LastPageNo = 0;

  bool Failed() const { return !Failure.empty(); }
};
