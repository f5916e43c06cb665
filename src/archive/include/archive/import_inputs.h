#pragma once
// An import of captures or a server log into an archive, all or nothing: one write transaction
// for every input of the command. A file whose content the archive holds already (by its
// SHA-256, whatever its name or station) adds nothing; standard input and devices are read like
// files, with no hash.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_import.h"
#include "archive/archive_storage.h"
#include "io/file_reader.h"

namespace korvenix {

struct ArchiveImportRequest {
  std::vector<std::string> inputs;  // read in this order
  bool serverLog = false;
  std::string station = "local";
  std::string importedAt;  // "YYYY-MM-DD HH:MM:SS", UTC
  InputOptions input;
};

struct ArchiveImportOutcome {
  ImportTally tally;
  std::int64_t framesRead = 0;  // KISS frames or log lines
  std::int64_t tooLong = 0;     // satellite frames too long to archive
  struct Known {
    std::string path;
    SourceInfo earlier;
  };
  std::vector<Known> alreadyImported;
  // An input that could not be read: nothing was imported.
  std::optional<std::string> failedInput;
  std::string failure;
  bool interrupted = false;  // a stop signal ended it: nothing was imported
};

// What the name of standard input is in messages and in the archive's sources.
inline constexpr std::string_view kStandardInputName = "standard input";

ArchiveImportOutcome ImportInputs(ArchiveStorage& storage, const ArchiveImportRequest& request);

}  // namespace korvenix
