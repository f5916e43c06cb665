#pragma once
// The fuzz targets of one program by name. Several targets share a program, each in a namespace
// of its own with its entry TestOneInput; the build makes the program's table of them
// (fuzz_target_table.cpp.in) from the list in targets.cmake, and the program's main, libFuzzer's
// or the replay's, runs the one it is asked for.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

namespace korvenix::fuzzing {

struct FuzzTarget {
  std::string_view name;
  int (*testOneInput)(const std::uint8_t* data, std::size_t size);
};

// The targets of this program, in the order of targets.cmake.
std::span<const FuzzTarget> FuzzTargets();

// The target called name; without one, the program ends with a message that lists its targets
// and says how to name one.
inline const FuzzTarget& FuzzTargetOrExit(std::string_view name, const char* howToName) {
  for (const FuzzTarget& target : FuzzTargets()) {
    if (target.name == name) return target;
  }
  std::fprintf(stderr, "no fuzz target named \"%.*s\" in this program; its targets:",
               static_cast<int>(name.size()), name.data());
  for (const FuzzTarget& target : FuzzTargets()) {
    std::fprintf(stderr, " %.*s", static_cast<int>(target.name.size()), target.name.data());
  }
  std::fprintf(stderr, "\n%s\n", howToName);
  std::exit(2);
}

}  // namespace korvenix::fuzzing
