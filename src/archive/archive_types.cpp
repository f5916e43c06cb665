/*
 * Turns frames and decoded rows into the forms the archive keeps: a 64-bit hash of a frame's
 * bytes, the inclusive channel range of each record set, the field bytes one set keeps, and the
 * stored record built from a decoded row.
 */
#include "archive/archive_types.h"

#include <xxhash.h>

#include <algorithm>
#include <bit>

#include "capture/utc_time.h"
#include "decoding/decoder.h"

namespace korvenix {

std::int64_t FrameHash(std::span<const std::uint8_t> frame) {
  // bit_cast keeps all 64 hash bits in a signed integer, so a hash with its top bit set comes out
  // negative.
  return std::bit_cast<std::int64_t>(XXH3_64bits(frame.data(), frame.size()));
}

ChannelSpan ChannelsOf(RecordSet set) {
  // Both ends are inclusive: power gets 0..kLastPowerChannel, and any other set gets the rest up
  // to kChannelCount - 1.
  return set == RecordSet::kPower ? ChannelSpan{0, kLastPowerChannel}
                                  : ChannelSpan{kLastPowerChannel + 1, kChannelCount - 1};
}

FieldBytes ChannelBytes(RecordSet set, const FieldBytes& fields) {
  FieldBytes kept{};
  const ChannelSpan span = ChannelsOf(set);
  for (int channel = span.first; channel <= span.last; ++channel) {
    SetRawField(kept, ChannelAt(channel), RawField(fields, ChannelAt(channel)));
  }
  // Telemetry also keeps its RTC bytes, copied at their own offset; all other bytes of kept stay
  // zero.
  if (set == RecordSet::kTelemetry) {
    constexpr std::size_t kRtcOffset = kRtcPosition - kFirstFieldPosition;
    std::copy_n(fields.begin() + kRtcOffset, kRtcBytes, kept.begin() + kRtcOffset);
  }
  return kept;
}

detail::StoredRecord StoredFromDecoded(const DecodedRow& row) {
  const std::string time = FormatCivilTime(CivilFromUnixSeconds(row.key.t));
  PacketRecord packet;
  packet.unit = row.record.unit;
  packet.timeText = time;
  // packet points into row, so row must outlive the MakeStoredRecord call; a row without a clock
  // gives a null clock.
  packet.clock = row.record.clock ? &*row.record.clock : nullptr;
  packet.fields = &row.record.fields;
  return MakeStoredRecord(packet);
}

}  // namespace korvenix
