/*
 * Builds sample texts at the extremes a display can reach, so their widths can be measured before
 * any data arrives. Channel values are taken from the conversions at their extreme raw inputs.
 * Counters use their maxima, the clock caption uses all-0xFF bytes, and the time span uses an
 * all-zero time.
 */
#include "window_logic/widest_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "decoding/channel_table.h"
#include "decoding/record_store.h"
#include "decoding/value_format.h"
#include "window_logic/window_texts.h"

namespace korvenix {
namespace {

double LargestRaw(FieldWidth width) {
  switch (width) {
    case FieldWidth::kU8:
      return 0xFF;
    case FieldWidth::kU16:
      return 0xFFFF;
    case FieldWidth::kU32:
      return 0xFFFFFFFF;
  }
  // A width outside the three cases gives 0, so only raw 0 is tried for it.
  return 0;
}

// The raw values where a * x + b * x^2 + k can reach its smallest or largest value: both ends of
// the field's range and, for a parabola, the whole numbers beside its vertex.
std::vector<double> ExtremeCandidates(const Conversion& conversion, double largest) {
  std::vector<double> raws{0, largest};
  if (conversion.b != 0) {
    const double vertex = -conversion.a / (2 * conversion.b);
    for (double raw : {std::floor(vertex), std::ceil(vertex)}) {
      // A vertex outside the open range is left out because the two ends already cover it. For
      // example, a = -4 and b = 1 put the vertex at 2, so raw 2 is added (floor and ceil both give
      // 2).
      if (raw > 0 && raw < largest) raws.push_back(raw);
    }
  }
  return raws;
}

}  // namespace

std::vector<std::string> WidestValueTexts(int channel, char decimalSeparator) {
  const Channel& facts = ChannelAt(channel);
  const double largest = LargestRaw(facts.width);
  double low = 0;
  double high = 0;
  bool first = true;
  // Both flight units' conversions feed one low and one high, so the text fits whichever unit sent
  // the data.
  for (const Conversion* conversion : {&facts.fu3, &facts.fu4}) {
    for (double raw : ExtremeCandidates(*conversion, largest)) {
      const double value = conversion->Apply(raw);
      low = first ? value : std::min(low, value);
      high = first ? value : std::max(high, value);
      first = false;
    }
  }
  // High is clamped at 0, so a channel whose values are all negative still gets a positive-width
  // text. The low text is added only when it formats with a leading minus sign.
  std::vector<std::string> texts{FormatValue(std::max(high, 0.0), facts.display, decimalSeparator)};
  const std::string negative = FormatValue(low, facts.display, decimalSeparator);
  if (negative.front() == '-') texts.push_back(negative);
  return texts;
}

std::vector<std::string> WidestCounterTexts() {
  return {RecordCounterText(kRecordCapacity, kRecordCapacity),
          RecordCounterText(kScrollMaximumAtStart, kScrollMaximumAtStart)};
}

std::string WidestRtcCaption() {
  RtcBytes rtc;
  // Every byte is set to 255, the largest value a byte can hold.
  rtc.fill(255);
  return RtcText(rtc);
}

std::string WidestTimeSpanCaption() {
  const std::string time = "0000-00-00 00:00:00";
  return TimeSpanText(time, time);
}

std::vector<std::string> FlightUnitTexts() {
  return {"FU3", "FU4"};
}

}  // namespace korvenix
