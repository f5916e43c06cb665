#pragma once
// Where an output path leads. A regular file (or none yet) is replaced atomically at the end of
// the chain of symbolic links the path may name, the links staying links. A regular file with
// other hard links is rewritten in its place, so that every name of it sees the new text, as
// editors do. Anything else that exists is written in place: a device such as /dev/null, a FIFO,
// the file behind a link of /proc such as /dev/stdout, which stands for an open file rather than
// for a path, or a file of the kernel's own (/proc, /sys), which is no stored text.

#include <sys/types.h>

#include <string>

namespace korvenix {

enum class OutputRoute {
  kRefuse,         // error says why
  kReplace,        // a new file in folder, renamed over name
  kWriteInPlace,   // opened for writing and truncated, where truncation applies
  kAppendInPlace,  // a regular file behind a link of /proc: added to, as the shell's > or >> left
                   // it
  kRewriteLinked,  // a regular file with other hard links: its contents replaced in place
};

struct OutputTarget {
  OutputRoute route = OutputRoute::kRefuse;
  int error = 0;
  // kReplace, kRewriteLinked: the folder at the end of the links, and the file's name there
  std::string folder{};
  std::string name{};
  bool exists = false;  // kReplace: a regular file is there now, with these owner and mode
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
};

OutputTarget ResolveOutputTarget(const std::string& path);

}  // namespace korvenix
