// The main window's view of a live session: records, dump and chart grow as packets arrive, at
// the pace of the caller's refresh, never once per frame.

#include <QScrollBar>
#include <QSignalBlocker>

#include "window/dump_view.h"
#include "window/main_window.h"
#include "window/qt_text.h"
#include "window/text_boxes.h"
#include "window_logic/window_texts.h"

namespace korvenix {
void Form1::BeginLiveView() {
  ClearGrid();
  dumpView_->SetDump(&session_.Dump());  // the dump starts afresh
  FinishLoad(true, LoadResult{});
}

void Form1::ShowLiveChanges(const LiveChanges& changes) {
  if (changes.newDumpLines > 0) dumpView_->TakeNewLines();
  if (changes.newPowerRecords == 0 && changes.newTelemetryRecords == 0) return;
  flightUnitLabel_->setText(Text(session_.FlightUnitLabel()));
  RedrawChart();

  const bool follow = StandsOnLastRecord();
  {
    // One look at the record below, not one for each step of the range.
    const QSignalBlocker quiet(recordScrollBar_);
    SetScrollMaximum(ScrollMaximumFor(session_.Store(), currentChannel_));
    if (follow) recordScrollBar_->setValue(recordScrollBar_->maximum());
  }
  if (follow) return ShowScrolledRecord();
  recordCounter_->ShowText(
      Text(RecordCounterText(recordScrollBar_->value(), recordScrollBar_->maximum())));
  if (const auto span = TimeSpanCaption(session_.Store(), currentChannel_)) {
    timeSpanCaption_->ShowText(ReceivedText(*span));
  }
}

// Not while the user holds the thumb: the position is theirs until they let go.
bool Form1::StandsOnLastRecord() const {
  return recordScrollBar_->value() == recordScrollBar_->maximum() &&
         !recordScrollBar_->isSliderDown();
}

}  // namespace korvenix
