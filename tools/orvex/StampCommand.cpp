#include "StampCommand.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommandSupport.h"
#include "Utf8.h"
#include "kvCstPDFDoc.h"
#include "stamp/FormattedTextWatermarkTemplate.h"
#include "stamp/ImageWatermarkTemplate.h"
#include "stamp/StampColor.h"
#include "stamp/StampFont.h"
#include "stamp/TextWatermarkTemplate.h"

namespace {

constexpr const char* kUsage =
    "Usage: orvex stamp [--text TEXT] [--image FILE.jpg --rect X,Y,W,H] [--pages RANGE]\n"
    "                   [--at X,Y] [--unit mm|pt|in|px|twips] [--font NAME] [--size N]\n"
    "                   [--color NAME|#RRGGBB] [--angle DEG] [--opacity A] [--formatted]\n"
    "                   [--password PW] IN OUT\n"
    "Draws text and/or a JPEG image onto pages of IN and saves the result as OUT.\n"
    "  --text       the text; <%PageNo%>, <%TotPage%>, <%Title%>, <%Author%>, <%Subject%>,\n"
    "               <%Creator%>, <%ShortDate%>, <%LongDate%>, <%ShortTime%>, <%LongTime%>\n"
    "               are replaced per page; a line feed starts a new line\n"
    "  --formatted  the text carries <B>, <I>, <U>, <S> and <FONT SIZE= COLOR= FACE=> tags\n"
    "  --image      a JPEG file placed into --rect\n"
    "  --pages      pages such as 1-3,5,8- (every page by default)\n"
    "  --at         the top-left corner of the text, from the page's top-left corner (0,0)\n"
    "  --unit       what positions are measured in: pt (the default), mm, in, px, twips\n"
    "  --font       Arial (the default), Times New Roman, Courier New, Symbol, ZapfDingbats\n"
    "               or a standard PDF font name; --size in points (12)\n"
    "  --color      the text's colour: a basic colour name or #RRGGBB (black)\n"
    "  --angle      turns the text counter-clockwise by DEG degrees about its corner\n"
    "  --opacity    from 0 (invisible) to 1 (opaque, the default)\n";

std::optional<double> Number(std::string_view text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// count numbers separated by commas.
std::optional<std::vector<double>> Numbers(const std::string& text, size_t count) {
  std::vector<double> values;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    std::optional<double> value = Number(std::string_view(text).substr(
        start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!value) return std::nullopt;
    values.push_back(*value);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (values.size() != count) return std::nullopt;
  return values;
}

std::optional<TkvMeasurementUnit> Unit(const std::string& name) {
  if (name == "pt") return TkvMeasurementUnit::muPoints;
  if (name == "mm") return TkvMeasurementUnit::muMM;
  if (name == "in") return TkvMeasurementUnit::muInches;
  if (name == "px") return TkvMeasurementUnit::muPixels;
  if (name == "twips") return TkvMeasurementUnit::muTwips;
  return std::nullopt;
}

// What the options ask for, checked before the document is opened.
struct TkvStampRequest {
  TkvMeasurementUnit Unit = TkvMeasurementUnit::muPoints;
  std::string Pages;
  std::vector<std::unique_ptr<TkvWatermarkTemplate>> Templates;
};

// The text template of the options; an error text when they do not fit.
std::string ReadText(const Options& options, double opacity, TkvStampRequest& request) {
  std::optional<std::u16string> text = Utf8ToUtf16(*options.Value("text"));
  if (!text) return "--text is not UTF-8";
  std::optional<std::vector<double>> at = Numbers(options.Value("at").value_or("0,0"), 2);
  if (!at) return "--at takes X,Y";
  std::optional<double> size = Number(options.Value("size").value_or("12"));
  if (!size || *size <= 0 || *size > 1000) return "--size takes points from above 0 to 1000";
  std::optional<TkvStampColor> color =
      TkvStampColor::Parse(options.Value("color").value_or("black"));
  if (!color) return "--color takes a basic colour name or #RRGGBB";
  std::optional<double> angle = Number(options.Value("angle").value_or("0"));
  if (!angle) return "--angle takes degrees";
  std::string font = options.Value("font").value_or("Arial");
  TkvStampFont::Resolve(font, false, false);  // an unknown font fails here, before any work
  if (options.Flag("formatted")) {
    auto stamp = std::make_unique<TkvFormattedTextWatermarkTemplate>();
    stamp->Text = *text;
    stamp->X = (*at)[0];
    stamp->Y = (*at)[1];
    stamp->Angle = *angle;
    stamp->Defaults.Face = font;
    stamp->Defaults.Size = *size;
    stamp->Defaults.Color = *color;
    stamp->Style.Opacity = opacity;
    request.Templates.push_back(std::move(stamp));
    return {};
  }
  auto stamp = std::make_unique<TkvTextWatermarkTemplate>();
  stamp->Text = *text;
  stamp->X = (*at)[0];
  stamp->Y = (*at)[1];
  stamp->Angle = *angle;
  stamp->FontName = font;
  stamp->FontSize = *size;
  stamp->Color = *color;
  stamp->Style.Opacity = opacity;
  request.Templates.push_back(std::move(stamp));
  return {};
}

std::string ReadImage(const Options& options, double opacity, TkvStampRequest& request) {
  std::optional<std::string> rectText = options.Value("rect");
  if (!rectText) return "--image needs --rect";
  std::optional<std::vector<double>> rect = Numbers(*rectText, 4);
  if (!rect || (*rect)[2] <= 0 || (*rect)[3] <= 0) return "--rect takes X,Y,W,H (W, H above 0)";
  auto stamp = std::make_unique<TkvImageWatermarkTemplate>();
  stamp->LoadFromFile(*options.Value("image"));
  stamp->X = (*rect)[0];
  stamp->Y = (*rect)[1];
  stamp->Width = (*rect)[2];
  stamp->Height = (*rect)[3];
  stamp->Style.Opacity = opacity;
  request.Templates.push_back(std::move(stamp));
  return {};
}

// The request of the options; an error text when they do not fit. A missing image or an
// unknown font raises the engine's exception.
std::string ReadRequest(const Options& options, TkvStampRequest& request) {
  bool text = options.Value("text").has_value();
  bool image = options.Value("image").has_value();
  if (!text && !image) return "give --text or --image";
  if (!text) {
    for (const char* name : {"at", "font", "size", "color", "angle"}) {
      if (options.Value(name)) return std::string("--") + name + " needs --text";
    }
    if (options.Flag("formatted")) return "--formatted needs --text";
  }
  if (!image && options.Value("rect")) return "--rect needs --image";
  std::optional<TkvMeasurementUnit> unit = Unit(options.Value("unit").value_or("pt"));
  if (!unit) return "--unit takes mm, pt, in, px or twips";
  request.Unit = *unit;
  std::optional<double> opacity = Number(options.Value("opacity").value_or("1"));
  if (!opacity || *opacity < 0 || *opacity > 1) return "--opacity takes a number from 0 to 1";
  request.Pages = options.Value("pages").value_or("");
  if (image) {
    std::string problem = ReadImage(options, *opacity, request);
    if (!problem.empty()) return problem;
  }
  return text ? ReadText(options, *opacity, request) : std::string();
}

}  // namespace

int RunStampCommand(int argc, char** argv) {
  Options options(argc, argv, 2,
                  {"text", "image", "rect", "pages", "at", "unit", "font", "size", "color", "angle",
                   "opacity", "password"},
                  {"formatted"});
  if (auto status = CommandSupport::CheckUsage(options, "stamp", kUsage, 2, 1)) return *status;
  const std::string& input = options.Operands()[0];
  const std::string& output = options.Operands()[1];
  TkvStampRequest request;
  try {
    std::string problem = ReadRequest(options, request);
    if (!problem.empty()) {
      std::cerr << "orvex stamp: " << problem << "\n" << kUsage;
      return 1;
    }
    TkvCustomPDFDocument document;
    CommandSupport::OpenDocument(document, options, input);
    document.MeasurementUnit = request.Unit;
    std::vector<const TkvWatermarkTemplate*> templates;
    for (const auto& stamp : request.Templates) templates.push_back(stamp.get());
    document.Stamp(templates, request.Pages);
    document.SaveToFile(output, false);
  } catch (const std::exception& error) {
    std::cerr << "orvex stamp: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
