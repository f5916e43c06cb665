/*
 * Presents the window's file choosers, message box and TNC dialog through Qt, converting between
 * the program's path bytes and Qt's URLs. Each file chooser asks Qt for URLs with the "file"
 * scheme and turns the answer back into path text with LocalPaths. A cancelled chooser gives an
 * empty answer: nullopt from ChooseKissFiles, an empty string from the single-file ones.
 * QtFileFilter turns the program's bar-separated filter text into the ";;"-joined form that the
 * filter arguments here take.
 */
#include "window/window_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "window/path_names.h"
#include "window/qt_text.h"
#include "window/tnc_dialog.h"
#include "window_logic/dialog_answer.h"

namespace korvenix {
namespace {

// An empty folder gives an empty URL and leaves the start folder to Qt; any other folder text goes
// through its path-byte form before becoming a URL.
QUrl FolderUrl(const QString& folder) {
  return folder.isEmpty() ? QUrl() : UrlOfPath(PathBytes(folder));
}

// URLs that give no path, or an empty one, are dropped, so the list may be shorter than the
// dialog's answer; the order of the rest is kept.
QStringList LocalPaths(const QList<QUrl>& urls) {
  QStringList paths;
  for (const QUrl& url : urls) {
    if (const auto path = LocalPathOfUrl(url); path && !path->empty()) paths << PathText(*path);
  }
  return paths;
}

}  // namespace

// Pairs from SplitDialogFilter become Qt entries: "Logs|*.log|All Files|*.*" gives "Logs
// (*.log);;All Files (*)".
QString QtFileFilter(std::string_view filter) {
  QStringList entries;
  for (const DialogFilter& entry : SplitDialogFilter(filter)) {
    // Qt reads the patterns from the parenthesis at the end of each entry; the dialogs hide that
    // parenthesis, so the user reads the description as written. "*.*" would list only names
    // with a dot here: "All Files" must list every file.
    const std::string pattern = entry.pattern == "*.*" ? "*" : entry.pattern;
    entries << Text(entry.description + " (" + pattern + ")");
  }
  return entries.join(";;");
}

// The dialogs answer with URLs, which keep a name's bytes ("%FF") where a path text would not.
std::optional<QStringList> QtWindowDialogs::ChooseKissFiles(QWidget* parent, const QString& filter,
                                                            const QString& folder) {
  const QList<QUrl> files =
      QFileDialog::getOpenFileUrls(parent, QString(), FolderUrl(folder), filter, nullptr,
                                   QFileDialog::HideNameFilterDetails, {QStringLiteral("file")});
  const QStringList paths = LocalPaths(files);
  // An empty list, whether from cancelling or from URLs that gave no local path, counts as no
  // choice.
  if (paths.isEmpty()) return std::nullopt;
  return paths;
}

QString QtWindowDialogs::ChooseServerLog(QWidget* parent, const QString& filter,
                                         const QString& folder) {
  // Preselects the first entry: section(";;", 0, 0) of "Logs (*.log);;All Files (*)" is "Logs
  // (*.log)".
  QString selected = filter.section(";;", 0, 0);
  const QUrl file =
      QFileDialog::getOpenFileUrl(parent, QString(), FolderUrl(folder), filter, &selected,
                                  QFileDialog::HideNameFilterDetails, {QStringLiteral("file")});
  // value(0) gives an empty string when the dialog gave no usable path.
  return LocalPaths({file}).value(0);
}

SaveAnswer QtWindowDialogs::ChooseSaveFile(QWidget* parent, const QString& caption,
                                           const QString& filter, const QString& suggestion) {
  SaveAnswer answer;
  const QUrl file =
      QFileDialog::getSaveFileUrl(parent, caption, UrlOfPath(PathBytes(suggestion)), filter,
                                  &answer.filter, {}, {QStringLiteral("file")});
  answer.path = LocalPaths({file}).value(0);
  return answer;
}

QString QtWindowDialogs::ChooseArchiveFile(QWidget* parent, const QString& filter) {
  const QUrl file =
      QFileDialog::getOpenFileUrl(parent, "Open Archive", QUrl(), filter, nullptr,
                                  QFileDialog::HideNameFilterDetails, {QStringLiteral("file")});
  return LocalPaths({file}).value(0);
}

void QtWindowDialogs::ShowMessage(QWidget* parent, const QString& text, const QString& title,
                                  bool informationIcon) {
  // An empty title falls back to the application's name.
  QMessageBox box(informationIcon ? QMessageBox::Information : QMessageBox::NoIcon,
                  title.isEmpty() ? QApplication::applicationName() : title, text, QMessageBox::Ok,
                  parent);
  box.exec();
}

std::optional<TncChoice> QtWindowDialogs::ChooseTnc(QWidget* parent, const TncChoice& proposal) {
  TncDialog dialog(proposal, parent);
  // Anything but acceptance, closing the dialog included, gives no choice.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}

}  // namespace korvenix
