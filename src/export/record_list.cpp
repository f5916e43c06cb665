#include "export/record_list.h"

#include <string>

namespace korvenix {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool KeptAsIs(unsigned char c) {
  return c >= 0x20 && c <= 0x7E && c != '\\' && c != ';';
}

void AppendSet(std::string& out, const TlmStore& store, RecordSet set, std::string_view name) {
  for (int n = 1; n <= store.Count(set) && TlmStore::IsRecordNumber(n); ++n) {
    const TlmRecord& record = store.Record(set, n);
    out += name;
    out += ';';
    out += std::to_string(n);
    out += ';';
    AppendEscapedField(out, record.timeText);
    out += ';';
    AppendEscapedField(out, record.clockText);
    out += kLineEnd;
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

void WriteRecordList(std::ostream& out, const TlmStore& store) {
  std::string list = "set;record;time;rtc";
  list += kLineEnd;
  AppendSet(list, store, RecordSet::kPower, "power");
  AppendSet(list, store, RecordSet::kTelemetry, "telemetry");
  out.write(list.data(), static_cast<std::streamsize>(list.size()));
}

}  // namespace korvenix
