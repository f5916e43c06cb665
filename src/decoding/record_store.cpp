/*
 * Keeps decoded packets compactly as fixed 187-byte records in one block holding both sets, and
 * turns them back into values and texts on demand. MakeStoredRecord packs a packet's unit, cut
 * time text, optional clock and raw field bytes; Append writes it at the set's next number.
 * Record::Value applies the channel's conversion to the raw bytes on each call, so no converted
 * values are kept. Read hands out a reader that walks a set from a given number up to the count
 * current at each call.
 */
#include "decoding/record_store.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace korvenix {
namespace {

using detail::StoredRecord;
// Records sit in a raw byte block reached through reinterpret_cast, so they must be copyable as
// plain bytes.
static_assert(std::is_trivially_copyable_v<StoredRecord>);
static_assert(sizeof(StoredRecord) == 187, "a record is its bytes, without padding");

// At least two digits: a leading zero below 10, three digits from 100 on.
void AppendNumber(std::string& out, unsigned value) {
  if (value >= 100) out += static_cast<char>('0' + value / 100);
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

}  // namespace

std::uint32_t RawField(const FieldBytes& fields, const Channel& channel) {
  // The stored bytes begin at kFirstFieldPosition of the frame, so a channel's frame position is
  // shifted down by it: position kFirstFieldPosition + 4 reads fields[4].
  const std::uint8_t* field = fields.data() + (channel.position - kFirstFieldPosition);
  switch (channel.width) {
    case FieldWidth::kU8:
      return field[0];
    case FieldWidth::kU16:
      // Big-endian: bytes 0x01 0x02 give 258.
      return static_cast<std::uint32_t>(field[0] << 8 | field[1]);
    case FieldWidth::kU32:
      return static_cast<std::uint32_t>(field[0]) << 24 |
             static_cast<std::uint32_t>(field[1]) << 16 |
             static_cast<std::uint32_t>(field[2]) << 8 | field[3];
  }
  return 0;
}

void SetRawField(FieldBytes& fields, const Channel& channel, std::uint32_t value) {
  std::uint8_t* field = fields.data() + (channel.position - kFirstFieldPosition);
  const int width = static_cast<int>(channel.width);
  // The width's enum value is taken as the byte count; bytes are filled from the last, so 258 in a
  // two-byte field gives 0x01 0x02 and bits above the width are dropped.
  for (int i = width - 1; i >= 0; --i) {
    field[i] = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

void AppendRtcText(std::string& out, const RtcBytes& rtc) {
  static constexpr char kSeparators[] = {'/', '/', ' ', ':', ':'};
  out += "RTC: ";
  for (std::size_t i = 0; i < rtc.size(); ++i) {
    AppendNumber(out, rtc[i]);
    // Separators stop after the fifth, so the last number has none.
    if (i < std::size(kSeparators)) out += kSeparators[i];
  }
}

std::string RtcText(const RtcBytes& rtc) {
  std::string text;
  AppendRtcText(text, rtc);
  return text;
}

double Record::Value(int channel) const {
  // A record for which IsWritten is false reads as 0 on every channel.
  if (!IsWritten()) return 0;
  const Channel& facts = ChannelAt(channel);
  return facts.ConversionFor(Unit()).Apply(RawField(stored_->fields, facts));
}

std::string Record::ClockText() const {
  std::string text;
  AppendClockText(text);
  return text;
}

void Record::AppendClockText(std::string& out) const {
  // Without a clock the text stays empty rather than showing "RTC: ".
  if (stored_->hasClock != 0) AppendRtcText(out, stored_->clock);
}

RecordStore::RecordStore(int capacity)
    : capacity_(std::max(capacity, 0)),
      pages_(2 * static_cast<std::size_t>(capacity_) * sizeof(StoredRecord)) {}

StoredRecord& RecordStore::Stored(RecordSet set, int n) const {
  auto* records = reinterpret_cast<StoredRecord*>(pages_.data());
  const std::size_t first = Index(set) * static_cast<std::size_t>(capacity_);
  // Each set's slots start at Index(set) * capacity, and n counts from 1, so record 1 is that
  // set's first slot.
  return records[first + static_cast<std::size_t>(n - 1)];
}

StoredRecord MakeStoredRecord(const PacketRecord& packet) {
  StoredRecord record{};
  // 1 stands for FU3, 2 for any other unit.
  record.unit = packet.unit == FlightUnit::kFu3 ? 1 : 2;
  // A time text longer than kTimeTextCapacity is cut, and timeLength tells how much of the array
  // is text.
  const std::size_t timeLength = std::min(packet.timeText.size(), kTimeTextCapacity);
  std::memcpy(record.time.data(), packet.timeText.data(), timeLength);
  record.timeLength = static_cast<std::uint8_t>(timeLength);
  record.hasClock = packet.clock != nullptr ? 1 : 0;
  if (packet.clock != nullptr) record.clock = *packet.clock;
  if (packet.fields != nullptr) record.fields = *packet.fields;
  return record;
}

int RecordStore::Append(RecordSet set, const PacketRecord& packet) {
  // The count rises first, so the first append to a set gets number 1.
  const int n = ++counts_[Index(set)];
  Stored(set, n) = MakeStoredRecord(packet);
  return n;
}

namespace {

class StoreReader final : public RecordReader {
 public:
  // A first number below 1 starts the walk at record 1.
  StoreReader(const RecordStore& store, RecordSet set, int first)
      : store_(store), set_(set), next_(std::max(first, 1)) {}

  std::optional<Record> Next() override {
    // The count is read on every call, so records appended after the reader was made are still
    // reached.
    if (next_ > store_.Count(set_)) return std::nullopt;
    return store_.At(set_, next_++);
  }

 private:
  const RecordStore& store_;
  RecordSet set_;
  int next_;
};

}  // namespace

std::unique_ptr<RecordReader> RecordStore::Read(RecordSet set, int first) const {
  return std::make_unique<StoreReader>(*this, set, first);
}

}  // namespace korvenix
