#include "io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "descriptor_stream.h"
#include "failed_outcome.h"
#include "in_place_copy.h"
#include "io/stop_signals.h"
#include "output_target.h"
#include "temporary_file.h"
#include "unique_fd.h"

namespace korvenix {
namespace {

using Builder = std::function<void(std::ostream&)>;

// A folder that may be entered and written but not read (mode -wx) still takes the temporary
// file; it is then neither searched for leftovers nor synced.
UniqueFd OpenFolder(const std::string& folder, int& error) {
  for (const int access : {O_RDONLY, O_PATH}) {
    UniqueFd opened(::open(folder.c_str(), access | O_DIRECTORY | O_CLOEXEC));
    if (opened.valid()) return opened;
    error = errno;
    if (error != EACCES) break;
  }
  return {};
}

// Owner and group where this process may give them (root may; others only their own groups),
// then the permission bits, as fchown() clears the set-id ones. What fails stays as for a new file
// of this process.
void KeepOwnerAndMode(int file, const OutputTarget& target) {
  [[maybe_unused]] const int ownerKept = ::fchown(file, target.owner, target.group);
  [[maybe_unused]] const int modeKept = ::fchmod(file, target.mode & 07777);
}

// The text goes into a temporary file beside the target and onto the disk; only then does finish
// put it in place. A failure or a stop signal up to then leaves the target as it was.
template <typename Finish>
WriteOutcome ThroughTemporary(const std::string& path, const OutputTarget& target,
                              const Builder& write, Finish finish) {
  int error = 0;
  const UniqueFd folder = OpenFolder(target.folder, error);
  if (!folder.valid()) return Failure(path, error);
  RemoveOldTemporaries(folder.get(), target.name);
  TemporaryFile temporary(folder.get(), target.name, error);
  if (!temporary.valid()) return Failure(path, error);

  const StreamResult streamed = StreamInto(temporary.fd(), write);
  if (!streamed.ok()) return OutcomeOf(path, streamed);
  if (target.route == OutputRoute::kReplace && target.exists) {
    KeepOwnerAndMode(temporary.fd(), target);
  }
  // On the disk before it is put in place, so that a power loss leaves the old text or the new
  // one, never an empty file.
  if (const int syncError = temporary.Sync(); syncError != 0) return Failure(path, syncError);
  if (StopSignalReceived() != 0) return Interrupted(path);
  if (const int finishError = finish(temporary, folder.get()); finishError != 0) {
    return Failure(path, finishError);
  }
  return {};
}

WriteOutcome Replace(const std::string& path, const OutputTarget& target, const Builder& write) {
  return ThroughTemporary(path, target, write, [&](TemporaryFile& temporary, int folder) {
    if (const int closeError = temporary.Close(); closeError != 0) return closeError;
    if (const int renameError = temporary.RenameOver(target.name); renameError != 0) {
      return renameError;
    }
    // The rename itself on the disk. Some file systems cannot sync a folder; the new file is in
    // place by now, which is no reason to call the write failed.
    ::fsync(folder);
    return 0;
  });
}

// A rename would split the file from its other names, which would keep the old text. A crash
// during the copy leaves the file partly rewritten, with the whole new text in the temporary
// file beside it (removed by a later write of the same output once it is a day old).
WriteOutcome RewriteLinked(const std::string& path, const OutputTarget& target,
                           const Builder& write) {
  return ThroughTemporary(path, target, write, [&](TemporaryFile& temporary, int folder) {
    return CopyOverInPlace(temporary.fd(), folder, target.name);
  });
}

// Opening a FIFO waits for a reader: a stop signal ends the wait, other signals do not.
UniqueFd OpenInPlace(const std::string& path, bool append, int& error) {
  const int mode = append ? O_APPEND : O_TRUNC;
  for (;;) {
    UniqueFd opened(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | mode));
    if (opened.valid()) return opened;
    error = errno;
    if (error != EINTR || StopSignalReceived() != 0) return {};
  }
}

WriteOutcome WriteInPlace(const std::string& path, bool append, const Builder& write) {
  int error = 0;
  UniqueFd file = OpenInPlace(path, append, error);
  if (!file.valid()) return StopSignalReceived() != 0 ? Interrupted(path) : Failure(path, error);
  StreamResult streamed = StreamInto(file.get(), write);
  const int closeError = file.Close();
  if (streamed.ok()) streamed.error = closeError;
  return OutcomeOf(path, streamed);
}

}  // namespace

WriteOutcome WriteFileAtomically(const std::string& path, const Builder& write) {
  if (path.empty()) return Failure(path, "no file name");
  if (StopSignalReceived() != 0) return Interrupted(path);
  const OutputTarget target = ResolveOutputTarget(path);
  switch (target.route) {
    case OutputRoute::kReplace:
      return Replace(path, target, write);
    case OutputRoute::kRewriteLinked:
      return RewriteLinked(path, target, write);
    case OutputRoute::kWriteInPlace:
      return WriteInPlace(path, false, write);
    case OutputRoute::kAppendInPlace:
      return WriteInPlace(path, true, write);
    case OutputRoute::kRefuse:
      break;
  }
  return Failure(path, target.error);
}

WriteOutcome WriteFileAtomically(const std::string& path, std::string_view contents) {
  return WriteFileAtomically(path, [contents](std::ostream& out) {
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  });
}

}  // namespace korvenix
