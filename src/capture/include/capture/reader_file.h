#pragma once
// A reader fed from a file: both readers stream their input the same way.

#include <string>

#include "capture/load_result.h"
#include "io/file_reader.h"

namespace korvenix {

// Streams the file at path through a new Reader(target) (Feed, Finish, Result); a file that cannot
// be read yields readable == false and the reason, the frames read before a read error counted.
template <typename Reader>
LoadResult ReadFileThrough(DecodeTarget target, const std::string& path,
                           const InputOptions& options) {
  Reader reader(target);
  const ReadOutcome outcome =
      ReadFileInChunks(path, options, [&reader](auto chunk) { reader.Feed(chunk); });
  reader.Finish();
  LoadResult result = reader.Result();
  if (!outcome.ok) {
    result.readable = false;
    result.error = outcome.error;
    result.interrupted = outcome.interrupted;
  }
  return result;
}

}  // namespace korvenix
