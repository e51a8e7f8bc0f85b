// The graphics state: page set-up, matrices, paths, save and restore.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "content/PDExportDevice.h"
#include "content/PDGState.h"
#include "content/PDMatrix.h"
#include "content/PDRunContext.h"
#include "content/PDState.h"
#include "objects/PDDictionary.h"
#include "objects/PDReal.h"
#include "objects/PDRect.h"

struct SetUpCase {
  int Rotation;
  double DpiX, DpiY;
  TkvPDMatrix CTM;
  double Width, Height;
};

class PageSetUpTest : public testing::TestWithParam<SetUpCase> {};

TEST_P(PageSetUpTest, MatrixAndDeviceSize) {
  const SetUpCase& c = GetParam();
  TkvPDRect box(0, 0, 612, 792);
  TkvPDState state(c.Rotation, c.DpiX, c.DpiY, &box);
  EXPECT_EQ(state.CTM, c.CTM);
  EXPECT_DOUBLE_EQ(state.DeviceWidth, c.Width);
  EXPECT_DOUBLE_EQ(state.DeviceHeight, c.Height);
}

INSTANTIATE_TEST_SUITE_P(Rotations, PageSetUpTest,
                         testing::Values(SetUpCase{0, 72, 72, {1, 0, 0, 1, 0, 0}, 612, 792},
                                         SetUpCase{90, 72, 72, {0, -1, 1, 0, 0, 612}, 792, 612},
                                         SetUpCase{
                                             180, 144, 72, {-2, 0, 0, -1, 1224, 792}, 1224, 792},
                                         SetUpCase{270, 72, 72, {0, 1, -1, 0, 792, 0}, 792, 612},
                                         SetUpCase{45, 144, 144, {2, 0, 0, 2, 0, 0}, 1224, 1584}),
                         [](const auto& info) {
                           const SetUpCase& c = info.param;
                           return TestSupport::CaseName(
                               info.index, "rotate " + std::to_string(c.Rotation) + " at " +
                                               std::to_string(static_cast<int>(c.DpiX)) + " by " +
                                               std::to_string(static_cast<int>(c.DpiY)) + " dpi");
                         });

TEST(StateTest, DefaultPageBoxAndOffsetBoxes) {
  TkvPDState state(0, 72, 72, nullptr);
  EXPECT_DOUBLE_EQ(state.DeviceWidth, 850);
  EXPECT_DOUBLE_EQ(state.DeviceHeight, 1191);
  TkvPDRect box(100, 200, 300, 500);
  TkvPDState offset(0, 72, 72, &box);
  double x, y;
  offset.CTM.Transform(100, 200, x, y);
  EXPECT_DOUBLE_EQ(x, 0);
  EXPECT_DOUBLE_EQ(y, 0);
}

TEST(StateTest, ConcatenationClampsLargeEntries) {
  TkvPDState state(0, 72, 72, nullptr);
  state.ConcatMatrix({1e12, 0, 0, -1e12, 5, 6});
  EXPECT_EQ(state.CTM.a, 1e10);
  EXPECT_EQ(state.CTM.d, -1e10);
  EXPECT_EQ(state.CTM.e, 5);
}

TEST(StateTest, PathsAndCurrentPoint) {
  TkvPDState state(0, 72, 72, nullptr);
  state.MoveTo(1, 1);
  state.MoveTo(2, 2);
  EXPECT_TRUE(state.HasCurrentPoint());
  EXPECT_FALSE(state.HasSubpaths()) << "a move alone starts no subpath";
  state.LineTo(10, 2);
  state.LineTo(10, 10);
  state.ClosePath();
  EXPECT_EQ(state.CurrentX, 2) << "after closing, the current point is the start";
  const TkvPDSubPath& sub = state.Path().SubPaths().front();
  EXPECT_EQ(sub.Points().size(), 4u);
  EXPECT_TRUE(sub.Closed());
  EXPECT_EQ(sub.SegmentCount(), 3);

  state.ClearPath();
  state.MoveTo(0, 0);
  state.CurveTo(1, 1, 2, 2, 3, 3);
  state.LineTo(0, 0);
  state.ClosePath();
  const TkvPDSubPath& curve = state.Path().SubPaths().front();
  EXPECT_EQ(curve.Points().size(), 5u) << "closing at the start point adds no line";
  EXPECT_TRUE(curve.Points()[1].Curve);
  EXPECT_FALSE(curve.Points()[3].Curve);
}

TEST(StateTest, SaveAndRestoreKeepThePath) {
  auto state = std::make_unique<TkvPDState>(0, 72, 72, nullptr);
  state->LineWidth = 3;
  state = TkvPDState::CloneForSave(std::move(state));
  state->LineWidth = 7;
  state->MoveTo(4, 5);
  state->LineTo(6, 7);
  state = TkvPDState::Restore(std::move(state));
  EXPECT_EQ(state->LineWidth, 3);
  EXPECT_TRUE(state->HasSubpaths()) << "the path survives the restore";
  EXPECT_EQ(state->CurrentX, 6);
  TkvPDState* same = state.get();
  state = TkvPDState::Restore(std::move(state));
  EXPECT_EQ(state.get(), same) << "restoring without a save keeps the state";
}

