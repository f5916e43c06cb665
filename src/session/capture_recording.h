#pragma once
// The capture file a live session records into (capture/live_capture.h). The frames of one feed
// are gathered and written when the feed ends, so that a crash loses nothing fed before it. The
// first failure ends the recording, not the session: nothing is recorded after it, and the
// failure stays to be told.
//
// A second kind of recording can sit beside this one in the live session, taking the same
// received frames.

#include <cstdint>
#include <string>
#include <vector>

#include "io/append_file.h"

namespace korvenix {

class CaptureRecording {
 public:
  // A new file at place, or, when place is a folder, korvenix-YYYYMMDD-HHMMSS.kss of startSeconds
  // (UTC) in it ("-2", "-3" ... when that name is taken).
  WriteOutcome Create(const std::string& place, std::int64_t startSeconds);

  // Where a feed gathers its capture frames; nullptr when nothing is recorded.
  std::vector<std::uint8_t>* Frames() { return file_.IsOpen() ? &frames_ : nullptr; }
  // Writes the frames gathered.
  void Flush();
  WriteOutcome Close();
  // Removes the file when nothing was ever written into it, and then says so.
  bool RemoveIfEmpty();

  const std::string& Path() const { return file_.Path(); }
  // The first failure, "<path>: <reason>"; empty while there is none.
  const std::string& Error() const { return error_; }

 private:
  WriteOutcome Note(WriteOutcome outcome);

  AppendFile file_;
  std::vector<std::uint8_t> frames_;
  bool written_ = false;
  std::string error_;
};

}  // namespace korvenix
