#pragma once
// SQLite's failures as the archive's errors, worded for the user with the archive's path.

#include <SQLiteCpp/Exception.h>

#include <string>

#include "archive/archive_error.h"

namespace korvenix {

// systemError: the errno of the last failed system call of the connection (0: none), which tells
// a full disk from other write errors.
ArchiveError SqliteArchiveError(const std::string& path, const SQLite::Exception& error,
                                int systemError = 0);

}  // namespace korvenix
