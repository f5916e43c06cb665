/*
 * Tests Decoder, which reads the packet in its FrameBuffer, checks the flight-unit and packet-type
 * bytes, converts every channel of that type and appends a Record to a RecordStore. The fixture
 * fills the buffer the way a reader would, with Frame and then Rtc, before each Decode. The
 * decoder also remembers the last telemetry RTC, stamps it on later power records, and counts
 * packets it skipped because a set was full. ResetCounts on the store only rewinds the counts and
 * leaves earlier records in place.
 */
#include "decoding/decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvenix {
namespace {

class DecoderTest : public ::testing::Test {
 protected:
  // Puts a packet of the given unit and type in the buffer, every field byte set to fill, with the
  // reception time the readers would set.
  void Frame(std::uint8_t unit, std::uint8_t type, std::uint8_t fill, std::string_view time) {
    // Field bytes start at position 1, and 200 bytes reach past both packet types' field spans.
    // The unit and type bytes are written after the fill, so the fill does not overwrite them.
    std::vector<std::uint8_t> bytes(200, fill);
    decoder.Buffer().Store(1, bytes);
    decoder.Buffer()[kFlightUnitPosition] = unit;
    decoder.Buffer()[kPacketTypePosition] = type;
    decoder.SetFrameTime(time);
  }
  // Six bytes that RtcText prints as year/month/day hour:minute:second, judging by the expected
  // texts.
  void Rtc(std::vector<std::uint8_t> bytes) { decoder.Buffer().Store(kRtcPosition, bytes); }
  // Record numbers count from 1.
  Record Power(int n) const { return store.At(RecordSet::kPower, n); }

  Decoder decoder;
  // A capacity of 3 records per set makes the full and reset cases quick to reach.
  RecordStore store{3};
};

TEST_F(DecoderTest, TelemetryPacketFillsTheNextRecord) {
  // Fill 0xFF makes the u32 field of channel 78 read 4294967295 and the one-byte field of channel
  // 79 read 255.
  Frame(kFu4Byte, kTelemetryPacketType, 0xFF, "2016-03-17 09:05:00");
  Rtc({16, 3, 17, 9, 5, 0});
  const DecodeOutcome outcome = decoder.Decode(store);

  EXPECT_TRUE(outcome.Stored());
  EXPECT_EQ(outcome.set, RecordSet::kTelemetry);
  EXPECT_EQ(outcome.unit, FlightUnit::kFu4);
  EXPECT_EQ(outcome.recordNumber, 1);
  ASSERT_EQ(store.Count(RecordSet::kTelemetry), 1);
  EXPECT_EQ(store.Count(RecordSet::kPower), 0);
  const Record r = store.At(RecordSet::kTelemetry, 1);
  EXPECT_EQ(r.TimeText(), "2016-03-17 09:05:00");
  EXPECT_EQ(r.ClockText(), "RTC: 16/03/17 09:05:00");
  EXPECT_EQ(r.Unit(), FlightUnit::kFu4);
  EXPECT_EQ(r.Value(78), 4294967295.0);  // SYS_OS_IDLE u32
  EXPECT_EQ(r.Value(79), 255);
  EXPECT_EQ(RtcText(*decoder.LastTelemetryRtc()), "RTC: 16/03/17 09:05:00");
}

TEST_F(DecoderTest, RtcDigits) {
  // Each RTC byte prints in decimal, padded to at least two digits and not range-checked, so 100
  // and 255 print all their digits.
  EXPECT_EQ(RtcText({0, 9, 100, 255, 10, 7}), "RTC: 00/09/100 255:10:07");
}

TEST_F(DecoderTest, FrameTimeKeepsNineteenCharacters) {
  // Longer times are cut to the 19 characters of a date and time, dropping the fraction; shorter
  // ones, even empty, are kept as they are.
  decoder.SetFrameTime("2016-03-17 09:05:00.123");
  EXPECT_EQ(decoder.FrameTime(), "2016-03-17 09:05:00");
  decoder.SetFrameTime("");
  EXPECT_EQ(decoder.FrameTime(), "");
}

// Fill 0x01 makes a u16 field read 0x0101, that is 257. Channel 39 then gives -1.592742 * 257 +
// 0.698943 on FU3 and 0.691289 * 257 - 2.513771 on FU4.
TEST_F(DecoderTest, PowerRecordUsesFlightUnitFormulas) {
  Frame(kFu3Byte, kPowerPacketType, 0x01, "a");
  decoder.Decode(store);
  Frame(kFu4Byte, kPowerPacketType, 0x01, "b");
  decoder.Decode(store);
  ASSERT_EQ(store.Count(RecordSet::kPower), 2);
  const Record fu3 = Power(1);
  const Record fu4 = Power(2);
  for (int i = 0; i <= kLastPowerChannel; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fu3.Value(i) != fu4.Value(i), (i >= 32 && i <= 39) || i == 46);
  }
  EXPECT_EQ(fu3.Value(0), 0x0101);
  EXPECT_EQ(fu3.Value(1), 1);
  EXPECT_EQ(fu3.Value(3), 0x01010101);
  EXPECT_EQ(fu3.Value(39), -1.592742 * 257 + 0.698943);
  EXPECT_EQ(fu4.Value(39), 0.691289 * 257 - 2.513771);
}

