/*
 * Colours the grid's values by comparing each value, as its display text reads, against its
 * channel's limits, checking red before yellow. RecordLimitStates fetches the power and telemetry
 * records of one record number once and applies LimitStateOf to each channel of the set that holds
 * it. The remaining functions word the notes of a limits file for the status line.
 */
#include "window_logic/limit_state.h"

#include <charconv>

#include "decoding/value_format.h"

namespace korvenix {
namespace {

// The number the display text reads; parsing the text back gives exactly the double nearest to
// it, as parsing "4.6" in limits.ini does, so equal texts compare equal.
double ShownValue(double value, DisplayFormat display) {
  // Formatted with '.' whatever the user's separator, because std::from_chars reads only '.'; if
  // parsing fails, shown keeps the raw value.
  const std::string text = FormatValue(value, display, '.');
  double shown = value;
  std::from_chars(text.data(), text.data() + text.size(), shown);
  return shown;
}

// An absent limit never trips, so a channel may have a low limit without a high one.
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
  // Red is tested first, so a value past both limits is red. With yellowHigh 4.5 and redHigh 5.0,
  // a shown 5.2 is red, while 5.0 is yellow because the test is strict.
  if (Below(shown, limits.redLow) || Above(shown, limits.redHigh)) return LimitState::kRed;
  if (Below(shown, limits.yellowLow) || Above(shown, limits.yellowHigh)) return LimitState::kYellow;
  return LimitState::kWithin;
}

std::array<LimitState, kChannelCount> RecordLimitStates(const RecordStore& store, int recordNumber,
                                                        const LimitsTable& limits) {
  // Value-initialised to kWithin, the enumerator 0, which is what is returned when n is no record
  // number.
  std::array<LimitState, kChannelCount> states{};
  if (!store.IsRecordNumber(recordNumber)) return states;
  // Both records are read once before the loop rather than once per channel.
  const Record power = store.At(RecordSet::kPower, recordNumber);
  const Record telemetry = store.At(RecordSet::kTelemetry, recordNumber);
  for (int i = 0; i < kChannelCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    const RecordSet set = RecordSetOf(i);
    // Beyond its set's count the grid shows a placeholder of no record: nothing to alarm about.
    if (limits[index].IsEmpty() || recordNumber > store.Count(set)) continue;
    const Record& record = set == RecordSet::kPower ? power : telemetry;
    states[index] = LimitStateOf(record.Value(i), ChannelAt(i).display, limits[index]);
  }
  return states;
}

std::string LimitsNoteText(const std::string& path, const LimitsNote& note) {
  return path + " line " + std::to_string(note.line) + ": " + note.what;
}

std::vector<std::string> LimitsFileNotes(const std::string& path,
                                         const LimitsFileOutcome& outcome) {
  std::vector<std::string> notes;
  for (const LimitsNote& note : outcome.notes) notes.push_back(LimitsNoteText(path, note));
  if (outcome.moreNotes > 0) {
    // Singular or plural by count: 1 gives "1 more line cannot be used".
    notes.push_back(path + ": " + std::to_string(outcome.moreNotes) +
                    (outcome.moreNotes == 1 ? " more line cannot" : " more lines cannot") +
                    " be used");
  }
  return notes;
}

}  // namespace korvenix
