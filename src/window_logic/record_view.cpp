/*
 * Gathers everything the window shows for one record into a RecordView: the record's value texts
 * and limit states, the time span of the channel's record set, and the record's clock caption.
 */
#include "window_logic/record_view.h"

#include "window_logic/window_texts.h"

namespace korvenix {

RecordView ViewOfRecord(const RecordStore& store, int recordNumber, int channel,
                        const LimitsTable& limits, char decimalSeparator) {
  return RecordView{RecordValueTexts(store, recordNumber, decimalSeparator),
                    RecordLimitStates(store, recordNumber, limits), TimeSpanCaption(store, channel),
                    RtcCaptionOfRecord(store, channel, recordNumber)};
}

}  // namespace korvenix
