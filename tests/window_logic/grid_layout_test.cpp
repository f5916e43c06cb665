#include "window_logic/grid_layout.h"

#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "decoding/channel_table.h"

namespace korvenix {
namespace {

TEST(GridPlace, ChannelsStandWhereTheDesignPutsThem) {
  struct Case {
    int channel;
    GridPlace place;
  };
  const GridTab P = GridTab::kPower;
  const GridTab T = GridTab::kTelemetry;
  const Case cases[] = {
      {0, {P, 1, 1}},    {24, {P, 1, 25}}, {25, {P, 2, 1}},  {49, {P, 2, 25}},  {76, {P, 2, 26}},
      {50, {P, 3, 1}},   {75, {P, 3, 26}}, {152, {T, 1, 2}}, {129, {T, 1, 25}}, {128, {T, 2, 1}},
      {104, {T, 2, 25}}, {77, {T, 2, 26}}, {103, {T, 3, 1}}, {79, {T, 3, 25}},  {78, {T, 3, 26}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    EXPECT_EQ(GridPlaceOf(c.channel), c.place);
  }
}

TEST(GridPlace, EveryChannelHasAPlaceOfItsOwn) {
  std::set<std::tuple<int, int, int>> taken;
  for (int i = 0; i < kChannelCount; ++i) {
    const GridPlace place = GridPlaceOf(i);
    EXPECT_EQ(place.tab, i <= kLastPowerChannel ? GridTab::kPower : GridTab::kTelemetry) << i;
    EXPECT_TRUE(taken.insert({static_cast<int>(place.tab), place.column, place.row}).second) << i;
  }
}

TEST(GridRects, RowsAndColumnsInTwips) {
  const GridRowRects first = GridRectsOf(0);
  EXPECT_EQ(first.option, (TwipsRect{120, 480, 1695, 255}));
  EXPECT_EQ(first.value, (TwipsRect{1920, 480, 735, 285}));
  EXPECT_EQ(first.unit, (TwipsRect{2760, 480, 495, 255}));

  const GridRowRects last = GridRectsOf(75);  // column 3, row 26
  EXPECT_EQ(last.option, (TwipsRect{6840, 6480, 1695, 255}));

  struct Case {
    int channel;
    int width;
  };
  const Case widths[] = {{78, 1695},  {79, 1815},  {82, 1815},  {83, 1695},  {87, 1815},
                         {91, 1815},  {92, 1695},  {121, 1695}, {122, 1815}, {145, 1815},
                         {146, 1695}, {150, 1815}, {151, 1815}, {152, 1695}, {0, 1695}};
  for (const Case& c : widths) {
    SCOPED_TRACE(c.channel);
    EXPECT_EQ(GridRectsOf(c.channel).option.width, c.width);
  }
  EXPECT_EQ(TwipsToPixels(480), 32);
  EXPECT_EQ(TwipsToPixels(1815), 121);
}

}  // namespace
}  // namespace korvenix
