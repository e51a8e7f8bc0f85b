#include "content/PDBlendMode.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "objects/PDArray.h"
#include "objects/PDName.h"

namespace {

constexpr std::array<std::pair<std::string_view, TkvPDBlendMode>, 17> kModes = {{
    {"Normal", TkvPDBlendMode::bmNormal},
    {"Compatible", TkvPDBlendMode::bmNormal},
    {"Multiply", TkvPDBlendMode::bmMultiply},
    {"Screen", TkvPDBlendMode::bmScreen},
    {"Overlay", TkvPDBlendMode::bmOverlay},
    {"Darken", TkvPDBlendMode::bmDarken},
    {"Lighten", TkvPDBlendMode::bmLighten},
    {"ColorDodge", TkvPDBlendMode::bmColorDodge},
    {"ColorBurn", TkvPDBlendMode::bmColorBurn},
    {"HardLight", TkvPDBlendMode::bmHardLight},
    {"SoftLight", TkvPDBlendMode::bmSoftLight},
    {"Difference", TkvPDBlendMode::bmDifference},
    {"Exclusion", TkvPDBlendMode::bmExclusion},
    {"Hue", TkvPDBlendMode::bmHue},
    {"Saturation", TkvPDBlendMode::bmSaturation},
    {"Color", TkvPDBlendMode::bmColor},
    {"Luminosity", TkvPDBlendMode::bmLuminosity},
}};

std::optional<TkvPDBlendMode> Named(const TkvPDBaseObject* value) {
  if (!value || !value->IsName()) return std::nullopt;
  const std::string& name = static_cast<const TkvPDName*>(value)->Value();
  for (const auto& [text, mode] : kModes) {
    if (name == text) return mode;
  }
  return std::nullopt;
}

}  // namespace

TkvPDBlendMode BlendModeOf(const TkvPDBaseObject* value) {
  if (value && value->IsArray()) {
    const auto& list = static_cast<const TkvPDArray&>(*value);
    for (int i = 0; i < list.Count(); ++i) {
      if (auto mode = Named(list.Get(i))) return *mode;
    }
    return TkvPDBlendMode::bmNormal;
  }
  return Named(value).value_or(TkvPDBlendMode::bmNormal);
}
