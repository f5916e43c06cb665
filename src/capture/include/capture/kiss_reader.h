#pragma once
// KISS capture files: a plain byte stream of frames, each FEND, escaped bytes, FEND.
//
//   FEND 0xC0   frame delimiter          FESC 0xDB   escape introducer
//   TFEND 0xDC  after FESC: data 0xC0    TFESC 0xDD  after FESC: data 0xDB
//
// Unescaped frame: byte 1 is the KISS command (9 = time-stamp frame, anything else data), then
// the AX.25 frame. A time-stamp frame carries the reception time of the data frames after it.
// Data frames whose source callsign (bytes 9..14, each shifted left by one bit) is "D7IZE" go to
// the packet decoder.

#include <cstdint>
#include <span>
#include <string>

#include "capture/load_result.h"
#include "decoding/program_state.h"

namespace korvenix {

// Two upper-case hex digits: 5 -> "05", 171 -> "AB".
std::string ByteToHex(std::uint8_t value);

// Reads a whole capture from memory into the state's store (counts, dump and frameTime carry
// on from what the state holds; nothing is reset).
LoadResult LoadKissBytes(ProgramState& state, std::span<const std::uint8_t> bytes);

// Reads the file at path; a file that cannot be read yields no frames and readable == false.
LoadResult LoadKissFile(ProgramState& state, const std::string& path);

}  // namespace korvenix
