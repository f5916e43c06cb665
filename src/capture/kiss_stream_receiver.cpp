/*
 * Turns deframed frames into data frames with a reception time. Accept drops frames that were cut
 * off and keeps a time stamp's text until the next data frame takes it. It passes over other
 * commands, and for a data frame it lends out frameTime_ and the frame bytes.
 */
#include "capture/kiss_stream_receiver.h"

#include "capture/kiss_reader.h"
#include "capture/utc_time.h"

namespace korvenix {

KissStreamReceiver::KissStreamReceiver() : deframer_(kMaxStreamFrameBytes) {}

void KissStreamReceiver::Reset() {
  // A frame that is only partly received counts as dropped before the deframer forgets it.
  if (deframer_.HoldsPartialFrame()) ++tallies_.framesDropped;
  deframer_.Reset();
  stampText_.reset();
}

std::optional<ReceivedFrame> KissStreamReceiver::Accept(const KissFrame& frame,
                                                        std::int64_t arrivalSeconds) {
  if (frame.Cut()) {
    ++tallies_.framesDropped;
    return std::nullopt;
  }
  ++tallies_.framesReceived;
  const std::uint8_t command = frame.bytes[0] & kKissCommandMask;
  if (command == kTimeStampCommand) {
    stampText_ = TimeStampText(frame.bytes.subspan(1));
    return std::nullopt;
  }
  if (command != kKissDataFrame) return std::nullopt;
  if (stampText_) {
    // The returned time views frameTime_, so it stays valid until the next call to Accept.
    frameTime_ = std::move(*stampText_);
    stampText_.reset();
  } else {
    frameTime_ = ArrivalText(arrivalSeconds);
  }
  return ReceivedFrame{frameTime_, frame.bytes};
}

std::string_view KissStreamReceiver::ArrivalText(std::int64_t arrivalSeconds) {
  // The arrival time is formatted again only when the second changes. The empty optional compares
  // unequal on the first call.
  if (arrivalSeconds_ != arrivalSeconds) {
    arrivalText_ = FormatCivilTime(CivilFromUnixSeconds(arrivalSeconds));
    arrivalSeconds_ = arrivalSeconds;
  }
  return arrivalText_;
}

}  // namespace korvenix
