// Exports to a disk that fails: the target folder missing or read-only, the target a folder or a
// read-only file, a folder that takes no files (/proc), the file-size limit reached, the disk full.
// The writer and korvenix-decode both name the path and the reason, keep the previous file as it
// was and leave no temporary file behind.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "io/atomic_file.h"
#include "reliability_support.h"
#include "tools/sample_generator.h"

namespace korvenix {
namespace {

using testing::PermissionBitsBind;
using testing::ReadWholeFile;
using testing::RunDecoder;
using testing::ScratchFolder;
using testing::WriteWholeFile;

namespace fs = std::filesystem;

const std::string kPrevious = "previous export\r\n";
constexpr fs::perms kReadOnly =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr rlim_t kFileSizeLimit = 4096;  // bytes; "ulimit -f" counts blocks of 1024

// A folder whose file system holds 64 KiB: a small tmpfs mounted over it, when this process may
// mount (root with the capability); unmounted again at the end.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& folder) : folder_(folder) {
    fs::create_directory(folder_);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

struct FailingTarget {
  const char* name;
  // Prepares the target in the folder (with the previous file where there can be one) and
  // returns its path.
  std::function<std::string(const ScratchFolder&)> prepare;
  const char* reason;
  bool limitFileSize = false;  // writes beyond kFileSizeLimit bytes fail
  bool needsPermissionBits = false;
  bool needsSmallDisk = false;
};

std::vector<FailingTarget> FailingTargets() {
  return {
      {"target folder does not exist",
       [](const ScratchFolder& f) { return f.File("missing/out.csv"); },
       "No such file or directory"},
      {"target is a folder",
       [](const ScratchFolder& f) {
         fs::create_directory(f.File("out.csv"));
         WriteWholeFile(f.File("out.csv/inside.txt"), kPrevious);
         return f.File("out.csv");
       },
       "Is a directory"},
      {"read-only target folder",
       [](const ScratchFolder& f) {
         WriteWholeFile(f.File("out.csv"), kPrevious);
         fs::permissions(f.path(), fs::perms::owner_read | fs::perms::owner_exec);
         return f.File("out.csv");
       },
       "Permission denied", false, true},
      {"read-only target file",
       [](const ScratchFolder& f) {
         WriteWholeFile(f.File("out.csv"), kPrevious);
         fs::permissions(f.File("out.csv"), kReadOnly);
         return f.File("out.csv");
       },
       "Permission denied", false, true},
      {"read-only file behind a link",
       [](const ScratchFolder& f) {
         WriteWholeFile(f.File("data.csv"), kPrevious);
         fs::permissions(f.File("data.csv"), kReadOnly);
         fs::create_symlink("data.csv", f.File("out.csv"));
         return f.File("out.csv");
       },
       "Permission denied", false, true},
      {"new file in /proc, which takes none",
       [](const ScratchFolder& f) { return "/proc/" + f.path().filename().string() + ".csv"; },
       "No such file or directory"},
      {"file size limit reached",
       [](const ScratchFolder& f) {
         WriteWholeFile(f.File("out.csv"), kPrevious);
         return f.File("out.csv");
       },
       "File too large", true},
      {"disk full",
       [](const ScratchFolder& f) {
         WriteWholeFile(f.File("disk/out.csv"), kPrevious);
         return f.File("disk/out.csv");
       },
       "No space left on device", false, false, true},
  };
}

// What was at the target before: the previous file's text, or the folder's file.
std::string PreviousContents(const std::string& target) {
  return fs::is_directory(target) ? ReadWholeFile(target + "/inside.txt") : ReadWholeFile(target);
}

std::string BigText() {
  return std::string(256 * 1024, 'x');
}

// Runs body with writes beyond kFileSizeLimit failing instead of raising SIGXFSZ.
void WithFileSizeLimit(const std::function<void()>& body) {
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit limited = before;
  limited.rlim_cur = kFileSizeLimit;
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  body();
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previousHandler);
}

void CheckWriter(const FailingTarget& row) {
  SCOPED_TRACE(row.name);
  ScratchFolder folder;
  const SmallDisk disk(folder.path() / "disk");
  ASSERT_TRUE(!row.needsSmallDisk || disk.mounted());
  const std::string target = row.prepare(folder);
  const std::string previous = PreviousContents(target);
  const auto before = folder.Entries();

  WriteOutcome outcome;
  const auto write = [&] { outcome = WriteFileAtomically(target, BigText()); };
  if (row.limitFileSize) {
    WithFileSizeLimit(write);
  } else {
    write();
  }

  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error, target + ": " + row.reason);
  EXPECT_EQ(PreviousContents(target), previous);
  EXPECT_EQ(folder.Entries(), before);
  if (row.needsSmallDisk) {
    // Only the previous file on the small disk: the temporary one is gone too.
    EXPECT_EQ(fs::directory_iterator(folder.File("disk"))->path().string(), target);
  }
}

void CheckDecoder(const FailingTarget& row) {
  SCOPED_TRACE(row.name);
  ScratchFolder folder;
  const SmallDisk disk(folder.path() / "disk");
  ASSERT_TRUE(!row.needsSmallDisk || disk.mounted());
  // A big pass, so that its CSV outgrows both the size limit and the small disk.
  const std::vector<std::uint8_t> capture = MakeKissCapture(SampleOptions{900, 300, 3, false});
  const std::string input =
      (folder.path().parent_path() / (folder.path().filename().string() + ".kss")).string();
  WriteWholeFile(input, std::string(capture.begin(), capture.end()));
  const std::string target = row.prepare(folder);
  const std::string previous = PreviousContents(target);
  const auto before = folder.Entries();

  const std::string limit =
      row.limitFileSize ? "trap '' XFSZ; ulimit -f " + std::to_string(kFileSizeLimit / 1024) + ";"
                        : std::string();
  const testing::ProgramRun run = RunDecoder({"--csv", target, input}, folder.path(), limit);
  fs::remove(input);

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("korvenix-decode: cannot write " + target + ": " + row.reason),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("records: 900 power, 300 telemetry"), std::string::npos) << run.err;
  EXPECT_EQ(PreviousContents(target), previous);
  EXPECT_EQ(folder.Entries(), before);
}

void CheckRows(bool (*selected)(const FailingTarget&)) {
  for (const FailingTarget& row : FailingTargets()) {
    if (!selected(row)) continue;
    CheckWriter(row);
    CheckDecoder(row);
  }
}

TEST(FailingDiskTest, WriterAndDecoderKeepThePreviousFileAndNamePathAndReason) {
  CheckRows(
      [](const FailingTarget& row) { return !row.needsPermissionBits && !row.needsSmallDisk; });
}

// The rows that rely on permission bits: a read-only folder, and read-only files (which the
// folder would let be replaced). The name is the one unprivileged.sh runs.
TEST(FailingDiskTest, ReadOnlyTargetFolder) {
  if (!PermissionBitsBind()) {
    GTEST_SKIP() << "running as root, whom permission bits do not stop; the file-size limit and "
                    "the full disk stand in for a folder that refuses the write";
  }
  CheckRows([](const FailingTarget& row) { return row.needsPermissionBits; });
}

TEST(FailingDiskTest, FullDisk) {
  ScratchFolder probe;
  if (!SmallDisk(probe.path() / "disk").mounted()) {
    GTEST_SKIP() << "this process may not mount a small tmpfs; the file-size limit stands in";
  }
  CheckRows([](const FailingTarget& row) { return row.needsSmallDisk; });
}

}  // namespace
}  // namespace korvenix
