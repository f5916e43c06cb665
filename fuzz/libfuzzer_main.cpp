// libFuzzer's entry points for a program of several fuzz targets. LLVMFuzzerInitialize picks the
// target named by KORVENIX_FUZZ_TARGET or, without it, by the program's file name NAME_fuzzer (the
// build links every target's NAME_fuzzer to the program that holds it); every input goes to it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_targets.h"

namespace {

constexpr std::string_view kProgramSuffix = "_fuzzer";

// libFuzzer's entry points share nothing else: the target, chosen once before the first input.
const korvenix::fuzzing::FuzzTarget* chosen = nullptr;

std::string TargetName(const char* program) {
  const char* named = std::getenv("KORVENIX_FUZZ_TARGET");
  if (named != nullptr && *named != '\0') return named;
  std::string name = std::filesystem::path(program).filename().string();
  if (name.ends_with(kProgramSuffix)) name.resize(name.size() - kProgramSuffix.size());
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  chosen = &korvenix::fuzzing::FuzzTargetOrExit(
      TargetName(*argc > 0 ? (*argv)[0] : ""),
      "Name the target with KORVENIX_FUZZ_TARGET=NAME, or run it as NAME_fuzzer.");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return chosen->testOneInput(data, size);
}
