/*
 * Tests DecodeFrame, which works on a ProgramState holding the frame buffer, the frame's time and
 * dump texts, the record store and the view texts. For a packet of a known unit and type it fills
 * the next record with converted values and the time, RTC and dump texts. It also sets the view's
 * flight-unit label, appends to the view's dump and, for telemetry only, sets the RTC caption.
 * Both sets share one layout of values, so the part a set does not use stays 0. ResetCounts
 * rewinds the record and skipped counts but keeps the last telemetry RTC text.
 */
#include "decoding/packet_decoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korvenix {
namespace {

class PacketDecoderTest : public ::testing::Test {
 protected:
  // Puts a packet of the given unit and type in the buffer, every field byte set to fill, and
  // prepares the frame texts the readers would.
  void Frame(std::uint8_t unit, std::uint8_t type, std::uint8_t fill, std::string time,
             std::string dump) {
    std::vector<std::uint8_t> bytes(200, fill);
    state->frameBuffer.Store(1, bytes);
    state->frameBuffer[kFlightUnitPosition] = unit;
    state->frameBuffer[kPacketTypePosition] = type;
    // The time and dump texts are set as a reader would set them before calling DecodeFrame.
    state->frameTime = std::move(time);
    state->dumpLine = std::move(dump);
  }
  void Rtc(std::vector<std::uint8_t> bytes) { state->frameBuffer.Store(kRtcPosition, bytes); }

  std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
};

// The view's dump gets the frame's dump line with CR LF appended, while the record keeps the line
// as given.
TEST_F(PacketDecoderTest, TelemetryPacketFillsNextRecordAndViewTexts) {
  Frame(kFu4Byte, kTelemetryPacketType, 0xFF, "2016-03-17 09:05:00", "00 96 ");
  Rtc({16, 3, 17, 9, 5, 0});
  DecodeFrame(*state);

  ASSERT_EQ(state->store.telemetryCount, 1);
  EXPECT_EQ(state->store.powerCount, 0);
  const TlmRecord& r = state->store.Record(RecordSet::kTelemetry, 1);
  EXPECT_EQ(r.timeText, "2016-03-17 09:05:00");
  EXPECT_EQ(r.clockText, "RTC: 16/03/17 09:05:00");
  EXPECT_EQ(r.dumpText, "00 96 ");
  EXPECT_EQ(r.values[78], 4294967295.0);  // SYS_OS_IDLE u32
  EXPECT_EQ(r.values[79], 255);
  EXPECT_EQ(r.values[0], 0);  // the power half stays 0
  EXPECT_EQ(r.values[76], 0);
  EXPECT_EQ(state->view.rtcCaption, "RTC: 16/03/17 09:05:00");
  EXPECT_EQ(state->view.flightUnitLabel, "FU4");
  EXPECT_EQ(state->view.dump, "00 96 \r\n");
}

TEST_F(PacketDecoderTest, RtcDigits) {
  Frame(kFu3Byte, kTelemetryPacketType, 0, "", "");
  Rtc({0, 9, 100, 255, 10, 7});
  // This RtcText reads the six RTC bytes straight from the frame buffer.
  EXPECT_EQ(RtcText(state->frameBuffer), "RTC: 00/09/100 255:10:07");
}

// Each decoded frame's dump line is appended to the view, and the label follows the unit of the
// latest packet.
TEST_F(PacketDecoderTest, PowerRecordUsesFlightUnitFormulas) {
  Frame(kFu3Byte, kPowerPacketType, 0x01, "a", "p1");
  DecodeFrame(*state);
  Frame(kFu4Byte, kPowerPacketType, 0x01, "b", "p2");
  DecodeFrame(*state);
  ASSERT_EQ(state->store.powerCount, 2);
  const auto& fu3 = state->store.Record(RecordSet::kPower, 1).values;
  const auto& fu4 = state->store.Record(RecordSet::kPower, 2).values;
  for (int i = 0; i <= kLastPowerChannel; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fu3[i] != fu4[i], (i >= 32 && i <= 39) || i == 46);
  }
  EXPECT_EQ(fu3[0], 0x0101);
  EXPECT_EQ(fu3[1], 1);
  EXPECT_EQ(fu3[3], 0x01010101);
  EXPECT_EQ(fu3[39], -1.592742 * 257 + 0.698943);
  EXPECT_EQ(fu4[39], 0.691289 * 257 - 2.513771);
  EXPECT_EQ(fu3[100], 0);  // the telemetry half stays 0
  EXPECT_EQ(state->view.flightUnitLabel, "FU4");
  EXPECT_EQ(state->view.dump, "p1\r\np2\r\n");
}

