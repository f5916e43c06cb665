// A stop signal during a write: the writer stops at its next buffer flush, removes its temporary
// file and says it was interrupted; the previous file stays as it was. Each case runs in a child
// process, whose stop note then goes with it.

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "io/atomic_file.h"
#include "io/stop_signals.h"
#include "io_test_support.h"
#include "support/temp_folder.h"

namespace korvenix {
namespace {

using testing::FolderEntries;
using testing::InChildProcess;
using testing::RandomText;
using testing::TempFolder;

const std::string kPrevious = "previous export\r\n";

struct StopCase {
  const char* name;
  int signal;
  const char* signalName;
  std::size_t before;  // bytes the builder writes before the signal arrives
  std::size_t after;   // and after it
};

const StopCase kStopCases[] = {
    {"Ctrl+C after some buffers went out", SIGINT, "SIGINT", 300'000, 300'000},
    {"kill with all of the text still in the buffer", SIGTERM, "SIGTERM", 1'000, 0},
    {"hang-up as the builder starts", SIGHUP, "SIGHUP", 0, 100'000},
};

std::string Describe(const WriteOutcome& outcome) {
  return std::string(outcome.ok ? "ok" : "failed") + (outcome.interrupted ? ", interrupted" : "") +
         ": " + outcome.error;
}

// What the folder and its out.csv hold afterwards.
std::string DescribeFolder(const TempFolder& folder) {
  std::string text;
  for (const std::string& name : FolderEntries(folder.path())) text += name + " ";
  return text + "holding " + testing::ReadWholeFile(folder.File("out.csv"));
}

TEST(InterruptedWriteTest, StopsAtTheNextFlushAndKeepsThePreviousFile) {
  const std::string text = RandomText(600'000);
  for (const StopCase& row : kStopCases) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string target = folder.File("out.csv");
    testing::WriteWholeFile(target, kPrevious);
    const std::string report = InChildProcess([&] {
      InstallStopSignalHandlers();
      const WriteOutcome outcome = WriteFileAtomically(target, [&](std::ostream& out) {
        out.write(text.data(), static_cast<std::streamsize>(row.before));
        std::raise(row.signal);
        out.write(text.data() + row.before, static_cast<std::streamsize>(row.after));
      });
      return Describe(outcome) + " | " + DescribeFolder(folder);
    });
    EXPECT_EQ(report, "failed, interrupted: " + target + ": interrupted by " + row.signalName +
                          " | out.csv holding " + kPrevious);
  }
}

TEST(InterruptedWriteTest, AfterAStopNothingIsStartedAnymore) {
  TempFolder folder;
  const std::string target = folder.File("out.csv");
  testing::WriteWholeFile(target, kPrevious);
  const std::string report = InChildProcess([&] {
    InstallStopSignalHandlers();
    std::raise(SIGTERM);
    bool built = false;
    const WriteOutcome outcome = WriteFileAtomically(target, [&built](std::ostream& out) {
      built = true;
      out << "new";
    });
    return Describe(outcome) + " | built: " + (built ? "yes" : "no") + " | " +
           DescribeFolder(folder);
  });
  EXPECT_EQ(report, "failed, interrupted: " + target +
                        ": interrupted by SIGTERM | built: no | out.csv holding " + kPrevious);
}

}  // namespace
}  // namespace korvenix
