#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stamp/StampStyle.h"

class TkvJpegImage;
class TkvStampFont;

// What stamps draw on for one page: it writes content-stream operators and names the
// resources they use. Coordinates are in the caller's unit, measured from the top-left
// corner of the page as it is shown (its turn applied); the canvas turns them into the
// page's own space. Angles are in degrees, counter-clockwise.
class TkvStampCanvas {
 public:
  // The resources a page's content refers to by name.
  struct TkvImageUse {
    std::string Name;
    std::shared_ptr<const TkvJpegImage> Image;
  };
  // Whether a resource name is already used on the page in a category ("Font", "XObject",
  // "ExtGState").
  using TkvNameTaken = std::function<bool(std::string_view category, std::string_view name)>;

  // unitToPoints: points per unit. shownHeight: the height of the page as shown, in points.
  TkvStampCanvas(double unitToPoints, double shownHeight, TkvNameTaken taken);

  double ToPoints(double value) const { return value * FUnitToPoints; }

  // Paths, coordinates in units.
  void SetStyle(const TkvStampStyle& style);
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void ClosePath();
  void Rectangle(double x, double y, double width, double height);
  // The ellipse inside a box, four Bézier arcs.
  void Ellipse(double x, double y, double width, double height);
  // Strokes and/or fills the path as the style last set says.
  void PaintPath();

  // Draws codes of font at size points with its baseline's start at (x, y), turned by angle
  // about that point.
  void ShowText(const TkvStampFont& font, double size, const TkvStampColor& color, double x,
                double y, double angle, std::string_view codes, double opacity);
  // A straight line of lineWidth points along a run of text (underline, strike-out):
  // from (x, y) length points along the text's direction.
  void TextRule(double x, double y, double length, double angle, double lineWidth,
                const TkvStampColor& color, double opacity);
  // Places image into the box (x, y, width, height).
  void DrawImage(const std::shared_ptr<const TkvJpegImage>& image, double x, double y, double width,
                 double height, double opacity);

  const std::string& Content() const { return FContent; }
  // Resource name -> /BaseFont.
  const std::map<std::string, std::string>& Fonts() const { return FFonts; }
  const std::vector<TkvImageUse>& Images() const { return FImages; }
  // Resource name -> opacity.
  const std::map<std::string, double>& Opacities() const { return FOpacities; }

 private:
  // Page space (points, origin bottom-left of the page as shown) of a point in units.
  double X(double x) const { return x * FUnitToPoints; }
  double Y(double y) const { return FShownHeight - y * FUnitToPoints; }
  void Operator(std::initializer_list<double> operands, std::string_view op);
  void SetOpacity(double opacity);
  std::string NewName(std::string_view category, std::string_view prefix);
  std::string FontName(const TkvStampFont& font);
  std::string ColorOperands(const TkvStampColor& color) const;

  double FUnitToPoints;
  double FShownHeight;
  TkvNameTaken FTaken;
  std::string FContent;
  TkvStampStyle FStyle;
  std::map<std::string, std::string> FFonts;
  std::vector<TkvImageUse> FImages;
  std::map<std::string, double> FOpacities;
};
