#pragma once
// The live KISS receiver: a TNC's byte stream in, as a socket hands it over in pieces of any
// size, data frames with their reception time out. Framing and escapes are the capture reader's
// (KissDeframer: every FEND ends the frame in progress); what differs is what a live peer needs:
//
//   command byte   high nibble: the TNC's port, not looked at; low nibble: the command
//     0            data: an AX.25 frame follows
//     9            time stamp: the reception time of the next data frame (text, or the 8-byte
//                  binary form, as in captures)
//     any other    the TNC's own business (settings, ...): counted as received, passed over
//
//   A data frame with no time stamp since the previous data frame gets the time its bytes
//   arrived, "YYYY-MM-DD HH:MM:SS" UTC; a capture file, by contrast, has no clock of its own.
//
//   Memory stays bounded whatever the peer sends: of a frame only its first
//   kMaxStreamFrameBytes are ever held, and a longer frame is dropped and counted.
//
//   A new connection starts clean: a half-received frame is dropped and counted, and a time
//   stamp that no data frame took is forgotten.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "capture/kiss_deframer.h"

namespace korvenix {

// Longer than any AX.25 frame a TNC passes on (those stay well below 4 KiB), and the length of
// a dump line, so that a recorded frame reads back with the same line.
inline constexpr std::size_t kMaxStreamFrameBytes = std::size_t{64} << 10;

inline constexpr std::uint8_t kKissCommandMask = 0x0F;
inline constexpr std::uint8_t kKissDataFrame = 0x00;

// A data frame as it arrived: valid during the call it is handed to.
struct ReceivedFrame {
  std::string_view time;                // its reception time
  std::span<const std::uint8_t> frame;  // unescaped: command byte, then the AX.25 frame
};

struct StreamTallies {
  std::uint64_t framesReceived = 0;  // whole frames of any command, none dropped among them
  std::uint64_t framesDropped = 0;   // too long, or cut off by the end of a connection

  friend bool operator==(const StreamTallies&, const StreamTallies&) = default;
};

class KissStreamReceiver {
 public:
  KissStreamReceiver();

  // Feeds bytes that arrived at arrivalSeconds (since 1970, UTC); calls
  // onDataFrame(const ReceivedFrame&) for every data frame they complete.
  template <typename OnDataFrame>
  void Feed(std::span<const std::uint8_t> bytes, std::int64_t arrivalSeconds,
            OnDataFrame&& onDataFrame);

  // The connection ended (or a new one begins): drops what belongs to the old one.
  void Reset();

  const StreamTallies& Tallies() const { return tallies_; }

 private:
  std::optional<ReceivedFrame> Accept(const KissFrame& frame, std::int64_t arrivalSeconds);
  std::string_view ArrivalText(std::int64_t arrivalSeconds);

  KissDeframer deframer_;
  StreamTallies tallies_;
  std::optional<std::string> stampText_;  // of a time stamp that awaits its data frame
  std::string frameTime_;                 // the time of the frame being handed over
  std::optional<std::int64_t> arrivalSeconds_;
  std::string arrivalText_;  // arrivalSeconds_ as text, made once per second
};

template <typename OnDataFrame>
void KissStreamReceiver::Feed(std::span<const std::uint8_t> bytes, std::int64_t arrivalSeconds,
                              OnDataFrame&& onDataFrame) {
  deframer_.Feed(bytes, [&](const KissFrame& frame) {
    if (const auto received = Accept(frame, arrivalSeconds)) onDataFrame(*received);
  });
}

}  // namespace korvenix
