#pragma once
// Values against their channels' limits (limits.ini), for the colour of the grid's value texts,
// and the status-line texts of the limits files.

#include <array>
#include <string>
#include <vector>

#include "config/limits_ini.h"
#include "decoding/channel_table.h"
#include "decoding/record_store.h"

namespace korvenix {

enum class LimitState { kWithin, kYellow, kRed };

// The state of a value: red below the red low or above the red high limit, else yellow below
// the yellow low or above the yellow high limit. It is decided on the value as the grid shows it,
// rounded to its display format, so that a text that reads exactly a limit is within it and the
// colour never contradicts the digits.
LimitState LimitStateOf(double value, DisplayFormat display, const ChannelLimits& limits);

// The states of the values of record n, each channel from its own set as the grid shows them;
// within for a channel whose set holds fewer than n records (the grid shows a placeholder there,
// not a record) and for all when n is no record number.
std::array<LimitState, kChannelCount> RecordLimitStates(const RecordStore& store, int recordNumber,
                                                        const LimitsTable& limits);

// "<path> line 5: unknown channel SA9_V", one note of a limits file for the status line.
std::string LimitsNoteText(const std::string& path, const LimitsNote& note);

// The notes of a limits file for the status line: one for each noted line, then "<path>: 12 more
// lines cannot be used" for the lines only counted.
std::vector<std::string> LimitsFileNotes(const std::string& path, const LimitsFileOutcome& outcome);

}  // namespace korvenix
