// Stamped shapes drawn where they were placed: each template kind filled or stroked on a
// page, and the same placement on pages turned every way, looked at pixel by pixel.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "PdfBuilder.h"
#include "RenderSupport.h"
#include "kvCstPDFDoc.h"
#include "stamp/CircleWaterMarkTemplate.h"
#include "stamp/CurveWaterMarkTemplate.h"
#include "stamp/EllipseWaterMarkTemplate.h"
#include "stamp/LineWatermarkTemplate.h"
#include "stamp/PolygonWatermark.h"
#include "stamp/RectangleWatermarkTemplate.h"
#include "streams/MemoryDataStream.h"

namespace {

constexpr const char* kRed = "255,0,0";
constexpr const char* kBlue = "0,0,255";
constexpr const char* kWhite = "255,255,255";

TkvStampStyle Filled() {
  TkvStampStyle style;
  style.PenColor.reset();
  style.BrushColor = TkvStampColor{1, 0, 0};
  return style;
}

// pdf stamped with templates on every page (positions in points) and saved in full.
std::string Stamped(const std::string& pdf, const std::vector<const TkvWatermarkTemplate*>& all) {
  TkvCustomPDFDocument document;
  TkvMemoryDataStream data{std::string_view(pdf)};
  document.LoadFromStream(data);
  document.MeasurementUnit = TkvMeasurementUnit::muPoints;
  document.Stamp(all);
  TkvMemoryDataStream out;
  document.SaveToStream(out, TkvPDSaveOptions{});
  return std::string(out.Bytes().begin(), out.Bytes().end());
}

struct Probe {
  int X, Y;
  const char* Color;
};

struct ShapeCase {
  const char* Name;
  std::function<std::unique_ptr<TkvWatermarkTemplate>()> Make;
  std::vector<Probe> Probes;
};

}  // namespace

TEST(StampRenderTest, EachShapeIsDrawnWhereItWasPlaced) {
  const ShapeCase cases[] = {
      {"rectangle",
       [] {
         auto t = std::make_unique<TkvRectangleWatermarkTemplate>();
         t->X = 100, t->Y = 100, t->Width = 100, t->Height = 50;
         t->Style = Filled();
         return t;
       },
       {{150, 125, kRed}, {150, 160, kWhite}, {95, 125, kWhite}}},
      {"circle",
       [] {
         auto t = std::make_unique<TkvCircleWaterMarkTemplate>();
         t->CenterX = 300, t->CenterY = 300, t->Radius = 40;
         t->Style = Filled();
         return t;
       },
       {{300, 300, kRed}, {300, 265, kRed}, {334, 334, kWhite}}},
      {"ellipse",
       [] {
         auto t = std::make_unique<TkvEllipseWaterMarkTemplate>();
         t->X = 100, t->Y = 400, t->Width = 200, t->Height = 60;
         t->Style = Filled();
         return t;
       },
       {{200, 430, kRed}, {110, 430, kRed}, {105, 405, kWhite}}},
      {"polygon",
       [] {
         auto t = std::make_unique<TkvPolygonWatermark>();
         t->Points = {{400, 100}, {500, 100}, {400, 200}};
         t->Style = Filled();
         return t;
       },
       {{420, 120, kRed}, {490, 190, kWhite}}},
      {"curve",
       [] {
         auto t = std::make_unique<TkvCurveWaterMarkTemplate>();
         t->Points = {{100, 600}, {100, 500}, {300, 500}, {300, 600}};
         t->Style = Filled();
         return t;
       },
       {{200, 540, kRed}, {200, 515, kWhite}}},
      {"line",
       [] {
         auto t = std::make_unique<TkvLineWatermarkTemplate>();
         t->X1 = 50, t->Y1 = 700, t->X2 = 550, t->Y2 = 700;
         t->Style.PenColor = TkvStampColor{0, 0, 1};
         t->Style.PenWidth = 4;
         return t;
       },
       {{300, 700, kBlue}, {300, 690, kWhite}}},
  };
  for (const ShapeCase& c : cases) {
    std::unique_ptr<TkvWatermarkTemplate> shape = c.Make();
    RenderedDocument rendered(Stamped(OnePageDocument().Build(), {shape.get()}));
    QImage page = rendered.Recorded(1, 72);
    for (const Probe& probe : c.Probes) {
      EXPECT_EQ(Rgb(page, probe.X, probe.Y), probe.Color)
          << c.Name << " at " << probe.X << "," << probe.Y;
    }
  }
}

TEST(StampRenderTest, PlacementFollowsThePageAsShownWhateverItsTurn) {
  TkvRectangleWatermarkTemplate mark;
  mark.X = 50, mark.Y = 60, mark.Width = 80, mark.Height = 40;
  mark.Style = Filled();
  for (int rotate : {0, 90, 180, 270, -90}) {
    // A media box away from the origin, as cropped scans often have.
    std::string pdf =
        OnePageDocument("/MediaBox [100 50 500 350] /Rotate " + std::to_string(rotate)).Build();
    RenderedDocument rendered(Stamped(pdf, {&mark}));
    QImage page = rendered.Recorded(1, 72);  // turned by the page's /Rotate
    EXPECT_EQ(page.width(), rotate % 180 == 0 ? 400 : 300) << rotate;
    EXPECT_EQ(Rgb(page, 52, 62), kRed) << rotate << ": near the top-left corner of the mark";
    EXPECT_EQ(Rgb(page, 127, 97), kRed) << rotate << ": near its bottom-right corner";
    EXPECT_EQ(Rgb(page, 135, 80), kWhite) << rotate << ": right of it";
    EXPECT_EQ(Rgb(page, 90, 105), kWhite) << rotate << ": below it";
  }
}
