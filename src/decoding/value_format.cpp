#include "decoding/value_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace korvenix {
namespace {

// Writes value with `precision` decimals through std::to_chars, which rounds the exact binary
// value correctly (ties to even); drops the sign of a text that is all zeros.
void AppendFixedExact(std::string& out, double value, int precision, char decimalSeparator) {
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

void AppendUnsigned(std::string& out, std::uint64_t value) {
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, static_cast<std::size_t>(end - buffer));
}

// Scaled values below this stay exact integers in a double and fit comfortably in 64 bits.
constexpr double kFastLimit = 9.0e15;

}  // namespace

// Fast path: round |value| * 100 to an integer. The product is rounded once, so it can differ
// from the exact product by half an ulp; that only matters when the exact product lies next to
// a half-way point, so such values (a tiny share) go through the exact formatter instead.
void AppendFixed2(std::string& out, double value, char decimalSeparator) {
  const double scaled = std::fabs(value) * 100;
  if (!(scaled < kFastLimit)) {  // also catches NaN and infinity
    AppendFixedExact(out, value, 2, decimalSeparator);
    return;
  }
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;  // exact for doubles below 2^52
  const double margin = std::max(scaled, 1.0) * 0x1p-45;
  if (std::fabs(fraction - 0.5) <= margin) {
    AppendFixedExact(out, value, 2, decimalSeparator);
    return;
  }
  const auto hundredths = static_cast<std::uint64_t>(fraction > 0.5 ? whole + 1 : whole);
  if (value < 0 && hundredths != 0) out += '-';
  AppendUnsigned(out, hundredths / 100);
  const auto cents = static_cast<unsigned>(hundredths % 100);
  out += decimalSeparator;
  out += static_cast<char>('0' + cents / 10);
  out += static_cast<char>('0' + cents % 10);
}

void AppendInteger(std::string& out, double value) {
  const double rounded = std::nearbyint(value);  // default rounding mode: half to even
  if (!(std::fabs(rounded) < kFastLimit)) {
    AppendFixedExact(out, value, 0, '.');
    return;
  }
  if (rounded < 0) out += '-';
  AppendUnsigned(out, static_cast<std::uint64_t>(std::fabs(rounded)));
}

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

namespace detail {
std::string FormatFixedExact(double value, int precision, char decimalSeparator) {
  std::string text;
  AppendFixedExact(text, value, precision, decimalSeparator);
  return text;
}
}  // namespace detail

}  // namespace korvenix
