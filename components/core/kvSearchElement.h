#pragma once

#include <string>

// A rectangle in viewer page coordinates: pixels of the unrotated page at 100 % zoom, 96 to
// the inch, origin at the top-left corner of the page box.
struct TkvSearchRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TkvSearchRect&) const = default;
};

// One place where a search string was found.
struct TkvSearchElement {
  // The match's first character in LineText, 1-based, counted in UTF-16 units.
  int Position = 0;
  // The match's length in UTF-16 units of LineText.
  int Length = 0;
  // Around the characters of the match.
  TkvSearchRect Rect;
  // The text of the line the match is on.
  std::u16string LineText;
  int PageNo = 0;
};
