/*
 * Rebuilds a decoder's state at a point of the archive's timeline, then decodes frames that follow
 * in timeline order. Before walks backward through the stored records in pages of 64 until a frame
 * is long enough to fill every packet position. It replays those frames oldest first into the
 * buffer and seeds the last telemetry RTC. Decode then stores each further frame and yields a
 * derived record only for a satellite frame that decodes into a packet.
 */
#include "archive/timeline_decoder.h"

#include <algorithm>

#include "capture/kiss_reader.h"

namespace korvenix {
namespace {

constexpr int kFirstFramePosition = 2;
// The bytes from position 2 to the buffer's last position inclusive; a longer frame is stored only
// up to this many bytes.
constexpr std::size_t kStoredBytes = kFrameBufferSize - kFirstFramePosition + 1;
constexpr std::size_t kPacketSpanBytes = kLastFieldPosition - kFirstFramePosition + 1;
constexpr int kRecordsPerLook = 64;

}  // namespace

bool FillsPacketPositions(std::span<const std::uint8_t> frame) {
  return frame.size() >= kPacketSpanBytes;
}

TimelineDecoder TimelineDecoder::Before(ArchiveStorage& storage, const TimelineKey& key) {
  // Back to the latest frame that fills the buffer; the frames from it on set the buffer.
  std::vector<ArchiveRecord> before;
  TimelineKey from = key;
  for (;;) {
    std::vector<ArchiveRecord> more = storage.RecordsBefore(from, kRecordsPerLook);
    const auto filling = std::find_if(more.begin(), more.end(), [](const ArchiveRecord& record) {
      return FillsPacketPositions(record.frame);
    });
    const bool found = filling != more.end();
    // A page shorter than asked for means there are no earlier records, so the walk stops even
    // without a filling frame.
    const bool exhausted = more.size() < static_cast<std::size_t>(kRecordsPerLook);
    // Records after the filling one are older, and the filling frame covers every packet position
    // after them, so they are dropped.
    if (found) more.erase(filling + 1, more.end());
    // Each page runs newest first, so its last record's key is where the next page continues.
    if (!more.empty()) from = more.back().Key();
    std::move(more.begin(), more.end(), std::back_inserter(before));
    if (found || exhausted) break;
  }
  TimelineDecoder decoder;
  // Replaying in reverse stores the oldest frame first, so each later frame overwrites the bytes
  // it shares with earlier ones.
  for (auto record = before.rbegin(); record != before.rend(); ++record) {
    const std::span<const std::uint8_t> frame = record->frame;
    decoder.decoder_.Buffer().Store(kFirstFramePosition,
                                    frame.first(std::min(frame.size(), kStoredBytes)));
  }
  decoder.decoder_.SetLastTelemetryRtc(storage.TelemetryRtcBefore(key));
  return decoder;
}

std::optional<DerivedRecord> TimelineDecoder::Decode(std::span<const std::uint8_t> frame) {
  // The frame is stored before the satellite check, as Before stores every record, so the buffer
  // follows all frames of the timeline.
  decoder_.Buffer().Store(kFirstFramePosition, frame.first(std::min(frame.size(), kStoredBytes)));
  if (!IsFromSatellite(frame)) return std::nullopt;
  const auto packet = decoder_.DecodePacket();
  if (!packet) return std::nullopt;
  return DerivedRecord{packet->set, packet->unit, ChannelBytes(packet->set, packet->fields),
                       packet->clock};
}

}  // namespace korvenix
