/*
 * Keeps the list of charted channels and rebuilds the chart data from the session's store when
 * that list changes or when new records arrive. Select replaces the list with one channel. A
 * Ctrl+left click on a watched option button adds or removes that button's channel through
 * ToggleChartChannel, and the event filter swallows such clicks so the button itself does not
 * react to them.
 */
#include "window/chart_channel_picker.h"

#include <QAbstractButton>
#include <QMouseEvent>

#include "window/channel_chart.h"
#include "window/qt_text.h"
#include "window_logic/chart_data.h"

namespace korvenix {

ChartChannelPicker::ChartChannelPicker(ChannelChart& chart, const Session& session, QObject* parent)
    : QObject(parent), chart_(chart), session_(session) {}

void ChartChannelPicker::Watch(QAbstractButton* option, int channel) {
  options_.insert(option, channel);
  option->installEventFilter(this);
}

void ChartChannelPicker::Select(int channel) {
  // The chart's current bar setting is passed back in, so a new channel keeps bars or lines as
  // they were.
  channels_ = {channel};
  chart_.SetChannels(BuildChartData(session_.Store(), channels_, session_.DecimalSeparator()),
                     chart_.ShowsBars());
}

void ChartChannelPicker::Toggle(int channel) {
  // With nothing charted yet, a toggle starts a fresh chart just as Select does.
  if (channels_.empty()) {
    Select(channel);
    return;
  }
  ChartChannelChange change = ToggleChartChannel(channels_, channel);
  if (!change.note.empty()) emit StatusText(Text(change.note));
  // An unchanged list leaves the chart as it is; only the note, if any, is shown.
  if (change.channels == channels_) return;
  channels_ = std::move(change.channels);
  chart_.UpdateChannels(BuildChartData(session_.Store(), channels_, session_.DecimalSeparator()));
}

void ChartChannelPicker::Refresh() {
  if (channels_.empty()) return;
  chart_.AddRecords(BuildChartData(session_.Store(), channels_, session_.DecimalSeparator()));
}

bool ChartChannelPicker::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                     type == QEvent::MouseButtonDblClick;
  if (!mouse || !options_.contains(watched)) return false;
  const auto* click = static_cast<QMouseEvent*>(event);
  if (click->button() != Qt::LeftButton || !click->modifiers().testFlag(Qt::ControlModifier)) {
    return false;
  }
  const auto* option = static_cast<QAbstractButton*>(watched);
  // Press, release and double click are all swallowed, but only a release inside the button
  // toggles, so dragging off the button before letting go does nothing.
  if (type == QEvent::MouseButtonRelease && option->rect().contains(click->position().toPoint())) {
    Toggle(options_.value(watched));
  }
  return true;
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_chart_channel_picker.cpp"
