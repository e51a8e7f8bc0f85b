#include "content/PDImageRowMapper.h"

#include <cstring>

#include "content/PDDeviceNColorSpace.h"
#include "content/PDICCBasedColorSpace.h"
#include "content/PDImageColorMap.h"
#include "content/PDIndexedColorSpace.h"
#include "content/PDSeparationColorSpace.h"

namespace {

using Family = TkvPDColorSpaceFamily;

// The device space an ICC-based space converts through, else the space itself.
const TkvPDColorSpace* Effective(const TkvPDColorSpace* space) {
  if (space && space->GetFamily() == Family::cfICCBased) {
    return static_cast<const TkvPDICCBasedColorSpace*>(space)->Alternate();
  }
  return space;
}

// Spaces whose conversion of 8-bit samples hands them back unchanged.
bool IsPlainGray(const TkvPDColorSpace* space) {
  if (!space) return true;
  const TkvPDColorSpace* effective = Effective(space);
  return effective && space->GetComponentCount() == 1 &&
         (effective->GetFamily() == Family::cfDeviceGray ||
          effective->GetFamily() == Family::cfCalGray);
}

bool IsPlainRGB(const TkvPDColorSpace* space) {
  const TkvPDColorSpace* effective = Effective(space);
  return effective && space->GetComponentCount() == 3 &&
         (effective->GetFamily() == Family::cfDeviceRGB ||
          effective->GetFamily() == Family::cfCalRGB);
}

}  // namespace

bool TkvPDImageRowMapper::IsGrayOnly(const TkvPDColorSpace* space) {
  if (!space) return true;
  switch (space->GetFamily()) {
    case Family::cfDeviceGray:
    case Family::cfCalGray:
      return true;
    case Family::cfICCBased:
      return space->GetComponentCount() == 1;
    case Family::cfIndexed: {
      const auto& indexed = static_cast<const TkvPDIndexedColorSpace&>(*space);
      return !indexed.Base() || !indexed.HasTable() || IsGrayOnly(indexed.Base());
    }
    case Family::cfSeparation: {
      const TkvPDColorSpace* alternate =
          static_cast<const TkvPDSeparationColorSpace&>(*space).Alternate();
      return !alternate || IsGrayOnly(alternate);
    }
    case Family::cfDeviceN: {
      const TkvPDColorSpace* alternate =
          static_cast<const TkvPDDeviceNColorSpace&>(*space).Alternate();
      return alternate && IsGrayOnly(alternate);
    }
    default:
      return false;
  }
}

TkvPDImageRowMapper::TkvPDImageRowMapper(const TkvPDImageColorMap& map,
                                         const TkvPDColorSpace* space, bool gray)
    : FMap(map),
      FGray(gray),
      FComponents(map.ComponentCount()),
      FOutBytes(gray ? 1 : 3),
      FMaxValue(map.MaxValue()) {
  bool plain = gray ? IsPlainGray(space) : IsPlainRGB(space);
  if (plain && map.HasDefaultDecode() && map.MaxValue() == 255 && map.IsValid()) {
    FMode = TMode::mmCopy;
  } else if (!gray && IsPlainRGB(space)) {
    // Each channel depends on its own sample only: one table per channel.
    FMode = TMode::mmChannels;
    const size_t values = static_cast<size_t>(map.MaxValue() + 1);
    FPalette.resize(values * 3);
    for (int c = 0; c < 3; ++c) {
      for (int v = 0; v <= map.MaxValue(); ++v) {
        uint8_t samples[3] = {0, 0, 0}, rgb[3];
        samples[c] = static_cast<uint8_t>(v);
        Convert(samples, rgb);
        FPalette[c * values + v] = rgb[c];
      }
    }
  } else if (map.IsSingleSample()) {
    FMode = TMode::mmPalette;
    FPalette.resize(static_cast<size_t>(map.MaxValue() + 1) * FOutBytes);
    for (int v = 0; v <= map.MaxValue(); ++v) {
      uint8_t sample = static_cast<uint8_t>(v);
      Convert(&sample, FPalette.data() + static_cast<size_t>(v) * FOutBytes);
    }
  } else {
    FMemo.resize(size_t{1} << kMemoBits);
  }
}

void TkvPDImageRowMapper::Convert(const uint8_t* samples, uint8_t* out) const {
  if (FGray) {
    int32_t gray = 0;
    FMap.GetGray(samples, gray);
    out[0] = TkvPDImageColorMap::ToByte(gray);
  } else {
    TkvPDColorSpace::TRGB rgb{};
    FMap.GetRGB(samples, rgb);
    for (int c = 0; c < 3; ++c) out[c] = TkvPDImageColorMap::ToByte(rgb[c]);
  }
}

void TkvPDImageRowMapper::Map(const uint8_t* samples, int pixels, uint8_t* out) {
  switch (FMode) {
    case TMode::mmCopy:
      std::memcpy(out, samples, static_cast<size_t>(pixels) * FOutBytes);
      return;
    case TMode::mmPalette:
      if (FGray) {
        for (int x = 0; x < pixels; ++x) out[x] = FPalette[samples[x] & FMaxValue];
      } else {
        for (int x = 0; x < pixels; ++x, out += 3) {
          const uint8_t* entry = FPalette.data() + static_cast<size_t>(samples[x] & FMaxValue) * 3;
          out[0] = entry[0];
          out[1] = entry[1];
          out[2] = entry[2];
        }
      }
      return;
    case TMode::mmChannels: {
      const size_t values = static_cast<size_t>(FMaxValue + 1);
      const uint8_t* red = FPalette.data();
      const uint8_t* green = red + values;
      const uint8_t* blue = green + values;
      for (int x = 0; x < pixels; ++x, samples += 3, out += 3) {
        out[0] = red[samples[0] & FMaxValue];
        out[1] = green[samples[1] & FMaxValue];
        out[2] = blue[samples[2] & FMaxValue];
      }
      return;
    }
    case TMode::mmPerPixel:
      MapPerPixel(samples, pixels, out);
      return;
  }
}

// Pixels of up to eight components are remembered by their samples; wider ones are
// converted every time.
void TkvPDImageRowMapper::MapPerPixel(const uint8_t* samples, int pixels, uint8_t* out) {
  const bool memo = FComponents <= 8;
  for (int x = 0; x < pixels; ++x, samples += FComponents, out += FOutBytes) {
    if (!memo) {
      Convert(samples, out);
      continue;
    }
    uint64_t key = 0;
    for (int c = 0; c < FComponents; ++c) key = (key << 8) | samples[c];
    TMemoEntry& entry = FMemo[(key * 0x9E3779B97F4A7C15ull) >> (64 - kMemoBits)];
    if (!entry.Used || entry.Key != key) {
      Convert(samples, entry.Color.data());
      entry.Key = key;
      entry.Used = true;
    }
    std::memcpy(out, entry.Color.data(), static_cast<size_t>(FOutBytes));
  }
}
