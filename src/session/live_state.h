#pragma once
// What Session keeps of a live session (see live_session.cpp).

#include <memory>
#include <string>

#include "archive/archive_recorder.h"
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
  std::unique_ptr<ArchiveRecorder> archive;  // none: the session records into no archive
  std::int64_t framesArchived = 0;           // the place of each frame in the link's stream
  int packetsDecoded = 0;
  LiveMark mark;
};

}  // namespace korvenix
