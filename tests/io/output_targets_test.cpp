// Outputs that are not plain files: symbolic links, devices, FIFOs and the links of /proc that
// stand for open files (/dev/stdout). Links lead to the file that is replaced; everything else is
// written in place and keeps its kind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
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
