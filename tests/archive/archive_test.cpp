// The archive's rules on real SQLite files and real PostgreSQL databases: copies of a frame from
// several stations are one record, whatever order the stations' logs are imported in, and the
// archive's outputs are always those of its records' frames decoded in time order.

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "archive/archive_import.h"
#include "archive/archive_tables.h"
#include "archive_test_support.h"

namespace korvenix::testing {
namespace {

std::string PassTable(ArchiveStorage& storage, const TimeRange& range = {}) {
  std::ostringstream out;
  WritePassTable(out, storage, range);
  return out.str();
}

std::string StationTable(ArchiveStorage& storage) {
  std::ostringstream out;
  WriteStationTable(out, storage, {});
  return out.str();
}

// Frames cut short read the bytes that the frame before them left in the buffer.
std::vector<Copy> WithShortFrames(std::vector<Copy> copies,
                                  std::initializer_list<std::size_t> cut) {
  for (const std::size_t i : cut) copies[i].frame.resize(100);
  return copies;
}

using Archive = ArchiveFixture;

INSTANTIATE_TEST_SUITE_P(Backends, Archive, ::testing::ValuesIn(ArchiveBackends()),
                         [](const auto& instance) { return instance.param; });

TEST_P(Archive, ReadsBackAsTheLogItWasImportedFrom) {
  const auto pass = PassCopies(30, 10, 7);
  const ArchiveImportOutcome outcome = Import(pass, "local");
  EXPECT_EQ(outcome.tally.newRecords, 40);
  EXPECT_EQ(outcome.framesRead, 40);
  EXPECT_EQ(Read(), DecodedLog(pass));
}

TEST_P(Archive, CopiesFromThreeStationsAreOneRecordEach) {
  const auto sent = PassCopies(30, 10, 3);
  const std::vector<std::vector<Copy>> stations = {
      Heard(sent, 0, [](std::size_t i) { return i % 5 != 1; }),
      Heard(sent, 3, [](std::size_t i) { return i % 4 != 2; }),
      Heard(sent, -2, [](std::size_t i) { return i > 5; }),
  };
  Import(stations[0], "alpha");
  const ArchiveImportOutcome second = Import(stations[1], "bravo");
  Import(stations[2], "charlie");

  EXPECT_EQ(second.tally.copiesOfKnown + second.tally.newRecords,
            static_cast<std::int64_t>(stations[1].size()));
  EXPECT_EQ(second.tally.knownBy,
            (std::map<std::string, std::int64_t>{{"alpha", second.tally.copiesOfKnown}}));
  const auto timeline = ExpectedTimeline(stations);
  EXPECT_EQ(timeline.size(), sent.size());
  EXPECT_EQ(Read(), DecodedLog(timeline));
}

TEST_P(Archive, AStationsClockOffsetIsTheMedianAgainstTheOthers) {
  const auto sent = PassCopies(9, 3, 5);
  Import(Heard(sent, 0, [](std::size_t) { return true; }), "alpha");
  Import(Heard(sent, 3, [](std::size_t) { return true; }), "bravo");
  Import(Heard(sent, 0, [](std::size_t i) { return i < 10; }), "charlie");
  Import(Heard(sent, -2, [](std::size_t i) { return i < 6; }), "delta");
  auto storage = Open(false);
  // bravo: 3 - 0 on every record; delta: -2 - 0; alpha: 0 - median(3, 0, -2) = 0 on the first
  // six, 0 - median(3, 0) = -1.5 on the next four, 0 - 3 on the last two.
  EXPECT_EQ(StationTable(*storage),
            "station;frames;only_here;without_time;clock_offset;spread\r\n"
            "alpha;12;0;0;-0.8;1.5\r\n"
            "bravo;12;0;0;+3.0;0.0\r\n"
            "charlie;10;0;0;+0.0;1.5\r\n"
            "delta;6;0;0;-2.0;0.0\r\n");
}

TEST_P(Archive, AFrameSentAgainHoursLaterIsANewRecord) {
  auto pass = PassCopies(3, 1, 2);
  pass.push_back({pass[1].t + 3 * 3600, pass[1].frame});       // the satellite sends it again
  pass.push_back({pass[1].t + 3 * 3600 + 20, pass[1].frame});  // and a station hears it twice
  const ArchiveImportOutcome outcome = Import(pass, "local");
  EXPECT_EQ(outcome.tally.newRecords, 5);
  EXPECT_EQ(outcome.tally.repeats, 1);
  pass.pop_back();
  EXPECT_EQ(Read(), DecodedLog(pass));
}

TEST_P(Archive, TheSameContentAgainAddsNothingWhateverItsNameOrStation) {
  const auto pass = PassCopies(6, 2, 9);
  Import(pass, "local", "pass.log");
  const Outputs before = Read();
  WriteWholeFile(folder_.File("renamed.log"), LogOf(pass));
  const ArchiveImportOutcome again = ImportFiles({folder_.File("renamed.log")}, "other", true);
  ASSERT_EQ(again.alreadyImported.size(), 1u);
  EXPECT_EQ(again.alreadyImported[0].earlier.station, "local");
  EXPECT_EQ(again.alreadyImported[0].earlier.path, folder_.File("pass.log"));
  EXPECT_EQ(again.tally.copies, 0);
  EXPECT_EQ(Read(), before);
  auto storage = Open(false);
  EXPECT_EQ(storage->Sources().size(), 1u);
}

// The first import into a new archive looks up only the frames it may have added itself: copies
// thousands of frames apart (in later batches of the import) still join their records.
TEST_P(Archive, CopiesFarApartInTheFirstImportAreOneRecordEach) {
  const auto pass = PassCopies(4200, 100, 12);
  WriteWholeFile(folder_.File("first.log"), LogOf(pass));
  WriteWholeFile(folder_.File("second.log"),
                 LogOf(Heard(pass, 5, [](std::size_t) { return true; })));
  const ArchiveImportOutcome outcome =
      ImportFiles({folder_.File("first.log"), folder_.File("second.log")}, "local", true);
  EXPECT_EQ(outcome.tally.newRecords, 4300);
  EXPECT_EQ(outcome.tally.repeats, 4300);
  EXPECT_EQ(Read(), DecodedLog(pass));
}

TEST_P(Archive, TheOrderOfImportsChangesNothing) {
  const auto sent = WithShortFrames(PassCopies(24, 8, 11), {5, 13, 14, 22});
  const std::vector<std::vector<Copy>> stations = {
      Heard(sent, 0, [](std::size_t i) { return i < 12 || i > 20; }),
      Heard(sent, 2, [](std::size_t i) { return i % 3 != 0; }),
      Heard(sent, -1, [](std::size_t i) { return i > 8; }),
  };
  Import(stations[2], "charlie");
  Import(stations[0], "alpha");
  Import(stations[1], "bravo");
  const Outputs shuffled = Read();
  auto storage = Open(false);
  const std::string passes = PassTable(*storage);
  storage.reset();

  archiveName_ = "in-order";
  Import(stations[0], "alpha");
  Import(stations[1], "bravo");
  Import(stations[2], "charlie");
  EXPECT_EQ(Read(), shuffled);
  EXPECT_EQ(PassTable(*Open(false)), passes);
  EXPECT_EQ(shuffled, DecodedLog(ExpectedTimeline(stations)));
}

// A station whose log fills the gaps in passes imported earlier: the records after each filled
// gap change (a short frame reads the frame before it, a power record shows the last telemetry
// packet's RTC), and the archive's outputs follow.
TEST_P(Archive, AStationFillingGapsChangesTheRecordsAfterThem) {
  const auto sent = WithShortFrames(PassCopies(30, 10, 4), {8, 9, 21, 30});
  const auto gappy = Heard(sent, 0, [](std::size_t i) { return i % 10 < 6; });
  const auto filler = Heard(sent, 1, [](std::size_t i) { return i % 10 >= 5; });
  Import(gappy, "alpha");
  ASSERT_EQ(Read(), DecodedLog(gappy));
  const Outputs before = Read();
  Import(filler, "bravo");
  const Outputs after = Read();
  EXPECT_EQ(after, DecodedLog(ExpectedTimeline({gappy, filler})));
  EXPECT_NE(after.records, before.records);
}

TEST_P(Archive, FramesWithoutAUsableTimeAreKeptCountedAndLeftOut) {
  const auto pass = PassCopies(6, 2, 12);
  std::string log = LogOf(pass);
  std::string untimed;
  AppendLogLine(untimed, "no time here", pass[2].frame);
  AppendLogLine(untimed, "2016-02-30 10:00:00", pass[3].frame);
  WriteWholeFile(folder_.File("mixed.log"), untimed + log + untimed);
  // A time field of any bytes (not even UTF-8) is kept as it came.
  std::string garbled;
  AppendLogLine(garbled, "\xC3\x28\xFF 16-03-17 \x01", pass[4].frame);
  WriteWholeFile(folder_.File("mixed.log"), untimed + log + untimed + garbled);
  const ArchiveImportOutcome outcome = ImportFiles({folder_.File("mixed.log")}, "local", true);
  EXPECT_EQ(outcome.tally.untimed, 5);
  EXPECT_EQ(outcome.tally.newRecords, 8);
  EXPECT_EQ(Read(), DecodedLog(pass));
  auto storage = Open(false);
  EXPECT_EQ(StationTable(*storage),
            "station;frames;only_here;without_time;clock_offset;spread\r\n"
            "local;13;8;5;;\r\n");
}

// A record source's records within a time range, numbered from 1 within it.
class RecordsWithin final : public RecordSource {
 public:
  RecordsWithin(const RecordSource& all, const TimeRange& range) : all_(all), range_(range) {}

