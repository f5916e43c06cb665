#pragma once
// The fixed-width ".tlm" report of what the channel grid shows: 79 CR LF lines, two channels per
// line (0..151; channel 152 is not in the report).

#include <array>
#include <ostream>
#include <string>
#include <string_view>

#include "decoding/channel_table.h"
#include "decoding/record_store.h"

namespace korvenix {

// Blanks appended up to width characters (of UTF-8 text); never cuts.
std::string PadRight(std::string_view text, int width);

// The texts of the grid: option captions, value boxes, unit labels, and the flight-unit label.
struct GridTexts {
  std::array<std::string, kChannelCount> names;
  std::array<std::string, kChannelCount> values;
  std::array<std::string, kChannelCount> units;
  std::string flightUnitLabel;
};

// Names and units from the channel table, values of record n of each set in display format, as
// the record browser shows record n (also above the counts). Outside 1..capacity there is no
// record and the values stay empty, like value boxes that were never filled.
GridTexts GridTextsOfRecord(const RecordStore& store, int recordNumber, std::string flightUnitLabel,
                            char decimalSeparator);

// The same for records without a capacity (an archive's range): record n of each set from 1 on;
// beyond a set's count its values read as a record never written (0), below 1 they stay empty.
GridTexts GridTextsOfRecord(const RecordSource& records, int recordNumber,
                            std::string flightUnitLabel, char decimalSeparator);

void WriteTlmReport(std::ostream& out, const GridTexts& grid);

}  // namespace korvenix
