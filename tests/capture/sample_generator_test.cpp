/*
 * Checks the sample generator by decoding what it writes: a KISS capture and a server log are
 * built from SampleOptions, fed through ReadKissBytes or ReadServerLogText, and the records that
 * land in the Decoding's store are inspected. The tests cover plausible channel ranges, the pass
 * schedule and the interleave of power and telemetry packets, agreement between capture and log,
 * the presence of escapes, dependence on the seed alone, the requested counts, and byte equality
 * with the committed example files.
 */
#include "tools/sample_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "capture/kiss_reader.h"
#include "capture/server_log_reader.h"
#include "capture/utc_time.h"
#include "capture_test_support.h"

namespace korvenix {
namespace {

using testing::Decoding;

// The values of every channel of the record's set.
std::vector<double> ValuesOf(const Record& record, RecordSet set) {
  // Walks every channel in number order and keeps those RecordSetOf assigns to the set, so two
  // records of one set give vectors of equal length that compare element by element.
  std::vector<double> values;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (RecordSetOf(channel) == set) values.push_back(record.Value(channel));
  }
  return values;
}

// Inclusive bounds for one channel: a value passes when low <= value <= high.
struct Range {
  int channel;
  double low;
  double high;
};

// With default options the store must hold exactly the requested packets of each set, and
// framesRead must be twice the packet total: 120 power and 40 telemetry packets give 320.
TEST(SampleGeneratorTest, CaptureDecodesToPlausibleRecords) {
  const SampleOptions options;
  Decoding decoding(options.powerPackets);
  const RecordStore& store = decoding.store;
  const LoadResult result = ReadKissBytes(decoding.Target(), MakeKissCapture(options));
  ASSERT_EQ(store.Count(RecordSet::kPower), options.powerPackets);
  ASSERT_EQ(store.Count(RecordSet::kTelemetry), options.telemetryPackets);
  EXPECT_EQ(result.framesRead, 2 * (options.powerPackets + options.telemetryPackets));

  // Each entry is checked on every power record; a failure names the record number and the channel
  // through the nested SCOPED_TRACE.
  const Range powerRanges[] = {
      {24, 4.9, 5.1}, {25, 3.25, 3.35}, {26, 7.8, 8.2}, {27, 7.8, 8.2}, {28, 7.8, 8.2},
      {22, 15, 25},   {23, 15, 25},     {29, 15, 28},   {16, 7.5, 9},   {46, 100, 200},
      {38, 40, 100},  {71, -200, 200},  {65, 7.8, 8.2}, {47, 0.5, 2},
  };
  // The last channel 3 value seen per flight unit, so records of the two units may interleave
  // while each unit's own count must strictly rise.
  std::map<FlightUnit, double> lastCommandCount;
  for (int n = 1; n <= store.Count(RecordSet::kPower); ++n) {
    SCOPED_TRACE(n);
    const Record record = store.At(RecordSet::kPower, n);
    for (const Range& range : powerRanges) {
      SCOPED_TRACE(ChannelAt(range.channel).name);
      EXPECT_GE(record.Value(range.channel), range.low);
      EXPECT_LE(record.Value(range.channel), range.high);
    }
    const FlightUnit unit = record.Unit();
    // The first record of each unit has nothing to compare with and only seeds the map.
    if (lastCommandCount.contains(unit)) {
      EXPECT_GT(record.Value(3), lastCommandCount[unit]);  // bytes sent keep rising
    }
    lastCommandCount[unit] = record.Value(3);
  }
  EXPECT_EQ(lastCommandCount.size(), 2u);  // both flight units

  const Range telemetryRanges[] = {{86, 15, 25}, {87, 15, 25}, {89, 3.25, 3.35}};
  // Starts empty, which every non-empty clock text exceeds; clock texts must then strictly
  // increase as strings.
  std::string lastClock;
  for (int n = 1; n <= store.Count(RecordSet::kTelemetry); ++n) {
    SCOPED_TRACE(n);
    const Record record = store.At(RecordSet::kTelemetry, n);
    for (const Range& range : telemetryRanges) {
      EXPECT_GE(record.Value(range.channel), range.low);
      EXPECT_LE(record.Value(range.channel), range.high);
    }
    EXPECT_GT(record.ClockText(), lastClock);
    lastClock = record.ClockText();
  }
  EXPECT_EQ(store.At(RecordSet::kTelemetry, 1).ClockText(), "RTC: 16/03/17 09:05:28");
}

// Default options give 160 packets, 10 seconds apart: 159 steps of 10 s lead from 09:05:00 to
// 09:31:30. Each unit sends three power packets and then one telemetry packet.
TEST(SampleGeneratorTest, PassTimingAndOrder) {
  const auto pass = MakeSamplePass({});
  ASSERT_EQ(pass.size(), 160u);
  std::string order;
  for (std::size_t i = 0; i < 8; ++i) {
    order += pass[i].set == RecordSet::kPower ? 'P' : 'T';
    order += pass[i].unit == FlightUnit::kFu3 ? '3' : '4';
  }
  EXPECT_EQ(order, "P3P3P3T3P4P4P4T4");
  EXPECT_EQ(FormatCivilTime(CivilFromUnixSeconds(pass[0].receivedAt)), "2016-03-17 09:05:00");
  EXPECT_EQ(FormatCivilTime(CivilFromUnixSeconds(pass[159].receivedAt)), "2016-03-17 09:31:30");

  Decoding decoding(120);
  ReadKissBytes(decoding.Target(), MakeKissCapture({}));
  // Power record 4 is pass index 4 (after P3 P3 P3 T3), so 40 s after the start. Telemetry record
  // 2 is index 7, so 70 s later, at 09:06:10.
  EXPECT_EQ(decoding.store.At(RecordSet::kPower, 1).TimeText(), "2016-03-17 09:05:00");
  EXPECT_EQ(decoding.store.At(RecordSet::kPower, 4).TimeText(), "2016-03-17 09:05:40");
  EXPECT_EQ(decoding.store.At(RecordSet::kTelemetry, 2).TimeText(), "2016-03-17 09:06:10");
}

// The capture and the log must decode to the same records: the same count in each set and, record
// by record, the same time, values of that set's channels, unit and clock text.
TEST(SampleGeneratorTest, ServerLogHoldsTheSamePackets) {
  // The default options and 30 power and 10 telemetry packets with seed 7.
  const SampleOptions cases[] = {{}, {30, 10, 7, true}};
  for (const SampleOptions& options : cases) {
    SCOPED_TRACE(options.seed);
    Decoding fromCapture(options.powerPackets);
    Decoding fromLog(options.powerPackets);
    ReadKissBytes(fromCapture.Target(), MakeKissCapture(options));
    ReadServerLogText(fromLog.Target(), MakeServerLog(options));
    for (const RecordSet set : {RecordSet::kPower, RecordSet::kTelemetry}) {
      ASSERT_EQ(fromLog.store.Count(set), fromCapture.store.Count(set));
      for (int n = 1; n <= fromLog.store.Count(set); ++n) {
        const Record a = fromCapture.store.At(set, n);
        const Record b = fromLog.store.At(set, n);
        ASSERT_EQ(a.TimeText(), b.TimeText()) << n;
        ASSERT_EQ(ValuesOf(a, set), ValuesOf(b, set)) << n;
        ASSERT_EQ(a.Unit(), b.Unit()) << n;
        ASSERT_EQ(a.ClockText(), b.ClockText()) << n;
      }
    }
  }
}

// The capture must hold at least a given number of kFescByte bytes. The log writes an escaped byte
// as hex text, so an escaped C0 shows up as the four characters DBDC.
TEST(SampleGeneratorTest, EscapesOccur) {
  struct Case {
    const char* name;
    SampleOptions options;
    std::ptrdiff_t atLeast;
  };
  const Case cases[] = {
      {"plausible fields", {}, 40},
      {"random fields", {120, 40, 1, true}, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto capture = MakeKissCapture(c.options);
    EXPECT_GE(std::count(capture.begin(), capture.end(), testing::kFescByte), c.atLeast);
    const std::string log = MakeServerLog(c.options);
    std::ptrdiff_t pairs = 0;
    // The search starts at 20, after the first line's 19-character time and its blank. Stepping
    // one character past each hit also counts overlapping matches.
    for (std::size_t at = 20; (at = log.find("DBDC", at)) != std::string::npos; ++at) ++pairs;
    EXPECT_GE(pairs, 1);
  }
}

// Equal options give equal bytes, and another seed gives different bytes. The log is checked the
// same way.
TEST(SampleGeneratorTest, DependsOnTheSeedAlone) {
  EXPECT_EQ(MakeKissCapture({}), MakeKissCapture({}));
  EXPECT_NE(MakeKissCapture({}), MakeKissCapture({120, 40, 2, false}));
  EXPECT_EQ(MakeServerLog({10, 5, 3, true}), MakeServerLog({10, 5, 3, true}));

  SampleRandom random(1);
  // splitmix64's first outputs for seed 1: pins the generator against accidental change.
  EXPECT_EQ(random.Next(), 0x910A2DEC89025CC1ULL);
  EXPECT_EQ(random.Next(), 0xBEEB8DA1658EEC67ULL);
}

TEST(SampleGeneratorTest, CountsAsRequested) {
  struct Case {
    SampleOptions options;
  };
  // Covers zero packets of either set or of both, and more telemetry than power packets.
  const SampleOptions cases[] = {
      {0, 0, 1, false}, {5, 0, 1, false}, {0, 5, 1, false}, {2, 9, 4, false}, {400, 100, 9, false}};
  for (const SampleOptions& options : cases) {
    SCOPED_TRACE(std::to_string(options.powerPackets) + "/" +
                 std::to_string(options.telemetryPackets));
    Decoding decoding(400);
    ReadKissBytes(decoding.Target(), MakeKissCapture(options));
    EXPECT_EQ(decoding.store.Count(RecordSet::kPower), options.powerPackets);
    EXPECT_EQ(decoding.store.Count(RecordSet::kTelemetry), options.telemetryPackets);
  }
}

// The files under examples must equal the generator's default output byte for byte, so any change
// to that output also means rewriting sample.kss and sample.log.
TEST(SampleGeneratorTest, CommittedExamplesAreReproduced) {
  const char* source = std::getenv("KORVENIX_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "KORVENIX_SOURCE_DIR is set by the test registration";
  const std::filesystem::path examples = std::filesystem::path(source) / "examples";
  auto read = [](const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file in binary. A file that will not open gives an empty string, so the
    // comparison fails instead of the test stopping.
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  const auto capture = MakeKissCapture({});
  EXPECT_EQ(read(examples / "sample.kss"), std::string(capture.begin(), capture.end()));
  EXPECT_EQ(read(examples / "sample.log"), MakeServerLog({}));
}

}  // namespace
}  // namespace korvenix
