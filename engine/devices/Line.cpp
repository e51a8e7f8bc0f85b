#include "devices/Line.h"

void TkvLine::Append(std::u16string_view text, const TkvCharBox& box) {
  FText.append(text);
  FBoxes.insert(FBoxes.end(), text.size(), box);
}
