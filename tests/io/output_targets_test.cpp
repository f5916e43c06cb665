// Outputs that are not plain files: symbolic links, hard links, devices, FIFOs, the links of /proc
// that stand for open files (/dev/stdout) and the kernel's own files. Links lead to the file that
// is replaced; a file with other hard links is rewritten for all its names; everything else is
// written in place and keeps its kind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "io/atomic_file.h"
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

const std::string kPrevious = "previous export\r\n";

// "{folder}" in a link's text stands for the test's folder, for links with an absolute text.
std::string WithFolder(std::string text, const TempFolder& folder) {
  const std::string placeholder = "{folder}";
  if (const auto at = text.find(placeholder); at != std::string::npos) {
    text.replace(at, placeholder.size(), folder.path().string());
  }
  return text;
}

struct LinkCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // name in the folder, text
  bool fileExists;                                         // data/file.csv is there before
  std::set<std::string> dataAfter;                         // what data/ holds afterwards
};

const LinkCase kLinkCases[] = {
    {"a link into another folder", {{"out.csv", "data/file.csv"}}, true, {"file.csv"}},
    {"a chain of a relative and an absolute link",
     {{"out.csv", "hop"}, {"hop", "{folder}/data/link"}, {"data/link", "file.csv"}},
     true,
     {"file.csv", "link"}},
    {"a dangling link", {{"out.csv", "data/file.csv"}}, false, {"file.csv"}},
    {"a chain that ends in nothing",
     {{"out.csv", "hop"}, {"hop", "data/file.csv"}},
     false,
     {"file.csv"}},
};

