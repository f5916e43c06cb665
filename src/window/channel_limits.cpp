#include "window/channel_limits.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStandardPaths>

#include "window/qt_text.h"
#include "window_logic/window_texts.h"

namespace korvenix {

std::vector<std::string> LimitsFilePaths(const QString& programFolder) {
  // ~/.config/korvenix, beside the settings; AppConfigLocation would add the organisation's
  // folder as well (~/.config/korvenix/korvenix).
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  std::vector<std::string> paths{Utf8(programFolder + "/limits.ini")};
  if (!config.isEmpty()) {
    paths.push_back(Utf8(config + "/" + QCoreApplication::applicationName() + "/limits.ini"));
  }
  return paths;
}

LoadedLimits ReadLimitsFiles(const std::vector<std::string>& paths) {
  LoadedLimits loaded;
  std::vector<std::string> notes;
  for (const std::string& path : paths) {
    const LimitsFileOutcome outcome = ReadLimitsIni(path, loaded.limits);
    if (!outcome.read.ok && !outcome.read.missing) {
      notes.push_back(FileFaultText(path, outcome.read.error));
    }
    for (std::string& note : LimitsFileNotes(path, outcome)) notes.push_back(std::move(note));
  }
  loaded.notes = JoinNotes(notes);
  return loaded;
}

// Dark enough to read on the selected row's light yellow as on white (a contrast of at least
// 4.5 to 1): a pure red or Qt's dark yellow would fade on the light yellow.
std::optional<QColor> LimitTextColour(LimitState state) {
  switch (state) {
    case LimitState::kRed:
      return QColor(200, 0, 0);
    case LimitState::kYellow:
      return QColor(150, 95, 0);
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
