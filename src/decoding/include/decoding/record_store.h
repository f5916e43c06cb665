#pragma once
// The record store: two sets of decoded packets, numbered from 1, each holding at most its
// capacity (10000 in the program, a handful in tests).
//
// A record keeps what its packet's channels are computed from, not the 153 values: the flight
// unit, the frame's field bytes (frame buffer positions 29 to 187; a telemetry packet's RTC and
// fields lie within them), the reception time text and the RTC of the last telemetry packet.
// Values are converted when read, exactly as the decoder would have converted them. A record is
// 187 bytes, so the 20000 records of a full store fit in two 2 MiB pages.
//
// A reset sets only the counts back to 0; records are overwritten from record 1 on by the next
// load and never cleared, so a record above its set's count keeps an earlier load's data. A
// record never written reads as values 0 and empty texts. Memory is taken from the system as
// records are first written and never given back while the store lives.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "decoding/channel_table.h"
#include "io/page_memory.h"

namespace korvenix {

inline constexpr int kRecordCapacity = 10000;

inline constexpr int kFirstFieldPosition = 29;
inline constexpr int kLastFieldPosition = 187;
inline constexpr std::size_t kFieldBytes = kLastFieldPosition - kFirstFieldPosition + 1;
inline constexpr std::size_t kTimeTextCapacity = 19;
inline constexpr std::size_t kRtcBytes = 6;

using FieldBytes = std::array<std::uint8_t, kFieldBytes>;
using RtcBytes = std::array<std::uint8_t, kRtcBytes>;

// "RTC: yy/mm/dd hh:mm:ss" from the six RTC bytes, each at least two digits.
void AppendRtcText(std::string& out, const RtcBytes& rtc);
std::string RtcText(const RtcBytes& rtc);

// What the store keeps of one packet.
struct PacketRecord {
  FlightUnit unit = FlightUnit::kFu3;
  std::string_view timeText;        // at most kTimeTextCapacity characters are kept
  const RtcBytes* clock = nullptr;  // RTC of the last telemetry packet; nullptr: none yet
  const FieldBytes* fields = nullptr;
};

namespace detail {
struct StoredRecord {
  std::uint8_t unit;  // 0: never written, 1: FU3, 2: FU4
  std::uint8_t timeLength;
  std::uint8_t hasClock;
  std::array<char, kTimeTextCapacity> time;
  RtcBytes clock;
  FieldBytes fields;
};
}  // namespace detail

// A channel's raw field in the field bytes (big-endian, at its frame buffer position), and the
// reverse.
std::uint32_t RawField(const FieldBytes& fields, const Channel& channel);
void SetRawField(FieldBytes& fields, const Channel& channel, std::uint32_t value);

// What the store keeps of a packet, as it would keep it.
detail::StoredRecord MakeStoredRecord(const PacketRecord& packet);

// Read access to one record; valid while what holds the record keeps it.
class Record {
 public:
  explicit Record(const detail::StoredRecord& stored) : stored_(&stored) {}

  bool IsWritten() const { return stored_->unit != 0; }
  FlightUnit Unit() const { return stored_->unit == 2 ? FlightUnit::kFu4 : FlightUnit::kFu3; }

  // The channel's value as the decoder converts it; 0 for a record never written. Only the
  // channels of the record's own set are meaningful.
  double Value(int channel) const;

  // The reception time text (frameTime when the packet was decoded).
  std::string_view TimeText() const { return {stored_->time.data(), stored_->timeLength}; }

  // The RTC text current when the record was stored; empty when there was none.
  std::string ClockText() const;
  void AppendClockText(std::string& out) const;

 private:
  const detail::StoredRecord* stored_;
};

// Records read in order, one set at a time.
class RecordReader {
 public:
  virtual ~RecordReader() = default;
  // The next record; valid until the next call. None after the last.
  virtual std::optional<Record> Next() = 0;
};

// The two record sets, whatever holds them: the store of a load, or a range of an archive.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  virtual int Count(RecordSet set) const = 0;
  // The records of the set from number first (1-based) to its count.
  virtual std::unique_ptr<RecordReader> Read(RecordSet set, int first) const = 0;
};

class RecordStore final : public RecordSource {
 public:
  explicit RecordStore(int capacity = kRecordCapacity);

  int Capacity() const { return capacity_; }
  bool IsRecordNumber(int n) const { return n >= 1 && n <= capacity_; }

  int Count(RecordSet set) const override { return counts_[Index(set)]; }
  std::unique_ptr<RecordReader> Read(RecordSet set, int first) const override;
  bool IsFull(RecordSet set) const { return Count(set) >= capacity_; }

  // The open commands' reset: both counts to 0, records kept.
  void ResetCounts() { counts_ = {0, 0}; }

  // Stores the next record of the set and returns its number; the set must not be full.
  int Append(RecordSet set, const PacketRecord& packet);

  // Record n of the set, n from 1 to the capacity (also above the count).
  Record At(RecordSet set, int n) const { return Record(Stored(set, n)); }

 private:
  static std::size_t Index(RecordSet set) { return set == RecordSet::kPower ? 0 : 1; }
  detail::StoredRecord& Stored(RecordSet set, int n) const;

  int capacity_;
  std::array<int, 2> counts_{0, 0};
  ZeroedPages pages_;  // the power records, then the telemetry records
};

}  // namespace korvenix
