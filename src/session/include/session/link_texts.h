#pragma once
// The phases of the link to a TNC (session/tnc_link.h), and the status text the user reads for
// them. The window shows it in its status line, the batch decoder writes it to stderr.
//
//   closed          nothing: the front end says what the session left
//   connecting      "connecting to HOST:PORT"
//   connected       "connected to HOST:PORT: N packets"
//   lost            "connection lost: REASON; retrying in S s"
//   cannot connect  "cannot connect to HOST:PORT: REASON; retrying in S s"
//
// Without a retry to come (retrySeconds 0) the "; retrying ..." part is left off.

#include <cstdint>
#include <string>

namespace korvenix {

enum class LinkPhase : std::uint8_t { kClosed, kConnecting, kConnected, kLost, kCannotConnect };

struct LinkStatus {
  LinkPhase phase = LinkPhase::kClosed;
  std::string address;  // "HOST:PORT", as TncAddressText writes it
  int packets = 0;      // decoded since the live session started
  std::string reason;   // why the link was lost or not made
  int retrySeconds = 0;
};

// Empty for kClosed.
std::string LinkStatusText(const LinkStatus& status);

// The window's status line during a live session: the link's text, and after it a failure of
// the recording, which ends the recording but not the decoding:
// "connected to HOST:PORT: N packets; recording failed: PATH: REASON".
std::string LiveStatusText(const LinkStatus& status, const std::string& recordingError);

// The status line once the user has disconnected: "disconnected: N packets, recorded in PATH";
// without a recording "disconnected: N packets", after a failed one
// "disconnected: N packets; recording failed: PATH: REASON".
std::string DisconnectedText(int packets, const std::string& recordingPath,
                             const std::string& recordingError);

}  // namespace korvenix
