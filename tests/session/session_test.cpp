/*
 * Exercises Session against files in a temporary folder. It covers loading KISS captures and
 * server logs into the record store and dump, and remembering the inputs of the current load. It
 * also covers opening files through OpenCaptures and OpenServerLog with OpenSteps callbacks,
 * choosing export paths that never overwrite an input, and writing every export. ResetCounts marks
 * the start of a new load: captures loaded after it add up, while a server log replaces the dump.
 */
#include "session/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "export/dump_text.h"
#include "support/temp_folder.h"
#include "tools/sample_generator.h"

namespace korvenix {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

// Builds a sample capture and holds its bytes in a string, so WriteWholeFile can put it on disk.
std::string CaptureText(const SampleOptions& options) {
  const auto bytes = MakeKissCapture(options);
  return std::string(bytes.begin(), bytes.end());
}

// Every test in this file uses a store capacity of 50 records.
SessionOptions SmallStore() {
  SessionOptions options;
  options.recordCapacity = 50;
  return options;
}

class SessionTest : public ::testing::Test {
 protected:
  TempFolder folder;
  Session session{SmallStore()};
};

// One reset, then the same capture loaded twice: the counts add up to 6 power records and 8 dump
// lines, so each load of a.kss gives 4 lines.
TEST_F(SessionTest, CapturesAddToTheDumpAndALogReplacesIt) {
  WriteWholeFile(folder.File("a.kss"), CaptureText({3, 1, 1}));
  WriteWholeFile(folder.File("b.log"), MakeServerLog({2, 0, 2}));
  session.ResetCounts();
  session.LoadKissFile(folder.File("a.kss"));
  session.LoadKissFile(folder.File("a.kss"));
  EXPECT_EQ(session.Dump().LineCount(), 8u);
  EXPECT_EQ(session.Store().Count(RecordSet::kPower), 6);

  // The reset before the log makes its 2 frames the whole dump; no lines are kept from a.kss.
  session.ResetCounts();
  const LoadResult log = session.LoadServerLog(folder.File("b.log"));
  EXPECT_EQ(log.framesDecoded, 2);
  EXPECT_EQ(session.Dump().LineCount(), 2u);
  EXPECT_TRUE(session.Dump().Line(0).starts_with("C0 88 6E"));

  // A log that cannot be read still replaces the dump.
  session.ResetCounts();
  EXPECT_FALSE(session.LoadServerLog(folder.File("missing.log")).readable);
  EXPECT_TRUE(session.Dump().Empty());
}

// Both are empty before any load. After the capture they come from its last packets, and a later
// empty load after a reset keeps them.
TEST_F(SessionTest, LabelAndRtcOfTheLastPacketsCarryAcrossLoads) {
  EXPECT_EQ(session.FlightUnitLabel(), "");
  EXPECT_EQ(session.LastTelemetryRtcText(), "");
  session.LoadKissBytes(MakeKissCapture({4, 1, 1}));  // P3 P3 P3 T3 P4: ends with FU4
  EXPECT_EQ(session.FlightUnitLabel(), "FU4");
  EXPECT_EQ(session.LastTelemetryRtcText(), "RTC: 16/03/17 09:05:28");
  session.ResetCounts();
  session.LoadKissBytes({});
  EXPECT_EQ(session.FlightUnitLabel(), "FU4");
  EXPECT_EQ(session.LastTelemetryRtcText(), "RTC: 16/03/17 09:05:28");
}

TEST_F(SessionTest, KnowsTheInputsOfTheCurrentLoad) {
  WriteWholeFile(folder.File("a.kss"), CaptureText({1, 0, 1}));
  std::filesystem::create_directory(folder.File("sub"));
  session.ResetCounts();
  session.LoadKissFile(folder.File("a.kss"));
  EXPECT_EQ(session.LoadedInputs(), std::vector<std::string>{folder.File("a.kss")});
  // Paths are compared after normalising, so a route through sub/.. still names a.kss.
  EXPECT_TRUE(session.IsLoadedInput(folder.File("sub/../a.kss")));
  EXPECT_FALSE(session.IsLoadedInput(folder.File("a.csv")));
  session.ResetCounts();  // a new load forgets the old inputs
  EXPECT_FALSE(session.IsLoadedInput(folder.File("a.kss")));
}

// Counts newline characters, which equals the line count for text that ends in a newline.
std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The open commands of both front ends: captures in byte order of their paths, each the input
// path while it is read; a server log's caller may end the command before it reads anything.
TEST_F(SessionTest, OpenCapturesReadsInByteOrderWithEachFileAsInputPath) {
  // In byte order uppercase sorts before lowercase, so B.kss is read first and missing.kss last.
  WriteWholeFile(folder.File("a.kss"), CaptureText({2, 0, 1}));
  WriteWholeFile(folder.File("B.kss"), CaptureText({3, 0, 1}));
  session.LoadKissBytes(MakeKissCapture({5, 0, 1}));  // counted over by the command's reset
  std::vector<std::string> inputPaths;
  OpenSteps steps;
  // Records the input path just after each file is read, showing it is set to that file while it
  // loads.
  steps.after = [&](const FileLoad&) { inputPaths.push_back(session.InputPath()); };
  const auto loads = session.OpenCaptures(
      {folder.File("a.kss"), folder.File("missing.kss"), folder.File("B.kss")}, steps);
  const std::vector<std::string> order{folder.File("B.kss"), folder.File("a.kss"),
                                       folder.File("missing.kss")};
  EXPECT_EQ(inputPaths, order);
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[0].path, order[0]);
  EXPECT_FALSE(loads[2].result.readable);
  // Only the readable captures count: 3 from B.kss plus 2 from a.kss make 5. The earlier 5 were
  // dropped by the command's reset.
  EXPECT_EQ(session.Store().Count(RecordSet::kPower), 5);
}

