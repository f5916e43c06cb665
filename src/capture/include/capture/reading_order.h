#pragma once
// The order in which captures opened together are read: the byte order of their paths (letter
// case counts, "B.kss" before "a.kss"), whatever order a dialog, a drop or the command line
// gives them in. Records, dump lines and the input path then follow the same order everywhere.

#include <algorithm>
#include <string>
#include <vector>

namespace korvenix {

inline std::vector<std::string> InReadingOrder(std::vector<std::string> paths) {
  std::sort(paths.begin(), paths.end());  // std::string compares bytes as unsigned char
  return paths;
}

}  // namespace korvenix
