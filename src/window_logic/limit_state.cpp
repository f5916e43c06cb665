#include "window_logic/limit_state.h"

#include <charconv>

#include "decoding/value_format.h"

namespace korvenix {
namespace {

// The number the display text reads; parsing the text back gives exactly the double nearest to
// it, as parsing "4.6" in limits.ini does, so equal texts compare equal.
double ShownValue(double value, DisplayFormat display) {
  const std::string text = FormatValue(value, display, '.');
  double shown = value;
  std::from_chars(text.data(), text.data() + text.size(), shown);
  return shown;
}

bool Below(double value, const std::optional<double>& limit) {
  return limit && value < *limit;
}

bool Above(double value, const std::optional<double>& limit) {
  return limit && value > *limit;
}

}  // namespace

LimitState LimitStateOf(double value, DisplayFormat display, const ChannelLimits& limits) {
  if (limits.IsEmpty()) return LimitState::kWithin;
  const double shown = ShownValue(value, display);
  if (Below(shown, limits.redLow) || Above(shown, limits.redHigh)) return LimitState::kRed;
  if (Below(shown, limits.yellowLow) || Above(shown, limits.yellowHigh)) return LimitState::kYellow;
  return LimitState::kWithin;
}

std::array<LimitState, kChannelCount> RecordLimitStates(const RecordStore& store, int recordNumber,
                                                        const LimitsTable& limits) {
  std::array<LimitState, kChannelCount> states{};
  if (!store.IsRecordNumber(recordNumber)) return states;
  const Record power = store.At(RecordSet::kPower, recordNumber);
  const Record telemetry = store.At(RecordSet::kTelemetry, recordNumber);
  for (int i = 0; i < kChannelCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (limits[index].IsEmpty()) continue;
    const Record& record = RecordSetOf(i) == RecordSet::kPower ? power : telemetry;
    states[index] = LimitStateOf(record.Value(i), ChannelAt(i).display, limits[index]);
  }
  return states;
}

std::string LimitsNoteText(const std::string& path, const LimitsNote& note) {
  return path + " line " + std::to_string(note.line) + ": " + note.what;
}

}  // namespace korvenix
