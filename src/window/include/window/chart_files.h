#pragma once
// The chart's two saves, behind its context menu: "Save chart data as CSV" writes the series of
// the plotted channels over the records in view (Session::WriteSeries, the same rows as
// korvenix-decode --series), "Save chart image" the chart as shown, as PNG, PDF or SVG by the
// file name's extension. The user chooses the file; it is replaced atomically, never when it is
// an input file of the current load, and the outcome is told as the window's other exports tell
// theirs.

#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "session/session.h"

namespace korvenix {

class ChannelChart;

class ChartFiles : public QObject {
  Q_OBJECT

 public:
  // Asks where to save: the dialog's caption and file filter; an empty answer cancels.
  using ChoosePath = std::function<QString(const QString& caption, const QString& filter)>;

  ChartFiles(ChannelChart& chart, const Session& session, ChoosePath choose,
             QObject* parent = nullptr);

  void SaveData();
  void SaveImage();

 signals:
  // "<path> has been written" or "could not be written: <path>: <reason>".
  void StatusText(const QString& text);

 private:
  // The path the user chose; nothing when they cancel or chose a file of the current load.
  std::optional<std::string> ChooseTarget(const char* caption, const char* filter);

  ChannelChart& chart_;
  const Session& session_;
  ChoosePath choose_;
};

}  // namespace korvenix
