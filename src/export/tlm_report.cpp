#include "export/tlm_report.h"

#include <algorithm>
#include <utility>

#include "decoding/value_format.h"

namespace korvenix {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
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

GridTexts GridTextsOfRecord(const RecordStore& store, int recordNumber, std::string flightUnitLabel,
                            char decimalSeparator) {
  GridTexts grid;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const Channel& facts = ChannelAt(channel);
    const auto i = static_cast<std::size_t>(channel);
    grid.names[i] = facts.name;
    grid.units[i] = facts.unit;
    // Outside 1..capacity there is no record, and the value boxes stay empty.
    if (store.IsRecordNumber(recordNumber)) {
      const Record record = store.At(RecordSetOf(channel), recordNumber);
      grid.values[i] = FormatValue(record.Value(channel), facts.display, decimalSeparator);
    }
  }
  grid.flightUnitLabel = std::move(flightUnitLabel);
  return grid;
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
