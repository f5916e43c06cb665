#pragma once
// Archives on real SQLite files in a temporary folder and in real databases of a PostgreSQL
// server, the satellites' packets as stations
// receive them, and what decoding gives: the outputs of an archive's range beside those of a
// server log holding the expected records' frames in time order, read by a store without a
// capacity.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive_records.h"
#include "archive/import_inputs.h"
#include "archive/open_archive.h"
#include "capture/frame_copies.h"
#include "capture/utc_time.h"
#include "export/csv_builder.h"
#include "export/dump_text.h"
#include "export/record_list.h"
#include "export/series_csv.h"
#include "postgres_test_server.h"
#include "session/session.h"
#include "support/temp_folder.h"
#include "tools/sample_generator.h"

namespace korvenix::testing {

// A packet as one station received it.
struct Copy {
  std::int64_t t;
  std::vector<std::uint8_t> frame;
};

inline std::string TimeText(std::int64_t t) {
  return FormatCivilTime(CivilFromUnixSeconds(t));
}

// A server log of the copies, in the order given.
inline std::string LogOf(const std::vector<Copy>& copies) {
  std::string log;
  for (const Copy& copy : copies) AppendLogLine(log, TimeText(copy.t), copy.frame);
  return log;
}

// The packets of a pass (10 s apart from SampleStartSeconds()) as frames with their times.
inline std::vector<Copy> PassCopies(int power, int telemetry, std::uint32_t seed,
                                    std::int64_t shift = 0) {
  SampleOptions options;
  options.powerPackets = power;
  options.telemetryPackets = telemetry;
  options.seed = seed;
  std::vector<Copy> copies;
  for (SamplePacket& packet : MakeSamplePass(options)) {
    copies.push_back({packet.receivedAt + shift, std::move(packet.frame)});
  }
  return copies;
}

// The copies a station heard: those the filter keeps, its clock offset added.
inline std::vector<Copy> Heard(const std::vector<Copy>& sent, std::int64_t clockOffset,
                               const std::function<bool(std::size_t)>& keep) {
  std::vector<Copy> heard;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    if (keep(i)) heard.push_back({sent[i].t + clockOffset, sent[i].frame});
  }
  return heard;
}

struct Outputs {
  std::string csv;
  std::string records;
  std::string dump;
  std::string series;

  friend bool operator==(const Outputs&, const Outputs&) = default;
};

inline Outputs OutputsOf(const RecordSource& records,
                         const std::function<void(std::ostream&)>& dump) {
  static const int kChannels[] = {19, 27, 100, 120, 152};
  Outputs outputs;
  std::ostringstream csv, list, dumped, series;
  WriteCsv(csv, records, '.');
  WriteRecordList(list, records);
  dump(dumped);
  WriteSeriesCsv(series, records, kChannels, ',', SeriesRecords(records, kChannels));
  return {csv.str(), list.str(), dumped.str(), series.str()};
}

// What a server log holding the copies decodes to, without a record limit.
inline Outputs DecodedLog(const std::vector<Copy>& inTimeOrder) {
  SessionOptions options;
  options.recordCapacity = 100'000;
  Session session(options);
  session.LoadServerLogText(LogOf(inTimeOrder));
  return OutputsOf(session.Store(), [&](std::ostream& out) { WriteDump(out, session.Dump()); });
}

inline Outputs ArchiveOutputs(ArchiveStorage& storage, const TimeRange& range = {}) {
  ArchiveRecords records(storage, range);
  return OutputsOf(records, [&](std::ostream& out) { records.WriteDump(out); });
}

// The records the copies make, each at its earliest copy's time, in time order (copies of a
// frame within 30 s of each other being one record); for tests whose frames never share a second.
inline std::vector<Copy> ExpectedTimeline(const std::vector<std::vector<Copy>>& stations) {
  std::map<std::vector<std::uint8_t>, std::vector<std::int64_t>> timesOf;
  for (const auto& station : stations) {
    for (const Copy& copy : station) timesOf[copy.frame].push_back(copy.t);
  }
  std::vector<Copy> timeline;
  for (auto& [frame, times] : timesOf) {
    std::sort(times.begin(), times.end());
    for (std::size_t i = 0; i < times.size(); ++i) {
      if (i == 0 || times[i] - times[i - 1] > kCopyWindowSeconds)
        timeline.push_back({times[i], frame});
    }
  }
  std::stable_sort(timeline.begin(), timeline.end(),
                   [](const Copy& a, const Copy& b) { return a.t < b.t; });
  return timeline;
}

// An archive for one test and the imports into it. Where the archive lives is the subclass's.
class ArchiveTestBase {
 protected:
  virtual ~ArchiveTestBase() = default;
  virtual std::string ArchivePath() const = 0;

  std::unique_ptr<ArchiveStorage> Open(bool write = true) {
    ArchiveOpenOptions options;
    options.write = write;
    return OpenArchive(ArchivePath(), options);
  }

  // Writes the copies as a server log and imports it as station.
  ArchiveImportOutcome Import(const std::vector<Copy>& copies, const std::string& station,
                              const std::string& name = "") {
    const std::string path =
        folder_.File(name.empty() ? station + std::to_string(++logs_) + ".log" : name);
    WriteWholeFile(path, LogOf(copies));
    return ImportFiles({path}, station, true);
  }

  ArchiveImportOutcome ImportFiles(const std::vector<std::string>& paths,
                                   const std::string& station, bool serverLog) {
    auto storage = Open();
    ArchiveImportRequest request;
    request.inputs = paths;
    request.serverLog = serverLog;
    request.station = station;
    request.importedAt = "2026-12-13 12:00:00";
    return ImportInputs(*storage, request);
  }

  Outputs Read(const TimeRange& range = {}) {
    auto storage = Open(false);
    return ArchiveOutputs(*storage, range);
  }

  TempFolder folder_;
  std::string archiveName_ = "archive";
  int logs_ = 0;
};

// The back ends every rule of the archive is checked on; "postgresql" is skipped without a
// server (postgres_test_server.h).
inline std::vector<std::string> ArchiveBackends() {
  return {"sqlite", "postgresql"};
}

// Where an archive called name of a back end lives: a file in the folder, or a fresh database.
inline std::string ArchiveLocation(const std::string& backend, const std::string& name,
                                   const TempFolder& folder, PostgresTestServer& server) {
  if (backend == "postgresql") return server.Database(name);
  return folder.File(name + ".sqlite");
}

// An archive on each back end: the same table of cases runs on every one.
class ArchiveFixture : public ArchiveTestBase, public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "postgresql" && !PostgresTestServer::BaseUri())
      GTEST_SKIP() << kNoServerReason;
  }
  std::string ArchivePath() const override {
    return ArchiveLocation(GetParam(), archiveName_, folder_, server_);
  }

  mutable PostgresTestServer server_;
};

// An archive file of SQLite, for what only a file can show (permissions, damaged bytes).
class SqliteArchiveFixture : public ArchiveTestBase, public ::testing::Test {
 protected:
  std::string ArchivePath() const override { return folder_.File(archiveName_ + ".sqlite"); }
};

}  // namespace korvenix::testing
