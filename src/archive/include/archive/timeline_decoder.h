#pragma once
// Decoding the timeline's frames in order, as a server log holding them decodes: each frame goes
// into the frame buffer from position 2 (as much of it as fits) and is decoded when the
// satellites sent it. What decoding carries from one frame to the next, the buffer's bytes beyond
// a short frame and the RTC of the last telemetry packet, stays in the decoder.
//
// A frame counts as the satellites' when their callsign is its source, as a capture's reader
// decides: a log's reader asks for the whole header, which every frame a log brings into the
// archive has, but a TNC may hand over a frame with other address bits (the command bit that
// some set), and a record must not vanish from the archive that the capture or the live link
// decoded.

#include <optional>
#include <span>

#include "archive/archive_storage.h"
#include "decoding/decoder.h"

namespace korvenix {

// Whether a frame covers every buffer position a packet is read from, so that what the next
// frames decode no longer depends on the frames before it.
bool FillsPacketPositions(std::span<const std::uint8_t> frame);

class TimelineDecoder {
 public:
  // The decoder as it stands after the archive's records before key.
  static TimelineDecoder Before(ArchiveStorage& storage, const TimelineKey& key);

  std::optional<DerivedRecord> Decode(std::span<const std::uint8_t> frame);

 private:
  Decoder decoder_;
};

}  // namespace korvenix
