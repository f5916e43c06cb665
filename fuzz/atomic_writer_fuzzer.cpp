// Fuzz target: the atomic writer in a folder of its own, with names, contents and the folder's
// links and subfolders taken from the input. After every write the file the path leads to holds
// exactly the new contents, or on failure everything stays as it was; nothing else in the folder
// changes (no temporary file stays behind, links stay links), and nothing outside it does.
//
// Input layout: up to 4 actions, one after the other. An action's first byte chooses (its value
// modulo 4):
//   0, 1  write: a name, NUL, a length byte, then that many bytes of contents (with the length
//         byte's high bit set: its low seven bits' bytes, 512 times over)
//   2     a symbolic link: its name, NUL, the name it points to, NUL
//   3     a subfolder: its name, NUL
// Names are kept in the folder: "/" separates at most four steps, empty and "." steps are
// dropped, ".." becomes "__"; a link points to the absolute path of a name in the folder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz_folder.h"
#include "fuzz_support.h"
#include "io/atomic_file.h"

namespace korvenix::fuzz_atomic_writer {

namespace fs = std::filesystem;
using korvenix::fuzzing::FolderSnapshot;
using korvenix::fuzzing::Require;

constexpr std::size_t kMostNameSteps = 4;
constexpr int kMostActions = 4;  // more find nothing new and cost executions
constexpr int kMostLinks = 40;
constexpr std::string_view kSentinel = "sentinel";
constexpr std::string_view kSentinelText = "outside the folder";

// The process's folder: the writer's folder "box" and beside it a file no write may touch.
struct Sandbox {
  Sandbox() : root("atomic-writer"), box(fs::canonical(root.path()) / "box") {
    fs::create_directory(box);
    korvenix::fuzzing::WriteWholeFile(root.path() / kSentinel, kSentinelText);
  }

  korvenix::fuzzing::ProcessFolder root;
  fs::path box;
};

// Reads the bytes up to the next NUL (or the end) and moves past it.
std::string_view TakeField(std::string_view& input) {
  const std::size_t end = input.find('\0');
  const std::string_view field = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return field;
}

std::string NameInBox(std::string_view text) {
  std::string name;
  std::size_t steps = 0;
  while (!text.empty() && steps < kMostNameSteps) {
    const std::string_view step = text.substr(0, text.find('/'));
    text.remove_prefix(std::min(text.size(), step.size() + 1));
    if (step.empty() || step == ".") continue;
    if (!name.empty()) name += '/';
    name += step == ".." ? std::string_view("__") : step;
    ++steps;
  }
  return name.empty() ? "_" : name;
}

std::string ContentsOf(std::string_view& input) {
  if (input.empty()) return {};
  const auto code = static_cast<unsigned char>(input[0]);
  input.remove_prefix(1);
  const std::string_view bytes = input.substr(0, code & 0x7Fu);
  input.remove_prefix(bytes.size());
  std::string contents(bytes);
  if ((code & 0x80u) != 0) {
    for (int i = 1; i < 512; ++i) contents += bytes;
  }
  return contents;
}

// Where a write to path puts the file, relative to the box: the end of its chain of links, with
// the links in its folders resolved; nothing when the chain does not end.
std::optional<std::string> Destination(const fs::path& box, fs::path path) {
  std::error_code error;
  for (int link = 0; fs::is_symlink(fs::symlink_status(path, error)); ++link) {
    if (link == kMostLinks) return std::nullopt;
    path = fs::read_symlink(path, error);  // always an absolute path in the box
  }
  const fs::path resolved = fs::weakly_canonical(path, error);
  if (error) return std::nullopt;
  const fs::path relative = resolved.lexically_relative(box);
  Require(!relative.empty() && *relative.begin() != "..", "a write never leads out of the folder");
  return relative.string();
}

// Writes contents to the name; current is what the box held before and holds afterwards.
void CheckWrite(const fs::path& box, const std::string& name, const std::string& contents,
                FolderSnapshot& current) {
  const std::string path = (box / name).string();
  const std::optional<std::string> destination = Destination(box, path);
  const korvenix::WriteOutcome outcome = korvenix::WriteFileAtomically(path, contents);
  FolderSnapshot after = korvenix::fuzzing::SnapshotOf(box);
  if (!outcome.ok) {
    Require(outcome.error.starts_with(path), "a failure names the path it was given");
    Require(after == current, "a failed write leaves the folder as it was");
  } else {
    Require(destination.has_value(), "a write succeeds only where a file can be");
    current[*destination] = "file:" + contents;
    Require(after == current,
            "a write changes only the file it leads to, to exactly the new contents");
  }
  current = std::move(after);
}

void MakeLink(const fs::path& box, std::string_view& input, FolderSnapshot& current) {
  const std::string name = NameInBox(TakeField(input));
  const fs::path target = box / NameInBox(TakeField(input));
  std::error_code error;
  fs::create_symlink(target, box / name, error);
  // Read back: through a linked folder on the way, the link lands elsewhere than its name says.
  if (!error) current = korvenix::fuzzing::SnapshotOf(box);
}

void MakeFolder(const fs::path& box, std::string_view& input, FolderSnapshot& current) {
  const std::string name = NameInBox(TakeField(input));
  std::error_code error;
  if (fs::create_directory(box / name, error)) current = korvenix::fuzzing::SnapshotOf(box);
}

void RequireNothingOutside(const Sandbox& sandbox) {
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(sandbox.root.path())) {
    const std::string name = entry.path().filename().string();
    const bool sentinel = name == kSentinel && !entry.is_symlink() &&
                          korvenix::fuzzing::ReadWholeFile(entry.path()) == kSentinelText;
    Require((name == "box" && entry.is_directory()) || sentinel,
            "nothing outside the folder changes");
    ++entries;
  }
  Require(entries == 2, "nothing outside the folder changes");
}

int TestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Sandbox sandbox;
  korvenix::fuzzing::EmptyFolder(sandbox.box);
  FolderSnapshot current;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (int action = 0; action < kMostActions && !input.empty(); ++action) {
    const auto choice = static_cast<unsigned char>(input[0]) % 4;
    input.remove_prefix(1);
    if (choice == 2) {
      MakeLink(sandbox.box, input, current);
    } else if (choice == 3) {
      MakeFolder(sandbox.box, input, current);
    } else {
      const std::string name = NameInBox(TakeField(input));
      CheckWrite(sandbox.box, name, ContentsOf(input), current);
    }
  }
  RequireNothingOutside(sandbox);
  return 0;
}

}  // namespace korvenix::fuzz_atomic_writer
