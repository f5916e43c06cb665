#pragma once
// Where an output path leads: to a file replaced (or created) in its folder, or nowhere.

#include <sys/types.h>

#include <string>

namespace korvenix {

enum class OutputRoute {
  kRefuse,   // error says why
  kReplace,  // a new file in folder, renamed over name
};

struct OutputTarget {
  OutputRoute route = OutputRoute::kRefuse;
  int error = 0;
  std::string folder{};  // kReplace: the folder, and the file's name there
  std::string name{};
  bool exists = false;  // kReplace: a regular file is there now, with these owner and mode
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
};

OutputTarget ResolveOutputTarget(const std::string& path);

}  // namespace korvenix
