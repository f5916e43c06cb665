#include "io/standard_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "io_test_support.h"
#include "support/temp_folder.h"

namespace korvenix {
namespace {

using testing::RandomText;
using testing::ReadWholeFile;
using testing::TempFolder;

// Runs body with descriptor 1 open on path, as a shell redirection would set it up, and puts the
// test's own standard output back afterwards.
WriteOutcome WithStandardOutputOn(const std::string& path, int openFlags,
                                  const std::function<WriteOutcome()>& body) {
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int redirected = ::open(path.c_str(), openFlags, 0600);
  ::dup2(redirected, STDOUT_FILENO);
  ::close(redirected);
  const WriteOutcome outcome = body();
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  return outcome;
}

struct OutputCase {
  const char* name;
  std::string path;  // "" for a file in the test's folder
  int openFlags;
  std::string error;
};

const OutputCase kOutputCases[] = {
    {"a file", "", O_WRONLY | O_CREAT | O_TRUNC, ""},
    {"a full disk", "/dev/full", O_WRONLY, "standard output: No space left on device"},
    {"a descriptor open for reading only", "/dev/null", O_RDONLY,
     "standard output: Bad file descriptor"},
};

TEST(StandardOutputTest, WritesAfterWhatWasPrintedAndNamesStandardOutputOnFailure) {
  const std::string text = RandomText(300'000);
  for (const OutputCase& row : kOutputCases) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string path = row.path.empty() ? folder.File("out.csv") : row.path;
    const WriteOutcome outcome = WithStandardOutputOn(path, row.openFlags, [&] {
      // Left in the program's own buffer: it must still come out first.
      if (row.error.empty()) std::cout << "printed before\n";
      return WriteToStandardOutput([&](std::ostream& out) { out << text; });
    });
    EXPECT_EQ(outcome.ok, row.error.empty());
    EXPECT_EQ(outcome.error, row.error);
    if (row.error.empty()) {
      EXPECT_EQ(ReadWholeFile(path), "printed before\n" + text);
    }
  }
}

}  // namespace
}  // namespace korvenix
