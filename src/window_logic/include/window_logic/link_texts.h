#pragma once
// The state of the link to a TNC, and the status text the user reads for it. The window shows it
// in its status line, the batch decoder writes it to stderr.
//
//   connecting      "connecting to HOST:PORT"
//   connected       "connected to HOST:PORT: N packets"
//   lost            "connection lost: REASON; retrying in S s"
//   cannot connect  "cannot connect to HOST:PORT: REASON; retrying in S s"
//
// Without a retry to come (retrySeconds 0) the "; retrying ..." part is left off.

#include <cstdint>
#include <string>

namespace korvenix {

enum class LinkPhase : std::uint8_t { kOff, kConnecting, kConnected, kLost, kCannotConnect };

struct LinkStatus {
  LinkPhase phase = LinkPhase::kOff;
  std::string address;  // "HOST:PORT", as TncAddressText writes it
  int packets = 0;      // decoded since the live session started
  std::string reason;   // why the link was lost or not made
  int retrySeconds = 0;
};

// Empty for kOff.
std::string LinkStatusText(const LinkStatus& status);

}  // namespace korvenix
