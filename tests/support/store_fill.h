#pragma once
// Records made by hand for the tests of what reads the store: raw field values written at their
// channels' places, as a decoded packet would leave them.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "decoding/channel_table.h"
#include "decoding/record_store.h"

namespace korvenix::testing {

using RawValues = std::initializer_list<std::pair<int, std::uint32_t>>;  // channel, raw value

// Writes raw big-endian at the channel's field.
inline void SetRaw(FieldBytes& fields, int channel, std::uint32_t raw) {
  const Channel& facts = ChannelAt(channel);
  const auto width = static_cast<std::size_t>(facts.width);
  const auto at = static_cast<std::size_t>(facts.position - kFirstFieldPosition);
  for (std::size_t i = 0; i < width; ++i) {
    fields[at + width - 1 - i] = static_cast<std::uint8_t>(raw >> (8 * i));
  }
}

struct RecordFacts {
  RecordSet set = RecordSet::kPower;
  RawValues raw = {};
  std::string_view time = "";
  const RtcBytes* clock = nullptr;
  FlightUnit unit = FlightUnit::kFu3;
};

// Appends a record whose fields are 0 but for the raw values given; returns its number.
inline int AppendRecord(RecordStore& store, const RecordFacts& facts) {
  FieldBytes fields{};
  for (const auto& [channel, raw] : facts.raw) SetRaw(fields, channel, raw);
  PacketRecord packet;
  packet.unit = facts.unit;
  packet.timeText = facts.time;
  packet.clock = facts.clock;
  packet.fields = &fields;
  return store.Append(facts.set, packet);
}

}  // namespace korvenix::testing
