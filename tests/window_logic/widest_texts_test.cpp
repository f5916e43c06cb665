/*
 * Checks the widest texts that channel values and the window's captions can take. Named channels
 * are compared with fixed texts. Then each 8- and 16-bit channel is formatted for every raw value
 * under both flight-unit conversions, and the longest positive and negative texts are compared
 * with what WidestValueTexts reports.
 */
#include "window_logic/widest_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "decoding/channel_table.h"
#include "decoding/value_format.h"

namespace korvenix {
namespace {

TEST(WidestValueTexts, NamedChannels) {
  struct Case {
    const char* name;
    int channel;
    std::vector<std::string> texts;
  };
  // Each case lists the widest positive text first and, when some value can go negative, the
  // widest negative text second; channel 3 has only the one positive entry.
  const Case kCases[] = {
      {"32-bit raw counter reaches ten digits", 3, {"4294967295"}},
      {"16-bit linear, negative at raw 0", 19, {"969.36", "-0.56"}},
      {"parabola: largest value at its vertex", 27, {"51.84", "-3351.13"}},
      {"one unit negative, one positive", 39, {"45301.11", "-104379.65"}},
      {"parabola per unit, seven digits", 37, {"9632240.07", "-0.56"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WidestValueTexts(c.channel, '.'), c.texts);
  }
  // The separator is passed into the texts: the dot of the same channel becomes a comma.
  EXPECT_EQ(WidestValueTexts(19, ','), (std::vector<std::string>{"969,36", "-0,56"}));
}

// Every raw value of every 8- and 16-bit channel, both flight units: no text is longer than the
// widest text of its sign, and the widest texts are reached.
TEST(WidestValueTexts, NoRawValueOfANarrowFieldGivesALongerText) {
  using Key = std::tuple<int, double, double, double, double, double, double, int>;
  // Maps each key to its first channel. When emplace returns false, an earlier channel already
  // covered that width, both conversions and the display, so the check is skipped.
  std::map<Key, int> seen;  // channels sharing field width, conversions and format: one check
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const Channel& c = ChannelAt(channel);
    // 32-bit fields are left out here; their widest text is checked only by the named ten-digit
    // case.
    if (c.width == FieldWidth::kU32) continue;
    const Key key{static_cast<int>(c.width),  c.fu3.a, c.fu3.b, c.fu3.k, c.fu4.a, c.fu4.b, c.fu4.k,
                  static_cast<int>(c.display)};
    if (!seen.emplace(key, channel).second) continue;
    SCOPED_TRACE(c.name);
    const std::vector<std::string> widest = WidestValueTexts(channel, '.');
    const std::size_t positive = widest[0].size();
    // With no negative text the expected length is 0, so no raw value may format with a leading
    // minus.
    const std::size_t negative = widest.size() > 1 ? widest[1].size() : 0;
    std::size_t longestPositive = 0;
    std::size_t longestNegative = 0;
    // The upper bound is inclusive: the loop runs to 255 or 65535.
    const std::uint32_t largest = c.width == FieldWidth::kU8 ? 0xFF : 0xFFFF;
    for (const Conversion* conversion : {&c.fu3, &c.fu4}) {
      for (std::uint32_t raw = 0; raw <= largest; ++raw) {
        const std::string text = FormatValue(conversion->Apply(raw), c.display, '.');
        std::size_t& longest = text[0] == '-' ? longestNegative : longestPositive;
        longest = std::max(longest, text.size());
      }
    }
    EXPECT_EQ(longestPositive, positive);
    EXPECT_EQ(longestNegative, negative);
  }
}

TEST(WidestTexts, CaptionsAndCounter) {
  EXPECT_EQ(WidestCounterTexts(), (std::vector<std::string>{"#10000 / 10000", "#32767 / 32767"}));
  // Every RTC field is at its largest byte value, 255.
  EXPECT_EQ(WidestRtcCaption(), "RTC: 255/255/255 255:255:255");
  EXPECT_EQ(WidestTimeSpanCaption(), "time span: 0000-00-00 00:00:00 -> 0000-00-00 00:00:00");
}

}  // namespace
}  // namespace korvenix
