#include "capture/live_capture.h"

#include <algorithm>
#include <array>

#include "capture/kiss_encoder.h"
#include "capture/kiss_reader.h"

namespace korvenix {

void ReadReceivedFrame(DecodeTarget target, const ReceivedFrame& frame, LoadResult& result,
                       std::vector<std::uint8_t>* capture) {
  std::array<std::uint8_t, 1 + kTimeTextCapacity> stampFrame{kTimeStampCommand};
  const std::size_t timeLength = std::min(frame.time.size(), kTimeTextCapacity);
  std::copy_n(frame.time.begin(), timeLength, stampFrame.begin() + 1);
  const std::span<const std::uint8_t> stamp(stampFrame.data(), 1 + timeLength);

  ReadKissFrame(target, KissFrame{stamp, stamp.size()}, result);
  ReadKissFrame(target, KissFrame{frame.frame, frame.frame.size()}, result);
  if (capture != nullptr) {
    AppendKissFrame(*capture, stamp);
    AppendKissFrame(*capture, frame.frame);
  }
}

}  // namespace korvenix