  int Count(RecordSet set) const override {
    int count = 0;
    auto reader = Read(set, 1);
    while (reader->Next()) ++count;
    return count;
  }

  std::unique_ptr<RecordReader> Read(RecordSet set, int first) const override {
    class Reader final : public RecordReader {
     public:
      Reader(std::unique_ptr<RecordReader> all, TimeRange range, int skip)
          : all_(std::move(all)), range_(range), skip_(skip) {}
      std::optional<Record> Next() override {
        while (auto record = all_->Next()) {
          const auto t = UnixSecondsFromCivil(*ParseCivilTime(record->TimeText()));
          if (range_.Contains(t) && skip_-- <= 0) return record;
        }
        return std::nullopt;
      }

     private:
      std::unique_ptr<RecordReader> all_;
      TimeRange range_;
      int skip_;
    };
    return std::make_unique<Reader>(all_.Read(set, 1), range_, first - 1);
  }

 private:
  const RecordSource& all_;
  TimeRange range_;
};

// Records of a range are numbered from 1 within it, and what decoding carries into its first
// records (the buffer behind a short frame, the last RTC) comes from the records before it.
TEST_P(Archive, ARangeIsCutFromTheWholeTimeline) {
  const auto sent = WithShortFrames(PassCopies(24, 8, 6), {16, 17});
  Import(sent, "local");
  SessionOptions options;
  options.recordCapacity = 1000;
  Session whole(options);
  whole.LoadServerLogText(LogOf(sent));
  auto storage = Open(false);
  const struct {
    const char* name;
    TimeRange range;
  } ranges[] = {
      {"from a short frame on", {sent[16].t, std::nullopt}},
      {"to is left out", {sent[3].t, sent[28].t}},
      {"from is kept, to just after", {sent[16].t, sent[16].t + 1}},
      {"nothing", {sent[5].t + 1, sent[6].t}},
      {"before everything", {std::nullopt, sent[0].t}},
  };
  for (const auto& row : ranges) {
    SCOPED_TRACE(row.name);
    RecordsWithin expected(whole.Store(), row.range);
    const Outputs outputs = ArchiveOutputs(*storage, row.range);
    const Outputs wanted = OutputsOf(expected, [](std::ostream&) {});
    EXPECT_EQ(outputs.csv, wanted.csv);
    EXPECT_EQ(outputs.records, wanted.records);
    EXPECT_EQ(outputs.series, wanted.series);
    const auto lines = std::count(outputs.dump.begin(), outputs.dump.end(), '\n');
    EXPECT_EQ(lines, expected.Count(RecordSet::kPower) + expected.Count(RecordSet::kTelemetry));
  }
}

TEST_P(Archive, PassesSplitWhereRecordsAreMoreThanTenMinutesApart) {
  const auto first = PassCopies(3, 1, 1);
  const auto second = PassCopies(3, 1, 2, 2 * 3600);
  std::vector<Copy> both = first;
  both.insert(both.end(), second.begin(), second.end());
  Import(both, "alpha");
  Import(Heard(second, 1, [](std::size_t i) { return i != 0; }), "bravo");
  auto storage = Open(false);
  EXPECT_EQ(PassTable(*storage),
            "start;end;power;telemetry;units;stations;heard_by_one\r\n"
            "2016-03-17 09:05:00;2016-03-17 09:05:30;3;1;FU3;alpha=4;4\r\n"
            "2016-03-17 11:05:00;2016-03-17 11:05:30;3;1;FU3;alpha=4,bravo=3;1\r\n");
  EXPECT_EQ(PassTable(*storage, {first[0].t + 3600, std::nullopt}),
            "start;end;power;telemetry;units;stations;heard_by_one\r\n"
            "2016-03-17 11:05:00;2016-03-17 11:05:30;3;1;FU3;alpha=4,bravo=3;1\r\n");
}

TEST_P(Archive, ForgettingAnImportUndoesIt) {
  const auto sent = WithShortFrames(PassCopies(24, 8, 8), {10, 11});
  const auto alpha = Heard(sent, 0, [](std::size_t i) { return i % 7 != 3; });
  const auto bravo = Heard(sent, -3, [](std::size_t i) { return i % 2 == 0; });
  Import(alpha, "alpha");
  const Outputs alphaAlone = Read();
  Import(bravo, "bravo");
  ASSERT_NE(Read(), alphaAlone);

  auto storage = Open();
  const auto sources = storage->Sources();
  ASSERT_EQ(sources.size(), 2u);
  storage->BeginWrite();
  ArchiveImport(*storage).Forget(sources[1].id);
  storage->Commit();
  storage.reset();
  EXPECT_EQ(Read(), alphaAlone);
  EXPECT_EQ(Open(false)->Sources().size(), 1u);
}

// Forgetting the copy that bridged two others leaves two records where there was one.
TEST_P(Archive, ForgettingABridgingCopySplitsTheRecord) {
  const auto frame = PassCopies(1, 0, 3)[0];
  Import({{frame.t, frame.frame}}, "alpha");
  Import({{frame.t + 25, frame.frame}}, "bravo");
  Import({{frame.t + 50, frame.frame}}, "charlie");
  auto storage = Open();
  EXPECT_EQ(storage->CountDecoded(RecordSet::kPower, {}), 1);
  storage->BeginWrite();
  ArchiveImport(*storage).Forget(storage->Sources()[1].id);
  storage->Commit();
  EXPECT_EQ(storage->CountDecoded(RecordSet::kPower, {}), 2);
  EXPECT_EQ(ArchiveOutputs(*storage),
            DecodedLog({{frame.t, frame.frame}, {frame.t + 50, frame.frame}}));
}

// Four stations import at the same moment, each with a connection of its own: nothing is lost or
// doubled, and the archive ends as after the same imports one after the other.
TEST_P(Archive, FourStationsImportingAtOnceEndAsOneAfterTheOther) {
  const auto sent = WithShortFrames(PassCopies(60, 20, 13), {7, 30, 31});
  const std::vector<std::vector<Copy>> stations = {
      Heard(sent, 0, [](std::size_t i) { return i % 4 != 0; }),
      Heard(sent, 2, [](std::size_t i) { return i % 3 != 1; }),
      Heard(sent, -1, [](std::size_t i) { return i > 20; }),
      // 43 s late: more than 30 s after every other copy, so records of its own
      Heard(sent, 43, [](std::size_t i) { return i % 2 == 0; }),
  };
  const std::vector<std::string> names = {"alpha", "bravo", "charlie", "delta"};
  std::vector<std::string> logs;
  std::int64_t copies = 0;
  for (std::size_t i = 0; i < stations.size(); ++i) {
    logs.push_back(folder_.File(names[i] + ".log"));
    WriteWholeFile(logs.back(), LogOf(stations[i]));
    copies += static_cast<std::int64_t>(stations[i].size());
  }
  Open();  // the empty archive, before the writers race
  std::vector<std::thread> writers;
  for (std::size_t i = 0; i < stations.size(); ++i) {
    writers.emplace_back([&, i] { ImportFiles({logs[i]}, names[i], true); });
  }
  for (std::thread& writer : writers) writer.join();
  const Outputs atOnce = Read();
  auto storage = Open(false);
  const std::string passes = PassTable(*storage);
  const std::string stationTable = StationTable(*storage);
  EXPECT_EQ(storage->CountAll().receptions, copies);
  storage.reset();

  archiveName_ = "one-after-the-other";
  for (std::size_t i = 0; i < stations.size(); ++i) ImportFiles({logs[i]}, names[i], true);
  EXPECT_EQ(Read(), atOnce);
  storage = Open(false);
  EXPECT_EQ(PassTable(*storage), passes);
  EXPECT_EQ(StationTable(*storage), stationTable);
  EXPECT_EQ(atOnce, DecodedLog(ExpectedTimeline(stations)));
}

TEST_P(Archive, CapturesAreArchivedAsTheirFrames) {
  SampleOptions options;
  options.powerPackets = 12;
  options.telemetryPackets = 4;
  options.randomFields = true;  // escapes in plenty
  const auto capture = MakeKissCapture(options);
  WriteWholeFile(folder_.File("pass.kss"), std::string(capture.begin(), capture.end()));
  const ArchiveImportOutcome outcome = ImportFiles({folder_.File("pass.kss")}, "local", false);
  EXPECT_EQ(outcome.tally.newRecords, 16);
  std::vector<Copy> copies;
  for (SamplePacket& packet : MakeSamplePass(options))
    copies.push_back({packet.receivedAt, packet.frame});
  EXPECT_EQ(Read(), DecodedLog(copies));
}

}  // namespace
}  // namespace korvenix::testing
