// Text variables ("Page <%PageNo%> of <%TotPage%>").
#include <array>
#include <ctime>
#include <string_view>

#include "kvCstPDFDoc.h"

namespace {

char16_t UpperAscii(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Where pattern (ASCII) occurs in text from position from on, letters compared without
// regard to case.
size_t FindIgnoringCase(std::u16string_view text, std::u16string_view pattern, size_t from) {
  if (pattern.empty() || text.size() < pattern.size()) return std::u16string_view::npos;
  // A start beyond the last possible place finds nothing, so callers may pass a position at the
  // end of the text.
  for (size_t at = from; at + pattern.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < pattern.size() && UpperAscii(text[at + i]) == UpperAscii(pattern[i])) ++i;
    if (i == pattern.size()) return at;
  }
  return std::u16string_view::npos;
}

void ReplaceAllIgnoringCase(std::u16string& text, std::u16string_view pattern,
                            std::u16string_view value) {
  // The search resumes behind the inserted value. A value that contains the pattern is therefore
  // not replaced again, which would never end. Neither view may point into text, since replace can
  // move its characters.
  for (size_t at = FindIgnoringCase(text, pattern, 0); at != std::u16string::npos;
       at = FindIgnoringCase(text, pattern, at + value.size())) {
    text.replace(at, pattern.size(), value);
  }
}

std::u16string Ascii(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

// UTF-8 (what the C library formats dates in under a UTF-8 locale) to UTF-16; a byte that
// does not start a valid sequence stands for itself.
std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes. For C3 A9 that is 3, and 3 << 6 | 0x29 gives U+00E9.
    char32_t code = extra ? byte & (0x3F >> extra) : byte;
    bool valid = i + extra < text.size() || extra == 0;
    for (int k = 1; valid && k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = code << 6 | (next & 0x3F);
    }
    // Only the lead byte is used up here; the bytes after it are examined afresh in the next
    // rounds.
    if (!valid) {
      code = byte;
      extra = 0;
    }
    if (code > 0xFFFF) {
      // A surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// The current date or time in the C library's locale.
std::u16string Now(const char* format) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[128];
  // strftime returns 0 when the result does not fit, and the text is then empty.
  size_t length = std::strftime(text, sizeof text, format, &local);
  return FromUtf8(std::string_view(text, length));
}

}  // namespace

// Names have to come in upper case. Without document information the last four give an empty text,
// while a name not listed here gives nullopt.
std::optional<std::u16string> TkvCustomPDFDocument::FixedVariable(const std::string& name,
                                                                  int pageNo) {
  if (name == "PAGENO") return Ascii(std::to_string(pageNo));
  if (name == "TOTPAGE") return Ascii(std::to_string(PageCount()));
  if (name == "SHORTDATE") return Now("%x");
  if (name == "SHORTTIME") return Now("%H:%M");
  if (name == "LONGDATE") return Now("%A, %d %B %Y");
  if (name == "LONGTIME") return Now("%X");
  TkvPDFInfo* info = DocInfo();
  if (name == "AUTHOR") return info ? info->Author() : std::u16string();
  if (name == "CREATOR") return info ? info->Creator() : std::u16string();
  if (name == "SUBJECT") return info ? info->Subject() : std::u16string();
  if (name == "TITLE") return info ? info->Title() : std::u16string();
  return std::nullopt;
}

std::u16string TkvCustomPDFDocument::ExpandVariables(const std::u16string& text, int pageNo) {
  // Each name here must be one that FixedVariable knows, because its result is dereferenced
  // without a test.
  static constexpr std::array<const char*, 10> kFixed = {
      "PAGENO",   "TOTPAGE", "SHORTDATE", "SHORTTIME", "LONGDATE",
      "LONGTIME", "AUTHOR",  "CREATOR",   "SUBJECT",   "TITLE"};
  std::u16string out = text;
  if (out.empty()) return out;
  for (const char* name : kFixed) {
    std::u16string pattern = u"<%" + Ascii(name) + u"%>";
    // Skipping absent names avoids reading the clock or the document information for nothing.
    if (FindIgnoringCase(out, pattern, 0) == std::u16string::npos) continue;
    ReplaceAllIgnoringCase(out, pattern, *FixedVariable(name, pageNo));
  }
  // Without a handler, unknown variables stay in the text as written.
  if (!OnCalcVariables) return out;

  for (size_t from = 0;;) {
    size_t open = out.find(u"<%", from);
    if (open == std::u16string::npos) break;
    // The search starts behind the opening mark, so the percent sign in "<%>" cannot serve both
    // marks.
    size_t close = out.find(u"%>", open + 2);
    if (close == std::u16string::npos) break;
    size_t inner = out.find(u"<%", open + 2);
    if (inner != std::u16string::npos && inner < close) {
      from = inner;  // "<% ... <%Name%>": only the inner pair can be a variable
      continue;
    }
    // In "Dear <%Who%>" open is 5 and close is 10, so three characters from position 7 are taken:
    // "Who".
    std::u16string name = out.substr(open + 2, close - open - 2);
    std::u16string upper = name;
    for (char16_t& c : upper) c = UpperAscii(c);
    // An empty name and the two page variables are not offered to the handler; such a pair stays
    // as it is.
    if (name.empty() || upper == u"PAGENO" || upper == u"TOTPAGE") {
      from = close + 2;
      continue;
    }
    std::u16string value;
    // The handler gets the name in the case it was written in. If it leaves value empty, the
    // variable disappears from the text.
    OnCalcVariables(*this, name, value, pageNo);
    ReplaceAllIgnoringCase(out, u"<%" + name + u"%>", value);
    // Go on after the value: a value that names its own variable is not expanded again.
    from = open + value.size();
  }
  return out;
}
