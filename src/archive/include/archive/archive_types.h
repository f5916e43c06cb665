#pragma once
// What the station archive holds, as the archive's logic and its storage back ends exchange it.
//
// The frames as received are the source of truth. Every copy of a frame that a station received
// is a reception; copies of the same frame bytes, each within kCopyWindowSeconds of the copy
// before it, are one record of the timeline, whose time is its earliest copy's. Records are
// ordered by their key: the time, then the place of the earliest copy in its input (a capture's
// byte offset, a log's line), then the frame's hash, so that the order depends on the copies
// alone and never on the order of imports. Decoding the records' frames in that order gives the
// decoded power and telemetry records, which the archive keeps beside the frames.

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capture/utc_time.h"
#include "decoding/channel_table.h"
#include "decoding/record_store.h"

namespace korvenix {

inline constexpr std::int64_t kCopyWindowSeconds = 30;
// Records further apart than this belong to different passes.
inline constexpr std::int64_t kPassGapSeconds = 600;

// Seconds since 1970 (UTC): records with from <= t < to; an open end is no limit.
struct TimeRange {
  std::optional<std::int64_t> from;
  std::optional<std::int64_t> to;

  bool Contains(std::int64_t t) const { return (!from || t >= *from) && (!to || t < *to); }
};

struct TimelineKey {
  std::int64_t t = 0;
  std::int64_t seq = 0;
  std::int64_t frameHash = 0;

  friend auto operator<=>(const TimelineKey&, const TimelineKey&) = default;
};

// The frame's hash as the archive keys it (64 bits, stored as a signed integer).
std::int64_t FrameHash(std::span<const std::uint8_t> frame);

// A record of the timeline, or a frame without a usable time (t empty), which stays a record of
// its own with its one reception.
struct ArchiveRecord {
  std::int64_t id = 0;
  std::int64_t frameHash = 0;
  std::vector<std::uint8_t> frame;
  std::optional<std::int64_t> t;
  std::int64_t seq = 0;    // the place of the earliest copy in its input
  std::int64_t lastT = 0;  // of the latest copy

  TimelineKey Key() const { return {t.value_or(0), seq, frameHash}; }
};

struct FrameReception {
  std::int64_t id = 0;  // set when read back
  std::int64_t recordId = 0;
  std::int64_t sourceId = 0;
  std::int64_t stationId = 0;
  std::optional<std::int64_t> t;
  std::string timeText;  // as received
  std::int64_t place = 0;
};

// One import: a file, standard input, a device or a live link.
struct SourceInfo {
  std::int64_t id = 0;
  std::string station;
  std::string kind;  // "capture", "server log" or "live"
  std::string path;  // as given; "standard input"; "HOST:PORT" of a live link
  std::optional<std::int64_t> size;
  std::string sha256;       // of the content; empty for standard input, devices and links
  std::string importedAt;   // "YYYY-MM-DD HH:MM:SS", UTC
  std::int64_t frames = 0;  // receptions it brought
};

// What decoding a record's frame in its place on the timeline gave: a packet of one of the two
// sets. Only what the channels and the RTC read is kept: the other field bytes are 0.
struct DerivedRecord {
  RecordSet set = RecordSet::kPower;
  FlightUnit unit = FlightUnit::kFu3;
  FieldBytes fields{};
  std::optional<RtcBytes> clock;  // RTC of the last telemetry packet; a telemetry packet's own

  friend bool operator==(const DerivedRecord&, const DerivedRecord&) = default;
};

// Keeps only the field bytes that the set's channels (and a telemetry packet's RTC) read.
FieldBytes ChannelBytes(RecordSet set, const FieldBytes& fields);

// A decoded record with its place on the timeline, as outputs read it.
struct DecodedRow {
  std::int64_t recordId = 0;
  TimelineKey key;
  DerivedRecord record;
};

// The decoded record as the record store keeps it: values, time text and RTC text read from it.
detail::StoredRecord StoredFromDecoded(const DecodedRow& row);

// The first and last channel of a set.
struct ChannelSpan {
  int first;
  int last;
};
ChannelSpan ChannelsOf(RecordSet set);

// Per channel and UTC day: how many values, the least and the greatest (engineering values).
struct Rollup {
  int channel = 0;
  std::int64_t day = 0;
  std::int64_t count = 0;
  double min = 0;
  double max = 0;
};

}  // namespace korvenix
