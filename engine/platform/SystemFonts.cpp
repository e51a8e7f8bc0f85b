#include "platform/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <mutex>
#include <tuple>

namespace {

std::mutex gLock;
std::map<std::tuple<std::string, bool, bool>, std::string> gCache;

// A configuration of our own, released at exit, rather than fontconfig's process-wide one,
// which it keeps allocated for the life of the process.
FcConfig* Config() {
  static std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(),
                                                                      &FcConfigDestroy);
  return config.get();
}

std::string Match(const std::string& family, bool bold, bool italic) {
  FcConfig* config = Config();
  if (!config) return {};
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string path;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    path = reinterpret_cast<const char*>(file);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return path;
}

}  // namespace

std::string TkvSystemFonts::FindFontFile(const std::string& family, bool bold, bool italic) {
  std::lock_guard<std::mutex> lock(gLock);
  auto key = std::make_tuple(family, bold, italic);
  auto it = gCache.find(key);
  if (it != gCache.end()) return it->second;
  return gCache[key] = Match(family, bold, italic);
}