// Before any telemetry packet a power record has no clock text. The RTC is held by the decoder,
// not the store, so ResetCounts leaves it and the next power record receives it.
TEST_F(DecoderTest, PowerRecordTakesTheLastTelemetryRtc) {
  Frame(kFu3Byte, kPowerPacketType, 0, "");
  decoder.Decode(store);
  EXPECT_EQ(Power(1).ClockText(), "");

  Frame(kFu4Byte, kTelemetryPacketType, 0, "");
  Rtc({16, 3, 17, 9, 5, 0});
  decoder.Decode(store);
  store.ResetCounts();  // a new load: the RTC carries over

  Frame(kFu3Byte, kPowerPacketType, 0, "");
  decoder.Decode(store);
  EXPECT_EQ(Power(1).ClockText(), "RTC: 16/03/17 09:05:00");
}

// An unknown unit byte or type gives kNotAPacket. Nothing is stored in either set, and even a
// telemetry type does not update the remembered RTC.
TEST_F(DecoderTest, OtherUnitOrTypeLeavesNoTrace) {
  struct Case {
    const char* name;
    std::uint8_t unit;
    std::uint8_t type;
  };
  static const Case kCases[] = {
      {"FU4 type 7", kFu4Byte, 7},
      {"unit 0 power", 0x00, kPowerPacketType},
      {"unit 0xAB telemetry", 0xAB, kTelemetryPacketType},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Frame(c.unit, c.type, 0x11, "t");
    Rtc({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(decoder.Decode(store).kind, DecodeOutcome::Kind::kNotAPacket);
    EXPECT_EQ(store.Count(RecordSet::kPower), 0);
    EXPECT_EQ(store.Count(RecordSet::kTelemetry), 0);
    EXPECT_FALSE(decoder.LastTelemetryRtc().has_value());
  }
}

// After ResetCounts the next packet overwrites record 1, while records 2 and 3 keep their old
// contents until they are written again.
TEST_F(DecoderTest, RecordsAboveTheCountSurviveAReset) {
  for (std::uint8_t fill : {1, 2, 3}) {
    Frame(kFu3Byte, kPowerPacketType, fill, "first");
    decoder.Decode(store);
  }
  store.ResetCounts();
  Frame(kFu3Byte, kPowerPacketType, 9, "second");
  decoder.Decode(store);
  EXPECT_EQ(store.Count(RecordSet::kPower), 1);
  EXPECT_EQ(Power(1).TimeText(), "second");
  EXPECT_EQ(Power(2).TimeText(), "first");
  EXPECT_EQ(Power(3).Value(1), 3);
}

// An unwritten record gives 0 for every value and empty texts, not the conversion of a raw 0.
TEST_F(DecoderTest, RecordsNeverWrittenReadAsZeros) {
  const Record never = store.At(RecordSet::kTelemetry, 3);
  EXPECT_FALSE(never.IsWritten());
  EXPECT_EQ(never.TimeText(), "");
  EXPECT_EQ(never.ClockText(), "");
  // Raw 0 would convert to -273 here: a record never written holds no packet at all.
  EXPECT_EQ(never.Value(86), 0);
  // Record 1 of the power set was never written either, so channel 17 reads 0 too.
  EXPECT_EQ(Power(1).Value(17), 0);
}

// Once a set holds Capacity records, further packets for it are counted as skipped and leave
// stored records alone. The count is kept per set and is cleared only by ResetSkipped.
TEST_F(DecoderTest, PacketsBeyondCapacityAreOnlyCounted) {
  Frame(kFu3Byte, kPowerPacketType, 0, "t");
  for (int i = 0; i < store.Capacity(); ++i) decoder.Decode(store);
  EXPECT_TRUE(store.IsFull(RecordSet::kPower));
  EXPECT_EQ(Power(3).TimeText(), "t");

  Frame(kFu4Byte, kPowerPacketType, 0, "late");
  const DecodeOutcome outcome = decoder.Decode(store);
  decoder.Decode(store);
  EXPECT_EQ(outcome.kind, DecodeOutcome::Kind::kSkipped);
  EXPECT_EQ(store.Count(RecordSet::kPower), store.Capacity());
  EXPECT_EQ(decoder.Skipped(RecordSet::kPower), 2);
  EXPECT_EQ(decoder.Skipped(RecordSet::kTelemetry), 0);
  EXPECT_EQ(Power(3).TimeText(), "t");

  decoder.ResetSkipped();
  EXPECT_EQ(decoder.Skipped(RecordSet::kPower), 0);
}

TEST_F(DecoderTest, FullProgramStoreHoldsTenThousandRecordsPerSet) {
  // A default RecordStore holds kRecordCapacity records per set, and the packet after that is
  // skipped.
  RecordStore full;
  Frame(kFu3Byte, kTelemetryPacketType, 7, "t");
  for (int i = 0; i < kRecordCapacity; ++i) decoder.Decode(full);
  EXPECT_EQ(full.Count(RecordSet::kTelemetry), kRecordCapacity);
  EXPECT_EQ(full.At(RecordSet::kTelemetry, kRecordCapacity).Value(79), 7);
  EXPECT_EQ(decoder.Decode(full).kind, DecodeOutcome::Kind::kSkipped);
}

}  // namespace
}  // namespace korvenix
