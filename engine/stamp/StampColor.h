#pragma once

#include <optional>
#include <string_view>

// An RGB colour of a stamp, each component from 0 to 1.
struct TkvStampColor {
  double R = 0.0;
  double G = 0.0;
  double B = 0.0;

  // "#RRGGBB" or "RRGGBB" (hexadecimal digits), or one of the sixteen basic colour names
  // ("aqua", "black", "blue", "fuchsia", "green", "gray", "lime", "maroon", "navy", "olive",
  // "purple", "red", "silver", "teal", "white", "yellow"), letters in any case; nullopt for
  // anything else.
  static std::optional<TkvStampColor> Parse(std::string_view text);

  bool operator==(const TkvStampColor&) const = default;
};