TEST(StateTest, CopiesShareThePathUntilOneChangesIt) {
  TkvPDState state(0, 72, 72, nullptr);
  state.MoveTo(0, 0);
  state.LineTo(1, 1);
  std::unique_ptr<TkvPDState> copy = state.Clone();
  EXPECT_EQ(&copy->Path(), &state.Path()) << "shared, not copied";
  copy->LineTo(2, 2);
  EXPECT_NE(&copy->Path(), &state.Path());
  EXPECT_EQ(copy->Path().PointCount(), 3u);
  EXPECT_EQ(state.Path().PointCount(), 2u) << "the original keeps its path";
  EXPECT_EQ(state.Path().SubPaths().front().Points().size(), 2u);
}

TEST(StateTest, PathPointsAreBoundedPerPage) {
  // The page's budget counts the points made and the points copied when a shared path
  // changes: past it, path construction is ignored.
  TkvPDRunContext run;
  run.PathPoints = TkvPDRunContext::kPathPointBudget - 10;
  auto page = std::make_unique<TkvPDState>(0, 72, 72, nullptr);
  page->RunContext = &run;
  page->MoveTo(0, 0);
  for (int i = 0; i < 5; ++i) page->LineTo(i, i);
  std::unique_ptr<TkvPDState> nested = page->Clone();
  nested->LineTo(9, 9);
  EXPECT_EQ(&nested->Path(), &page->Path()) << "a copy of six points does not fit in four";
  EXPECT_EQ(nested->CurrentX, 9) << "the current point still moves";
  nested.reset();
  for (int i = 0; i < 10; ++i) page->LineTo(i, i);
  EXPECT_EQ(page->Path().PointCount(), 10u);
  EXPECT_EQ(run.PathPoints, TkvPDRunContext::kPathPointBudget);
}

TEST(StateTest, EffectiveFontSize) {
  TkvPDState state(0, 144, 144, nullptr);
  state.FontSize = 10;
  state.TextMatrix = {3, 0, 0, 3, 0, 0};
  EXPECT_DOUBLE_EQ(state.EffectiveFontSize(), 60);
}

TEST(GStateTest, AlphasAreReadOnceAndMissingOnesStayUnset) {
  TkvPDDictionary dict(nullptr);
  dict.Add("CA", std::make_unique<TkvPDReal>(0.5L));
  TkvPDGState gstate(&dict, nullptr, nullptr, "G", nullptr);
  EXPECT_DOUBLE_EQ(gstate.GetStrokeAlpha(), 0.5);
  EXPECT_DOUBLE_EQ(gstate.GetFillAlpha(), -1);
  dict.SetValue("CA", std::make_unique<TkvPDReal>(0.1L));
  EXPECT_DOUBLE_EQ(gstate.GetStrokeAlpha(), 0.5) << "cached";
}

namespace {

class OrderDevice : public TkvPDExportDevice {
 public:
  std::string Order;
  void ApplyLineDash(const TkvPDState&) override { Order += "d"; }
  void ApplyFlatness(const TkvPDState&) override { Order += "i"; }
  void ApplyLineJoin(const TkvPDState&) override { Order += "j"; }
  void ApplyLineCap(const TkvPDState&) override { Order += "J"; }
  void ApplyMiterLimit(const TkvPDState&) override { Order += "M"; }
  void ApplyLineWidth(const TkvPDState&) override { Order += "w"; }
  void ApplyFillColorSpace(const TkvPDState&) override { Order += "c"; }
  void ApplyFillColor(const TkvPDState&) override { Order += "f"; }
  void ApplyStrokeColorSpace(const TkvPDState&) override { Order += "C"; }
  void ApplyStrokeColor(const TkvPDState&) override { Order += "F"; }
  void ApplyFillAlpha(const TkvPDState&) override { Order += "a"; }
  void ApplyStrokeAlpha(const TkvPDState&) override { Order += "A"; }
};

}  // namespace

TEST(DeviceTest, ApplyAllOrderAndCoordinateServices) {
  OrderDevice device;
  TkvPDState state(0, 72, 72, nullptr);
  device.ApplyAll(state);
  EXPECT_EQ(device.Order, "dijJMwcfCFaA");
  double x, y;
  device.UserToDevice(0, 0, x, y);
  EXPECT_EQ(x, 0.5);
  EXPECT_EQ(y, 0.5);
  device.SetBaseMatrix({2, 0, 0, 2, 10, 20});
  device.DeviceToUser(12, 24, x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
}
