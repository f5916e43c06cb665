#pragma once
// Calendar arithmetic for UTC times: proleptic Gregorian dates without time zones, leap seconds
// or locale, so that a time stamp reads the same on every machine.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvenix {

inline constexpr std::int64_t kSecondsPerDay = 86400;

struct CivilTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;

  friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

// Days since 1970-01-01 of a date (negative before it).
std::int64_t DaysFromCivil(int year, int month, int day);

std::int64_t UnixSecondsFromCivil(const CivilTime& time);
CivilTime CivilFromUnixSeconds(std::int64_t seconds);

// "YYYY-MM-DD HH:MM:SS" (four-digit years assumed).
std::string FormatCivilTime(const CivilTime& time);

// The reverse: exactly "YYYY-MM-DD HH:MM:SS" with a real date and a time up to 23:59:59;
// anything else (other lengths, signs, blanks, a 30 February, a leap second) is no time.
std::optional<CivilTime> ParseCivilTime(std::string_view text);

}  // namespace korvenix
