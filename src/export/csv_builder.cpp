#include "export/csv_builder.h"

#include <optional>
#include <string>

#include "decoding/value_format.h"
#include "export/line_end.h"

namespace korvenix {
namespace {

void WriteLine(std::ostream& out, const std::string& line) {
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

}  // namespace

void WriteCsv(std::ostream& out, const RecordSource& records, char decimalSeparator) {
  // One buffer for every line, so a row costs its formatting and one write.
  std::string line;
  line.reserve(2048);
  for (const Channel& channel : kChannelTable) {
    line += channel.unit;
    line += ';';
  }
  line += kLineEnd;
  WriteLine(out, line);

  // Row n pairs the nth record of each set; a set that has run out leaves its fields empty.
  const auto powerRecords = records.Read(RecordSet::kPower, 1);
  const auto telemetryRecords = records.Read(RecordSet::kTelemetry, 1);
  for (;;) {
    const auto power = powerRecords->Next();
    const auto telemetry = telemetryRecords->Next();
    if (!power && !telemetry) break;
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
