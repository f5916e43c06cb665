#pragma once
// The names of the temporary files beside a target NAME: ".NAME.<16 hex digits>.tmp", hidden
// and specific enough that no user's file matches.

#include <cstdint>
#include <string>
#include <string_view>

namespace korvenix {

// ".NAME".
std::string TemporaryStem(std::string_view targetName);

// The stem followed by ".<random as 16 hex digits>.tmp".
std::string TemporaryName(std::string_view stem, std::uint64_t random);

}  // namespace korvenix
