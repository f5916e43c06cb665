/*
 * Converts between a CivilTime, a count of days or Unix seconds since 1970-01-01, and text of the
 * fixed shape "YYYY-MM-DD hh:mm:ss". The day counts use the proleptic Gregorian calendar in
 * 400-year eras whose years begin in March, so dates map to day counts and back with arithmetic
 * alone, no tables. ParseCivilTime checks the shape, reads the digit groups and rejects impossible
 * dates and times. FormatCivilTime writes the same shape with zero padding. Seconds run only to
 * 59.
 */
#include "capture/utc_time.h"

namespace korvenix {
namespace {

constexpr std::int64_t kDaysPerEra = 146097;  // 400 Gregorian years
// Days from 0000-03-01 to 1970-01-01; with it, DaysFromCivil(1970, 1, 1) comes out as 0.
constexpr std::int64_t kDaysFromYear0ToEpoch = 719468;

// Floor division: the era of a date before year 0 is negative.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // C++ division truncates toward zero, so one is taken off when a negative remainder shows it
  // rounded up: FloorDiv(-1, 400) is -1, not 0. This holds for a positive divisor.
  return a / b - (a % b < 0 ? 1 : 0);
}

void AppendDigits(std::string& out, int value, int width) {
  char digits[8];
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(digits, static_cast<std::size_t>(width));
}

// The digits at text[first..first+count), or -1 when one of them is no digit.
int ReadDigits(std::string_view text, std::size_t first, std::size_t count) {
  int value = 0;
  for (std::size_t i = first; i < first + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A digit that was none reads as -1, which no range admits.
bool IsRealTime(const CivilTime& time) {
  // The month is tested before DaysInMonth runs, and && stops at the first false, so kDays is
  // never indexed with a month outside 1..12. A day of 29 in February passes only in a leap year:
  // 1900 is none, 2000 is one.
  return time.year >= 0 && time.month >= 1 && time.month <= 12 && time.day >= 1 &&
         time.day <= DaysInMonth(time.year, time.month) && time.hour >= 0 && time.hour <= 23 &&
         time.minute >= 0 && time.minute <= 59 && time.second >= 0 && time.second <= 59;
}

}  // namespace

// Years counted from March, so that the leap day falls at the end of the counted year.
std::int64_t DaysFromCivil(int year, int month, int day) {
  // January and February count as months 10 and 11 of the previous year, so February of 2000 is
  // taken as part of counted year 1999.
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
  // (153 * m + 2) / 5 is the first day of month m counted from March 1: 0 for March, 31 for April,
  // 61 for May.
  const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * kDaysPerEra + dayOfEra - kDaysFromYear0ToEpoch;
}

std::int64_t UnixSecondsFromCivil(const CivilTime& time) {
  return DaysFromCivil(time.year, time.month, time.day) * kSecondsPerDay + time.hour * 3600 +
         time.minute * 60 + time.second;
}

CivilTime CivilFromUnixSeconds(std::int64_t seconds) {
  // Floor division keeps secondOfDay non-negative for times before the epoch: -1 second gives day
  // -1, which the steps below turn into 1969-12-31.
  const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
  const std::int64_t secondOfDay = seconds - days * kSecondsPerDay;

  const std::int64_t z = days + kDaysFromYear0ToEpoch;
  const std::int64_t era = FloorDiv(z, kDaysPerEra);
  const std::int64_t dayOfEra = z - era * kDaysPerEra;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;

  CivilTime time;
  time.year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  time.month = static_cast<int>(month);
  time.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  time.hour = static_cast<int>(secondOfDay / 3600);
  time.minute = static_cast<int>(secondOfDay / 60 % 60);
  time.second = static_cast<int>(secondOfDay % 60);
  return time;
}

std::string FormatCivilTime(const CivilTime& time) {
  std::string text;
  // 19 is the length of the shape that ParseCivilTime accepts, so for years 0..9999 parsing the
  // formatted text gives back the same time.
  text.reserve(19);
  AppendDigits(text, time.year, 4);
  text += '-';
  AppendDigits(text, time.month, 2);
  text += '-';
  AppendDigits(text, time.day, 2);
  text += ' ';
  AppendDigits(text, time.hour, 2);
  text += ':';
  AppendDigits(text, time.minute, 2);
  text += ':';
  AppendDigits(text, time.second, 2);
  return text;
}

std::optional<CivilTime> ParseCivilTime(std::string_view text) {
  constexpr std::string_view kShape = "0000-00-00 00:00:00";
  // The length is checked first, so every index that ReadDigits reads lies inside text.
  if (text.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] != '0' && text[i] != kShape[i]) return std::nullopt;
  }
  CivilTime time;
  time.year = ReadDigits(text, 0, 4);
  time.month = ReadDigits(text, 5, 2);
  time.day = ReadDigits(text, 8, 2);
  time.hour = ReadDigits(text, 11, 2);
  time.minute = ReadDigits(text, 14, 2);
  time.second = ReadDigits(text, 17, 2);
  if (!IsRealTime(time)) return std::nullopt;
  return time;
}

}  // namespace korvenix
