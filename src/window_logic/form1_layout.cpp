/*
 * Lays out the main window's controls in pixels. A design table gives each control its place in
 * twips, and each control grows to what its font needs (Form1Needs). The channel grid is sized
 * first: columns widen and the row pitch grows to fit the channels' needs. The client width is
 * then the largest of the wanted width and what the grid, the caption line, the bottom bar and the
 * chart frame need. Controls are stacked top down (tab control, captions, chart frame, bottom
 * bar), and the client height follows from the last of them.
 */
#include "window_logic/form1_layout.h"

#include <algorithm>

namespace korvenix {
namespace {

constexpr FontSpec kDialog = kDialogFontSpec;
constexpr FontSpec kDialogBold{8.25, true, false};
constexpr FontSpec kFixed{8.25, false, true};
constexpr FontSpec kLargeBold{9.75, true, false};
constexpr Rgb kStatusText{128, 128, 128};
constexpr Rgb kFlightUnitText{0, 0, 255};

using R = ControlRole;
using P = ControlParent;

}  // namespace

// One row per control, giving its name, role, description, parent, design place in twips, font,
// caption, and optional text and background colours.
const std::array<ControlRow, kControlCount> kForm1Controls = {{
    {"SSTab1",
     R::kTabs,
     "tab control: Power, Telemetry (the channel grid) and Dump",
     P::kClient,
     {120, 120, 10215, 6975},
     kDialog,
     "",
     {},
     {}},
    {"Text3",
     R::kDumpView,
     "dump view: the hex line of every decoded frame",
     P::kDumpPage,
     {240, 480, 9975, 6375},
     kFixed,
     "",
     {},
     {}},
    {"Label5",
     R::kRtcCaption,
     "RTC caption of the shown record",
     P::kClient,
     {3120, 7200, 2295, 255},
     kDialog,
     "",
     {},
     {}},
    {"Label3",
     R::kTimeSpanCaption,
     "time-span caption of the selected channel's record set",
     P::kClient,
     {5520, 7200, 4815, 255},
     kDialogBold,
     "",
     {},
     {}},
    {"Frame1",
     R::kChartFrame,
     "chart frame, captioned with the selected channel",
     P::kClient,
     {120, 7440, 10215, 3975},
     kLargeBold,
     "",
     {},
     {}},
    {"MSChart1",
     R::kChart,
     "chart of the selected channel over its record set",
     P::kChartFrame,
     {120, 240, 9975, 3615},
     kDialog,
     "",
     {},
     {}},
    {"Check1",
     R::kBarsCheckBox,
     "bars/lines check box",
     P::kChartFrame,
     {9600, 3600, 375, 255},
     kDialog,
     "B",
     {},
     kFormBackground},
    {"Command1",
     R::kScreenshotButton,
     "screenshot button",
     P::kClient,
     {120, 11520, 495, 315},
     kDialog,
     "S",
     {},
     {}},
    {"Text4",
     R::kStatusLine,
     "status line",
     P::kClient,
     {840, 11520, 6015, 285},
     kDialog,
     "",
     kStatusText,
     kFormBackground},
    {"Label4",
     R::kFlightUnitLabel,
     "flight-unit label (FU3 or FU4)",
     P::kClient,
     {6960, 11520, 735, 255},
     kLargeBold,
     "",
     kFlightUnitText,
     {}},
    {"Text2",
     R::kRecordCounter,
     "record counter",
     P::kClient,
     {7920, 11520, 975, 285},
     kDialog,
     "",
     {},
     kFormBackground},
    {"HScroll1",
     R::kRecordScrollBar,
     "record scroll bar",
     P::kClient,
     {9000, 11520, 1335, 375},
     kDialog,
     "",
     {},
     {}},
}};

// This is a linear search by role that dereferences the match without an end check, so every role
// asked for must have a row in kForm1Controls.
const ControlRow& ControlOf(ControlRole role) {
  return *std::find_if(kForm1Controls.begin(), kForm1Controls.end(),
                       [role](const ControlRow& row) { return row.role == role; });
}

PixelRect ToPixels(const TwipsRect& rect) {
  return {TwipsToPixels(rect.left), TwipsToPixels(rect.top), TwipsToPixels(rect.width),
          TwipsToPixels(rect.height)};
}

namespace {

// The design's gaps, in pixels.
constexpr int kOptionToValue = TwipsToPixels(105);
constexpr int kValueToUnit = TwipsToPixels(105);
constexpr int kColumnGap = TwipsToPixels(225);
constexpr int kGridRightMargin = TwipsToPixels(240);
constexpr int kGridBottomMargin = TwipsToPixels(210);
// 285 twips is a value box's height and 240 the design's row spacing.
constexpr int kRowOverlap = TwipsToPixels(285 - 240);  // a value box reaches into the next row
constexpr int kTabBarToGrid = TwipsToPixels(120);
constexpr int kDumpBottomMargin = TwipsToPixels(120);
constexpr int kControlGap = TwipsToPixels(105);
constexpr int kWideGap = TwipsToPixels(225);
constexpr int kClientMargin = TwipsToPixels(120);
// The grid has three columns, matching the columns 1 to 3 that GridPlaceOf hands out.
constexpr int kColumns = 3;

PixelRect Design(ControlRole role) {
  return ToPixels(ControlOf(role).place);
}

// A control's size: the design's, or larger where the font needs it.
PixelSize Grown(const PixelRect& design, PixelSize need) {
  return {std::max(design.width, need.width), std::max(design.height, need.height)};
}

// needs.controls is indexed by the role's numeric value, the same way geometry.controls is.
PixelSize GrownControl(const Form1Needs& needs, ControlRole role) {
  return Grown(Design(role), needs.controls[static_cast<std::size_t>(role)]);
}

// Column lefts, plus the offsets of each column's value box and unit label from a row's option
// button, all in pixels inside the tab control. Heights and pitch are shared by all columns.
struct GridColumns {
  std::array<int, kColumns> left{};
  std::array<int, kColumns> valueOffset{};
  std::array<int, kColumns> valueWidth{};
  std::array<int, kColumns> unitOffset{};
  std::array<int, kColumns> unitWidth{};
  int rowPitch = 0;
  int valueHeight = 0;
  int optionHeight = 0;
  int unitHeight = 0;
  int firstRowTop = 0;
  int width = 0;   // from the tab control's left edge to the right margin
  int height = 0;  // from the tab control's top edge to the bottom margin
};

// Starts from the design rects of channel 0's row. Each column widens to the widest option, value
// and unit among the channels placed in it, while heights take the maximum over all channels.
GridColumns LayOutColumns(const Form1Needs& needs) {
  const GridRowRects design = GridRectsOf(0);
  const PixelRect option = ToPixels(design.option);
  const PixelRect value = ToPixels(design.value);
  const PixelRect unit = ToPixels(design.unit);
  GridColumns g;
  std::array<int, kColumns> optionNeed{};
  int heightNeed = 0;  // of the rows' option buttons, unit labels and value boxes less overlap
  g.valueWidth.fill(value.width);
  g.unitWidth.fill(unit.width);
  g.valueHeight = value.height;
  g.optionHeight = option.height;
  g.unitHeight = unit.height;
  for (int i = 0; i < kChannelCount; ++i) {
    const auto c = static_cast<std::size_t>(GridPlaceOf(i).column - 1);
    const auto n = static_cast<std::size_t>(i);
    optionNeed[c] = std::max(optionNeed[c], needs.options[n].width);
    g.valueWidth[c] = std::max(g.valueWidth[c], needs.values[n].width);
    g.unitWidth[c] = std::max(g.unitWidth[c], needs.units[n].width);
    g.valueHeight = std::max(g.valueHeight, needs.values[n].height);
    g.optionHeight = std::max(g.optionHeight, needs.options[n].height);
    g.unitHeight = std::max(g.unitHeight, needs.units[n].height);
    // A value box may stand up to kRowOverlap taller than the pitch, as in the design, so its
    // height counts less that overlap.
    heightNeed = std::max({heightNeed, needs.options[n].height, needs.units[n].height,
                           needs.values[n].height - kRowOverlap});
  }
  // Channels 0 and 1 sit in consecutive rows of column 1, so their option tops differ by the
  // design's row spacing.
  const int designPitch = TwipsToPixels(GridRectsOf(1).option.top - design.option.top);
  g.rowPitch = std::max(designPitch, heightNeed);
  // The first row moves down when the tab bar needs more height than the design leaves above it.
  g.firstRowTop = std::max(option.top, needs.tabBarHeight + kTabBarToGrid);

  // Channel 25 sits in row 1 of column 2, so its option's left minus channel 0's gives the
  // design's column pitch.
  const int designColumnPitch = TwipsToPixels(GridRectsOf(25).option.left) - option.left;
  int left = option.left;
  for (std::size_t c = 0; c < kColumns; ++c) {
    g.left[c] = left;
    // The value box keeps its design offset unless the column's widest option plus kOptionToValue
    // reaches further. The unit label then follows the value box in the same way.
    g.valueOffset[c] = std::max(value.left - option.left, optionNeed[c] + kOptionToValue);
    g.unitOffset[c] =
        std::max(unit.left - option.left, g.valueOffset[c] + g.valueWidth[c] + kValueToUnit);
    const int columnWidth = g.unitOffset[c] + g.unitWidth[c];
    // Columns advance by at least the design pitch, more when a column grew. After the loop,
    // g.width holds the last column's right edge plus the margin.
    left += std::max(designColumnPitch, columnWidth + kColumnGap);
    g.width = g.left[c] + columnWidth + kGridRightMargin;
  }
  constexpr int kRows = 26;
  // Twenty-six rows, since several runs of the grid reach row 26. The last row's bottom is set by
  // its value box, the tallest part of a row.
  g.height = g.firstRowTop + (kRows - 1) * g.rowPitch + g.valueHeight + kGridBottomMargin;
  return g;
}

// Only the column and row of a place are read, so both tabs get the same rects for the same place.
void PlaceGrid(const GridColumns& g, const Form1Needs& needs, Form1Geometry& geometry) {
  for (int i = 0; i < kChannelCount; ++i) {
    const GridPlace place = GridPlaceOf(i);
    const auto c = static_cast<std::size_t>(place.column - 1);
    const auto n = static_cast<std::size_t>(i);
    const int left = g.left[c];
    const int top = g.firstRowTop + (place.row - 1) * g.rowPitch;
    // The option width is chosen per channel (the design's normal or wide width, or the font's
    // need), while value and unit widths are shared by the whole column.
    const int optionWidth =
        std::max(TwipsToPixels(GridRectsOf(i).option.width), needs.options[n].width);
    geometry.grid[n] = {{left, top, optionWidth, g.optionHeight},
                        {left + g.valueOffset[c], top, g.valueWidth[c], g.valueHeight},
                        {left + g.unitOffset[c], top, g.unitWidth[c], g.unitHeight}};
  }
}

// The bottom bar, from the right edge leftwards: scroll bar, counter, flight-unit label; the
// screenshot button at the left; the status line takes the room between them.
struct BottomBar {
  PixelSize button, status, unit, counter, scroll;
  // Sums the bar's controls and gaps from the left margin. The trailing 1 is the pixel the layout
  // leaves before the client's right edge.
  int Width() const {
    return kClientMargin + button.width + kWideGap + status.width + kControlGap + unit.width +
           kWideGap + counter.width + kControlGap + scroll.width + 1;
  }
  int Height() const {
    return std::max({button.height, status.height, unit.height, counter.height, scroll.height});
  }
};

// Both captions on one line: the time span right-aligned to the client's right edge, the RTC
// caption at its design place or, when that would touch the time span, moved left.
int CaptionsWidth(PixelSize rtc, PixelSize span) {
  // The same sum for the caption line; it keeps the two captions from overlapping when the RTC
  // caption is pushed left.
  return kClientMargin + rtc.width + kControlGap + span.width + 1;
}

// The design's chart frame is 265 pixels high; a window that must fit a small screen gives it
// less, down to this (its chart then keeps some 100 pixels).
constexpr int kLeastChartFrameHeight = 126;

// The layout for a client of the given width (at least what the controls need) with a chart
// frame of the given height; the client's height follows from it.
Form1Geometry LayOut(const Form1Needs& needs, int wantedWidth, int frameHeight) {
  Form1Geometry geometry;
  auto at = [&geometry](ControlRole role) -> PixelRect& {
    return geometry.controls[static_cast<std::size_t>(role)];
  };
  const GridColumns grid = LayOutColumns(needs);
  PlaceGrid(grid, needs, geometry);

  const PixelRect tabs = Design(R::kTabs);
  const PixelSize rtc = GrownControl(needs, R::kRtcCaption);
  const PixelSize span = GrownControl(needs, R::kTimeSpanCaption);
  const BottomBar bar{GrownControl(needs, R::kScreenshotButton),
                      GrownControl(needs, R::kStatusLine), GrownControl(needs, R::kFlightUnitLabel),
                      GrownControl(needs, R::kRecordCounter),
                      GrownControl(needs, R::kRecordScrollBar)};
  // The client takes the widest of these needs, so no row overflows; the design width in twips is
  // a floor.
  const int clientWidth =
      std::max({wantedWidth, TwipsToPixels(kClientWidthTwips), tabs.left + grid.width + 1,
                CaptionsWidth(rtc, span), bar.Width(),
                Design(R::kChartFrame).left + GrownControl(needs, R::kChartFrame).width + 1});
  const int right = clientWidth - 1;  // the design's controls end one pixel short of the edge

  // The tab control grows to the grid's height when needed. The dump view fills it from the first
  // grid row's top down, less a bottom margin.
  const int tabHeight = std::max(tabs.height, grid.height);
  at(R::kTabs) = {tabs.left, tabs.top, right - tabs.left, tabHeight};
  const PixelRect dump = Design(R::kDumpView);
  at(R::kDumpView) = {dump.left, grid.firstRowTop, at(R::kTabs).width - dump.left,
                      tabHeight - grid.firstRowTop - kDumpBottomMargin};

  // The captions keep the design's distance below the tab control, so they move down by as much as
  // the tab control grew.
  const int captionTop =
      at(R::kTabs).Bottom() + Design(R::kRtcCaption).top - (tabs.top + tabs.height);
  const int captionHeight = std::max(rtc.height, span.height);
  at(R::kTimeSpanCaption) = {right - span.width, captionTop, span.width, captionHeight};
  // The RTC caption stays at its design left unless it would come within kControlGap of the time
  // span. In that case it moves left, but never past kClientMargin. For example, with the span at
  // 500 and an RTC width of 150, its left is at most 500 - kControlGap - 150.
  const int rtcLeft =
      std::max(kClientMargin, std::min(Design(R::kRtcCaption).left,
                                       at(R::kTimeSpanCaption).left - kControlGap - rtc.width));
  at(R::kRtcCaption) = {rtcLeft, captionTop, rtc.width, captionHeight};

  const PixelRect frame = Design(R::kChartFrame);
  // Keeps the design's gap between the RTC caption's bottom and the frame's top, measured from the
  // grown caption line.
  const int frameTop = captionTop + captionHeight + frame.top - Design(R::kRtcCaption).Bottom();
  at(R::kChartFrame) = {frame.left, frameTop, right - frame.left, frameHeight};
  const PixelRect chart = Design(R::kChart);
  // The chart keeps the design's side margin on both sides and the design's bottom margin, so it
  // grows and shrinks with the frame.
  const int chartWidth = at(R::kChartFrame).width - 2 * chart.left;
  const int chartBottomMargin = frame.height - chart.Bottom();
  at(R::kChart) = {chart.left, chart.top, chartWidth, frameHeight - chart.top - chartBottomMargin};
  // The check box sits on the frame's caption line at the chart's right edge, where it covers no
  // axis label (the design put it over the chart's bottom right corner, on the last row label).
  const PixelSize check = GrownControl(needs, R::kBarsCheckBox);
  // Top 0 is relative to the chart frame, its parent.
  at(R::kBarsCheckBox) = {chart.left + chartWidth - check.width, 0, check.width, check.height};

  // The bar keeps the design's gap below the chart frame, so it follows the frame's height.
  const int barTop = at(R::kChartFrame).Bottom() + Design(R::kStatusLine).top - frame.Bottom();
  at(R::kScreenshotButton) = {kClientMargin, barTop, bar.button.width, bar.button.height};
  at(R::kRecordScrollBar) = {right - bar.scroll.width, barTop, bar.scroll.width, bar.scroll.height};
  // Controls are placed right to left from the scroll bar. Because the client is at least
  // bar.Width() wide, the room left for the status line is at least its own need.
  const int counterLeft = at(R::kRecordScrollBar).left - kControlGap - bar.counter.width;
  at(R::kRecordCounter) = {counterLeft, barTop, bar.counter.width, bar.counter.height};
  const int unitLeft = counterLeft - kWideGap - bar.unit.width;
  at(R::kFlightUnitLabel) = {unitLeft, barTop, bar.unit.width, bar.unit.height};
  const int statusLeft = at(R::kScreenshotButton).Right() + kWideGap;
  at(R::kStatusLine) = {statusLeft, barTop, unitLeft - kControlGap - statusLeft, bar.status.height};

  // The design's bottom margin is the client height in twips, divided by kTwipsPerPixel in integer
  // division, less the scroll bar's design bottom. The scroll bar is the lowest control in the
  // bar.
  const int bottomMargin =
      kClientHeightTwips / kTwipsPerPixel - (Design(R::kRecordScrollBar).Bottom());
  geometry.client = {clientWidth, barTop + bar.Height() + bottomMargin};
  return geometry;
}

}  // namespace

// The natural layout: the design's chart frame height, and a width only as large as the needs
// require.
Form1Geometry LayOutForm1(const Form1Needs& needs) {
  return LayOut(needs, 0, Design(R::kChartFrame).height);
}

// The chart frame absorbs the height difference from the natural layout. With a natural height of
// 800 and a client of 700, the frame gets 265 - 100 = 165. It never goes below
// kLeastChartFrameHeight, so a too-small client gets a taller layout than asked.
Form1Geometry LayOutForm1(const Form1Needs& needs, PixelSize client) {
  const Form1Geometry natural = LayOutForm1(needs);
  const int frameHeight =
      std::max(kLeastChartFrameHeight,
               Design(R::kChartFrame).height + client.height - natural.client.height);
  return LayOut(needs, client.width, frameHeight);
}

// The natural width with the least chart frame height.
PixelSize LeastForm1Client(const Form1Needs& needs) {
  return LayOut(needs, 0, kLeastChartFrameHeight).client;
}

}  // namespace korvenix
