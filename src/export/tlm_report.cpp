#include "export/tlm_report.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "decoding/value_format.h"
#include "export/line_end.h"

namespace korvenix {
namespace {

constexpr std::string_view kAttribution = "(QX7ZZ)";
constexpr std::string_view kPairSeparator = " |  ";
constexpr int kNameWidth = 42;
constexpr int kValueWidth = 10;
constexpr int kUnitWidth = 10;
constexpr int kLastUnitWidth = 8;
// Channels 0..151 stand two to a line; the last channel has no partner and is left out.
constexpr std::size_t kReportedChannels = kChannelCount - 1;

// Characters of a UTF-8 text: every byte but the continuation bytes (10xxxxxx) starts one.
std::size_t CharacterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }));
}

// The window hands the texts of its boxes as UTF-8: a typed "5 °C" is four characters wide.
void AppendPadded(std::string& line, std::string_view text, int width) {
  line += text;
  const std::size_t characters = CharacterCount(text);
  if (static_cast<int>(characters) < width) {
    line.append(static_cast<std::size_t>(width) - characters, ' ');
  }
}

}  // namespace

std::string PadRight(std::string_view text, int width) {
  std::string padded;
  AppendPadded(padded, text, width);
  return padded;
}

namespace {

// Names and units of every channel, values from the record of each set that recordOf gives.
template <typename RecordOf>
GridTexts GridWith(RecordOf&& recordOf, std::string flightUnitLabel, char decimalSeparator) {
  GridTexts grid;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const Channel& facts = ChannelAt(channel);
    const auto i = static_cast<std::size_t>(channel);
    grid.names[i] = facts.name;
    grid.units[i] = facts.unit;
    if (const std::optional<Record> record = recordOf(RecordSetOf(channel))) {
      grid.values[i] = FormatValue(record->Value(channel), facts.display, decimalSeparator);
    }
  }
  grid.flightUnitLabel = std::move(flightUnitLabel);
  return grid;
}

}  // namespace

GridTexts GridTextsOfRecord(const RecordStore& store, int recordNumber, std::string flightUnitLabel,
                            char decimalSeparator) {
  // Outside 1..capacity there is no record, and the value boxes stay empty.
  return GridWith(
      [&](RecordSet set) -> std::optional<Record> {
        if (!store.IsRecordNumber(recordNumber)) return std::nullopt;
        return store.At(set, recordNumber);
      },
      std::move(flightUnitLabel), decimalSeparator);
}

GridTexts GridTextsOfRecord(const RecordSource& records, int recordNumber,
                            std::string flightUnitLabel, char decimalSeparator) {
  static const detail::StoredRecord kNeverWritten{};
  std::unique_ptr<RecordReader> readers[2];  // a record read is valid while its reader lives
  std::optional<Record> kept[2];
  for (const RecordSet set : {RecordSet::kPower, RecordSet::kTelemetry}) {
    if (recordNumber < 1) continue;
    const std::size_t i = set == RecordSet::kPower ? 0 : 1;
    readers[i] = records.Read(set, recordNumber);
    kept[i] = readers[i]->Next();
    if (!kept[i]) kept[i] = Record(kNeverWritten);
  }
  return GridWith([&](RecordSet set) { return kept[set == RecordSet::kPower ? 0 : 1]; },
                  std::move(flightUnitLabel), decimalSeparator);
}

void WriteTlmReport(std::ostream& out, const GridTexts& grid) {
  std::string report;
  report.reserve(80 * 130);
  report += "KORVENIX ";
  report += grid.flightUnitLabel;
  report += " Telemetry Decoder   ";
  report += kAttribution;
  report += kLineEnd;
  report.append(61, '=');
  report += kLineEnd;
  report += kLineEnd;
  for (std::size_t i = 0; i + 1 < kReportedChannels; i += 2) {
    AppendPadded(report, grid.names[i], kNameWidth);
    AppendPadded(report, grid.values[i], kValueWidth);
    AppendPadded(report, grid.units[i], kUnitWidth);
    report += kPairSeparator;
    AppendPadded(report, grid.names[i + 1], kNameWidth);
    AppendPadded(report, grid.values[i + 1], kValueWidth);
    AppendPadded(report, grid.units[i + 1], kLastUnitWidth);
    report += kLineEnd;
  }
  out.write(report.data(), static_cast<std::streamsize>(report.size()));
}

}  // namespace korvenix
