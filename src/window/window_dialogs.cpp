#include "window/window_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "window/tnc_dialog.h"
#include "window_logic/dialog_answer.h"

namespace korvenix {

QString QtFileFilter(std::string_view filter) {
  QStringList entries;
  for (const DialogFilter& entry : SplitDialogFilter(filter)) {
    // Qt reads the patterns from the parenthesis at the end of each entry; the dialogs hide that
    // parenthesis, so the user reads the description as written. "*.*" would list only names
    // with a dot here: "All Files" must list every file.
    const std::string pattern = entry.pattern == "*.*" ? "*" : entry.pattern;
    entries << QString::fromStdString(entry.description + " (" + pattern + ")");
  }
  return entries.join(";;");
}

std::optional<QStringList> QtWindowDialogs::ChooseKissFiles(QWidget* parent,
                                                            const QString& filter) {
  const QStringList files = QFileDialog::getOpenFileNames(
      parent, QString(), QString(), filter, nullptr, QFileDialog::HideNameFilterDetails);
  if (files.isEmpty()) return std::nullopt;
  return files;
}

QString QtWindowDialogs::ChooseServerLog(QWidget* parent, const QString& filter) {
  QString selected = filter.section(";;", 0, 0);
  return QFileDialog::getOpenFileName(parent, QString(), QString(), filter, &selected,
                                      QFileDialog::HideNameFilterDetails);
}

QString QtWindowDialogs::ChooseArchiveFile(QWidget* parent, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, "Open Archive", QString(), filter, nullptr,
                                      QFileDialog::HideNameFilterDetails);
}

QString QtWindowDialogs::ChooseSaveFile(QWidget* parent, const QString& caption,
                                        const QString& filter) {
  return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

void QtWindowDialogs::ShowMessage(QWidget* parent, const QString& text, const QString& title,
                                  bool informationIcon) {
  QMessageBox box(informationIcon ? QMessageBox::Information : QMessageBox::NoIcon,
                  title.isEmpty() ? QApplication::applicationName() : title, text, QMessageBox::Ok,
                  parent);
  box.exec();
}

std::optional<TncChoice> QtWindowDialogs::ChooseTnc(QWidget* parent, const TncChoice& proposal) {
  TncDialog dialog(proposal, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}

}  // namespace korvenix
