#pragma once

#include <string>
#include <utility>

namespace korvenix {

// What one reader call did, for the window's status line and the batch decoder's summary.
struct LoadResult {
  bool readable = true;           // false when the file could not be opened or read
  std::string error;              // why not, for the user ("No such file or directory", ...)
  int framesRead = 0;             // KISS frames (time stamps included) or log lines processed
  int framesDecoded = 0;          // frames stored as a record
  int skippedBeyondCapacity = 0;  // accepted packets dropped because their set was full
};

// The result of a file that could not be opened or read: no frames, and the reason.
inline LoadResult UnreadableFile(std::string error) {
  LoadResult result;
  result.readable = false;
  result.error = std::move(error);
  return result;
}

}  // namespace korvenix
