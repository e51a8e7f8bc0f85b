#include "PdfDate.h"

#include <cctype>
#include <cstdio>

namespace {

// Reads width digits at text[at] into value; false when they are not all there.
bool Digits(std::string_view text, size_t& at, size_t width, int& value) {
  if (text.size() - at < width) return false;
  value = 0;
  for (size_t i = 0; i < width; ++i) {
    char c = text[at + i];
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  at += width;
  return true;
}

// The optional fields after the year, each read only while digits follow.
struct TFields {
  int Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
};

bool ReadFields(std::string_view text, size_t& at, TFields& f) {
  for (int* field : {&f.Month, &f.Day, &f.Hour, &f.Minute, &f.Second}) {
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) break;
    if (!Digits(text, at, 2, *field)) return false;
  }
  return f.Month >= 1 && f.Month <= 12 && f.Day >= 1 && f.Day <= 31 && f.Hour <= 23 &&
         f.Minute <= 59 && f.Second <= 60;
}

// "Z", or "+HH'mm'" / "-HH'mm'" (minutes and apostrophes optional) as an ISO offset.
std::optional<std::string> Zone(std::string_view text, size_t at) {
  if (at >= text.size()) return std::string();
  char sign = text[at++];
  if (sign == 'Z') return std::string("Z");
  if (sign != '+' && sign != '-') return std::nullopt;
  int hours = 0, minutes = 0;
  if (!Digits(text, at, 2, hours) || hours > 23) return std::nullopt;
  if (at < text.size() && text[at] == '\'') ++at;
  if (at < text.size() && (!Digits(text, at, 2, minutes) || minutes > 59)) return std::nullopt;
  char zone[8];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", sign, hours, minutes);
  return std::string(zone);
}

}  // namespace

std::optional<std::string> IsoDate(std::string_view pdfDate) {
  std::string_view text = pdfDate;
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.substr(0, 2) == "D:") text.remove_prefix(2);
  size_t at = 0;
  int year = 0;
  TFields f;
  if (!Digits(text, at, 4, year) || !ReadFields(text, at, f)) return std::nullopt;
  std::optional<std::string> zone = Zone(text, at);
  if (!zone) return std::nullopt;
  char date[64];
  std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", year, f.Month, f.Day, f.Hour,
                f.Minute, f.Second);
  return date + *zone;
}