TEST(OutputTargetsTest, LinksLeadToTheFileThatIsReplacedAndStayLinks) {
  const std::string text = RandomText(200'000);
  for (const LinkCase& row : kLinkCases) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    fs::create_directory(folder.path() / "data");
    const std::string file = folder.File("data/file.csv");
    if (row.fileExists) {
      WriteWholeFile(file, kPrevious);
      fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    for (const auto& [link, linkText] : row.links) {
      fs::create_symlink(WithFolder(linkText, folder), folder.path() / link);
    }
    const std::set<std::string> topBefore = FolderEntries(folder.path());

    std::set<std::string> topDuring;
    std::size_t temporariesBesideTheFile = 0;
    const WriteOutcome outcome =
        WriteFileAtomically(folder.File("out.csv"), [&](std::ostream& out) {
          out << text;
          topDuring = FolderEntries(folder.path());
          for (const std::string& name : FolderEntries(folder.path() / "data")) {
            temporariesBesideTheFile += name.ends_with(".tmp") ? 1 : 0;
          }
        });

    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(ReadWholeFile(file), text);
    EXPECT_EQ(topDuring, topBefore);
    EXPECT_EQ(temporariesBesideTheFile, 1u);
    for (const auto& [link, linkText] : row.links) {
      EXPECT_EQ(fs::read_symlink(folder.path() / link), WithFolder(linkText, folder)) << link;
    }
    EXPECT_EQ(FolderEntries(folder.path()), topBefore);
    EXPECT_EQ(FolderEntries(folder.path() / "data"), row.dataAfter);
    if (row.fileExists) {
      EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
  }
}

struct HardLinkCase {
  const char* name;
  std::size_t previousSize;
  std::size_t newSize;
  bool throughSymbolicLink;  // the output path is a symbolic link to one of the names
};

const HardLinkCase kHardLinkCases[] = {
    {"a longer text over a short one", 17, 200'000, false},
    {"a shorter text over a long one", 200'000, 17, false},
    {"an empty text", 1'000, 0, false},
    {"through a symbolic link", 17, 70'000, true},
};

// A file with another name in another folder: both names show the new text afterwards, the file
// is the same (inode, mode), and nothing else is left in either folder.
TEST(OutputTargetsTest, FileWithOtherHardLinksIsRewrittenForAllItsNames) {
  for (const HardLinkCase& row : kHardLinkCases) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    fs::create_directory(folder.path() / "data");
    const std::string file = folder.File("out.csv");
    const std::string otherName = folder.File("data/kept.csv");
    WriteWholeFile(file, RandomText(row.previousSize, 2));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_hard_link(file, otherName);
    if (row.throughSymbolicLink) fs::create_symlink("out.csv", folder.path() / "link.csv");
    const std::string target = folder.File(row.throughSymbolicLink ? "link.csv" : "out.csv");
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const std::set<std::string> entriesBefore = FolderEntries(folder.path());

    const std::string text = RandomText(row.newSize, 3);
    std::size_t temporaries = 0;
    const WriteOutcome outcome = WriteFileAtomically(target, [&](std::ostream& out) {
      out << text;
      for (const std::string& name : FolderEntries(folder.path())) {
        temporaries += name.ends_with(".tmp") ? 1 : 0;
      }
    });

    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(ReadWholeFile(file), text);
    EXPECT_EQ(ReadWholeFile(otherName), text);
    EXPECT_EQ(temporaries, 1u) << "the text is made whole beside the file first";
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(FolderEntries(folder.path()), entriesBefore);
    EXPECT_EQ(FolderEntries(folder.path() / "data"), std::set<std::string>{"kept.csv"});
  }
}

// What the shell's > meets writing text to path: the reason for the open or the write that
// failed, or nothing.
std::string ShellsReason(const std::string& path, const std::string& text) {
  const int file = ::open(path.c_str(), O_WRONLY | O_TRUNC);
  if (file < 0) return std::generic_category().message(errno);
  const bool written = ::write(file, text.data(), text.size()) >= 0;
  const int error = errno;
  ::close(file);
  return written ? "" : std::generic_category().message(error);
}

// /proc and /sys take no temporary file beside theirs: a write there goes in place and fails, if
// it does, for the kernel's reason, as the shell's > would.
TEST(OutputTargetsTest, KernelFilesAreWrittenInPlaceAndFailForTheKernelsReason) {
  const std::string status = "/proc/self/status";
  const std::string expected = ShellsReason(status, "x");
  ASSERT_NE(expected, "") << "the kernel took a write to " << status;
  const WriteOutcome outcome = WriteFileAtomically(status, "x");
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error, status + ": " + expected);

  // A file of /proc that takes a write: the process's own name, put back afterwards.
  const std::string name = "/proc/self/comm";
  const std::string previous = ReadWholeFile(name);  // the name and a line end
  const WriteOutcome renamed = WriteFileAtomically(name, "korvenix-probe");
  const std::string now = ReadWholeFile(name);
  WriteWholeFile(name, previous.substr(0, previous.size() - 1));
  EXPECT_TRUE(renamed.ok) << renamed.error;
  EXPECT_EQ(now, "korvenix-probe\n");
}

// Reads what is waiting in a FIFO or pipe that the writer has closed again.
std::string ReadAvailable(int fd) {
  std::string text;
  char chunk[4096];
  for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) {
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return text;
}

struct PipeCase {
  const char* name;
  // Makes the target in the folder; returns its path and the end to read it from.
  std::function<std::pair<std::string, int>(const TempFolder&)> prepare;
};

std::pair<std::string, int> MakeFifo(const TempFolder& folder) {
  ::mkfifo(folder.File("out.fifo").c_str(), 0600);
  // Opened for reading first, without waiting, so that the writer's open does not wait either.
  return {folder.File("out.fifo"), ::open(folder.File("out.fifo").c_str(), O_RDONLY | O_NONBLOCK)};
}

// A pipe's writing end as a link of /proc names it, as /dev/stdout does for descriptor 1.
std::pair<std::string, int> MakePipe(const std::string& folderOfDescriptors) {
  int ends[2];
  if (::pipe(ends) != 0) return {"", -1};
  // The writing end stays open here: reading stops at what is waiting.
  ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
  return {folderOfDescriptors + std::to_string(ends[1]), ends[0]};
}

const PipeCase kPipeCases[] = {
    {"a FIFO", MakeFifo},
    {"a link to a FIFO",
     [](const TempFolder& folder) {
       auto fifo = MakeFifo(folder);
       fs::create_symlink("out.fifo", folder.path() / "out.csv");
       return std::pair{folder.File("out.csv"), fifo.second};
     }},
    {"a descriptor's link in /proc", [](const TempFolder&) { return MakePipe("/proc/self/fd/"); }},
    {"a descriptor's link through /dev/fd", [](const TempFolder&) { return MakePipe("/dev/fd/"); }},
};

TEST(OutputTargetsTest, FifosAndPipesAreWrittenInPlace) {
  const std::string text = RandomText(4'000);  // what a pipe holds with no one reading yet
  for (const PipeCase& row : kPipeCases) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const auto [target, readEnd] = row.prepare(folder);
    ASSERT_GE(readEnd, 0);
    const std::set<std::string> before = FolderEntries(folder.path());
    const WriteOutcome outcome = WriteFileAtomically(target, text);
    EXPECT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(ReadAvailable(readEnd), text);
    EXPECT_EQ(FolderEntries(folder.path()), before);
    if (before.contains("out.fifo")) {
      EXPECT_TRUE(fs::is_fifo(folder.File("out.fifo")));
    }
    ::close(readEnd);
  }
}

TEST(OutputTargetsTest, DevicesStayDevices) {
  TempFolder folder;
  const std::string null = testing::DeviceToWrite(folder.path(), "null", 3);
  const std::string full = testing::DeviceToWrite(folder.path(), "full", 7);
  ASSERT_FALSE(null.empty() || full.empty()) << "no device nodes of the test's own";

  const WriteOutcome toNull = WriteFileAtomically(null, RandomText(100'000));
  EXPECT_TRUE(toNull.ok) << toNull.error;
  EXPECT_TRUE(fs::is_character_file(null));

  const WriteOutcome toFull = WriteFileAtomically(full, RandomText(100'000));
  EXPECT_EQ(toFull.error, full + ": No space left on device");
  EXPECT_TRUE(fs::is_character_file(full));
}

struct DescriptorCase {
  const char* name;
  int openFlags;  // as the shell's > and >> open the file
};

const DescriptorCase kDescriptorCases[] = {
    {"a file opened as >", O_WRONLY | O_TRUNC},
    {"a file opened as >>", O_WRONLY | O_APPEND},
};

// /dev/stdout of a program whose output goes to a file: the text goes into that open file, after
// what is there, rather than replacing the file the shell opened.
TEST(OutputTargetsTest, FileBehindADescriptorIsWrittenThroughIt) {
  const std::string text = RandomText(200'000);
  for (const DescriptorCase& row : kDescriptorCases) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string file = folder.File("out.csv");
    WriteWholeFile(file, kPrevious);
    const int descriptor = ::open(file.c_str(), row.openFlags);
    ASSERT_GE(descriptor, 0);
    struct stat before {};
    ::stat(file.c_str(), &before);

    const WriteOutcome outcome =
        WriteFileAtomically("/proc/self/fd/" + std::to_string(descriptor), text);
    ::close(descriptor);

    EXPECT_TRUE(outcome.ok) << outcome.error;
    const std::string kept = (row.openFlags & O_APPEND) != 0 ? kPrevious : "";
    EXPECT_EQ(ReadWholeFile(file), kept + text);
    struct stat after {};
    ::stat(file.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the open file itself, not a new one";
    EXPECT_EQ(FolderEntries(folder.path()), std::set<std::string>{"out.csv"});
  }
}

}  // namespace
}  // namespace korvenix
