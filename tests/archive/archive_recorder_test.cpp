// A live link recorded into an archive while it runs: committed second by second, waiting while
// another writer holds the archive, and spilled into a file of its own past a bound.

#include "archive/archive_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "archive_test_support.h"

namespace korvenix::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The fixture builds a recorder over a writing archive with no wait, whose spill callback opens
// spilled.sqlite in the test folder. The tests feed it copies of one pass and drive its time from
// start_.
class ArchiveRecorderTest : public SqliteArchiveFixture {
 protected:
  // The recorder's archive never waits: frames wait instead.
  std::unique_ptr<ArchiveRecorder> Recorder(RecorderLimits limits = {}) {
    ArchiveOpenOptions options;
    options.write = true;
    options.wait = milliseconds(0);
    SourceInfo source;
    source.station = "live";
    source.kind = "live";
    source.path = "127.0.0.1:8001";
    source.importedAt = "2026-12-13 12:00:00";
    // The recorder is given the opened archive, the source it records as, a callback that names
    // and opens a spill archive, and its limits.
    return std::make_unique<ArchiveRecorder>(
        OpenArchive(ArchivePath(), options), source,
        [this](std::string& path) {
          path = folder_.File("spilled.sqlite");
          ArchiveOpenOptions spill;
          spill.write = true;
          return OpenArchive(path, spill);
        },
        limits);
  }

  // Adds copies[first] up to but not including copies[last], each with its index as the third
  // argument.
  static void Add(ArchiveRecorder& recorder, const std::vector<Copy>& copies, std::size_t first,
                  std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
      recorder.Add(copies[i].frame, TimeText(copies[i].t), static_cast<std::int64_t>(i));
    }
  }

  // PassCopies(18, 6, ...) gives 24 copies, 18 power and 6 telemetry.
  const std::vector<Copy> pass_ = PassCopies(18, 6, 21);
  // Flush, Finish and Due are all measured from this one time.
  const Clock::time_point start_ = Clock::now();
};

TEST_F(ArchiveRecorderTest, CommitsAtMostOnceASecondAsOneSource) {
  auto recorder = Recorder();
  Add(*recorder, pass_, 0, 8);
  // The first flush commits the eight frames at once, as nothing has been committed yet.
  recorder->Flush(start_);
  // Wait lets the flush's commit finish before the tally is read.
  recorder->Wait();
  EXPECT_EQ(recorder->Tally().committed, 8);
  EXPECT_TRUE(recorder->Flush(start_ + milliseconds(100)));  // the commit is news once
  Add(*recorder, pass_, 8, 16);
  // 500 ms after the last commit is too soon, so the eight new frames are held.
  EXPECT_FALSE(recorder->Flush(start_ + milliseconds(500)));
  recorder->Wait();
  EXPECT_EQ(recorder->Tally().held, 8);
  // A full second after the first commit, the held frames are committed.
  recorder->Flush(start_ + milliseconds(1000));
  recorder->Wait();
  EXPECT_EQ(recorder->Tally().committed, 16);
  Add(*recorder, pass_, 16, pass_.size());
  // Finish commits the last eight frames whatever the time.
  recorder->Finish(start_ + milliseconds(1200));
  EXPECT_EQ(recorder->Tally().committed, 24);
  EXPECT_EQ(recorder->Tally().held, 0);
  recorder.reset();
  EXPECT_EQ(Read(), DecodedLog(pass_));
  // All 24 frames went into one source of kind live.
  const auto sources = Open(false)->Sources();
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].frames, 24);
  EXPECT_EQ(sources[0].kind, "live");
}

TEST_F(ArchiveRecorderTest, FramesWaitWhileAnotherWriterHoldsTheArchive) {
  auto recorder = Recorder();
  Add(*recorder, pass_, 0, 4);
  recorder->Flush(start_);
  recorder->Wait();
  // holder takes the archive for writing; the recorder's archive waits 0 ms, so its commit at 1000
  // ms fails.
  auto holder = Open();
  holder->BeginWrite();
  Add(*recorder, pass_, 4, 12);
  recorder->Flush(start_ + milliseconds(1000));
  recorder->Wait();
  // The four frames committed before the hold stay committed, and the eight added since are held.
  EXPECT_EQ(recorder->Tally().committed, 4);
  EXPECT_EQ(recorder->Tally().held, 8);
  EXPECT_FALSE(recorder->Tally().waitingFor.empty());
  ASSERT_TRUE(recorder->Due().has_value());  // tried again a second later, with nothing new
  // The next try falls one second after the failed one at 1000 ms.
  EXPECT_EQ(*recorder->Due(), start_ + milliseconds(2000));
  holder->Rollback();
  holder.reset();
  // With the hold released, the retry commits the eight held frames and nothing remains due.
  recorder->Flush(start_ + milliseconds(2000));
  recorder->Wait();
  EXPECT_EQ(recorder->Tally().committed, 12);
  EXPECT_TRUE(recorder->Tally().waitingFor.empty());
  EXPECT_FALSE(recorder->Due().has_value());
  recorder.reset();
  EXPECT_EQ(Read(), DecodedLog({pass_.begin(), pass_.begin() + 12}));
}

