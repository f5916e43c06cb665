/*
 * Tests WriteFileAtomically, which takes a target path and either a string or a builder callback
 * that writes to an std::ostream, and returns a WriteOutcome with ok and an error text of the form
 * "path: reason". Each test works in a fresh TempFolder and then lists it with FolderEntries, so a
 * temporary file left beside the target shows up. The cases cover exact bytes across buffer
 * boundaries, replacing a file while keeping its mode and owner, failures on bad paths, the shape
 * and length of the hidden temporary name, and the removal of stale temporaries.
 */
#include "io/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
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
  // The explicit length 12 keeps the NUL and the bytes after it, which a string built from the
  // literal alone would drop. The CR LF pairs and high bytes show that nothing is translated.
  const std::string contents("a;b;\r\n\0\xC0\xFF;\r\n", 12);
  const WriteOutcome outcome = WriteFileAtomically(target, contents);
  EXPECT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(ReadWholeFile(target), contents);
  // No temporary or other leftover entry remains beside the target.
  EXPECT_EQ(FolderEntries(folder.path()), Names{"out.csv"});
}

// One row of piece sizes: the builder writes one random text of the summed size, using write per
// piece or put per character.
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

// The file must match the text however the boundaries fall. In the first row, 65'535 + 1 ends
// exactly at 64 KiB, the 65'536 that follows ends at 128 KiB, and the next 65'537 ends one byte
// past 192 KiB.
TEST(AtomicFileTest, WritesTheBytesExactlyWhateverThePieces) {
  for (const PiecesCase& row : kPiecesCases) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string target = folder.File("out.csv");
    std::size_t total = 0;
    // For the empty row the total is 0, so the builder writes nothing and the file must still come
    // out empty.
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

// The old text is longer, so the new one must not be followed by the rest of it. The 0600 mode set
// here must survive the replacement.
TEST(AtomicFileTest, ReplacesAnExistingFileAndKeepsItsPermissions) {
  TempFolder folder;
  const std::string target = folder.File("report.tlm");
  WriteWholeFile(target, "an older and much longer report text\r\n");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteFileAtomically(target, "new\r\n").ok);
  EXPECT_EQ(ReadWholeFile(target), "new\r\n");
  // Masking with perms::all compares only the nine read, write and execute bits.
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
  // Gives the file to another user and group, so the writer must restore an owner other than the
  // one running the test.
  ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  // 0444 leaves no write bit at all, so only root's privilege lets the replacement through.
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

// Each case is a target that cannot be written. The error must be exactly the target path, ": "
// and the system's reason, and no case may leave anything in the folder.
TEST(AtomicFileTest, FailureNamesThePathWithTheReasonAndLeavesNoFileBehind) {
  TempFolder folder;
  fs::create_directory(folder.path() / "taken");
  WriteWholeFile(folder.File("taken/inside.txt"), "kept");
  fs::create_symlink("taken", folder.path() / "to-folder");
  fs::create_symlink("loop", folder.path() / "loop");
  // The link points into a folder that does not exist, so following it fails as the missing path
  // itself does.
  fs::create_symlink("missing/out.csv", folder.path() / "dangling");
  struct Case {
    const char* name;
    std::string target;
    const char* reason;
  };
  const Case kCases[] = {
      {"folder does not exist", folder.File("missing/out.csv"), "No such file or directory"},
      {"target is a folder", folder.File("taken"), "Is a directory"},
      {"folder is a file", folder.File("taken/inside.txt/out.csv"), "Not a directory"},
      {"a link to a folder", folder.File("to-folder"), "Is a directory"},
      {"a link to itself", folder.File("loop"), "Too many levels of symbolic links"},
      {"a link into a missing folder", folder.File("dangling"), "No such file or directory"},
  };
  // Taken after every link and folder is made, so any leftover from the failed writes shows as a
  // difference.
  const Names before = FolderEntries(folder.path());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const WriteOutcome outcome = WriteFileAtomically(c.target, "data");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, c.target + ": " + c.reason);
  }
  // Nothing half-written anywhere, and the folder that stood in the way is as it was.
  EXPECT_EQ(FolderEntries(folder.path()), before);
  // The folder that stood in the way got no temporary file, and its file kept its text.
  EXPECT_EQ(FolderEntries(folder.path() / "taken"), Names{"inside.txt"});
  EXPECT_EQ(ReadWholeFile(folder.File("taken/inside.txt")), "kept");
}

// The name of the temporary file, as seen in the target's folder while the builder runs.
std::string TemporaryNameWhileWriting(const TempFolder& folder, const std::string& name) {
  // The target does not exist yet, so while the builder runs the only other entry is the writer's
  // temporary file. It is captured then because it is gone after the write.
  std::string temporary;
  const WriteOutcome outcome = WriteFileAtomically(folder.File(name), [&](std::ostream& out) {
    out << "text";
    for (const std::string& entry : FolderEntries(folder.path())) {
      if (entry != name) temporary = entry;
    }
  });
  EXPECT_TRUE(outcome.ok) << outcome.error;
  return temporary;
}

// The name with its random digits, and the hash of a shortened name, replaced by "#".
std::string Shape(std::string name) {
  // A temporary name ends in ".", 16 hex digits and ".tmp". For ".out.csv.0123456789abcdef.tmp"
  // (29 bytes) the digits start at 29 - 4 - 16 = 9, giving ".out.csv.#.tmp".
  const std::size_t hexDigits = 16;
  const std::size_t random = name.size() - std::string(".tmp").size() - hexDigits;
  name.replace(random, hexDigits, "#");
  // A shortened name has "~" and 16 hash digits after its kept part. The last "~" is used.
  if (const auto hash = name.rfind('~'); hash != std::string::npos) {
    name.replace(hash + 1, hexDigits, "#");
  }
  return name;
}

