#pragma once
// The station archive in the main window: File > Open Archive… shows the archive dialog, whose
// choice of passes or date range is loaded into the session as an open command loads a file (the
// grid, dump, chart and exports then work on it, the exports named after the archive); File >
// History… and the chart's menu item "History of CHANNEL…" open a history window of the archive
// loaded last. An archive given by the command line, a drop or Open Recent opens the dialog on
// it. The location goes into Open Recent without its password.
//
// Recording a live session into an archive belongs to File > Connect to TNC (TncCommands).

#include <string>

#include <QObject>
#include <QPointer>
#include <QString>

#include "session/session.h"

class QAction;

namespace korvenix {

class ArchiveDialog;
class Form1;
class HistoryWindow;
class WindowDialogs;
struct ArchiveChoice;

class ArchiveCommands : public QObject {
  Q_OBJECT

 public:
  // Adds "Open Archive…" ("MnuOpenArchive") and "History…" ("MnuHistory") to the form's File
  // menu and "History of …" ("HistoryAction") to its chart's menu; the form owns the object.
  ArchiveCommands(Form1& form, Session& session, WindowDialogs& dialogs);

  void OpenArchive();  // design handler OpenArchive_Click
  // History…: the selected channel over the archive loaded last.
  void ShowArchiveHistory();  // design handler History_Click
  // The dialog on location, its passes read anew.
  void OpenLocation(const QString& location);
  // Loads the choice into the session through the window; the status line tells what came.
  void Load(const ArchiveChoice& choice);
  // A history window of channel over the archive at location, shown beside the main window.
  HistoryWindow* ShowHistory(const std::string& location, int channel);

  ArchiveDialog* Dialog() const;
  // The history window opened last, while it is open.
  HistoryWindow* LastHistory() const;
  // The archive loaded last, or before the first load the one shown in the dialog; empty before
  // any.
  const std::string& ArchiveLocation() const;

 private:
  ArchiveDialog* ShownDialog();
  int ChartChannel() const;
  void UpdateCommands();

  Form1& form_;
  Session& session_;
  WindowDialogs& dialogs_;
  QPointer<ArchiveDialog> dialog_;
  QPointer<HistoryWindow> lastHistory_;
  QAction* history_;
  QAction* chartHistory_;
  std::string location_;  // the archive loaded last
};

}  // namespace korvenix
