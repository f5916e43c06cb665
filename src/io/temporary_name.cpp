#include "temporary_name.h"

#include <cstdio>

namespace korvenix {
namespace {

constexpr std::size_t kHexDigits = 16;
constexpr std::string_view kExtension = ".tmp";

std::string Hex(std::uint64_t value) {
  char digits[kHexDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
  return digits;
}

}  // namespace

std::string TemporaryStem(std::string_view targetName) {
  return "." + std::string(targetName);
}

std::string TemporaryName(std::string_view stem, std::uint64_t random) {
  return std::string(stem) + "." + Hex(random) + std::string(kExtension);
}

}  // namespace korvenix
