// A main() for the fuzz targets without libFuzzer: PROGRAM TARGET FILE_OR_FOLDER... runs the
// target once for every file named on the command line, and for every file in a folder named
// there (in name order). The test suite builds the fuzz programs with it to replay the seeds and
// regression inputs under the normal compilers and sanitizers. Prints how many inputs ran; a
// failure aborts.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.h"

namespace {

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& argument) {
  if (!std::filesystem::is_directory(argument)) return {argument};
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(argument)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  const auto& target = korvenix::fuzzing::FuzzTargetOrExit(
      argc > 1 ? argv[1] : "", "Usage: PROGRAM TARGET FILE_OR_FOLDER...");
  int ran = 0;
  for (int i = 2; i < argc; ++i) {
    for (const auto& path : InputsOf(argv[i])) {
      std::ifstream file(path, std::ios::binary);
      if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
      }
      const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
      target.testOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++ran;
    }
  }
  std::printf("%d inputs ran\n", ran);
  return ran > 0 ? 0 : 1;
}
