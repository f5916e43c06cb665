// Merging one archive into another, of either back end into either: the destination ends as if
// every import of both had been made into it, merging again adds nothing, and a merge that
// fails leaves the destination as it was.

#include <gtest/gtest.h>

#include <sstream>

#include "archive/archive_import.h"
#include "archive/archive_tables.h"
#include "archive/merge_archives.h"
#include "archive_test_support.h"

namespace korvenix::testing {
namespace {

// One pair of back-end names: the archive merged from and the archive merged into.
struct MergeCase {
  std::string from;
  std::string into;
};

class ArchiveMerge : public ArchiveTestBase, public ::testing::TestWithParam<MergeCase> {
 protected:
  void SetUp() override {
    // A case that uses the server back end on either side is skipped when no test server is
    // configured.
    const bool server = GetParam().from == "postgresql" || GetParam().into == "postgresql";
    if (server && !PostgresTestServer::BaseUri()) GTEST_SKIP() << kNoServerReason;
  }
  // The archive named local is the merge's source and uses from's back end; every other name, such
  // as shared or direct, uses into's.
  std::string ArchivePath() const override {
    const std::string& backend = archiveName_ == "local" ? GetParam().from : GetParam().into;
    return ArchiveLocation(backend, archiveName_, folder_, server_);
  }

  // archiveName_ stays set afterwards, so later calls to ArchivePath and Open refer to this
  // archive.
  std::unique_ptr<ArchiveStorage> OpenNamed(const std::string& name, bool write) {
    archiveName_ = name;
    return Open(write);
  }

  // Opens local for reading and shared with intoOptions, then merges the first into the second.
  // Tests pass other options here to stop the merge.
  ArchiveMergeOutcome Merge(const ArchiveOpenOptions& intoOptions = WriteOptions()) {
    auto from = OpenNamed("local", false);
    archiveName_ = "shared";
    // OpenArchive is called directly so that the caller's options apply to the destination.
    auto into = OpenArchive(ArchivePath(), intoOptions);
    return MergeArchive(*from, *into);
  }

  static ArchiveOpenOptions WriteOptions() {
    ArchiveOpenOptions options;
    options.write = true;
    return options;
  }

  // The pass and station tables together give a text that two archives share only when they hold
  // the same records and copies.
  std::string Tables(const std::string& name) {
    auto storage = OpenNamed(name, false);
    std::ostringstream out;
    WritePassTable(out, *storage, {});
    WriteStationTable(out, *storage, {});
    return out.str();
  }

