/*
 * Wires the archive commands into the main form: two File menu entries, one chart context-menu
 * entry and the form's ArchiveRequested signal all end up here. The archive dialog is built on
 * first use and reused after that. Its load requests come back to Load, which opens the archive in
 * the session, reads the chosen ranges through the form and reports the outcome in the status bar.
 * Each history request creates a new HistoryWindow for the known archive location, and the newest
 * one is remembered. UpdateCommands enables the history commands once a location is known. It runs
 * again before the chart menu shows, after the dialog reads passes and after each load.
 */
#include "window/archive_commands.h"

#include <QAction>
#include <QMenu>

#include "window/archive_dialog.h"
#include "window/channel_chart.h"
#include "window/history_window.h"
#include "window/main_window.h"
#include "window/qt_text.h"
#include "window/window_dialogs.h"
#include "window_logic/archive_texts.h"

namespace korvenix {
// The commands are parented to the form, so Qt deletes them with it. history_ starts null and is
// set from AddFileCommand's return value below, which must happen before the final UpdateCommands
// uses it.
ArchiveCommands::ArchiveCommands(Form1& form, Session& session, WindowDialogs& dialogs)
    : QObject(&form),
      form_(form),
      session_(session),
      dialogs_(dialogs),
      history_(nullptr),
      chartHistory_(new QAction(this)) {
  form.AddFileCommand("Open &Archive\u2026", [this] { OpenArchive(); })
      ->setObjectName("MnuOpenArchive");
  history_ = form.AddFileCommand("&History\u2026", [this] { ShowArchiveHistory(); });
  history_->setObjectName("MnuHistory");
  chartHistory_->setObjectName("HistoryAction");
  QMenu* chartMenu = form.MSChart1()->ContextMenu();
  chartMenu->addSeparator();
  chartMenu->addAction(chartHistory_);
  connect(chartHistory_, &QAction::triggered, this,
          [this] { ShowHistory(ArchiveLocation(), ChartChannel()); });
  // Refreshing just before the chart menu opens keeps the entry's enabled state and its channel
  // name in step with the chart at that moment.
  connect(chartMenu, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
  connect(&form, &Form1::ArchiveRequested, this, &ArchiveCommands::OpenLocation);
  // Sets the starting state of both history commands from whatever location is known so far.
  UpdateCommands();
}

void ArchiveCommands::OpenArchive() {
  ShownDialog();
}

void ArchiveCommands::ShowArchiveHistory() {
  ShowHistory(ArchiveLocation(), form_.CurrentChannel());
}

ArchiveDialog* ArchiveCommands::Dialog() const {
  return dialog_.data();
}

HistoryWindow* ArchiveCommands::LastHistory() const {
  return lastHistory_.data();
}

// The location last loaded takes precedence. Before any load, this falls back to the location open
// in the dialog, if a dialog exists, so history can be shown for an archive that was only opened
// there. When neither is known, it returns a reference to the empty location_.
const std::string& ArchiveCommands::ArchiveLocation() const {
  if (location_.empty() && !dialog_.isNull()) return dialog_->Location();
  return location_;
}

void ArchiveCommands::OpenLocation(const QString& location) {
  ShownDialog()->OpenLocation(location);
}

// The dialog and its connections are made only while dialog_ is null, so later calls reuse the
// same dialog. The file chooser gets the dialog as its parent. Every call shows, raises and
// activates the dialog, so asking again brings an existing one to the front.
ArchiveDialog* ArchiveCommands::ShownDialog() {
  if (dialog_.isNull()) {
    dialog_ = new ArchiveDialog(
        [this] { return dialogs_.ChooseArchiveFile(dialog_, QtFileFilter(kArchiveFileFilter)); },
        session_.Store().Capacity(), &form_);
    connect(dialog_, &ArchiveDialog::LoadRequested, this, &ArchiveCommands::Load);
    connect(dialog_, &ArchiveDialog::HistoryRequested, this, [this](const QString& location) {
      ShowHistory(Utf8(location), form_.CurrentChannel());
    });
    connect(dialog_, &ArchiveDialog::PassesRead, this, [this] { UpdateCommands(); });
  }
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
  return dialog_;
}

// Works in two stages. If opening the archive throws, the fault goes to the status bar and
// location_ keeps its old value. Once the archive is open, location_ is set and remembered before
// the ranges are read. A read failure therefore still leaves this archive as the known location.
void ArchiveCommands::Load(const ArchiveChoice& choice) {
  try {
    session_.OpenArchive(choice.location, ArchiveOpenOptions{});
  } catch (const ArchiveError& error) {
    return form_.ShowStatus(Text(ArchiveFaultText(choice.location, error.what())));
  }
  location_ = choice.location;
  form_.RememberArchive(choice.location);
  LoadResult result;
  std::string fault;
  // The read runs inside a callback handed to the form. An ArchiveError there is caught inside the
  // lambda and kept in fault, and UnreadableFile's result stands in for the load result. The
  // non-empty fault then selects the fault text over the loaded-records text.
  form_.OpenRecords([&] {
    try {
      result = session_.OpenArchiveRanges(choice.ranges);
    } catch (const ArchiveError& error) {
      fault = error.what();
      result = UnreadableFile(fault);
    }
    return result;
  });
  form_.ShowStatus(Text(fault.empty() ? ArchiveLoadedText(choice.location, choice.what, result,
                                                          session_.Store().Capacity())
                                      : ArchiveFaultText(choice.location, fault)));
  // Now that location_ is set, the history commands become enabled.
  UpdateCommands();
}

// An empty location yields no window and returns nullptr. Each call makes a new window, parented
// to the form and deleted when it closes. lastHistory_ keeps only the newest one.
HistoryWindow* ArchiveCommands::ShowHistory(const std::string& location, int channel) {
  if (location.empty()) return nullptr;
  auto* window = new HistoryWindow(location, channel, session_.DecimalSeparator(), &form_);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  lastHistory_ = window;
  return window;
}

// The chart's selected channel: the first of its lines.
int ArchiveCommands::ChartChannel() const {
  const std::vector<int> channels = form_.MSChart1()->Channels();
  // When the chart shows no lines, this falls back to the form's current channel.
  return channels.empty() ? form_.CurrentChannel() : channels.front();
}

void ArchiveCommands::UpdateCommands() {
  const bool known = !ArchiveLocation().empty();
  history_->setEnabled(known);
  chartHistory_->setEnabled(known);
  // The menu text always names the chart's channel, even while the entry is disabled.
  const std::string_view name = ChannelAt(ChartChannel()).name;
  chartHistory_->setText("History of " + Text(name) + "\u2026");
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_archive_commands.cpp"
