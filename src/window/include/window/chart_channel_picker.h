#pragma once
// Which channels the chart shows. A plain click on a channel's option button selects it alone:
// the window's click handler calls Select, which resets the view. Ctrl+click adds the channel to
// the chart or removes it (ToggleChartChannel): it is caught here before the button sees it, so
// the checked button, the selection marking and the scroll range stay with the selected channel,
// and the horizontal view stays as it is.

#include <vector>

#include <QHash>
#include <QObject>
#include <QString>

#include "session/session.h"

class QAbstractButton;

namespace korvenix {

class ChannelChart;

class ChartChannelPicker : public QObject {
  Q_OBJECT

 public:
  ChartChannelPicker(ChannelChart& chart, const Session& session, QObject* parent = nullptr);

  // Ctrl+click on option adds or removes channel.
  void Watch(QAbstractButton* option, int channel);

  // The channel alone, over the session's records as they are now.
  void Select(int channel);
  void Toggle(int channel);
  // The plotted channels again over the session's records as they are now; the view stays, or,
  // when it showed all records, shows all of them again (ChannelChart::AddRecords).
  void Refresh();

  const std::vector<int>& Channels() const { return channels_; }

 signals:
  // What the user may not expect, such as a channel refused past six.
  void StatusText(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ChannelChart& chart_;
  const Session& session_;
  std::vector<int> channels_;
  QHash<QObject*, int> options_;
};

}  // namespace korvenix
