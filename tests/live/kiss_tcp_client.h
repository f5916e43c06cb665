#pragma once
// A plain TCP client of a KISS TNC, to see exactly what Dire Wolf sends: the frames between FENDs
// with their escapes undone, each the KISS command byte followed by the AX.25 frame.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "capture/kiss_deframer.h"
#include "decoding/dump_log.h"
#include "live/bounded_wait.h"
#include "live/unique_fd.h"

namespace korvenix::live {

struct KissReception {
  std::vector<std::vector<std::uint8_t>> frames;  // command byte, then the AX.25 frame
  bool closed = false;                            // the TNC has closed the connection
};

class KissTcpClient {
 public:
  // Connects to the port on this machine; throws std::runtime_error when that fails.
  explicit KissTcpClient(int port);

  // The next frames, until count of them have arrived, the TNC closes or the time is up.
  KissReception Read(std::size_t count, Milliseconds timeout);
  // Every frame until the TNC closes the connection or the time is up.
  KissReception ReadUntilClosed(Milliseconds timeout);

 private:
  // Waits for bytes until the deadline; false when none came in time.
  bool ReceiveSome(Clock::time_point deadline);
  void KeepFrame(const KissFrame& frame);
  KissReception Take(std::size_t count);

  UniqueFd socket_;
  bool closed_ = false;
  KissDeframer deframer_{kDumpedFrameBytes};
  std::deque<std::vector<std::uint8_t>> arrived_;  // frames not yet taken by Read
};

}  // namespace korvenix::live
