#pragma once
// The names of the temporary files beside a target NAME: ".NAME.<16 hex digits>.tmp", hidden
// and specific enough that no user's file matches. When the whole would pass NAME_MAX (255
// bytes), NAME is cut at a character boundary and followed by "~" and a hash of the full NAME,
// so that each NAME keeps a pattern of its own.

#include <cstdint>
#include <string>
#include <string_view>

namespace korvenix {

// ".NAME", or the shortened ".<start of NAME>~<16 hex digits>".
std::string TemporaryStem(std::string_view targetName);

// The stem followed by ".<random as 16 hex digits>.tmp".
std::string TemporaryName(std::string_view stem, std::uint64_t random);

// Whether candidate is exactly of the form TemporaryName(stem, some number).
bool IsTemporaryName(std::string_view candidate, std::string_view stem);

}  // namespace korvenix