  // mutable because the const ArchivePath passes it to ArchiveLocation.
  mutable PostgresTestServer server_;
};

// Every pairing of back ends, each with itself and both ways round; with two back ends that makes
// four cases.
std::vector<MergeCase> MergeCases() {
  std::vector<MergeCase> cases;
  for (const std::string& from : ArchiveBackends()) {
    for (const std::string& into : ArchiveBackends()) cases.push_back({from, into});
  }
  return cases;
}

// Each case is named from_into_into, for example postgresql_into_postgresql.
INSTANTIATE_TEST_SUITE_P(Backends, ArchiveMerge, ::testing::ValuesIn(MergeCases()),
                         [](const auto& instance) {
                           return instance.param.from + "_into_" + instance.param.into;
                         });

TEST_P(ArchiveMerge, TheDestinationEndsAsIfEveryImportWereItsOwn) {
  const auto sent = PassCopies(24, 8, 21);
  const auto alpha = Heard(sent, 0, [](std::size_t i) { return i % 3 != 0; });
  const auto bravo = Heard(sent, 2, [](std::size_t i) { return i % 2 == 0; });
  const auto charlie = Heard(sent, -1, [](std::size_t i) { return i > 10; });
  archiveName_ = "local";
  Import(alpha, "alpha");
  Import(bravo, "bravo");
  archiveName_ = "shared";
  Import(charlie, "charlie");

  // Two sources are merged, alpha and bravo; charlie is already the destination's own, and the
  // copies counted are those of alpha and bravo alone.
  const ArchiveMergeOutcome merged = Merge();
  EXPECT_EQ(merged.sources, 2);
  EXPECT_EQ(merged.tally.copies, static_cast<std::int64_t>(alpha.size() + bravo.size()));
  archiveName_ = "shared";
  // The destination decodes as the timeline of all three stations' copies.
  EXPECT_EQ(Read(), DecodedLog(ExpectedTimeline({alpha, bravo, charlie})));
  const std::string tables = Tables("shared");
  EXPECT_NE(tables.find("alpha;"), std::string::npos) << tables;

  // The same imports made into one archive directly give the same tables.
  archiveName_ = "direct";
  Import(charlie, "charlie");
  Import(alpha, "alpha");
  Import(bravo, "bravo");
  EXPECT_EQ(Tables("direct"), tables);

  const ArchiveMergeOutcome again = Merge();
  // A second merge finds both of local's imports already there and adds no copies or sources.
  EXPECT_EQ(again.sources, 0);
  EXPECT_EQ(again.alreadyThere.size(), 2u);
  EXPECT_EQ(again.tally.copies, 0);
  EXPECT_EQ(Tables("shared"), tables);
  // The destination holds three sources: alpha, bravo and charlie.
  EXPECT_EQ(OpenNamed("shared", false)->Sources().size(), 3u);
}

// A live link (or standard input) has no hash: its import is known again by its station, path,
// time and frames.
TEST_P(ArchiveMerge, AnImportWithoutAHashIsMergedOnce) {
  const auto pass = PassCopies(6, 2, 22);
  archiveName_ = "local";
  auto storage = Open();
  storage->BeginWrite();
  ArchiveImport import(*storage);
  SourceInfo live;
  live.station = "alpha";
  live.kind = "live";
  live.path = "localhost:8001";
  live.importedAt = "2026-12-13 12:00:00";
  import.BeginSource(live);
  // Each copy is added with its time as text and its index in the pass.
  for (std::size_t i = 0; i < pass.size(); ++i) {
    const std::string time = TimeText(pass[i].t);
    import.Add(ReceivedCopy{pass[i].frame, time, static_cast<std::int64_t>(i)});
  }
  import.EndSource(std::nullopt);
  import.Finish();
  storage->Commit();
  // The source archive is closed before Merge opens it again for reading.
  storage.reset();
  // The import without a hash is merged on the first call and recognised on the second.
  EXPECT_EQ(Merge().sources, 1);
  EXPECT_EQ(Merge().sources, 0);
  archiveName_ = "shared";
  EXPECT_EQ(Read(), DecodedLog(pass));
}

// Stopped half-way (as by Ctrl+C), a merge leaves the destination as it was.
TEST_P(ArchiveMerge, AStoppedMergeLeavesTheDestinationAsItWas) {
  archiveName_ = "local";
  Import(PassCopies(300, 100, 23), "alpha");
  archiveName_ = "shared";
  const auto before = PassCopies(3, 1, 24, 86400);
  Import(before, "bravo");
  ArchiveOpenOptions options = WriteOptions();
  int calls = 0;
  // stopRequested says stop from its fourth call on, so the merge of 400 copies is cut off early
  // and must throw kInterrupted.
  options.stopRequested = [&calls] { return ++calls > 3; };
  try {
    Merge(options);
    ADD_FAILURE() << "the merge was not stopped";
  } catch (const ArchiveError& error) {
    EXPECT_EQ(error.Kind(), ArchiveErrorKind::kInterrupted) << error.what();
  }
  archiveName_ = "shared";
  // The destination reads exactly as before the stopped merge, with only bravo's copies.
  EXPECT_EQ(Read(), DecodedLog(before));
}

}  // namespace
}  // namespace korvenix::testing
