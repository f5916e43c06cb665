/*
 * Checks AppendFile: appended bytes reach the disk only at Flush or Close, Create never opens a
 * path that already exists (a symlink included), CreateUnique adds a number when the plain name is
 * taken, Remove deletes only the file this object made, and a failed write returns the OS error
 * text and closes the file. Each test works in a fresh TempFolder.
 */
#include "io/append_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "io_test_support.h"
#include "support/temp_folder.h"

namespace korvenix {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

// Views the string's bytes without copying them, so the string must outlive the span; a byte like
// 0xC0 passes through as it is.
std::span<const std::uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Append only buffers, so the file stays empty until Flush. After Close, Append and Flush do
// nothing and Flush still reports success.
TEST(AppendFileTest, GrowsAtEachFlushAndOnlyThen) {
  TempFolder folder;
  const std::string path = folder.File("pass.kss");
  AppendFile file;
  ASSERT_TRUE(file.Create(path).ok);
  EXPECT_EQ(file.Path(), path);
  file.Append(BytesOf("first "));
  EXPECT_EQ(ReadWholeFile(path), "");
  EXPECT_TRUE(file.Flush().ok);
  EXPECT_EQ(ReadWholeFile(path), "first ");
  file.Append(BytesOf("second\xC0"));
  EXPECT_TRUE(file.Close().ok);
  EXPECT_EQ(ReadWholeFile(path), "first second\xC0");
  EXPECT_FALSE(file.IsOpen());
  file.Append(BytesOf("after"));
  EXPECT_TRUE(file.Flush().ok);
  EXPECT_EQ(ReadWholeFile(path), "first second\xC0");
}

TEST(AppendFileTest, NeverWritesIntoWhatIsThereAlready) {
  TempFolder folder;
  WriteWholeFile(folder.File("taken.kss"), "kept");
  // A symlink to a target that does not exist: a plain open-or-create would make the target, and
  // the check after the loop shows it was never made.
  fs::create_symlink(folder.File("target.kss"), folder.File("link.kss"));
  for (const char* name : {"taken.kss", "link.kss"}) {
    SCOPED_TRACE(name);
    AppendFile file;
    const WriteOutcome outcome = file.Create(folder.File(name));
    EXPECT_EQ(outcome.error, folder.File(name) + ": File exists");
    EXPECT_FALSE(file.IsOpen());
  }
  EXPECT_EQ(ReadWholeFile(folder.File("taken.kss")), "kept");
  EXPECT_FALSE(fs::exists(folder.File("target.kss")));

  AppendFile numbered;
  // "taken.kss" exists, so the next free name, "taken-2.kss", is chosen.
  ASSERT_TRUE(numbered.CreateUnique(folder.path().string(), "taken", ".kss").ok);
  EXPECT_EQ(numbered.Path(), folder.File("taken-2.kss"));
  AppendFile missing;
  // A folder that does not exist gives the path followed by the OS error text.
  EXPECT_EQ(missing.CreateUnique(folder.File("none"), "x", ".kss").error,
            folder.File("none/x.kss") + ": No such file or directory");
}

// Remove takes away the file it made, and nothing that took its name since.
TEST(AppendFileTest, RemoveTakesAwayOnlyTheFileItMade) {
  TempFolder folder;
  const std::string path = folder.File("pass.kss");
  AppendFile made;
  ASSERT_TRUE(made.Create(path).ok);
  made.Append(BytesOf("pending"));
  // Bytes that were never flushed are dropped along with the file.
  made.Remove();
  EXPECT_FALSE(made.IsOpen());
  EXPECT_FALSE(fs::exists(path));

  AppendFile replaced;
  ASSERT_TRUE(replaced.Create(path).ok);
  // After the rename another file takes the path; Remove leaves that file and the moved one alone.
  fs::rename(path, folder.File("moved.kss"));
  WriteWholeFile(path, "another's");
  replaced.Remove();
  EXPECT_EQ(ReadWholeFile(path), "another's");
  EXPECT_TRUE(fs::exists(folder.File("moved.kss")));

  AppendFile closed;
  ASSERT_TRUE(closed.Create(folder.File("closed.kss")).ok);
  ASSERT_TRUE(closed.Close().ok);
  // Once closed, the file is no longer this object's to remove.
  closed.Remove();
  EXPECT_TRUE(fs::exists(folder.File("closed.kss")));
}

TEST(AppendFileTest, AFailedFlushSaysWhyAndEndsTheFile) {
  TempFolder folder;
  const std::string path = folder.File("pass.kss");
  // The file-size limit applies to the whole process, so it is set in a child process; ignoring
  // SIGXFSZ makes the oversized write fail with an error instead of killing the child.
  const std::string report = testing::InChildProcess([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8, 8};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    AppendFile file;
    if (!file.Create(path).ok) return std::string("not created");
    file.Append(BytesOf("more than eight bytes"));
    const WriteOutcome failed = file.Flush();
    // The report has " [still open]" added if the failed flush did not close the file, and the
    // expected text has no such suffix.
    return failed.error + (file.IsOpen() ? " [still open]" : "");
  });
  EXPECT_EQ(report, path + ": File too large");
}

}  // namespace
}  // namespace korvenix
