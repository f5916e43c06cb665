#include "io/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "io_test_support.h"
#include "support/temp_folder.h"

namespace korvenix {
namespace {

namespace fs = std::filesystem;
using testing::FolderEntries;
using testing::RandomText;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

using Names = std::set<std::string>;

TEST(AtomicFileTest, WritesTheBytesExactlyAndLeavesNothingElse) {
  TempFolder folder;
  const std::string target = folder.File("out.csv");
  const std::string contents("a;b;\r\n\0\xC0\xFF;\r\n", 12);
  const WriteOutcome outcome = WriteFileAtomically(target, contents);
  EXPECT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(ReadWholeFile(target), contents);
  EXPECT_EQ(FolderEntries(folder.path()), Names{"out.csv"});
}

struct PiecesCase {
  const char* name;
  std::vector<std::size_t> pieces;  // sizes of the builder's writes, one after the other
  bool byCharacter = false;         // each piece put character by character
};

// The stream's buffer holds 64 KiB: pieces that end just before, at and just after its end.
const PiecesCase kPiecesCases[] = {
    {"pieces around the buffer's size", {65'535, 1, 65'536, 65'537, 3, 131'072}},
    {"characters one by one across two buffers", {140'000}, true},
    {"one piece of many buffers", {1'000'003}},
    {"nothing", {}},
};

TEST(AtomicFileTest, WritesTheBytesExactlyWhateverThePieces) {
  for (const PiecesCase& row : kPiecesCases) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string target = folder.File("out.csv");
    std::size_t total = 0;
    for (const std::size_t piece : row.pieces) total += piece;
    const std::string text = RandomText(total);
    const WriteOutcome outcome = WriteFileAtomically(target, [&](std::ostream& out) {
      std::size_t at = 0;
      for (const std::size_t piece : row.pieces) {
        if (row.byCharacter) {
          for (std::size_t i = 0; i < piece; ++i) out.put(text[at + i]);
        } else {
          out.write(text.data() + at, static_cast<std::streamsize>(piece));
        }
        at += piece;
      }
    });
    EXPECT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(ReadWholeFile(target), text);
  }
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
  EXPECT_EQ(FolderEntries(folder.path()), Names{"report.tlm"});
}

// Root may write any file: the read-only bits and the owner stay what they were. (Others get
// "Permission denied": the failing-disk rows run as an unprivileged user.)
TEST(AtomicFileTest, RootReplacesAReadOnlyFileOfAnotherUserKeepingOwnerAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may write another user's read-only file";
  TempFolder folder;
  const std::string target = folder.File("out.csv");
  WriteWholeFile(target, "old");
  ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  const WriteOutcome outcome = WriteFileAtomically(target, "new");
  EXPECT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(ReadWholeFile(target), "new");
  struct stat status {};
  ::stat(target.c_str(), &status);
  EXPECT_EQ(status.st_mode & 07777, 0444u);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
}

TEST(AtomicFileTest, EmptyContentsGiveAnEmptyFile) {
  TempFolder folder;
  const std::string target = folder.File("empty.txt");
  WriteWholeFile(target, "old");
  ASSERT_TRUE(WriteFileAtomically(target, "").ok);
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(fs::file_size(target), 0u);
}

TEST(AtomicFileTest, FailureNamesThePathWithTheReasonAndLeavesNoFileBehind) {
  TempFolder folder;
  fs::create_directory(folder.path() / "taken");
  WriteWholeFile(folder.File("taken/inside.txt"), "kept");
  struct Case {
    const char* name;
    std::string target;
    const char* reason;
  };
  const Case kCases[] = {
      {"folder does not exist", folder.File("missing/out.csv"), "No such file or directory"},
      {"target is a folder", folder.File("taken"), "Is a directory"},
      {"folder is a file", folder.File("taken/inside.txt/out.csv"), "Not a directory"},
  };
  const Names before = FolderEntries(folder.path());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const WriteOutcome outcome = WriteFileAtomically(c.target, "data");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, c.target + ": " + c.reason);
  }
  // Nothing half-written anywhere, and the folder that stood in the way is as it was.
  EXPECT_EQ(FolderEntries(folder.path()), before);
  EXPECT_EQ(FolderEntries(folder.path() / "taken"), Names{"inside.txt"});
  EXPECT_EQ(ReadWholeFile(folder.File("taken/inside.txt")), "kept");
}

}  // namespace
}  // namespace korvenix