std::string Repeated(const std::string& piece, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

TEST(AtomicFileTest, TemporaryNameIsHiddenSpecificAndWithinTheNameLimit) {
  struct Case {
    const char* name;
    std::string target;
    std::string shape;
  };
  // 233 bytes: the temporary name is 1 + 233 + 1 + 16 + 4 = 255 bytes, exactly the limit.
  const std::string longest = Repeated("a", 229) + ".csv";  // the longest kept whole
  // 255 bytes: kept whole, the temporary name would be 277 bytes. The cut keeps 216 bytes and
  // drops ".csv": 1 + 216 + 1 + 16 + 1 + 16 + 4 = 255.
  const std::string tooLong = Repeated("b", 251) + ".csv";
  // 1 + 249 + 4 = 254 bytes. At most 216 bytes may be kept: "a" plus 71 euros is 214, and a 72nd
  // euro would make 217, so the name stops two bytes short of 255 rather than splitting a
  // character.
  const std::string euros = "a" + Repeated("\u20AC", 83) + ".csv";  // three bytes each
  const Case kCases[] = {
      {"a short name", "out.csv", ".out.csv.#.tmp"},
      {"the longest name kept whole", longest, "." + longest + ".#.tmp"},
      {"a name of 255 bytes", tooLong, "." + Repeated("b", 216) + "~#.#.tmp"},
      {"no character cut in two", euros, ".a" + Repeated("\u20AC", 71) + "~#.#.tmp"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string temporary = TemporaryNameWhileWriting(folder, c.target);
    EXPECT_LE(temporary.size(), 255u);
    EXPECT_EQ(Shape(temporary), c.shape);
    EXPECT_EQ(FolderEntries(folder.path()), Names{c.target});
  }
}

// Sets the modification time of path (a link itself, not what it points to) hours back.
void MakeOlder(const fs::path& path, int hours) {
  const timespec now{std::time(nullptr) - hours * 3600, 0};
  const timespec times[2] = {now, now};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

enum class Kind { kFile, kFolder, kLink };

// One entry planted beside out.csv: its name, its kind, its age in hours, and whether the write
// must delete it.
struct LeftoverCase {
  const char* name;
  std::string entry;
  Kind kind;
  int ageHours;
  bool removed;
};

// What a killed run left beside out.csv goes; whatever is not exactly that stays.
const LeftoverCase kLeftoverCases[] = {
    {"an old temporary file of out.csv", ".out.csv.0123456789abcdef.tmp", Kind::kFile, 25, true},
    {"one from today", ".out.csv.fedcba9876543210.tmp", Kind::kFile, 23, false},
    {"capital hex digits", ".out.csv.0123456789ABCDEF.tmp", Kind::kFile, 48, false},
    {"fifteen hex digits", ".out.csv.0123456789abcde.tmp", Kind::kFile, 48, false},
    {"a longer name", ".out.csv.0123456789abcdef.tmp.bak", Kind::kFile, 48, false},
    {"another output's", ".out.csv2.0123456789abcdef.tmp", Kind::kFile, 48, false},
    {"not hidden", "out.csv.0123456789abcdef.tmp", Kind::kFile, 48, false},
    {"a folder of the pattern", ".out.csv.1111111111111111.tmp", Kind::kFolder, 48, false},
    {"a link of the pattern", ".out.csv.2222222222222222.tmp", Kind::kLink, 48, false},
};

// Only a regular file named ".out.csv." plus 16 lowercase hex digits plus ".tmp" goes, and only
// when it is 25 hours old rather than 23. A folder or link of that name stays, and so does
// linked.txt.
TEST(AtomicFileTest, RemovesOldTemporaryFilesOfTheSameOutputAndNothingElse) {
  TempFolder folder;
  WriteWholeFile(folder.File("linked.txt"), "kept");
  Names expected{"out.csv", "linked.txt"};
  for (const LeftoverCase& row : kLeftoverCases) {
    const fs::path entry = folder.path() / row.entry;
    if (row.kind == Kind::kFile) WriteWholeFile(entry.string(), "leftover");
    if (row.kind == Kind::kFolder) fs::create_directory(entry);
    if (row.kind == Kind::kLink) fs::create_symlink("linked.txt", entry);
    MakeOlder(entry, row.ageHours);
    if (!row.removed) expected.insert(row.entry);
  }
  ASSERT_TRUE(WriteFileAtomically(folder.File("out.csv"), "new").ok);
  EXPECT_EQ(FolderEntries(folder.path()), expected);
}

TEST(AtomicFileTest, RemovesOldTemporaryFilesOfAShortenedName) {
  TempFolder folder;
  // 244 bytes: the temporary name would be 1 + 244 + 1 + 16 + 4 = 266 bytes, so it is shortened.
  const std::string target = Repeated("c", 240) + ".csv";
  const std::string seen = TemporaryNameWhileWriting(folder, target);
  // Strips the 21 bytes of "." plus 16 digits plus ".tmp" from the name seen during the write.
  // Fixed digits then give a leftover the writer itself could have made, which it must recognise
  // by the shortened stem.
  const std::string stem =
      seen.substr(0, seen.size() - std::string(".0123456789abcdef.tmp").size());
  const std::string leftover = stem + ".0123456789abcdef.tmp";
  WriteWholeFile(folder.File(leftover), "leftover");
  MakeOlder(folder.path() / leftover, 48);
  ASSERT_TRUE(WriteFileAtomically(folder.File(target), "new").ok);
  EXPECT_EQ(FolderEntries(folder.path()), Names{target});
}

}  // namespace
}  // namespace korvenix
