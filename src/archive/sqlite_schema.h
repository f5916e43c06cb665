#pragma once
// The SQLite archive's schema as an ordered list of steps: step i (from 0) brings an archive of
// format i to format i + 1, so that a new archive runs them all and an older one the rest.

#include <cstdint>
#include <string>
#include <vector>

namespace korvenix {

// 'KVX2': marks a SQLite file as an archive of this program (PRAGMA application_id).
inline constexpr std::int32_t kArchiveApplicationId = 0x4B565832;

std::vector<std::string> SqliteMigrations();

}  // namespace korvenix
