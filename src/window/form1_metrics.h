#pragma once
// What the main window's controls need in the fonts in use: each control measured with the
// widest text it can ever show (window_logic/widest_texts.h), for the layout to place them.

#include <array>
#include <string>
#include <vector>

#include <QFont>

#include "window_logic/form1_layout.h"

class QLabel;
class QRadioButton;
class QWidget;

namespace korvenix {

class TextBox;

// The option buttons' font: the dialog font slightly narrowed, as the design's grid has it.
QFont OptionFont();

// The width of the widest of the texts, each digit drawn as the font's widest digit.
int WidestTextWidth(const QFont& font, const std::vector<std::string>& texts);

// The built controls of the main window: the grid's, and the others by their role.
struct Form1Controls {
  const std::array<QRadioButton*, kChannelCount>& options;
  const std::array<TextBox*, kChannelCount>& values;
  const std::array<QLabel*, kChannelCount>& units;
  const std::array<QWidget*, kControlCount>& byRole;
};

Form1Needs MeasureNeeds(const Form1Controls& controls, char decimalSeparator);

}  // namespace korvenix
