#include "RenderSettings.h"

std::string PageFileName(const std::string& pattern, int page) {
  size_t at = pattern.find("%d");
  if (at == std::string::npos) return pattern;
  return pattern.substr(0, at) + std::to_string(page) + pattern.substr(at + 2);
}
