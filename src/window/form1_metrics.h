#pragma once
// What the main window's controls need in the fonts in use: each control measured with the
// widest text it can ever show (window_logic/widest_texts.h), for the layout to place them.

#include <string>
#include <vector>

#include <QFont>

#include "window_logic/form1_layout.h"

class QWidget;

namespace korvenix {

// The option buttons' font: the dialog font slightly narrowed, as the design's grid has it.
QFont OptionFont();

// The width of the widest of the texts, each digit drawn as the font's widest digit.
int WidestTextWidth(const QFont& font, const std::vector<std::string>& texts);

// Measures the controls of a built main window (found by their design names).
Form1Needs MeasureNeeds(const QWidget& form, char decimalSeparator);

}  // namespace korvenix
