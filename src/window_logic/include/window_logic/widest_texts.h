#pragma once
// The widest texts each control of the main window can ever show, so that the window can make
// every control wide enough for them in the font in use. Digits in these texts stand for any
// digit: the window measures them with the font's widest digit.

#include <string>
#include <vector>

namespace korvenix {

// The record scroll bar's range before the first selection (1 to 32767).
inline constexpr int kScrollMinimum = 1;
inline constexpr int kScrollMaximumAtStart = 32767;

// The longest value texts of a channel: the widest text of a value at or above zero and, when
// the channel can be negative, the widest negative text, over every raw value of its field and
// both flight units' conversions. A value text grows with the value's magnitude, so these are the
// texts of the largest and the smallest value the conversion reaches.
std::vector<std::string> WidestValueTexts(int channel, char decimalSeparator);

// The record counter at the largest positions: a full record set and the range at start.
std::vector<std::string> WidestCounterTexts();

// The RTC caption with three digits in every field (the RTC bytes are shown as numbers 0..255).
std::string WidestRtcCaption();

// The time-span caption for reception times as the readers write them ("yyyy-mm-dd hh:mm:ss").
// A capture's time-stamp frame may carry any other 19 characters; such a caption may be wider.
std::string WidestTimeSpanCaption();

std::vector<std::string> FlightUnitTexts();

}  // namespace korvenix
