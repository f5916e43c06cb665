#pragma once
// What Session keeps of a live session (see live_session.cpp).

#include <string>

#include "capture/kiss_stream_receiver.h"
#include "capture/live_capture.h"
#include "capture_recording.h"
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

// The way of the bytes: receiver -> frames with their reception time -> capture frames, which
// the decoder and the recording both take.
struct Session::LiveState {
  bool running = false;
  KissStreamReceiver receiver;
  LiveCapture capture;
  CaptureRecording recording;
  int packetsDecoded = 0;
  LiveMark mark;
};

}  // namespace korvenix
