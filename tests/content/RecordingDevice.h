/*
 * Writes down, as short strings, the calls that the content interpreter makes on an export device,
 * so that a test can compare a whole page with one expected text. Each override appends one entry
 * to Calls in the order of arrival, reading the state as it is at that moment, and Joined turns
 * the list into the compared string. When forms are run, DrawForm starts a nested interpreter on
 * this same device, so the form's calls land in the same log right after its name. RenderFirstPage
 * is the shared way to drive a device over page 1.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "content/PDContentStream.h"
#include "content/PDExportDevice.h"
#include "content/PDForm.h"
#include "content/PDImage.h"
#include "content/PDPageRenderer.h"
#include "content/PDState.h"
#include "document/PDDocument.h"

// Logs each call as a short line; text calls carry their positions.
class RecordingDevice : public TkvPDExportDevice {
 public:
  // Forms are run (as a drawing device runs them) when set; else only named.
  bool RunForms = false;
  // FPerCharText selects how text arrives: as one DrawChar per character when true, as DrawString
  // when false.
  explicit RecordingDevice(bool perChar = true) {
    FPerCharText = perChar;
    FInterpretType3 = true;
  }
  std::vector<std::string> Calls;
  // The answer given to AcceptPage; with false the page ends after that single entry.
  bool Accept = true;

  // The separator also follows the last entry, so a search for "Save;" matches at the end of the
  // log too.
  std::string Joined() const {
    std::string all;
    for (const auto& call : Calls) all += call + ";";
    return all;
  }

  bool AcceptPage(TkvPDPage*, int, double, double, bool, bool, double, double, double,
                  double) override {
    Calls.push_back("AcceptPage");
    return Accept;
  }
  void StartPage(int, const TkvPDState&) override { Calls.push_back("StartPage"); }
  void EndPage() override { Calls.push_back("EndPage"); }
  void SaveState(const TkvPDState&) override { Calls.push_back("Save"); }
  void RestoreState(const TkvPDState&) override { Calls.push_back("Restore"); }
  // Only a, e and f are logged, so a change in b, c or d does not show. The operands 1 0 0 1 5 6
  // give "Matrix 1 5 6".
  void ApplyMatrix(const TkvPDState&, const TkvPDMatrix& m) override {
    Calls.push_back("Matrix " + Num(m.a) + " " + Num(m.e) + " " + Num(m.f));
  }
  // Logs how many dash lengths there are, not the lengths: [3 1] with phase 2 gives "Dash 2 2".
  void ApplyLineDash(const TkvPDState& s) override {
    Calls.push_back("Dash " + std::to_string(s.DashArray.size()) + " " + Num(s.DashPhase));
  }
  void ApplyFillColor(const TkvPDState& s) override {
    auto rgb = s.GetFillRGB();
    Calls.push_back("FillColor " + std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " +
                    std::to_string(rgb[2]));
  }
  void ApplyStrokeColor(const TkvPDState&) override { Calls.push_back("StrokeColor"); }
  void ApplyFillColorSpace(const TkvPDState&) override { Calls.push_back("FillSpace"); }
  void ApplyFillAlpha(const TkvPDState& s) override {
    Calls.push_back("FillAlpha " + Num(s.FillAlpha));
  }
  void ApplyStrokeAlpha(const TkvPDState& s) override {
    Calls.push_back("StrokeAlpha " + Num(s.StrokeAlpha));
  }
  void ApplyFont(const TkvPDState&) override { Calls.push_back("Font"); }
  void ApplyTextPosition(const TkvPDState& s) override {
    Calls.push_back("TextPos " + Num(s.CurrentX) + " " + Num(s.CurrentY));
  }
  // CurrentX already includes the adjustment when this is called.
  void TextAdjust(const TkvPDState& s, double n) override {
    Calls.push_back("Adjust " + Num(n) + " at " + Num(s.CurrentX));
  }
  // PathOf supplies the space before each subpath, so a path without subpaths would log the bare
  // word.
  void StrokePath(const TkvPDState& s) override { Calls.push_back("Stroke" + PathOf(s)); }
  void FillPath(const TkvPDState& s) override { Calls.push_back("Fill" + PathOf(s)); }
  void FillPathEvenOdd(const TkvPDState& s) override { Calls.push_back("FillEO" + PathOf(s)); }
  void ClipPath(const TkvPDState& s) override { Calls.push_back("Clip" + PathOf(s)); }
  void ClipPathEvenOdd(const TkvPDState& s) override { Calls.push_back("ClipEO" + PathOf(s)); }
  void BeginTextShow(const TkvPDState&) override { Calls.push_back("BeginShow"); }
  void EndTextShow(const TkvPDState&) override { Calls.push_back("EndShow"); }
  // The plus sign is fixed text, so a negative advance reads "+-0.01". The vertical advance and
  // the character's text are not logged.
  void DrawChar(const TkvPDState&, uint16_t code, double x, double y, double dx, double,
                const std::string&) override {
    Calls.push_back("Char " + std::to_string(code) + " " + Num(x) + " " + Num(y) + " +" + Num(dx));
  }
  // Counts UTF-16 units, so a character outside the basic plane counts as two.
  void DrawString(const TkvPDState&, const std::u16string& text, double, double) override {
    Calls.push_back("String " + std::to_string(text.size()));
  }
  void EndTextObject(const TkvPDState&) override { Calls.push_back("ET"); }
  void DrawImage(const TkvPDState&, TkvPDImage& image) override {
    Calls.push_back("Image " + std::to_string(image.Width()) + "x" +
                    std::to_string(image.Height()));
  }
  // The name is logged before anything runs, so a form shows up even when its content is not
  // drawn.
  void DrawForm(const TkvPDState& state, TkvPDForm& form) override {
    Calls.push_back("Form " + form.ResourceName());
    if (!RunForms) return;
    // The form works on a copy, which keeps its matrix and state changes away from the caller's
    // state.
    std::unique_ptr<TkvPDState> inner = state.Clone();
    if (const TkvPDMatrix* m = form.GetMatrix()) inner->ConcatMatrix(*m);
    TkvPDContentStream stream(form.Stream(), form.Document());
    stream.RunNested(*this, *inner, form.GetResources());
  }

 private:
  // Default stream formatting keeps six significant digits, which hides rounding noise: 0.1 + 0.2
  // prints as 0.3. Larger values lose digits, so 1234567 prints as 1.23457e+06.
  static std::string Num(double v) {
    std::ostringstream text;
    text << v;
    return text.str();
  }
  // Every point is followed by a space, so an open subpath ends in " ]" and a closed one in "
  // closed]", as in " [0,0 10,0 ]".
  static std::string PathOf(const TkvPDState& s) {
    std::string text;
    for (const auto& sub : s.Path().SubPaths()) {
      text += " [";
      for (const auto& p : sub.Points()) text += Num(p.X) + "," + Num(p.Y) + " ";
      text += sub.Closed() ? "closed]" : "]";
    }
    return text;
  }
};

// Renders page 1 of document on device the way the tests look at pages: 72 dpi, unrotated,
// the whole page within its crop box.
inline void RenderFirstPage(TkvPDDocument& document, TkvPDExportDevice& device, bool annotations) {
  TkvPDRenderSettings settings;
  settings.DrawAnnotations = annotations;
  TkvPDPageRenderer(document).Render(*document.Page(1), device, settings);
}
