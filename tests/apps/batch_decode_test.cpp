/*
 * Tests the batch decoder end to end. Each test writes KISS capture files into a temporary folder,
 * runs RunBatchDecode with chosen outputs, and checks three things: the exit code, the summary
 * written to the error stream, and the written files. Inputs are read in byte order into one
 * store. A failing input or output is named without stopping the other inputs and outputs.
 */
#include "batch_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "decoding/record_store.h"
#include "kiss_fixture.h"
#include "support/temp_folder.h"

namespace korvenix {
namespace {

using testing::AppendPacket;
using testing::AppendTimeStamp;
using testing::kFu3;
using testing::kFu4;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

// Passed to AppendPacket wherever a power packet or a telemetry packet is wanted.
constexpr std::uint8_t kPower = 6;
constexpr std::uint8_t kTelemetry = 14;

struct DecodeRun {
  int exitCode;
  std::string err;
};

// Captures everything the decoder writes to its error stream, so the summary and fault lines can
// be compared as text.
DecodeRun Decode(const DecodeOptions& options, char separator = '.') {
  std::ostringstream err;
  const int code = RunBatchDecode(options, separator, err);
  return {code, err.str()};
}

TEST(BatchDecodeTest, ReadsCapturesInByteOrderIntoOneStore) {
  TempFolder folder;
  // Upper case sorts before lower case; the third file starts without a time stamp and so
  // carries the time of the file read before it.
  std::string upper, lower, later;
  AppendTimeStamp(upper, "2024-01-01 00:00:01");
  AppendPacket(upper, kFu3, kPower, 1);
  AppendTimeStamp(lower, "2024-01-01 00:00:02");
  AppendPacket(lower, kFu4, kTelemetry, 2);
  AppendPacket(later, kFu3, kPower, 3);
  WriteWholeFile(folder.File("B.kss"), upper);
  WriteWholeFile(folder.File("a.kss"), lower);
  WriteWholeFile(folder.File("b.kss"), later);

  DecodeOptions options;
  // The inputs are listed out of order. Byte order reads "B.kss", then "a.kss", then "b.kss",
  // because upper case sorts first.
  options.inputs = {folder.File("b.kss"), folder.File("a.kss"), folder.File("B.kss")};
  options.recordsPath = folder.File("records.txt");
  options.csvPath = folder.File("out.csv");
  const DecodeRun run = Decode(options);
  EXPECT_EQ(run.exitCode, kExitSuccess) << run.err;
  // Both FU3 packets land in the power set, and the single FU4 packet lands in telemetry.
  EXPECT_EQ(run.err, "korvenix-decode: records: 2 power, 1 telemetry\n");
  EXPECT_EQ(ReadWholeFile(options.recordsPath),
            "set;record;time;rtc\r\n"
            "power;1;2024-01-01 00:00:01;\r\n"
            "power;2;2024-01-01 00:00:02;RTC: 02/02/02 02:02:02\r\n"
            "telemetry;1;2024-01-01 00:00:02;RTC: 02/02/02 02:02:02\r\n");
  // Two rows: power records 1 and 2, telemetry record 1 only in the first.
  const std::string csv = ReadWholeFile(options.csvPath);
  // Skips the header line and the first data row.
  const auto secondRow = csv.find("\r\n", csv.find("\r\n") + 2) + 2;
  EXPECT_EQ(csv.substr(secondRow, 10), "771.00;3.0");  // CMD_CNT 0x0303, INV_CMD_CNT 3
  // HIST_BATT_I_6 = 1.9631 * 771 - 64333, then the 76 empty telemetry fields.
  EXPECT_TRUE(csv.ends_with(";-62819.45;" + std::string(76, ';') + "\r\n"));
}

TEST(BatchDecodeTest, UnreadableInputIsNamedAndTheRestStillDecodedAndWritten) {
  TempFolder folder;
  std::string capture;
  AppendPacket(capture, kFu3, kPower, 1);
  WriteWholeFile(folder.File("good.kss"), capture);
  DecodeOptions options;
  options.inputs = {folder.File("missing.kss"), folder.File("good.kss")};
  options.dumpPath = folder.File("dump.txt");
  const DecodeRun run = Decode(options);
  // One unreadable input makes the exit code a file error, yet the readable input is still
  // decoded.
  EXPECT_EQ(run.exitCode, kExitFileError);
  EXPECT_NE(run.err.find("cannot read " + folder.File("missing.kss") + ": "), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("records: 1 power, 0 telemetry"), std::string::npos) << run.err;
  // The dump opens with the bytes of the one packet that was read.
  EXPECT_TRUE(ReadWholeFile(options.dumpPath).starts_with("00 88 6E 92 B4 8A 40 60 "));
}

TEST(BatchDecodeTest, UnwritableOutputIsNamedAndTheOtherOutputsStillWritten) {
  TempFolder folder;
  std::string capture;
  AppendPacket(capture, kFu3, kPower, 1);
  WriteWholeFile(folder.File("in.kss"), capture);
  std::filesystem::create_directory(folder.path() / "a-folder");
  DecodeOptions options;
  options.inputs = {folder.File("in.kss")};
  options.csvPath = folder.File("no-such-folder/out.csv");
  // A folder cannot be written as a file, so this output fails while the dump is still written.
  options.tlmPath = folder.File("a-folder");
  options.dumpPath = folder.File("dump.txt");
  const DecodeRun run = Decode(options);
  EXPECT_EQ(run.exitCode, kExitFileError);
  EXPECT_NE(run.err.find("cannot write " + options.csvPath + ": No such file or directory"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("cannot write " + options.tlmPath + ": "), std::string::npos) << run.err;
  // The failed write must leave the folder in place.
  EXPECT_TRUE(std::filesystem::is_directory(options.tlmPath));
  EXPECT_FALSE(ReadWholeFile(options.dumpPath).empty());
}

TEST(BatchDecodeTest, ADumpThatCannotBeWrittenKeepsTheInputsRead) {
  TempFolder folder;
  std::string capture;
  AppendPacket(capture, kFu3, kPower, 1);
  AppendPacket(capture, kFu4, kTelemetry, 2);
  WriteWholeFile(folder.File("in.kss"), capture);
  DecodeOptions options;
  options.inputs = {folder.File("in.kss")};
  options.dumpPath = folder.File("no-such-folder/dump.txt");
  options.recordsPath = folder.File("records.txt");
  const DecodeRun run = Decode(options);
  EXPECT_EQ(run.exitCode, kExitFileError);
  EXPECT_NE(run.err.find("cannot write " + options.dumpPath + ": No such file or directory"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("records: 1 power, 1 telemetry"), std::string::npos) << run.err;
  const std::string list = ReadWholeFile(options.recordsPath);
  // One header line plus two records.
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 3);
}

TEST(BatchDecodeTest, ReportShowsTheChosenRecordWithTheLastPacketsFlightUnit) {
  TempFolder folder;
  std::string capture;
  AppendPacket(capture, kFu3, kPower, 1);
  AppendPacket(capture, kFu3, kPower, 2);
  AppendPacket(capture, kFu4, kTelemetry, 7);
  WriteWholeFile(folder.File("in.kss"), capture);
  DecodeOptions options;
  options.inputs = {folder.File("in.kss")};
  options.tlmPath = folder.File("r.tlm");
  options.recordNumber = 2;
  // The comma separator is what makes the voltage below show as "0,00".
  ASSERT_EQ(Decode(options, ',').exitCode, kExitSuccess);
  const std::string report = ReadWholeFile(options.tlmPath);
  // The header names FU4 because the last packet came from that unit, even though the chosen
  // record is a power record from FU3.
  EXPECT_TRUE(report.starts_with("KORVENIX FU4 Telemetry Decoder   (QX7ZZ)\r\n")) << report;
  // Power record 2 (CMD_CNT 0x0202 = 514); telemetry record 2 was never filled.
  EXPECT_NE(report.find("\r\nCMD_CNT" + std::string(35, ' ') + "514 "), std::string::npos);
  EXPECT_NE(report.find(" |  PIC_RES_FLAGS" + std::string(29, ' ') + "0 "), std::string::npos);
  EXPECT_NE(report.find("SYS_5V_VMON" + std::string(31, ' ') + "0,00 "), std::string::npos);
}

TEST(BatchDecodeTest, SummaryCountsPacketsSkippedBeyondCapacity) {
  TempFolder folder;
  std::string capture;
  // Two power packets more than one set holds, so exactly 2 are counted as skipped.
  for (int i = 0; i < kRecordCapacity + 2; ++i) AppendPacket(capture, kFu3, kPower, 1);
  AppendPacket(capture, kFu3, kTelemetry, 1);
  WriteWholeFile(folder.File("big.kss"), capture);
  DecodeOptions options;
  options.inputs = {folder.File("big.kss")};
  const DecodeRun run = Decode(options);
  EXPECT_EQ(run.exitCode, kExitSuccess);
  EXPECT_EQ(run.err,
            "korvenix-decode: records: 10000 power, 1 telemetry; "
            "skipped beyond 10000 records per set: 2 power, 0 telemetry packets\n");
}

}  // namespace
}  // namespace korvenix
