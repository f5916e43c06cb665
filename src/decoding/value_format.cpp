#include "decoding/value_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// "00" to "99": the digits of a number are written two at a time from the right.
constexpr std::array<std::array<char, 2>, 100> MakeDigitPairs() {
  std::array<std::array<char, 2>, 100> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(i)] = {static_cast<char>('0' + i / 10),
                                          static_cast<char>('0' + i % 10)};
  }
  return pairs;
}
constexpr std::array<std::array<char, 2>, 100> kDigitPairs = MakeDigitPairs();

// Writes the decimal digits of value so that they end just before end; returns their start.
// Values below 2^32, nearly all of them, take the cheaper 32-bit divisions.
char* WriteDigitsBefore(char* end, std::uint64_t value) {
  while (value > 0xFFFF'FFFFu) {
    end -= 2;
    std::memcpy(end, kDigitPairs[value % 100].data(), 2);
    value /= 100;
  }
  auto small = static_cast<std::uint32_t>(value);
  while (small >= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs[small % 100].data(), 2);
    small /= 100;
  }
  if (small >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs[small].data(), 2);
  } else {
    *--end = static_cast<char>('0' + small);
  }
  return end;
}

void AppendUnsigned(std::string& out, std::uint64_t value) {
  char buffer[24];
  char* const end = buffer + sizeof buffer;
  const char* const begin = WriteDigitsBefore(end, value);
  out.append(begin, static_cast<std::size_t>(end - begin));
}

// Scaled values below this stay exact integers in a double and fit comfortably in 64 bits.
constexpr double kFastLimit = 9.0e15;

}  // namespace

// Fast path: round |value| * 100 to an integer. The product is rounded once, so it can differ
// from the exact product by half an ulp; that only matters when the exact product lies next to
// a half-way point, so such values (a tiny share) go through the exact formatter instead.
// The text is assembled from the right in a small buffer and appended in one piece.
void AppendFixed2(std::string& out, double value, char decimalSeparator) {
  const double scaled = std::fabs(value) * 100;
  if (!(scaled < kFastLimit)) {  // also catches NaN and infinity
    AppendFixedExact(out, value, 2, decimalSeparator);
    return;
  }
  // Truncation is the floor here (scaled >= 0), and both are exact below the limit.
  const auto whole = static_cast<std::int64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);  // exact for doubles below 2^52
  const double margin = std::max(scaled, 1.0) * 0x1p-45;
  if (std::fabs(fraction - 0.5) <= margin) {
    AppendFixedExact(out, value, 2, decimalSeparator);
    return;
  }
  const auto hundredths = static_cast<std::uint64_t>(whole + (fraction > 0.5 ? 1 : 0));
  char buffer[32];
  char* const end = buffer + sizeof buffer;
  char* begin = end - 2;
  std::memcpy(begin, kDigitPairs[hundredths % 100].data(), 2);
  *--begin = decimalSeparator;
  begin = WriteDigitsBefore(begin, hundredths / 100);
  if (value < 0 && hundredths != 0) *--begin = '-';
  out.append(begin, static_cast<std::size_t>(end - begin));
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
