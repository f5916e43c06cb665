/*
 * Decodes each received frame through the capture reader's frame step and can append it to a
 * recording. A time-stamp frame is decoded and recorded first whenever the time text differs from
 * stampedTime_, so frames that arrive within the same second share one stamp.
 */
#include "capture/live_capture.h"

#include <algorithm>
#include <array>

#include "capture/kiss_encoder.h"
#include "capture/kiss_reader.h"

namespace korvenix {
namespace {

void ReadAndRecord(DecodeTarget target, std::span<const std::uint8_t> frame, LoadResult& result,
                   std::vector<std::uint8_t>* capture) {
  // The length equals the size, so the frame is never treated as cut.
  ReadKissFrame(target, KissFrame{frame, frame.size()}, result);
  if (capture != nullptr) AppendKissFrame(*capture, frame);
}

}  // namespace

void LiveCapture::Read(DecodeTarget target, const ReceivedFrame& frame, LoadResult& result,
                       std::vector<std::uint8_t>* capture) {
  // A capture's time text holds kTimeTextCapacity characters: what lies beyond changes nothing.
  const std::string_view time = frame.time.substr(0, kTimeTextCapacity);
  // stampedTime_ starts empty, so the first frame always gets its stamp.
  if (stampedTime_ != time) {
    std::array<std::uint8_t, 1 + kTimeTextCapacity> stamp{kTimeStampCommand};
    std::copy(time.begin(), time.end(), stamp.begin() + 1);
    // Only the command byte and the time's characters are used, not the whole array.
    ReadAndRecord(target, std::span(stamp.data(), 1 + time.size()), result, capture);
    stampedTime_ = time;
  }
  ReadAndRecord(target, frame.frame, result, capture);
}

}  // namespace korvenix
