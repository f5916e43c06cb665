#include "io/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace korvenix {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicFileTest, WritesTheBytesExactlyAndLeavesNothingElse) {
  TempFolder folder;
  const std::string target = folder.File("out.csv");
  const std::string contents("a;b;\r\n\0\xC0\xFF;\r\n", 12);
  const WriteOutcome outcome = WriteFileAtomically(target, contents);
  EXPECT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(ReadWholeFile(target), contents);
  EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"out.csv"});
}

TEST(AtomicFileTest, ReplacesAnExistingFileAndKeepsItsPermissions) {
  TempFolder folder;
  const std::string target = folder.File("report.tlm");
  WriteWholeFile(target, "an older and much longer report text\r\n");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteFileAtomically(target, "new\r\n").ok);
  EXPECT_EQ(ReadWholeFile(target), "new\r\n");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"report.tlm"});
}

TEST(AtomicFileTest, EmptyContentsGiveAnEmptyFile) {
  TempFolder folder;
  const std::string target = folder.File("empty.txt");
  WriteWholeFile(target, "old");
  ASSERT_TRUE(WriteFileAtomically(target, "").ok);
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(fs::file_size(target), 0u);
}

TEST(AtomicFileTest, FailureNamesThePathAndLeavesNoFileBehind) {
  TempFolder folder;
  fs::create_directory(folder.path() / "taken");
  WriteWholeFile(folder.File("taken/inside.txt"), "kept");
  struct Case {
    const char* name;
    std::string target;
  };
  const Case kCases[] = {
      {"folder does not exist", folder.File("missing/out.csv")},
      {"target is a folder", folder.File("taken")},
      {"folder is a file", folder.File("taken/inside.txt/out.csv")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const WriteOutcome outcome = WriteFileAtomically(c.target, "data");
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.error.starts_with(c.target + ": ")) << outcome.error;
    EXPECT_GT(outcome.error.size(), c.target.size() + 2) << "no reason given";
  }
  // Nothing half-written anywhere, and the folder that stood in the way is as it was.
  EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"taken"});
  EXPECT_EQ(FolderEntries(folder.path() / "taken"), std::vector<std::string>{"inside.txt"});
  EXPECT_EQ(ReadWholeFile(folder.File("taken/inside.txt")), "kept");
}

TEST(AtomicFileTest, ReasonSaysWhyTheFolderIsMissing) {
  TempFolder folder;
  const std::string target = folder.File("missing/out.csv");
  EXPECT_EQ(WriteFileAtomically(target, "x").error, target + ": No such file or directory");
}

}  // namespace
}  // namespace korvenix
