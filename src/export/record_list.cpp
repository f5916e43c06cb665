/*
 * Reads each set from its first record to the end and writes one escaped line per record; the
 * power set is written in full before the telemetry set, and numbering restarts at 1 for each.
 * AppendEscapedField also serves the series CSV for its time texts.
 */
#include "export/record_list.h"

#include <string>

#include "export/line_end.h"

namespace korvenix {
namespace {

// The backslash itself is escaped, so a "\x" in a field always starts an escape.
bool KeptAsIs(unsigned char c) {
  return c >= 0x20 && c <= 0x7E && c != '\\' && c != ';';
}

void WriteSet(std::ostream& out, const RecordSource& records, RecordSet set,
              std::string_view name) {
  std::string line;
  std::string clock;
  const auto reader = records.Read(set, 1);
  int n = 0;
  while (const auto record = reader->Next()) {
    ++n;
    line.assign(name);
    line += ';';
    line += std::to_string(n);
    line += ';';
    AppendEscapedField(line, record->TimeText());
    line += ';';
    // clock is reused across records, so it is cleared before each append.
    clock.clear();
    record->AppendClockText(clock);
    AppendEscapedField(line, clock);
    line += kLineEnd;
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
}

}  // namespace

void AppendEscapedField(std::string& out, std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (KeptAsIs(byte)) {
      out += c;
    } else {
      out += "\\x";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0x0F];
    }
  }
}

void WriteRecordList(std::ostream& out, const RecordSource& records) {
  out << "set;record;time;rtc" << kLineEnd;
  WriteSet(out, records, RecordSet::kPower, "power");
  WriteSet(out, records, RecordSet::kTelemetry, "telemetry");
}

}  // namespace korvenix
