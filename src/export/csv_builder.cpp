#include "export/csv_builder.h"

#include <algorithm>
#include <string>

#include "decoding/value_format.h"

namespace korvenix {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Record n of a set when n is within that set's count; nullptr gives the set's empty fields.
const TlmRecord* CountedRecord(const TlmStore& store, RecordSet set, int n) {
  return n <= store.Count(set) ? &store.Record(set, n) : nullptr;
}

void WriteLine(std::ostream& out, const std::string& line) {
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

}  // namespace

void WriteCsv(std::ostream& out, const TlmStore& store, char decimalSeparator) {
  // One buffer for every line, so a row costs its formatting and one write.
  std::string line;
  line.reserve(2048);
  for (const Channel& channel : kChannelTable) {
    line += channel.unit;
    line += ';';
  }
  line += kLineEnd;
  WriteLine(out, line);

  const int rows = std::min(std::max(store.powerCount, store.telemetryCount), kRecordCapacity);
  for (int n = 1; n <= rows; ++n) {
    const TlmRecord* power = CountedRecord(store, RecordSet::kPower, n);
    const TlmRecord* telemetry = CountedRecord(store, RecordSet::kTelemetry, n);
    line.clear();
    for (int channel = 0; channel < kChannelCount; ++channel) {
      const TlmRecord* record = RecordSetOf(channel) == RecordSet::kPower ? power : telemetry;
      if (record != nullptr) {
        AppendFixed2(line, record->values[static_cast<std::size_t>(channel)], decimalSeparator);
      }
      line += ';';
    }
    line += kLineEnd;
    WriteLine(out, line);
  }
}

}  // namespace korvenix