// Frames go into the spill file past the bound, and at the end when the archive is still held:
// nothing is lost either way.
TEST_F(ArchiveRecorderTest, WhatCannotBeCommittedGoesIntoAFileOfItsOwn) {
  const struct {
    const char* name;
    std::size_t mostHeld;
    bool end;
  } cases[] = {{"past the bound", 5, false}, {"at the end", 200'000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The spill file is removed so each case starts without one.
    std::filesystem::remove(folder_.File("spilled.sqlite"));
    RecorderLimits limits;
    limits.mostHeldFrames = c.mostHeld;
    auto recorder = Recorder(limits);
    auto holder = Open();
    holder->BeginWrite();
    Add(*recorder, pass_, 0, 8);
    if (c.end) {
      recorder->Finish(start_);
    } else {
      recorder->Flush(start_);
      recorder->Wait();
    }
    // All eight frames are in the spill file and none are held.
    EXPECT_EQ(recorder->Tally().spilled, 8);
    EXPECT_EQ(recorder->Tally().held, 0);
    EXPECT_EQ(recorder->Tally().spillPath, folder_.File("spilled.sqlite"));
    holder->Rollback();
    // The recorder is released before the spill file is opened for reading.
    recorder.reset();
    ArchiveOpenOptions reading;
    auto spilled = OpenArchive(folder_.File("spilled.sqlite"), reading);
    EXPECT_EQ(ArchiveOutputs(*spilled), DecodedLog({pass_.begin(), pass_.begin() + 8}));
  }
}

// A recorder that goes away without being finished still commits what it was given.
TEST_F(ArchiveRecorderTest, GoingAwayCommitsWhatWaits) {
  // Five frames are added and the recorder is dropped without Flush or Finish.
  auto recorder = Recorder();
  Add(*recorder, pass_, 0, 5);
  recorder.reset();
  EXPECT_EQ(Read(), DecodedLog({pass_.begin(), pass_.begin() + 5}));
}

// The live session hands the satellites' frames of a TNC's stream to the archive as they arrive.
TEST_F(ArchiveRecorderTest, ALiveSessionRecordsWhatArrivesIntoTheArchive) {
  SampleOptions options;
  options.powerPackets = 12;
  options.telemetryPackets = 4;
  const std::vector<std::uint8_t> stream = MakeKissCapture(options);
  Session session;
  // The live session must start before it can record into an archive.
  ASSERT_TRUE(session.StartLive("", SampleStartSeconds()).ok);
  // Frames are recorded into the test archive as station north from the given address, with the
  // test folder as the recording folder.
  session.RecordLiveIntoArchive(ArchivePath(), "north", "127.0.0.1:8001", folder_.path().string(),
                                SampleStartSeconds());
  // The stream is fed in two halves, with a tick between, so the session commits while the link
  // still runs.
  const std::size_t half = stream.size() / 2;
  session.FeedLive(std::span(stream).first(half), SampleStartSeconds());
  // After the first half, frames are waiting, so the session reports when they are due.
  ASSERT_TRUE(session.LiveArchiveDue().has_value());
  session.TickLive(start_);
  session.FeedLive(std::span(stream).subspan(half), SampleStartSeconds() + 1);
  // Ending the link commits what is held: 16 frames, the 12 power and 4 telemetry packets.
  session.EndLive();
  EXPECT_EQ(session.LiveArchive()->committed, 16);
  EXPECT_EQ(session.LiveArchive()->held, 0);

  std::vector<Copy> copies;
  // The expected copies are the sample pass's frames with their times of reception.
  for (SamplePacket& packet : MakeSamplePass(options))
    copies.push_back({packet.receivedAt, packet.frame});
  EXPECT_EQ(Read(), DecodedLog(copies));
  const auto sources = Open(false)->Sources();
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].station, "north");
  EXPECT_EQ(sources[0].path, "127.0.0.1:8001");
}

// A file archive spills beside itself, with "." for a bare file name. A server location, given as
// a URI or as a service, spills into the recording folder.
TEST(LiveSpillFolder, BesideAFileOrInTheRecordingFolder) {
  struct Case {
    const char* name;
    const char* location;
    const char* folder;
  };
  const Case kCases[] = {
      {"a file", "/data/station.kvxa", "/data"},
      {"a bare file name", "station.kvxa", "."},
      {"a server", "postgresql://kim:s3cret@db/korvenix", "/rec"},
      {"a service", "postgresql://?service=ground", "/rec"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LiveSpillFolder(c.location, "/rec"), c.folder);
  }
}

}  // namespace
}  // namespace korvenix::testing
