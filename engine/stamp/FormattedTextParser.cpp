#include "stamp/FormattedTextParser.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "base/CodePage.h"
#include "stamp/StampColor.h"

namespace {

char16_t UpperAscii(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool IsLetter(char16_t c) {
  c = UpperAscii(c);
  return c >= u'A' && c <= u'Z';
}

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

std::string UpperAsciiText(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out += static_cast<char>(UpperAscii(c) < 0x80 ? UpperAscii(c) : '?');
  return out;
}

struct TkvTag {
  std::string Name;  // upper case
  bool Closing = false;
  std::vector<std::pair<std::string, std::u16string>> Attributes;  // names in upper case
  size_t End = 0;                                                  // just past ">"
};

// Reads one attribute value: quoted with " or ', or up to a blank or ">".
std::u16string ReadValue(std::u16string_view text, size_t& at) {
  if (at < text.size() && (text[at] == u'"' || text[at] == u'\'')) {
    char16_t quote = text[at++];
    size_t end = text.find(quote, at);
    if (end == std::u16string_view::npos) end = text.size();
    std::u16string value(text.substr(at, end - at));
    at = end < text.size() ? end + 1 : end;
    return value;
  }
  size_t start = at;
  while (at < text.size() && !IsSpace(text[at]) && text[at] != u'>') ++at;
  return std::u16string(text.substr(start, at - start));
}

// The tag starting at text[at] == '<', when it is one of ours and is closed by ">".
std::optional<TkvTag> ReadTag(std::u16string_view text, size_t at) {
  TkvTag tag;
  ++at;
  if (at < text.size() && text[at] == u'/') {
    tag.Closing = true;
    ++at;
  }
  size_t nameStart = at;
  while (at < text.size() && IsLetter(text[at])) ++at;
  tag.Name = UpperAsciiText(text.substr(nameStart, at - nameStart));
  if (tag.Name != "B" && tag.Name != "I" && tag.Name != "U" && tag.Name != "S" &&
      tag.Name != "FONT") {
    return std::nullopt;
  }
  for (;;) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (at >= text.size() || text[at] == u'<') return std::nullopt;
    if (text[at] == u'>') break;
    size_t attributeStart = at;
    while (at < text.size() && IsLetter(text[at])) ++at;
    if (at == attributeStart) return std::nullopt;
    std::string name = UpperAsciiText(text.substr(attributeStart, at - attributeStart));
    while (at < text.size() && IsSpace(text[at])) ++at;
    std::u16string value;
    if (at < text.size() && text[at] == u'=') {
      ++at;
      while (at < text.size() && IsSpace(text[at])) ++at;
      value = ReadValue(text, at);
    }
    tag.Attributes.emplace_back(std::move(name), std::move(value));
  }
  if (tag.Closing && !tag.Attributes.empty()) return std::nullopt;
  tag.End = at + 1;
  return tag;
}

std::optional<double> ReadSize(const std::u16string& value) {
  std::string text = UpperAsciiText(value);
  double size = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (error != std::errc() || end != text.data() + text.size() || !(size > 0) || size > 1000) {
    return std::nullopt;
  }
  return size;
}

void ApplyFontAttributes(const TkvTag& tag, TkvStampTextRun& style) {
  for (const auto& [name, value] : tag.Attributes) {
    if (name == "SIZE") {
      if (std::optional<double> size = ReadSize(value)) style.Size = *size;
    } else if (name == "COLOR") {
      std::string text = CodePage::WideToSystem(value);
      if (std::optional<TkvStampColor> color = TkvStampColor::Parse(text)) style.Color = *color;
    } else if (name == "FACE") {
      if (!value.empty()) style.Face = CodePage::WideToSystem(value);
    } else if (name == "CHARSET") {
      // The standard fonts hold one Latin repertoire; only the symbol set picks another font.
      if (UpperAsciiText(value) == "SYMBOL_CHARSET") style.Face = "Symbol";
    }
  }
}

// The style in force: the FONT stack's top with the B/I/U/S nesting counts applied.
struct TkvStyleState {
  std::vector<TkvStampTextRun> Fonts;
  int Bold = 0;
  int Italic = 0;
  int Underline = 0;
  int StrikeOut = 0;

  TkvStampTextRun Current() const {
    TkvStampTextRun run = Fonts.back();
    run.Bold = run.Bold || Bold > 0;
    run.Italic = run.Italic || Italic > 0;
    run.Underline = run.Underline || Underline > 0;
    run.StrikeOut = run.StrikeOut || StrikeOut > 0;
    return run;
  }

  void Apply(const TkvTag& tag) {
    if (tag.Name == "FONT") {
      if (!tag.Closing) {
        Fonts.push_back(Fonts.back());
        ApplyFontAttributes(tag, Fonts.back());
      } else if (Fonts.size() > 1) {
        Fonts.pop_back();
      }
      return;
    }
    int& count = tag.Name == "B"   ? Bold
                 : tag.Name == "I" ? Italic
                 : tag.Name == "U" ? Underline
                                   : StrikeOut;
    count = tag.Closing ? std::max(0, count - 1) : count + 1;
  }
};

// Tags that change nothing (a closing tag without its opening one) do not split the text.
bool SameStyle(const TkvStampTextRun& a, const TkvStampTextRun& b) {
  return a.Face == b.Face && a.Size == b.Size && a.Color == b.Color && a.Bold == b.Bold &&
         a.Italic == b.Italic && a.Underline == b.Underline && a.StrikeOut == b.StrikeOut;
}

}  // namespace

std::vector<TkvStampTextRun> TkvFormattedTextParser::Parse(const std::u16string& text,
                                                           const TkvStampTextRun& defaults) {
  std::vector<TkvStampTextRun> runs;
  TkvStyleState state;
  state.Fonts.push_back(defaults);
  state.Fonts.back().Text.clear();
  std::u16string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    TkvStampTextRun style = state.Current();
    if (!runs.empty() && SameStyle(runs.back(), style)) {
      runs.back().Text += pending;
      pending.clear();
      return;
    }
    runs.push_back(std::move(style));
    runs.back().Text = std::move(pending);
    pending.clear();
  };
  for (size_t at = 0; at < text.size();) {
    std::optional<TkvTag> tag = text[at] == u'<' ? ReadTag(text, at) : std::nullopt;
    if (!tag) {
      pending += text[at++];
      continue;
    }
    flush();
    state.Apply(*tag);
    at = tag->End;
  }
  flush();
  return runs;
}
