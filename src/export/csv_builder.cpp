#include "export/csv_builder.h"

#include <algorithm>
#include <optional>
#include <string>

#include "decoding/value_format.h"

namespace korvenix {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Record n of a set when n is within that set's count; nothing gives the set's empty fields.
std::optional<Record> CountedRecord(const RecordStore& store, RecordSet set, int n) {
  if (n > store.Count(set)) return std::nullopt;
  return store.At(set, n);
}

void WriteLine(std::ostream& out, const std::string& line) {
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

}  // namespace

void WriteCsv(std::ostream& out, const RecordStore& store, char decimalSeparator) {
  // One buffer for every line, so a row costs its formatting and one write.
  std::string line;
  line.reserve(2048);
  for (const Channel& channel : kChannelTable) {
    line += channel.unit;
    line += ';';
  }
  line += kLineEnd;
  WriteLine(out, line);

  const int rows = std::max(store.Count(RecordSet::kPower), store.Count(RecordSet::kTelemetry));
  for (int n = 1; n <= rows; ++n) {
    const auto power = CountedRecord(store, RecordSet::kPower, n);
    const auto telemetry = CountedRecord(store, RecordSet::kTelemetry, n);
    line.clear();
    for (int channel = 0; channel < kChannelCount; ++channel) {
      const auto& record = RecordSetOf(channel) == RecordSet::kPower ? power : telemetry;
      if (record) AppendFixed2(line, record->Value(channel), decimalSeparator);
      line += ';';
    }
    line += kLineEnd;
    WriteLine(out, line);
  }
}

}  // namespace korvenix
