#pragma once
// The PostgreSQL archive's schema: the same tables, columns and keys as the SQLite archive's, in
// a schema of their own (so that the database's other tables stay untouched), with the format in
// the table archive_format. Step i (from 0) brings format i to i + 1, as for SQLite.

#include <string>
#include <vector>

#include "decoding/channel_table.h"

namespace korvenix {

inline constexpr char kPgSchema[] = "korvenix";
inline constexpr char kPgApplication[] = "korvenix station archive";

std::vector<std::string> PgMigrations();

// The bytes of a channel's column: the narrowest integer that holds every raw value of the field
// (all are unsigned): smallint, integer or bigint.
int PgColumnBytes(FieldWidth width);

}  // namespace korvenix
