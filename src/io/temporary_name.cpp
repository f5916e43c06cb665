#include "temporary_name.h"

#include <climits>
#include <cstdio>

namespace korvenix {
namespace {

constexpr std::size_t kHexDigits = 16;
constexpr std::string_view kExtension = ".tmp";
constexpr std::size_t kSuffixSize = 1 + kHexDigits + kExtension.size();  // ".<hex>.tmp"
constexpr std::size_t kShortenedExtra = 1 + 1 + kHexDigits;              // "." and "~<hash>"
// Longest start of a NAME kept in a shortened stem.
constexpr std::size_t kKeptNameBytes = NAME_MAX - kShortenedExtra - kSuffixSize;

std::string Hex(std::uint64_t value) {
  char digits[kHexDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
  return digits;
}

// FNV-1a: the same for a NAME in every run, so that a later run finds an earlier one's leftovers.
std::uint64_t NameHash(std::string_view name) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  return hash;
}

// The first bytes of name, at most count, without a UTF-8 character cut in two.
std::string_view StartOf(std::string_view name, std::size_t count) {
  if (name.size() <= count) return name;
  const auto isContinuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  while (count > 0 && isContinuation(name[count])) --count;
  return name.substr(0, count);
}

bool IsLowerHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

}  // namespace

std::string TemporaryStem(std::string_view targetName) {
  if (1 + targetName.size() + kSuffixSize <= NAME_MAX) return "." + std::string(targetName);
  return "." + std::string(StartOf(targetName, kKeptNameBytes)) + "~" + Hex(NameHash(targetName));
}

std::string TemporaryName(std::string_view stem, std::uint64_t random) {
  return std::string(stem) + "." + Hex(random) + std::string(kExtension);
}

bool IsTemporaryName(std::string_view candidate, std::string_view stem) {
  if (candidate.size() != stem.size() + kSuffixSize || !candidate.starts_with(stem) ||
      !candidate.ends_with(kExtension) || candidate[stem.size()] != '.') {
    return false;
  }
  const std::string_view digits = candidate.substr(stem.size() + 1, kHexDigits);
  for (const char c : digits) {
    if (!IsLowerHex(c)) return false;
  }
  return true;
}

}  // namespace korvenix