// Power records take the RTC text of the last decoded telemetry packet, which is kept apart from
// the caption. Rewriting the caption therefore does not change what later power records get.
TEST_F(PacketDecoderTest, PowerRecordTakesLastTelemetryRtcNotTheCaption) {
  Frame(kFu3Byte, kPowerPacketType, 0, "", "");
  DecodeFrame(*state);
  EXPECT_EQ(state->store.Record(RecordSet::kPower, 1).clockText, "");

  Frame(kFu4Byte, kTelemetryPacketType, 0, "", "");
  Rtc({16, 3, 17, 9, 5, 0});
  DecodeFrame(*state);
  state->view.rtcCaption = "RTC: shown by the browser";  // the record browser rewrote it
  ResetCounts(*state);                                   // a new load: the text carries over

  Frame(kFu3Byte, kPowerPacketType, 0, "", "");
  DecodeFrame(*state);
  EXPECT_EQ(state->store.Record(RecordSet::kPower, 1).clockText, "RTC: 16/03/17 09:05:00");
  EXPECT_EQ(state->view.rtcCaption, "RTC: shown by the browser");  // power packets leave it
}

// A refused packet changes no count and no view text, and its dump line is not appended either.
TEST_F(PacketDecoderTest, OtherUnitOrTypeLeavesNoTrace) {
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
    Frame(c.unit, c.type, 0x11, "t", "dump");
    DecodeFrame(*state);
    EXPECT_EQ(state->store.powerCount, 0);
    EXPECT_EQ(state->store.telemetryCount, 0);
    EXPECT_EQ(state->view.dump, "");
    EXPECT_EQ(state->view.flightUnitLabel, "");
    EXPECT_EQ(state->view.rtcCaption, "");
  }
}

// After ResetCounts, power record 1 is overwritten while records 2 and 3 keep the first load's
// data.
TEST_F(PacketDecoderTest, RecordsAboveTheCountSurviveAReset) {
  for (std::uint8_t fill : {1, 2, 3}) {
    Frame(kFu3Byte, kPowerPacketType, fill, "first", "");
    DecodeFrame(*state);
  }
  ResetCounts(*state);
  Frame(kFu3Byte, kPowerPacketType, 9, "second", "");
  DecodeFrame(*state);
  EXPECT_EQ(state->store.powerCount, 1);
  EXPECT_EQ(state->store.Record(RecordSet::kPower, 1).timeText, "second");
  EXPECT_EQ(state->store.Record(RecordSet::kPower, 2).timeText, "first");
  EXPECT_EQ(state->store.Record(RecordSet::kPower, 3).values[1], 3);
}

// Packets past capacity only raise skippedPower. The view's dump and label stay as the last stored
// packet left them, FU3, although the late packets are FU4.
TEST_F(PacketDecoderTest, PacketsBeyondCapacityLeaveNoTrace) {
  Frame(kFu3Byte, kPowerPacketType, 0, "t", "d");
  for (int i = 0; i < kRecordCapacity; ++i) DecodeFrame(*state);
  EXPECT_EQ(state->store.powerCount, kRecordCapacity);
  EXPECT_EQ(state->store.Record(RecordSet::kPower, kRecordCapacity).timeText, "t");
  const auto dumpSize = state->view.dump.size();

  Frame(kFu4Byte, kPowerPacketType, 0, "late", "late");
  DecodeFrame(*state);
  DecodeFrame(*state);
  EXPECT_EQ(state->store.powerCount, kRecordCapacity);
  EXPECT_EQ(state->skippedPower, 2);
  EXPECT_EQ(state->view.dump.size(), dumpSize);
  EXPECT_EQ(state->view.flightUnitLabel, "FU3");

  ResetCounts(*state);
  EXPECT_EQ(state->skippedPower, 0);
}

}  // namespace
}  // namespace korvenix
