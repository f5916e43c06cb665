/*
 * Places every channel on the grid of the Power and Telemetry tabs and gives its design rectangles
 * in twips. A constant table of column runs is expanded at compile time into one place per
 * channel. GridRectsOf turns a place into option, value and unit rects from fixed column and row
 * spacing, with a wider option for listed channels.
 */
#include "window_logic/grid_layout.h"

#include <array>

#include "decoding/channel_table.h"

namespace korvenix {
namespace {

// A column's run of consecutive rows, filled from firstChannel on in steps of +1 or -1. The Power
// tab counts up from the top of each column; the Telemetry tab counts down, starting in row 2.
struct GridRun {
  GridTab tab;
  int column;
  int firstRow;
  int firstChannel;
  int rows;
  int step;
};

// For example, the Telemetry run of column 1 starts at channel 152 in row 2 and steps down, so
// channel 129 lands in row 25.
constexpr std::array<GridRun, 9> kRuns = {{
    {GridTab::kPower, 1, 1, 0, 25, +1},
    {GridTab::kPower, 2, 1, 25, 25, +1},
    {GridTab::kPower, 2, 26, 76, 1, +1},
    {GridTab::kPower, 3, 1, 50, 26, +1},
    {GridTab::kTelemetry, 1, 2, 152, 24, -1},
    {GridTab::kTelemetry, 2, 1, 128, 25, -1},
    {GridTab::kTelemetry, 2, 26, 77, 1, -1},
    {GridTab::kTelemetry, 3, 1, 103, 25, -1},
    {GridTab::kTelemetry, 3, 26, 78, 1, -1},
}};

// Channels whose names need the wider option button.
struct ChannelRange {
  int first;
  int last;
};
constexpr std::array<ChannelRange, 4> kWideOptions = {{
    {79, 82},
    {87, 91},
    {122, 145},
    {150, 151},
}};

constexpr int kOptionLeft = 120;
constexpr int kColumnSpacing = 3360;
constexpr int kValueOffset = 1800;
constexpr int kUnitOffset = 2640;
constexpr int kFirstRowTop = 480;
constexpr int kRowSpacing = 240;
constexpr int kOptionWidth = 1695;
constexpr int kWideOptionWidth = 1815;
constexpr int kOptionHeight = 255;
constexpr int kValueWidth = 735;
constexpr int kValueHeight = 285;
constexpr int kUnitWidth = 495;
constexpr int kUnitHeight = 255;

// Each channel gets the place from the last run that names it. A channel in no run keeps the
// value-initialized place.
constexpr std::array<GridPlace, kChannelCount> BuildPlaces() {
  std::array<GridPlace, kChannelCount> places{};
  for (const GridRun& run : kRuns) {
    for (int k = 0; k < run.rows; ++k) {
      places[static_cast<std::size_t>(run.firstChannel + k * run.step)] =
          GridPlace{run.tab, run.column, run.firstRow + k};
    }
  }
  return places;
}

constexpr std::array<GridPlace, kChannelCount> kPlaces = BuildPlaces();

// The ranges include both ends: channel 82 gets the wide option, channel 83 does not.
bool HasWideOption(int channel) {
  for (const ChannelRange& range : kWideOptions) {
    if (channel >= range.first && channel <= range.last) return true;
  }
  return false;
}

}  // namespace

GridPlace GridPlaceOf(int channel) {
  return kPlaces[static_cast<std::size_t>(channel)];
}

GridRowRects GridRectsOf(int channel) {
  const GridPlace place = GridPlaceOf(channel);
  // The tab of a place does not enter the rects, so both tabs share one geometry.
  const int left = kOptionLeft + kColumnSpacing * (place.column - 1);
  const int top = kFirstRowTop + kRowSpacing * (place.row - 1);
  const int optionWidth = HasWideOption(channel) ? kWideOptionWidth : kOptionWidth;
  return {{left, top, optionWidth, kOptionHeight},
          {left + kValueOffset, top, kValueWidth, kValueHeight},
          {left + kUnitOffset, top, kUnitWidth, kUnitHeight}};
}

}  // namespace korvenix
