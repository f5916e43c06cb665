#pragma once
// The outcomes of a failed write. Each names the output path the caller gave, never a temporary
// file, with the reason of the step that failed.

#include <string>

#include "descriptor_stream.h"
#include "io/write_outcome.h"

namespace korvenix {

WriteOutcome Failure(const std::string& path, const std::string& reason);

// The reason as the system words it ("No space left on device").
WriteOutcome Failure(const std::string& path, int error);

// "<path>: interrupted by SIGINT", for the stop signal that arrived.
WriteOutcome Interrupted(const std::string& path);

WriteOutcome OutcomeOf(const std::string& path, const StreamResult& streamed);

}  // namespace korvenix
