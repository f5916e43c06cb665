#pragma once
// The fonts of the windows: a proportional dialog font and a fixed-width font for the dump, each
// the first of a list of families that the system has.

#include <QFont>
#include <QStringList>

namespace korvenix {

QFont DialogFont(double points, bool bold = false);
QFont FixedFont(double points);

inline constexpr double kDialogPoints = 8.25;

}  // namespace korvenix
