#include "window/channel_limits.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardPaths>

#include "window_logic/window_texts.h"

namespace korvenix {

std::vector<std::string> LimitsFilePaths(const QString& programFolder) {
  const QString user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  std::vector<std::string> paths{(programFolder + "/limits.ini").toStdString()};
  if (!user.isEmpty()) paths.push_back((user + "/limits.ini").toStdString());
  return paths;
}

LoadedLimits ReadLimitsFiles(const std::vector<std::string>& paths) {
  LoadedLimits loaded;
  std::vector<std::string> notes;
  for (const std::string& path : paths) {
    const LimitsFileOutcome outcome = ReadLimitsIni(path, loaded.limits);
    if (!outcome.read.ok && !outcome.read.missing) {
      notes.push_back(path + " could not be read: " + outcome.read.error);
    }
    for (const LimitsNote& note : outcome.notes) notes.push_back(LimitsNoteText(path, note));
  }
  loaded.notes = JoinNotes(notes);
  return loaded;
}

std::optional<QColor> LimitTextColour(LimitState state) {
  switch (state) {
    case LimitState::kRed:
      return QColor(Qt::red);
    case LimitState::kYellow:
      return QColor(Qt::darkYellow);
    case LimitState::kWithin:
      break;
  }
  return std::nullopt;
}

void ShowLimitState(QLineEdit* box, LimitState state) {
  const QColor colour =
      LimitTextColour(state).value_or(QApplication::palette(box).color(QPalette::Text));
  // A record step calls this for all 153 boxes: a palette is set only where the colour changes.
  if (box->palette().color(QPalette::Text) == colour) return;
  QPalette palette = box->palette();
  palette.setColor(QPalette::Text, colour);
  box->setPalette(palette);
}

}  // namespace korvenix
