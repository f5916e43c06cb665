#pragma once
// What the main window adds to its chart: the channels picked on the option buttons (Ctrl+click
// adds or removes one, a plain click selects one alone), the context menu's saves through the
// window's dialogs, and the limits of limits.ini for the chart's lines and the colours of the
// grid's value texts. What the user should read goes out as StatusText, for the status line.

#include <array>
#include <span>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "config/limits_ini.h"
#include "decoding/channel_table.h"
#include "session/session.h"
#include "window/chart_channel_picker.h"
#include "window/chart_files.h"
#include "window_logic/limit_state.h"

class QAbstractButton;
class QWidget;

namespace korvenix {

class ChannelChart;
class TextBox;
class WindowDialogs;

class ChartAnalysis : public QObject {
  Q_OBJECT

 public:
  // The save dialogs open over window, which owns this.
  ChartAnalysis(ChannelChart& chart, const Session& session, WindowDialogs& dialogs,
                QWidget* window);

  // Ctrl+click on option adds its channel to the chart or removes it.
  void Watch(QAbstractButton* option, int channel);

  // The channel alone, the view reset.
  void Select(int channel);
  // The plotted channels again over the session's records as they are now (see
  // ChartChannelPicker::Refresh).
  void Redraw();
  const std::vector<int>& Channels() const { return picker_.Channels(); }

  // limits.ini from the program folder, then from the user's configuration folder. Returns what
  // the status line should tell of them (every line or file that cannot be used); or empty.
  std::string LoadLimits(const QString& programFolder);
  const LimitsTable& Limits() const { return limits_; }

  // The text colour of every value box for its state (RecordView::limitStates).
  void ShowLimitStates(std::span<TextBox* const, kChannelCount> boxes,
                       const std::array<LimitState, kChannelCount>& states);

 signals:
  void StatusText(const QString& text);

 private:
  ChannelChart& chart_;
  const Session& session_;
  ChartChannelPicker picker_;
  ChartFiles files_;
  LimitsTable limits_{};
  // What the boxes show: a record step sets a palette only where a state changes.
  std::array<LimitState, kChannelCount> shownStates_{};
};

}  // namespace korvenix
