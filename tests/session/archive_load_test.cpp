// Loading ranges of a station archive into the record store, as the window's Open Archive does:
// what the store and the dump then hold must be what the archive's outputs give for the same
// ranges, one range after the other, up to the store's capacity.

#include <gtest/gtest.h>

#include <sstream>

#include "archive/archive_test_support.h"

namespace korvenix {
namespace {

using testing::ArchiveOutputs;
using testing::Outputs;
using testing::OutputsOf;
using testing::PassCopies;

constexpr std::int64_t kHour = 3600;

// The records of several ranges of an archive one after the other, as one source: what loading
// those ranges into a store without a capacity gives.
class ChainedRanges final : public RecordSource {
 public:
  ChainedRanges(ArchiveStorage& storage, const std::vector<TimeRange>& ranges) {
    for (const TimeRange& range : ranges)
      parts_.push_back(std::make_unique<ArchiveRecords>(storage, range));
  }
  int Count(RecordSet set) const override {
    int count = 0;
    for (const auto& part : parts_) count += part->Count(set);
    return count;
  }
  std::unique_ptr<RecordReader> Read(RecordSet set, int first) const override {
    return std::make_unique<Reader>(*this, set, first);
  }
  void WriteDump(std::ostream& out) const {
    for (const auto& part : parts_) part->WriteDump(out);
  }

 private:
  class Reader final : public RecordReader {
   public:
    Reader(const ChainedRanges& chain, RecordSet set, int first)
        : chain_(chain), set_(set), skip_(first - 1) {}
    std::optional<Record> Next() override {
      while (part_ < chain_.parts_.size()) {
        if (!reader_) {
          const ArchiveRecords& records = *chain_.parts_[part_];
          const int inPart = std::min(skip_, records.Count(set_));
          skip_ -= inPart;
          reader_ = records.Read(set_, inPart + 1);
        }
        if (auto record = reader_->Next()) return record;
        reader_.reset();
        ++part_;
      }
      return std::nullopt;
    }

   private:
    const ChainedRanges& chain_;
    RecordSet set_;
    int skip_;
    std::size_t part_ = 0;
    std::unique_ptr<RecordReader> reader_;
  };

  std::vector<std::unique_ptr<ArchiveRecords>> parts_;
};

Outputs StoreOutputs(const Session& session) {
  return OutputsOf(session.Store(), [&](std::ostream& out) { WriteDump(out, session.Dump()); });
}

class ArchiveLoadTest : public testing::SqliteArchiveFixture {
 protected:
  // Three passes two hours apart, heard by two stations.
  void SetUp() override {
    for (int pass = 0; pass < 3; ++pass) {
      const auto sent =
          PassCopies(12 + pass, 4, static_cast<std::uint32_t>(pass + 1), pass * 2 * kHour);
      Import(sent, "A");
      Import(testing::Heard(sent, 2, [](std::size_t i) { return i % 3 == 0; }), "B");
    }
  }
  std::int64_t PassStart(int pass) const { return SampleStartSeconds() + pass * 2 * kHour; }
  TimeRange Pass(int pass) const { return {PassStart(pass), PassStart(pass) + kHour}; }
};

TEST_F(ArchiveLoadTest, OneRangeGivesWhatTheArchiveOutputsGive) {
  struct Case {
    const char* name;
    TimeRange range;
  };
  const std::int64_t start = SampleStartSeconds();
  const Case cases[] = {
      {"the whole archive", {}},
      {"one pass", Pass(1)},
      {"a cut inside a pass", {start + 35, start + 95}},
      {"open start", {std::nullopt, PassStart(1) + 60}},
      {"nothing", {start - 100, start - 50}},
  };
  auto storage = Open(false);
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Session session;
    session.OpenArchive(ArchivePath(), {});
    const LoadResult result = session.LoadArchiveRange(row.range);
    const Outputs expected = ArchiveOutputs(*storage, row.range);
    EXPECT_EQ(StoreOutputs(session), expected);
    ArchiveRecords records(*storage, row.range);
    EXPECT_EQ(result.framesDecoded,
              records.Count(RecordSet::kPower) + records.Count(RecordSet::kTelemetry));
    EXPECT_EQ(result.skippedBeyondCapacity, 0);
    EXPECT_EQ(session.FlightUnitLabel(),
              records.LastUnit() ? FlightUnitLabel(*records.LastUnit()) : std::string_view());
  }
}

TEST_F(ArchiveLoadTest, SeveralRangesFollowEachOtherInTheStoreAndTheDump) {
  const std::vector<TimeRange> ranges = {Pass(0), Pass(2)};
  Session session;
  session.OpenArchive(ArchivePath(), {});
  session.LoadArchiveRanges(ranges);
  auto storage = Open(false);
  const ChainedRanges chain(*storage, ranges);
  EXPECT_EQ(StoreOutputs(session),
            OutputsOf(chain, [&](std::ostream& out) { chain.WriteDump(out); }));
  EXPECT_EQ(session.Store().Count(RecordSet::kPower), 12 + 14);
}

// A store of 20 records per set takes pass 0 (12 power) and 8 power records of pass 1; the rest
// is counted as skipped, and the dump holds the lines of the records taken.
TEST_F(ArchiveLoadTest, RecordsBeyondTheCapacityAreCountedNotStored) {
  const std::vector<TimeRange> ranges = {Pass(0), Pass(1), Pass(2)};
  SessionOptions options;
  options.recordCapacity = 20;
  Session session(options);
  session.OpenArchive(ArchivePath(), {});
  const LoadResult result = session.LoadArchiveRanges(ranges);

  EXPECT_EQ(result.framesRead, 12 + 13 + 14 + 3 * 4);
  EXPECT_EQ(result.framesDecoded, 20 + 12);
  EXPECT_EQ(result.telemetryDecoded, 12);
  EXPECT_EQ(result.skippedBeyondCapacity, 5 + 14);
  EXPECT_EQ(session.Store().Count(RecordSet::kPower), 20);

  // The dump lines of the frames taken: every telemetry frame, the first 20 power frames.
  auto storage = Open(false);
  DumpLog expected;
  int power = 0;
  for (const TimeRange& range : ranges) {
    auto frames = storage->DecodedFrames(range);
    while (const auto frame = frames->Next()) {
      if (frame->set == RecordSet::kPower && ++power > 20) continue;
      AddArchivedFrameToDump(expected, frame->frame);
    }
  }
  std::ostringstream expectedText;
  WriteDump(expectedText, expected);
  std::ostringstream dumped;
  WriteDump(dumped, session.Dump());
  EXPECT_EQ(dumped.str(), expectedText.str());
  EXPECT_EQ(session.Dump().LineCount(), 20u + 12u);
  EXPECT_TRUE(session.IsLoadedInput(ArchivePath()));
}

}  // namespace
}  // namespace korvenix
