#pragma once
// korvenix-decode with --archive: the inputs are imported into the station archive (all or
// nothing), then the outputs read the archive's records within --from/--to.

#include <ostream>

#include "command_line.h"

namespace korvenix {

// importedAt: the time of the import, "YYYY-MM-DD HH:MM:SS" UTC, as the source list shows it.
int RunArchiveDecode(const DecodeOptions& options, char decimalSeparator, std::ostream& err,
                     const std::string& importedAt);

}  // namespace korvenix