TEST_F(SessionTest, AServerLogEndedBeforeItIsReadOnlyBecomesTheInputPath) {
  WriteWholeFile(folder.File("a.kss"), CaptureText({4, 0, 1}));
  WriteWholeFile(folder.File("b.log"), MakeServerLog({2, 0, 2}));
  session.OpenCaptures({folder.File("a.kss")});
  // The first step returns false for the path it is given, so the command ends before any log is
  // read.
  const auto refuse = OpenSteps{[](const std::string&) { return false; }, {}};
  const FileLoad cancelled = session.OpenServerLog("", refuse);
  EXPECT_FALSE(cancelled.result.readable);
  EXPECT_EQ(session.InputPath(), "");
  EXPECT_EQ(session.Store().Count(RecordSet::kPower), 4);
  // With no input path there is nothing to name a CSV after, so its path is refused.
  EXPECT_EQ(session.ExportPathFor("csv").refusal, ExportTarget::Refusal::kNoInputFile);

  // The log's 2 power records replace the 4 from a.kss, and the log becomes the input path.
  const FileLoad log = session.OpenServerLog(folder.File("b.log"));
  EXPECT_EQ(log.result.framesDecoded, 2);
  EXPECT_EQ(session.Store().Count(RecordSet::kPower), 2);
  EXPECT_EQ(session.InputPath(), folder.File("b.log"));
}

TEST_F(SessionTest, ExportsAndSavesNeverReplaceAFileOfTheLoad) {
  WriteWholeFile(folder.File("pass.csv"), CaptureText({1, 0, 1}));
  WriteWholeFile(folder.File("other.kss"), CaptureText({1, 0, 1}));
  session.OpenCaptures({folder.File("pass.csv"), folder.File("other.kss")});
  // pass.csv, read last, names the exports: its own CSV export would replace it.
  const ExportTarget csv = session.ExportPathFor("csv");
  EXPECT_EQ(csv.refusal, ExportTarget::Refusal::kInputFile);
  EXPECT_EQ(csv.path, folder.File("pass.csv"));
  // The .tlm export shares the stem of pass.csv but replaces no input, so it is allowed.
  EXPECT_TRUE(session.ExportPathFor("tlm").Allowed());
  EXPECT_EQ(session.ExportTargetAt(folder.File("other.kss")).refusal,
            ExportTarget::Refusal::kInputFile);
  EXPECT_TRUE(session.ExportTargetAt(folder.File("other.csv")).Allowed());
  // A chart's file name joins the input stem, the chart name and the extension: pass, SA2_V and
  // png.
  EXPECT_EQ(session.ChartSavePath("SA2_V", "png"), folder.File("pass-SA2_V.png"));
}

// The line counts pin the shape of each export for this fixed sample, so any change to an export's
// layout shows here.
TEST_F(SessionTest, ExportsWriteWhatTheStoreHolds) {
  session.LoadKissBytes(MakeKissCapture({5, 2, 3}));
  ASSERT_TRUE(session.WriteCsv(folder.File("out.csv")).ok);
  ASSERT_TRUE(session.WriteRecordList(folder.File("list.txt")).ok);
  ASSERT_TRUE(session.WriteDump(folder.File("dump.txt")).ok);
  ASSERT_TRUE(session.WriteReport(folder.File("out.tlm"), session.GridTextsOf(2)).ok);
  EXPECT_EQ(LineCount(ReadWholeFile(folder.File("out.csv"))), 6u);
  EXPECT_EQ(LineCount(ReadWholeFile(folder.File("list.txt"))), 8u);
  EXPECT_EQ(LineCount(ReadWholeFile(folder.File("dump.txt"))), 7u);
  EXPECT_EQ(LineCount(ReadWholeFile(folder.File("out.tlm"))), 79u);
}

// With keepDump false, the session sends each dump line to the attached DumpWriter as it decodes
// and keeps none itself. The streamed text must equal writing the kept dump afterwards.
TEST_F(SessionTest, AStreamedDumpHoldsWhatAKeptOneWouldShow) {
  const auto capture = MakeKissCapture({6, 2, 4, true});
  session.LoadKissBytes(capture);
  std::ostringstream kept;
  WriteDump(kept, session.Dump());

  SessionOptions options = SmallStore();
  options.keepDump = false;
  Session streaming(options);
  std::ostringstream streamed;
  DumpWriter writer(streamed);
  streaming.StreamDumpTo(&writer);
  streaming.LoadKissBytes(capture);
  // Passing nullptr detaches the writer before it and its stream go out of scope.
  streaming.StreamDumpTo(nullptr);
  EXPECT_EQ(streamed.str(), kept.str());
  EXPECT_TRUE(streaming.Dump().Empty());
}

}  // namespace
}  // namespace korvenix
