#pragma once
// A received data frame, decoded and recorded as one: the recording of a live session is a KISS
// capture that holds each data frame behind a time-stamp frame with its reception time (text),
//
//   FEND 09 "YYYY-MM-DD HH:MM:SS" FEND   FEND <command byte> <AX.25 frame> FEND   (escaped)
//
// and the live session decodes exactly those two frames, in that order, through the capture
// reader's frame step. Reading the recording back therefore leaves the same records, reception
// times, RTC texts and dump lines, down to the frame buffer that a short frame reads through.

#include <cstdint>
#include <vector>

#include "capture/kiss_stream_receiver.h"
#include "capture/load_result.h"

namespace korvenix {

// Decodes the frame into the target, tallied in result; appends its two capture frames to
// capture unless that is nullptr.
void ReadReceivedFrame(DecodeTarget target, const ReceivedFrame& frame, LoadResult& result,
                       std::vector<std::uint8_t>* capture);

}  // namespace korvenix
