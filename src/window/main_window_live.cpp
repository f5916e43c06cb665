// The main window's view of a live session: records, dump and chart grow as packets arrive, at
// the pace of the caller's refresh, never once per frame.

#include <QScrollBar>
#include <QSignalBlocker>

#include "window/dump_view.h"
#include "window/main_window.h"
#include "window/text_boxes.h"
#include "window_logic/window_texts.h"

namespace korvenix {
namespace {

// Time texts hold the received bytes, one a character.
QString RecordText(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void Form1::BeginLiveView() {
  InitChannelCaptions();
  for (TextBox* box : valueBoxes_) box->clear();
  dumpView_->SetDump(&session_.Dump());  // the dump starts afresh
  FinishLoad(true, LoadResult{});
}

void Form1::ShowLiveChanges(const LiveChanges& changes) {
  if (changes.newDumpLines > 0) dumpView_->TakeNewLines();
  if (changes.newPowerRecords == 0 && changes.newTelemetryRecords == 0) return;
  flightUnitLabel_->setText(QString::fromStdString(std::string(session_.FlightUnitLabel())));
  RedrawChart();

  const bool follow = StandsOnLastRecord();
  {
    // One look at the record below, not one for each step of the range.
    const QSignalBlocker quiet(recordScrollBar_);
    SetScrollMaximum(ScrollMaximumFor(session_.Store(), currentChannel_));
    if (follow) recordScrollBar_->setValue(recordScrollBar_->maximum());
  }
  if (follow) return HScroll1_Change();
  recordCounter_->ShowText(QString::fromStdString(
      RecordCounterText(recordScrollBar_->value(), recordScrollBar_->maximum())));
  if (const auto span = TimeSpanCaption(session_.Store(), currentChannel_)) {
    timeSpanCaption_->ShowText(RecordText(*span));
  }
}

// Not while the user holds the thumb: the position is theirs until they let go.
bool Form1::StandsOnLastRecord() const {
  return recordScrollBar_->value() == recordScrollBar_->maximum() &&
         !recordScrollBar_->isSliderDown();
}

}  // namespace korvenix
