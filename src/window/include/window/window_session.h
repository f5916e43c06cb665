#pragma once
// The session the window reads into: the user's decimal separator, regular files only, since a
// FIFO or a device would block the window while it waits for bytes, and a dump bounded by what
// its lines can show.

#include <cstddef>

#include "config/decimal_separator.h"
#include "session/session.h"

namespace korvenix {

// The bytes of a frame that its line in the window's dump keeps: every AX.25 frame whole (at most
// 330 bytes with a full address path and 256 bytes of information), a longer one cut with the
// count of the rest, which korvenix-decode --dump writes whole. 20000 frames of 64 KiB then
// cost 10 MiB in the window instead of 1.3 GiB.
inline constexpr std::size_t kWindowDumpLineBytes = 512;

inline SessionOptions WindowSessionOptions() {
  SessionOptions options;
  options.decimalSeparator = UserDecimalSeparator();
  options.input.regularFileOnly = true;
  options.dumpLineBytes = kWindowDumpLineBytes;
  return options;
}

}  // namespace korvenix
