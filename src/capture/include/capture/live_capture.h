#pragma once
// Received data frames, decoded and recorded as one: the recording of a live session is a KISS
// capture of the data frames as they arrived, each behind a time-stamp frame (text) with its
// reception time, unless the frame before had the same time, to the second, as the records show
// it: a capture gives each frame the time of the last stamp before it.
//
//   FEND 09 "YYYY-MM-DD HH:MM:SS" FEND  FEND <command byte> <AX.25 frame> FEND  FEND 00 ... FEND
//
// The live session decodes exactly those frames, in that order, through the capture reader's
// frame step. Reading the recording back therefore leaves the same records, reception times, RTC
// texts and dump lines, down to the frame buffer that a short frame reads through; and a flood of
// small frames is recorded at the size it arrived, not with a stamp for each.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "capture/kiss_stream_receiver.h"
#include "capture/load_result.h"

namespace korvenix {

class LiveCapture {
 public:
  // Decodes the frame into the target, tallied in result, and appends its capture frames to
  // capture unless that is nullptr. The first frame always gets its time stamp.
  void Read(DecodeTarget target, const ReceivedFrame& frame, LoadResult& result,
            std::vector<std::uint8_t>* capture);

 private:
  std::optional<std::string> stampedTime_;  // of the last time-stamp frame, as recorded
};

}  // namespace korvenix
