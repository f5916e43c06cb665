#pragma once
// Ground-station server logs: one received frame per line, LF or CR LF line ends.
//
//   characters 1..19   reception time        character 20   separator (not examined)
//   characters 21..    the AX.25 frame as upper-case hex pairs, KISS escapes still in place
//
// A line is decoded when its unescaped hex text begins with the satellites' fixed header
// (destination D7IZE SSID 0, source D7IZE last address, UI control). Text after the last line
// feed is not read.

#include <cstdint>
#include <string>
#include <string_view>

#include "capture/load_result.h"
#include "decoding/program_state.h"

namespace korvenix {

// Hex text to integer: optional "0x"/"&h" prefix (either case), digits up to the first non-hex
// character; 0 when there are none.
// Blanks are not skipped: they end the digits like any other character. Digits that add up to
// more than 2147483647 make the whole text a failure, which gives 0 (leading zeros are fine).
std::int32_t ParseHexNumber(std::string_view text);

// The byte of two characters, exactly as ParseHexNumber reads a two-character text; the log
// reader's inner loop uses this instead of building a text per byte.
std::uint8_t HexPairValue(char high, char low);

// The 30-character header text the satellites' frames start with, built from the callsign.
std::string SatelliteHeaderHex();

// Reads a whole log from memory; empties state.view.dump first, as a log load replaces the dump.
LoadResult LoadServerLogText(ProgramState& state, std::string_view text);

// Reads the file at path; a file that cannot be read empties the dump and yields no lines.
LoadResult LoadServerLog(ProgramState& state, const std::string& path);

}  // namespace korvenix
