#pragma once
// What Session keeps of a live session (see live_session.cpp).

#include <string>
#include <vector>

#include "capture/kiss_stream_receiver.h"
#include "io/append_file.h"
#include "session/session.h"

namespace korvenix {

// What the window has been told of, for TakeLiveChanges.
struct LiveMark {
  int power = 0;
  int telemetry = 0;
  std::size_t dumpLines = 0;
  StreamTallies tallies;
  bool recordingFailed = false;
};

struct Session::LiveState {
  bool running = false;
  KissStreamReceiver receiver;
  AppendFile recording;
  std::vector<std::uint8_t> captureBytes;  // of one feed, on their way to the recording
  int packetsDecoded = 0;
  std::string recordingError;
  LiveMark mark;

  void NoteRecordingFailure(const WriteOutcome& outcome) {
    if (!outcome.ok && recordingError.empty()) recordingError = outcome.error;
  }
};

}  // namespace korvenix
