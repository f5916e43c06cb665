// A stop signal during a write: the writer stops at its next buffer flush, removes its temporary
// file and says it was interrupted; the previous file stays as it was. Each case runs in a child
// process, whose stop note then goes with it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "io/atomic_file.h"
#include "io/standard_output.h"
#include "io/stop_signals.h"
#include "io_test_support.h"
#include "support/temp_folder.h"

namespace korvenix {
namespace {

using testing::FolderEntries;
using testing::InChildProcess;
using testing::RandomText;
using testing::TempFolder;

// What out.csv holds before each case. Every case expects it unchanged afterwards.
const std::string kPreviousExport = "previous export\r\n";

// kLinkedFile is out.csv with a second hard link, also.csv. kStandardOutput writes through
// WriteToStandardOutput instead of a path.
enum class Destination { kFile, kLinkedFile, kDevice, kStandardOutput };

struct StopCase {
  const char* name;
  int signal;
  const char* signalName;
  Destination destination;
  std::size_t before;  // bytes the builder writes before the signal arrives
  std::size_t after;   // and after it
};

// before + after never exceeds 600'000, the size of the text the builders take their bytes from.
const StopCase kStopCases[] = {
    {"Ctrl+C after some buffers went out", SIGINT, "SIGINT", Destination::kFile, 300'000, 300'000},
    {"kill with all of the text still in the buffer", SIGTERM, "SIGTERM", Destination::kFile, 1'000,
     0},
    {"hang-up as the builder starts", SIGHUP, "SIGHUP", Destination::kFile, 0, 100'000},
    {"Ctrl+C writing a file with another name", SIGINT, "SIGINT", Destination::kLinkedFile, 300'000,
     300'000},
    {"Ctrl+C while writing to a device", SIGINT, "SIGINT", Destination::kDevice, 100'000, 100'000},
    {"kill while writing to standard output", SIGTERM, "SIGTERM", Destination::kStandardOutput,
     100'000, 100'000},
};

// Renders an outcome as, for example, "failed, interrupted: <path>: interrupted by SIGINT", the
// text the tests compare.
std::string Describe(const WriteOutcome& outcome) {
  return std::string(outcome.ok ? "ok" : "failed") + (outcome.interrupted ? ", interrupted" : "") +
         ": " + outcome.error;
}

// What the folder and its out.csv hold afterwards.
std::string DescribeFolder(const TempFolder& folder) {
  // The names are sorted, so with a hard link it reads "also.csv out.csv holding " followed by the
  // contents. A leftover temporary would appear among the names.
  std::string text;
  for (const std::string& name : FolderEntries(folder.path())) text += name + " ";
  return text + "holding " + testing::ReadWholeFile(folder.File("out.csv"));
}

// The output a row writes to, written with the matching call.
class Output {
 public:
  // out.csv for both file kinds, a null device node for kDevice, and otherwise the label "standard
  // output" that the expected error starts with.
  Output(Destination destination, const TempFolder& folder, const TempFolder& devices)
      : destination_(destination),
        path_(destination == Destination::kFile || destination == Destination::kLinkedFile
                  ? folder.File("out.csv")
              : destination == Destination::kDevice
                  ? testing::DeviceToWrite(devices.path(), "null", 3)
                  : "standard output") {}
  const std::string& path() const { return path_; }

  // For standard output, descriptor 1 is first pointed at /dev/null so the child's bytes are
  // discarded.
  WriteOutcome Write(const std::function<void(std::ostream&)>& build) const {
    if (destination_ != Destination::kStandardOutput) return WriteFileAtomically(path_, build);
    ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
    return WriteToStandardOutput(build);
  }

 private:
  Destination destination_;
  std::string path_;
};

TEST(InterruptedWriteTest, StopsAtTheNextFlushAndKeepsThePreviousFile) {
  const std::string text = RandomText(600'000);
  for (const StopCase& row : kStopCases) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const TempFolder devices;
    testing::WriteWholeFile(folder.File("out.csv"), kPreviousExport);
    const bool linked = row.destination == Destination::kLinkedFile;
    // A second name for the same file, which must also see the old text and gain no leftover.
    if (linked) std::filesystem::create_hard_link(folder.File("out.csv"), folder.File("also.csv"));
    const Output output(row.destination, folder, devices);
    const std::string report = InChildProcess([&] {
      InstallStopSignalHandlers();
      const WriteOutcome outcome = output.Write([&](std::ostream& out) {
        out.write(text.data(), static_cast<std::streamsize>(row.before));
        // raise runs the handler before it returns, so the stop is noted before the remaining
        // bytes are written.
        std::raise(row.signal);
        out.write(text.data() + row.before, static_cast<std::streamsize>(row.after));
      });
      return Describe(outcome) + " | " + DescribeFolder(folder);
    });
    // For the first row: "failed, interrupted: <folder>/out.csv: interrupted by SIGINT | out.csv
    // holding previous export" followed by CR LF.
    EXPECT_EQ(report, "failed, interrupted: " + output.path() + ": interrupted by " +
                          row.signalName + " | " + (linked ? "also.csv " : "") +
                          "out.csv holding " + kPreviousExport);
  }
}

// Once a stop is noted, both writers must refuse without calling the builder, so "built: no"
// appears and both calls report the same signal.
TEST(InterruptedWriteTest, AfterAStopNothingIsStartedAnymore) {
  TempFolder folder;
  const std::string target = folder.File("out.csv");
  testing::WriteWholeFile(target, kPreviousExport);
  const std::string report = InChildProcess([&] {
    InstallStopSignalHandlers();
    std::raise(SIGTERM);
    bool built = false;
    const auto build = [&built](std::ostream& out) {
      built = true;
      out << "new";
    };
    const std::string file = Describe(WriteFileAtomically(target, build));
    const std::string output = Describe(WriteToStandardOutput(build));
    return file + " | " + output + " | built: " + (built ? "yes" : "no") + " | " +
           DescribeFolder(folder);
  });
  EXPECT_EQ(report, "failed, interrupted: " + target +
                        ": interrupted by SIGTERM | failed, interrupted: standard output: "
                        "interrupted by SIGTERM | built: no | out.csv holding " +
                        kPreviousExport);
}

}  // namespace
}  // namespace korvenix
