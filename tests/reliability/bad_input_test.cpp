// Bad inputs through the readers, conf.ini and korvenix-decode. Every row ends with a clear
// message naming the path and the reason where the file cannot be read, or with the readers'
// silent outcome where it can; never with a crash. Output files are always whole: the program
// replaces them with a complete new file, and never leaves a temporary file behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capture/kiss_reader.h"
#include "capture/server_log_reader.h"
#include "config/conf_ini.h"
#include "reliability_support.h"
#include "session/session.h"
#include "tools/sample_generator.h"

namespace korvenix {
namespace {

using testing::PermissionBitsBind;
using testing::RandomBytes;
using testing::ReadWholeFile;
using testing::RunDecoder;
using testing::ScratchFolder;
using testing::WriteWholeFile;

constexpr std::uint8_t kFend = 0xC0;
constexpr std::uint8_t kFesc = 0xDB;

// A short pass: 3 power and 1 telemetry packets, every data frame after a time-stamp frame.
SampleOptions ShortPass() {
  return SampleOptions{3, 1, 7, false};
}

std::string Capture() {
  const std::vector<std::uint8_t> bytes = MakeKissCapture(ShortPass());
  return std::string(bytes.begin(), bytes.end());
}

std::string ServerLog() {
  return MakeServerLog(ShortPass());
}

// The capture with a FESC before every closing FEND: each frame then ends in an escape
// introducer with nothing after it, which stays a byte of the frame.
std::string EscapeAtEveryFrameEnd(const std::string& capture) {
  std::string out;
  bool inFrame = false;
  for (const char c : capture) {
    if (static_cast<std::uint8_t>(c) == kFend && inFrame) out += static_cast<char>(kFesc);
    if (static_cast<std::uint8_t>(c) == kFend) inFrame = !inFrame;
    out += c;
  }
  return out;
}

std::string LongTimeStampFrame(std::size_t textBytes) {
  std::string frame(1, static_cast<char>(kFend));
  frame += '\x09';
  for (std::size_t i = 0; i < textBytes; ++i) frame += static_cast<char>('0' + i % 10);
  return frame + static_cast<char>(kFend);
}

enum class Format { kKiss, kServerLog };

struct BadInput {
  const char* name;
  Format format;
  // Makes the input in the folder and returns its path.
  std::function<std::string(const ScratchFolder&)> make;
  const char* reason;  // why the file cannot be read; nullptr when it can
  int power;           // records decoded; -1 when any number will do
  int telemetry;
  bool needsPermissionBits = false;
};

std::string Write(const ScratchFolder& folder, const std::string& name,
                  const std::string& contents) {
  WriteWholeFile(folder.File(name), contents);
  return folder.File(name);
}

std::vector<BadInput> BadInputs() {
  return {
      {"empty capture", Format::kKiss,
       [](const ScratchFolder& f) { return Write(f, "empty.kss", ""); }, nullptr, 0, 0},
      {"empty server log", Format::kServerLog,
       [](const ScratchFolder& f) { return Write(f, "empty.log", ""); }, nullptr, 0, 0},
      {"capture path is a folder", Format::kKiss,
       [](const ScratchFolder& f) {
         std::filesystem::create_directory(f.File("folder.kss"));
         return f.File("folder.kss");
       },
       "Is a directory", 0, 0},
      {"server log path is a folder", Format::kServerLog,
       [](const ScratchFolder& f) {
         std::filesystem::create_directory(f.File("folder.log"));
         return f.File("folder.log");
       },
       "Is a directory", 0, 0},
      {"missing capture", Format::kKiss, [](const ScratchFolder& f) { return f.File("gone.kss"); },
       "No such file or directory", 0, 0},
      {"missing server log", Format::kServerLog,
       [](const ScratchFolder& f) { return f.File("gone.log"); }, "No such file or directory", 0,
       0},
      {"capture without read permission", Format::kKiss,
       [](const ScratchFolder& f) {
         const std::string path = Write(f, "locked.kss", Capture());
         std::filesystem::permissions(path, std::filesystem::perms::none);
         return path;
       },
       "Permission denied", 0, 0, true},
      // Opens fine but every read fails, whoever reads it: the kernel refuses to read the
      // process's own memory at address 0.
      {"capture whose reading fails", Format::kKiss,
       [](const ScratchFolder&) { return std::string("/proc/self/mem"); }, "Input/output error", 0,
       0},
      {"random bytes as capture", Format::kKiss,
       [](const ScratchFolder& f) { return Write(f, "random.kss", RandomBytes(65536, 1)); },
       nullptr, -1, -1},
      {"random bytes as server log", Format::kServerLog,
       [](const ScratchFolder& f) { return Write(f, "random.log", RandomBytes(65536, 2)); },
       nullptr, -1, -1},
      // 8 MB of hex digits in one line; the lines after it still count.
      {"huge server-log line", Format::kServerLog,
       [](const ScratchFolder& f) {
         return Write(f, "huge.log",
                      "2016-03-17 09:00:00 " + std::string(8 << 20, 'A') + "\r\n" + ServerLog());
       },
       nullptr, 3, 1},
      // A NUL in a line's time text is one more character of the text.
      {"NUL byte in a server log", Format::kServerLog,
       [](const ScratchFolder& f) {
         std::string log = ServerLog();
         log[4] = '\0';
         return Write(f, "nul.log", log);
       },
       nullptr, 3, 1},
      {"10000-byte time-stamp frame", Format::kKiss,
       [](const ScratchFolder& f) {
         return Write(f, "stamp.kss", LongTimeStampFrame(10000) + Capture());
       },
       nullptr, 3, 1},
      {"capture of only FENDs", Format::kKiss,
       [](const ScratchFolder& f) { return Write(f, "fends.kss", std::string(5000, '\xC0')); },
       nullptr, 0, 0},
      {"escape at the end of every frame", Format::kKiss,
       [](const ScratchFolder& f) {
         return Write(f, "escapes.kss", EscapeAtEveryFrameEnd(Capture()));
       },
       nullptr, 3, 1},
      // Without a line feed there is no line: nothing is read.
      {"server log with only CR line ends", Format::kServerLog,
       [](const ScratchFolder& f) {
         std::string log = ServerLog();
         std::erase(log, '\n');
         return Write(f, "cr.log", log);
       },
       nullptr, 0, 0},
  };
}

LoadResult Load(Session& session, Format format, const std::string& path) {
  return format == Format::kKiss ? session.LoadKissFile(path) : session.LoadServerLog(path);
}

void CheckReader(const BadInput& row, Session& session) {
  SCOPED_TRACE(row.name);
  ScratchFolder folder;
  const std::string path = row.make(folder);
  session.ResetCounts();
  // A line in the dump from an earlier load.
  session.LoadKissBytes(MakeKissCapture(SampleOptions{1, 0, 1}));
  session.ResetCounts();
  const std::size_t dumpLinesBefore = session.Dump().LineCount();

  const LoadResult result = Load(session, row.format, path);
  if (row.reason != nullptr) {
    EXPECT_FALSE(result.readable);
    EXPECT_EQ(result.error, row.reason);
    EXPECT_EQ(result.framesRead, 0);
  } else {
    EXPECT_TRUE(result.readable) << result.error;
  }
  const RecordStore& store = session.Store();
  if (row.power >= 0) {
    EXPECT_EQ(store.Count(RecordSet::kPower), row.power);
  }
  if (row.telemetry >= 0) {
    EXPECT_EQ(store.Count(RecordSet::kTelemetry), row.telemetry);
  }
  EXPECT_EQ(result.framesDecoded,
            store.Count(RecordSet::kPower) + store.Count(RecordSet::kTelemetry));
  // A log load replaces the dump, also when the log cannot be read; a capture adds to it.
  const std::size_t kept = row.format == Format::kServerLog ? 0 : dumpLinesBefore;
  EXPECT_EQ(session.Dump().LineCount(), kept + static_cast<std::size_t>(result.framesDecoded));
}

// Lines of a text with CR LF line ends; 0 when the text does not end with one.
std::size_t CrLfLines(const std::string& text) {
  if (!text.ends_with("\r\n")) return 0;
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  return lines;
}

void CheckDecoder(const BadInput& row) {
  SCOPED_TRACE(row.name);
  ScratchFolder folder;
  const std::string input = row.make(folder);
  const std::string csv = folder.File("out.csv");
  const std::string records = folder.File("records.txt");
  WriteWholeFile(csv, "previous export\r\n");
  const auto before = folder.Entries();

  std::vector<std::string> arguments{"--csv", csv, "--records", records, input};
  if (row.format == Format::kServerLog) arguments.insert(arguments.begin(), "--serverlog");
  const testing::ProgramRun run = RunDecoder(arguments, folder.path());

  EXPECT_EQ(run.exitCode, row.reason != nullptr ? 1 : 0) << run.err;
  if (row.reason != nullptr) {
    EXPECT_NE(run.err.find("korvenix-decode: cannot read " + input + ": " + row.reason),
              std::string::npos)
        << run.err;
  }
  if (row.power >= 0 && row.telemetry >= 0) {
    EXPECT_NE(run.err.find("records: " + std::to_string(row.power) + " power, " +
                           std::to_string(row.telemetry) + " telemetry"),
              std::string::npos)
        << run.err;
  }
  // Both outputs whole: the CSV's header and one row per record number; the list's header
  // and one line per record.
  const std::string table = ReadWholeFile(csv);
  const std::string list = ReadWholeFile(records);
  const std::size_t listed = CrLfLines(list);
  ASSERT_GE(listed, 1U) << list.substr(0, 200);
  EXPECT_GE(CrLfLines(table), 1U);
  EXPECT_LE(CrLfLines(table), listed);
  if (row.power >= 0 && row.telemetry >= 0) {
    EXPECT_EQ(CrLfLines(table), 1U + static_cast<std::size_t>(std::max(row.power, row.telemetry)));
    EXPECT_EQ(listed, 1U + static_cast<std::size_t>(row.power + row.telemetry));
  }
  // Nothing else in the folder: no temporary file left behind.
  auto expected = before;
  expected.insert("records.txt");
  EXPECT_EQ(folder.Entries(), expected);
}

TEST(BadInputTest, ReadersAndDecoderNameTheReasonOrReadWhatTheFileHolds) {
  Session session;
  for (const BadInput& row : BadInputs()) {
    if (row.needsPermissionBits) continue;  // below
    CheckReader(row, session);
    CheckDecoder(row);
  }
}

TEST(BadInputTest, FilesWithoutReadPermission) {
  if (!PermissionBitsBind()) {
    GTEST_SKIP() << "running as root, whom permission bits do not stop; the row \"capture whose "
                    "reading fails\" covers a file that cannot be read";
  }
  Session session;
  for (const BadInput& row : BadInputs()) {
    if (!row.needsPermissionBits) continue;
    CheckReader(row, session);
    CheckDecoder(row);
  }
}

struct BadConf {
  const char* name;
  std::function<std::string(const ScratchFolder&)> make;  // returns the conf.ini path
  std::string imagePath;                                  // what the settings hold afterwards
  bool screenshotButtonShown;
};

// Random bytes without any "=" or line end: no setting line can form in them.
std::string BinaryWithoutSettings(std::size_t count, std::uint32_t seed) {
  std::string bytes = RandomBytes(count, seed);
  std::replace(bytes.begin(), bytes.end(), '=', 'x');
  std::replace(bytes.begin(), bytes.end(), '\n', 'y');
  return bytes;
}

constexpr const char* kDefaultFolder = "/opt/korvenix/";

void CheckConfRows(const std::vector<BadConf>& rows) {
  for (const BadConf& row : rows) {
    SCOPED_TRACE(row.name);
    ScratchFolder folder;
    ConfSettings settings{kDefaultFolder, true};
    EXPECT_NO_THROW(ReadConfIni(row.make(folder), settings));
    EXPECT_EQ(settings.imagePath, row.imagePath);
    EXPECT_EQ(settings.screenshotButtonShown, row.screenshotButtonShown);
  }
}

TEST(BadInputTest, ConfIniWithBinaryOrNoContentKeepsTheDefaults) {
  const std::vector<BadConf> rows = {
      {"binary content without a setting line",
       [](const ScratchFolder& f) { return Write(f, "conf.ini", BinaryWithoutSettings(4096, 3)); },
       kDefaultFolder, true},
      {"binary content around setting lines",
       [](const ScratchFolder& f) {
         return Write(f, "conf.ini",
                      BinaryWithoutSettings(2000, 4) + "\nscreenshot = no\r\n" +
                          BinaryWithoutSettings(2000, 5) + "\nIMAGE_PATH = /srv/shots/\n" +
                          BinaryWithoutSettings(2000, 6));
       },
       "/srv/shots/", false},
      {"a NUL byte in a value refuses it",
       [](const ScratchFolder& f) {
         return Write(f, "conf.ini", std::string("IMAGE_PATH = a\0b\r\n", 18));
       },
       kDefaultFolder, true},
      {"conf.ini is a device", [](const ScratchFolder&) { return std::string("/dev/zero"); },
       kDefaultFolder, true},
      {"only line ends",
       [](const ScratchFolder& f) { return Write(f, "conf.ini", "\r\n\n\r\n\r"); }, kDefaultFolder,
       true},
      {"missing conf.ini", [](const ScratchFolder& f) { return f.File("conf.ini"); },
       kDefaultFolder, true},
      {"conf.ini is a folder",
       [](const ScratchFolder& f) {
         std::filesystem::create_directory(f.File("conf.ini"));
         return f.File("conf.ini");
       },
       kDefaultFolder, true},
      {"conf.ini whose reading fails",
       [](const ScratchFolder&) { return std::string("/proc/self/mem"); }, kDefaultFolder, true},
  };
  CheckConfRows(rows);
}

}  // namespace
}  // namespace korvenix
