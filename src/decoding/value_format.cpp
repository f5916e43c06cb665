#include "decoding/value_format.h"

#include <algorithm>
#include <charconv>

namespace korvenix {
namespace {

// Writes value with `precision` decimals into out; drops the sign of a text that is all zeros.
void AppendFixed(std::string& out, double value, int precision, char decimalSeparator) {
  char buffer[400];  // enough for any finite double in fixed notation
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  if (error != std::errc{}) return;
  const char* begin = buffer;
  if (*begin == '-' && std::all_of(begin + 1, static_cast<const char*>(end),
                                   [](char c) { return c == '0' || c == '.'; })) {
    ++begin;
  }
  const auto start = out.size();
  out.append(begin, static_cast<std::size_t>(end - begin));
  if (precision > 0 && decimalSeparator != '.') {
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '.',
                 decimalSeparator);
  }
}

}  // namespace

void AppendFixed2(std::string& out, double value, char decimalSeparator) {
  AppendFixed(out, value, 2, decimalSeparator);
}

void AppendInteger(std::string& out, double value) { AppendFixed(out, value, 0, '.'); }

void AppendValue(std::string& out, double value, DisplayFormat format, char decimalSeparator) {
  if (format == DisplayFormat::kInteger) {
    AppendInteger(out, value);
  } else {
    AppendFixed2(out, value, decimalSeparator);
  }
}

std::string FormatValue(double value, DisplayFormat format, char decimalSeparator) {
  std::string text;
  AppendValue(text, value, format, decimalSeparator);
  return text;
}

}  // namespace korvenix
