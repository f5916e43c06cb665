#pragma once
// Limits at start-up and on the grid: limits.ini beside conf.ini in the program folder, then the
// one in the user's configuration folder, which overrides it for the channels it names; and the
// colour of a value's text for its limit state.

#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QString>

#include "config/limits_ini.h"
#include "window_logic/limit_state.h"

class QLineEdit;

namespace korvenix {

// <programFolder>/limits.ini, then limits.ini in the program's folder of the user's
// configuration (~/.config/korvenix/limits.ini).
std::vector<std::string> LimitsFilePaths(const QString& programFolder);

struct LoadedLimits {
  LimitsTable limits;
  std::string notes;  // for the status line: every unusable line and unreadable file; or empty
};

// Reads the files in order; a file that does not exist is no fault.
LoadedLimits ReadLimitsFiles(const std::vector<std::string>& paths);

// Red or dark yellow (amber) outside the limits, both readable on the selected row; nothing within.
std::optional<QColor> LimitTextColour(LimitState state);

// Sets the box's text colour (the normal one within the limits); its background stays as the
// selection marking set it.
void ShowLimitState(QLineEdit* box, LimitState state);

}  // namespace korvenix
