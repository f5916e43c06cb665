/*
 * Builds the window's dialog and fixed-width fonts from ordered family lists, with a style hint so
 * Qt can pick a similar face when none of the named families is installed.
 */
#include "window/window_fonts.h"

namespace korvenix {

QFont DialogFont(double points, bool bold) {
  QFont font;
  font.setFamilies(QStringList{"MS Sans Serif", "Microsoft Sans Serif", "Nimbus Sans",
                               "Liberation Sans", "Arial", "DejaVu Sans"});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QFont FixedFont(double points) {
  QFont font;
  font.setFamilies(
      QStringList{"Courier New", "Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono"});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSizeF(points);
  return font;
}

}  // namespace korvenix
