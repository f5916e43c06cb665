#pragma once
// The chart's two saves, behind its context menu: "Save chart data as CSV" writes the series of
// the plotted channels over the records in view (Session::WriteSeries, the same rows as
// korvenix-decode --series), "Save chart image" the chart as shown, as PNG, PDF or SVG by the
// file name's extension. The dialog proposes a name beside the input, after it and the selected
// channel (Session::ChartSavePath); a name typed without an extension gets the chosen filter's. The
// file is replaced atomically, never when it is an input file of the current load, and the outcome
// is told as the window's other exports tell theirs.

#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "session/session.h"
#include "window/window_dialogs.h"

namespace korvenix {

class ChannelChart;

class ChartFiles : public QObject {
  Q_OBJECT

 public:
  // Asks where to save: the dialog's caption, file filter and proposed path (a PathText); an
  // empty path cancels.
  using ChoosePath = std::function<SaveAnswer(const QString& caption, const QString& filter,
                                              const QString& suggestion)>;

  ChartFiles(ChannelChart& chart, const Session& session, ChoosePath choose,
             QObject* parent = nullptr);

  void SaveData();
  void SaveImage();

 signals:
  // "<path> has been written" or "could not be written: <path>: <reason>".
  void StatusText(const QString& text);

 private:
  // The path the user chose; nothing when they cancel or chose a file of the current load.
  std::optional<std::string> ChooseTarget(const char* caption, const char* filter,
                                          const char* extension);

  ChannelChart& chart_;
  const Session& session_;
  ChoosePath choose_;
};

}  // namespace korvenix
