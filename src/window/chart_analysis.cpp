/*
 * Gives the window one object for the chart's helpers. ChartChannelPicker keeps which channels are
 * charted, and ChartFiles saves the chart's data or image through a save dialog from
 * WindowDialogs. The StatusText signals of picker, files and chart are all forwarded through this
 * object's own StatusText. It also loads the limits files into the chart and recolours the channel
 * boxes whose limit state changed.
 */
#include "window/chart_analysis.h"

#include "window/channel_chart.h"
#include "window/channel_limits.h"
#include "window/text_boxes.h"
#include "window/window_dialogs.h"

namespace korvenix {

ChartAnalysis::ChartAnalysis(ChannelChart& chart, const Session& session, WindowDialogs& dialogs,
                             QWidget* window)
    : QObject(window),
      chart_(chart),
      session_(session),
      picker_(chart, session),
      files_(chart, session,
             [&dialogs, window](const QString& caption, const QString& filter,
                                const QString& suggestion) {
               return dialogs.ChooseSaveFile(window, caption, filter, suggestion);
             }) {
  connect(&picker_, &ChartChannelPicker::StatusText, this, &ChartAnalysis::StatusText);
  connect(&files_, &ChartFiles::StatusText, this, &ChartAnalysis::StatusText);
  connect(&chart, &ChannelChart::StatusText, this, &ChartAnalysis::StatusText);
}

void ChartAnalysis::Watch(QAbstractButton* option, int channel) {
  picker_.Watch(option, channel);
}

void ChartAnalysis::Select(int channel) {
  picker_.Select(channel);
}

void ChartAnalysis::Redraw() {
  picker_.Refresh();
}

std::string ChartAnalysis::LoadLimits(const QString& programFolder) {
  LoadedLimits loaded = ReadLimitsFiles(LimitsFilePaths(programFolder));
  limits_ = loaded.limits;
  chart_.SetLimits(limits_);
  return std::move(loaded.notes);
}

void ChartAnalysis::ShowLimitStates(std::span<TextBox* const, kChannelCount> boxes,
                                    const std::array<LimitState, kChannelCount>& states) {
  for (std::size_t i = 0; i < states.size(); ++i) {
    // shownStates_ remembers the state last shown in each box, so a record step touches only the
    // boxes whose state changed.
    if (states[i] == shownStates_[i]) continue;
    ShowLimitState(boxes[i], states[i]);
    shownStates_[i] = states[i];
  }
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_chart_analysis.cpp"
