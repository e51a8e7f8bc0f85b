#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Where one character of a line lies on the page: left, top, right and bottom in device space
// (points from the top-left corner of the page, y down). A character without an outline (a
// space) has a box of no width and no height at its origin.
struct TkvCharBox {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;

  bool Empty() const { return Right <= Left && Bottom <= Top; }
  bool operator==(const TkvCharBox&) const = default;
};

// One line of a page's text as the text search device files it: the characters of every string
// shown on one band of the page, in the order they were shown, with one box per UTF-16 unit of
// Text (a character that maps to several units gives each unit its box).
class TkvLine {
 public:
  // key: the rounded baseline of the character that opens the line.
  explicit TkvLine(int key) : FKey(key) {}

  void Append(std::u16string_view text, const TkvCharBox& box);

  const std::u16string& Text() const { return FText; }
  const std::vector<TkvCharBox>& Boxes() const { return FBoxes; }
  int Key() const { return FKey; }

 private:
  std::u16string FText;
  std::vector<TkvCharBox> FBoxes;
  int FKey;
};
