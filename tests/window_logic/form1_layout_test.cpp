#include "window_logic/form1_layout.h"

#include <gtest/gtest.h>

#include <set>

namespace korvenix {
namespace {

TEST(Form1Controls, EveryControlHasADesignNameAndARole) {
  std::set<std::string_view> names;
  for (const ControlRow& row : kForm1Controls) {
    SCOPED_TRACE(row.designName);
    EXPECT_TRUE(names.insert(row.designName).second);
    EXPECT_EQ(&ControlOf(row.role), &row);
    EXPECT_FALSE(row.roleText.empty());
  }
  EXPECT_EQ(ControlOf(ControlRole::kStatusLine).designName, "Text4");
  EXPECT_EQ(ControlOf(ControlRole::kRecordCounter).designName, "Text2");
}

// A font no wider than the design's: every control at its design place.
TEST(LayOutForm1, NarrowFontKeepsTheDesign) {
  const Form1Geometry geometry = LayOutForm1(Form1Needs{});
  EXPECT_EQ(geometry.client, (PixelSize{690, 795}));
  for (const ControlRow& row : kForm1Controls) {
    if (row.role == ControlRole::kBarsCheckBox) continue;  // moved, see below
    SCOPED_TRACE(row.designName);
    EXPECT_EQ(geometry.controls[static_cast<std::size_t>(row.role)], ToPixels(row.place));
  }
  for (int i = 0; i < kChannelCount; ++i) {
    SCOPED_TRACE(i);
    const GridRowRects design = GridRectsOf(i);
    const auto& row = geometry.grid[static_cast<std::size_t>(i)];
    EXPECT_EQ(row.option, ToPixels(design.option));
    EXPECT_EQ(row.value, ToPixels(design.value));
    EXPECT_EQ(row.unit, ToPixels(design.unit));
  }
  // The check box stands on the frame's caption line at the chart's right edge.
  const PixelRect check = geometry.controls[static_cast<std::size_t>(ControlRole::kBarsCheckBox)];
  const PixelRect chart = geometry.controls[static_cast<std::size_t>(ControlRole::kChart)];
  EXPECT_EQ(check.Right(), chart.Right());
  EXPECT_LE(check.top, chart.top);
}

// The design lets the chart frame's top edge lie one pixel under the captions.
bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.left < b.Right() && b.left < a.Right() && a.top + 1 < b.Bottom() &&
         b.top + 1 < a.Bottom();
}

// A wide font: controls grow, nothing overlaps, the order stays and the window grows.
TEST(LayOutForm1, WideFontMovesControlsApartInTheirOrder) {
  Form1Needs needs;
  for (auto& size : needs.options) size = {150, 18};
  for (auto& size : needs.values) size = {90, 22};
  for (auto& size : needs.units) size = {60, 18};
  const auto need = [&needs](ControlRole role, PixelSize size) {
    needs.controls[static_cast<std::size_t>(role)] = size;
  };
  need(ControlRole::kRtcCaption, {250, 18});
  need(ControlRole::kTimeSpanCaption, {450, 18});
  need(ControlRole::kFlightUnitLabel, {70, 20});
  need(ControlRole::kRecordCounter, {110, 22});
  need(ControlRole::kScreenshotButton, {40, 24});
  needs.tabBarHeight = 30;
  const Form1Geometry g = LayOutForm1(needs);
  const auto at = [&g](ControlRole role) { return g.controls[static_cast<std::size_t>(role)]; };

  EXPECT_GT(g.client.width, 690);
  EXPECT_GT(g.client.height, 795);
  for (const ControlRow& a : kForm1Controls) {
    for (const ControlRow& b : kForm1Controls) {
      if (&a == &b || a.parent != b.parent || a.parent != ControlParent::kClient) continue;
      if (a.role == ControlRole::kTabs || b.role == ControlRole::kTabs) continue;
      SCOPED_TRACE(std::string(a.designName) + " / " + std::string(b.designName));
      EXPECT_FALSE(Overlap(at(a.role), at(b.role)));
    }
  }
  EXPECT_LE(at(ControlRole::kRecordScrollBar).Right(), g.client.width);
  EXPECT_LT(at(ControlRole::kRtcCaption).Right(), at(ControlRole::kTimeSpanCaption).left);
  EXPECT_EQ(at(ControlRole::kTimeSpanCaption).width, 450);
  EXPECT_EQ(at(ControlRole::kRecordCounter).width, 110);
  EXPECT_GE(at(ControlRole::kStatusLine).width, 401);
  for (int i = 0; i < kChannelCount; ++i) {
    SCOPED_TRACE(i);
    const GridRowPixels& row = g.grid[static_cast<std::size_t>(i)];
    EXPECT_LT(row.option.left + 150, row.value.left + 1);
    EXPECT_EQ(row.value.width, 90);
    EXPECT_LT(row.value.Right(), row.unit.left);
    EXPECT_LE(row.unit.Right(), at(ControlRole::kTabs).width);
    EXPECT_LE(row.value.Bottom(), at(ControlRole::kTabs).height);
    EXPECT_GE(row.option.top, 30);
  }
}

// A larger client: the extra width goes to the tab control, the chart and the status line, the
// extra height to the chart; the grid and every control's width stay.
TEST(LayOutForm1, ExtraRoomGoesToTheChartAndTheDump) {
  const Form1Geometry natural = LayOutForm1(Form1Needs{});
  const PixelSize larger{natural.client.width + 400, natural.client.height + 300};
  const Form1Geometry g = LayOutForm1(Form1Needs{}, larger);
  const auto at = [](const Form1Geometry& geometry, ControlRole role) {
    return geometry.controls[static_cast<std::size_t>(role)];
  };
  EXPECT_EQ(g.client, larger);
  EXPECT_EQ(g.grid, natural.grid);
  for (const ControlRole role :
       {ControlRole::kTabs, ControlRole::kDumpView, ControlRole::kChartFrame, ControlRole::kChart,
        ControlRole::kStatusLine}) {
    SCOPED_TRACE(static_cast<int>(role));
    EXPECT_EQ(at(g, role).width, at(natural, role).width + 400);
  }
  EXPECT_EQ(at(g, ControlRole::kChart).height, at(natural, ControlRole::kChart).height + 300);
  EXPECT_EQ(at(g, ControlRole::kTabs).height, at(natural, ControlRole::kTabs).height);
  for (const ControlRole role : {ControlRole::kRecordScrollBar, ControlRole::kRecordCounter,
                                 ControlRole::kTimeSpanCaption, ControlRole::kFlightUnitLabel}) {
    SCOPED_TRACE(static_cast<int>(role));
    EXPECT_EQ(at(g, role).width, at(natural, role).width);
  }
  EXPECT_EQ(at(g, ControlRole::kRecordScrollBar).Right(), larger.width - 1);
  EXPECT_EQ(at(g, ControlRole::kRecordScrollBar).top,
            at(natural, ControlRole::kRecordScrollBar).top + 300);
  EXPECT_EQ(at(g, ControlRole::kTimeSpanCaption).Right(), larger.width - 1);
}

// Less room than the design's: the chart gives up height down to its least, never below; a
// client narrower than the controls need gets their width.
TEST(LayOutForm1, ASmallClientTakesHeightFromTheChartOnly) {
  const Form1Geometry natural = LayOutForm1(Form1Needs{});
  const PixelSize least = LeastForm1Client(Form1Needs{});
  EXPECT_EQ(least.width, natural.client.width);
  EXPECT_LT(least.height, natural.client.height - 120);
  const Form1Geometry g = LayOutForm1(Form1Needs{}, PixelSize{100, 100});
  EXPECT_EQ(g.client, least);
  EXPECT_EQ(g.grid, natural.grid);
  const PixelRect chart = g.controls[static_cast<std::size_t>(ControlRole::kChart)];
  EXPECT_GE(chart.height, 100);
  const PixelRect bar = g.controls[static_cast<std::size_t>(ControlRole::kRecordScrollBar)];
  EXPECT_LE(bar.Bottom(), least.height);
  for (const ControlRow& row : kForm1Controls) {
    SCOPED_TRACE(row.designName);
    const PixelRect shown = g.controls[static_cast<std::size_t>(row.role)];
    const PixelRect design = natural.controls[static_cast<std::size_t>(row.role)];
    EXPECT_EQ(shown.width, design.width);
    if (row.role != ControlRole::kChartFrame && row.role != ControlRole::kChart) {
      EXPECT_EQ(shown.height, design.height);
    }
  }
}

}  // namespace
}  // namespace korvenix
