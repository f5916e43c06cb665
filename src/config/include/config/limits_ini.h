#pragma once
// limits.ini: limits of channel values, which the chart draws as lines and the grid shows as the
// colour of a value's text. An example with the file's rules is examples/limits.ini.
//
//   # red low, yellow low, yellow high, red high; an empty field is no limit
//   SA2_V = 4.6, 4.8, 5.4, 5.6
//   VBATT_V = 6.4, 7.0, , 8.6
//   120 = , , 5000
//
// Each line "channel = limits" names the channel by its name or by its index 0..152 (FindChannel);
// a name several channels share (CMD_CNT, INV_CMD_CNT, LAST_CMD_ID) must be given by index,
// because the power and telemetry counters of that name count different things. Up to four
// numbers with "." as the decimal point, in rising order; missing trailing fields are no limit,
// and a line without any number clears the channel's limits. A later line replaces all limits of
// its channel, so a second file (the user's) overrides the first for the channels it names.
// Empty lines and lines starting with "#" or ";" are comments; blanks
// and tabs around names and numbers are dropped; LF and CR LF line ends both work. A line that
// cannot be used is ignored and noted with its number (the first few of them; the rest are
// counted).

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decoding/channel_table.h"
#include "io/file_reader.h"

namespace korvenix {

struct ChannelLimits {
  std::optional<double> redLow;
  std::optional<double> yellowLow;
  std::optional<double> yellowHigh;
  std::optional<double> redHigh;

  bool IsEmpty() const { return !redLow && !yellowLow && !yellowHigh && !redHigh; }
  friend bool operator==(const ChannelLimits&, const ChannelLimits&) = default;
};

// The limits of every channel, by index; channels without a line have none.
using LimitsTable = std::array<ChannelLimits, kChannelCount>;

// A line that could not be used: its number (from 1) and why.
struct LimitsNote {
  int line = 0;
  std::string what;
  friend bool operator==(const LimitsNote&, const LimitsNote&) = default;
};

// A file of a million bad lines must not cost a note each: the first few are kept, the rest
// counted.
inline constexpr std::size_t kReportedLimitsNotes = 8;

struct LimitsNotes {
  std::vector<LimitsNote> notes;  // the first kReportedLimitsNotes lines left out
  int more = 0;                   // lines left out beyond them
};

// Applies the lines of text to limits, in file order, and returns the notes of the lines left out.
LimitsNotes ApplyLimitsIni(std::string_view text, LimitsTable& limits);

// A file of limits for 153 channels has no business being larger; anything larger is not read.
inline constexpr std::size_t kLargestLimitsIni = std::size_t{1} << 20;

struct LimitsFileOutcome {
  ReadOutcome read;  // read.missing: there is no such file, which is no fault
  std::vector<LimitsNote> notes;
  int moreNotes = 0;  // lines left out beyond notes
};

// Reads the file at path and applies it; a file that cannot be read changes nothing.
LimitsFileOutcome ReadLimitsIni(const std::string& path, LimitsTable& limits);

}  // namespace korvenix
