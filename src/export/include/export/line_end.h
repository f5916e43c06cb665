#pragma once
// Every line of the text outputs (CSV files, reports, record lists, the archive's tables) ends in
// CR LF, as the exports always have, whatever system writes them.

#include <string_view>

namespace korvenix {

inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace korvenix
