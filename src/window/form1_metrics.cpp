/*
 * Measures how much room each main-window control needs in the fonts it uses, so the layout can
 * place the channel grid and the controls addressed by role. MeasureNeeds goes through the grid's
 * channel rows, then each named role, and fills one Form1Needs. Text widths come from TextWidths,
 * which measures every digit as the font's widest digit, so a width covers any value of the same
 * shape. Labels and line edits add their margins and frames to the text, and the button adds its
 * style's margin and frame. Option buttons and the check box use their size hints, and the tab
 * bar's hint gives the tabs' height.
 */
#include "form1_metrics.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>

#include "window/tab_control.h"
#include "window/text_boxes.h"
#include "window/window_fonts.h"
#include "window_logic/widest_texts.h"
#include "window_logic/window_texts.h"

namespace korvenix {
namespace {

// OptionFont passes this to QFont::setStretch, where 100 is the font's normal width.
constexpr int kOptionStretch = 92;  // percent
constexpr int kLineEditVerticalMargin = 1;

// Returns the widget in the role's slot, cast to T. qobject_cast gives null when the slot holds
// another type, and the callers dereference the result directly, so each role must hold the type
// asked for.
template <typename T>
T* Control(const Form1Controls& controls, ControlRole role) {
  return qobject_cast<T*>(controls.byRole[static_cast<std::size_t>(role)]);
}

// Starts from '0', and only a strictly wider advance replaces the current digit, so ties keep the
// lower digit. Example: if '0' and '4' advance 7.0 and '8' advances 7.2, the result is '8'.
QChar WidestDigit(const QFontMetricsF& metrics) {
  QChar widest('0');
  for (char digit = '1'; digit <= '9'; ++digit) {
    if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest)) {
      widest = QChar(digit);
    }
  }
  return widest;
}

// Widths of texts in one font, each digit drawn as the font's widest digit. One for all controls
// of a font: the grid's 153 boxes and labels share theirs.
class TextWidths {
 public:
  // digit_ is computed from metrics_ in the initializer list. This works because members are built
  // in declaration order and metrics_ is declared first; swapping the two fields would read
  // metrics_ before it exists.
  explicit TextWidths(const QFont& font) : metrics_(font), digit_(WidestDigit(metrics_)) {}

  int Widest(const std::vector<std::string>& texts) const {
    double widest = 0;
    for (const std::string& text : texts) {
      // Each byte is read as one Latin-1 character.
      QString shape = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
      for (QChar& c : shape) {
        // With '8' as the widest digit, "12.5" is measured as "88.8", so the width fits any value
        // with that many digits.
        if (c.isDigit()) c = digit_;
      }
      widest = std::max(widest, metrics_.horizontalAdvance(shape));
    }
    // Text is laid out in fractions of a pixel: a text that needs 347.4 pixels does not fit 347.
    return static_cast<int>(std::ceil(widest));
  }
  // Rounded up for the same reason as the widths.
  int Height() const { return static_cast<int>(std::ceil(metrics_.height())); }

 private:
  QFontMetricsF metrics_;
  QChar digit_;
};

// Width is the widest text plus the contents margins plus twice QLabel::margin, which applies on
// every side. Height is only the font's line height.
PixelSize LabelNeed(const QLabel& label, const TextWidths& widths,
                    const std::vector<std::string>& texts) {
  const QMargins margins = label.contentsMargins();
  return {widths.Widest(texts) + margins.left() + margins.right() + 2 * label.margin(),
          widths.Height()};
}

PixelSize LabelNeed(const QLabel& label, const std::vector<std::string>& texts) {
  return LabelNeed(label, TextWidths(label.font()), texts);
}

// The frame counts on both sides, and only when the box draws one. The width comes from
// LineEditWidthFor, given the widest text.
PixelSize LineEditNeed(const QLineEdit& box, const TextWidths& widths,
                       const std::vector<std::string>& texts) {
  const int frame = box.hasFrame()
                        ? 2 * box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box)
                        : 0;
  return {LineEditWidthFor(box, widths.Widest(texts)),
          widths.Height() + 2 * kLineEditVerticalMargin + frame};
}

// Width is the text's advance plus the button margin and frame on each side. Height is the line
// height plus the frame on both sides plus two pixels.
PixelSize ButtonNeed(const QPushButton& button) {
  const QFontMetrics metrics(button.font());
  const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
  const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
  return {metrics.horizontalAdvance(button.text()) + 2 * (margin + frame),
          metrics.height() + 2 * frame + 2};
}

// One caption per channel, so the chart frame fits whichever channel it shows.
std::vector<std::string> FrameCaptions() {
  std::vector<std::string> captions;
  for (int i = 0; i < kChannelCount; ++i) {
    captions.push_back(FrameCaption(ChannelAt(i).name, ChannelAt(i).unit));
  }
  return captions;
}

// The height the button's text and indicator need; its size hint adds room for a focus frame
// that the design's rows do not have.
int OptionHeight(const QRadioButton& option) {
  const int indicator =
      option.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, &option);
  return std::max(indicator, QFontMetrics(option.font()).height());
}

}  // namespace

QFont OptionFont() {
  QFont font = DialogFont(kDialogPoints);
  font.setStretch(kOptionStretch);
  return font;
}

int WidestTextWidth(const QFont& font, const std::vector<std::string>& texts) {
  return TextWidths(font).Widest(texts);
}

Form1Needs MeasureNeeds(const Form1Controls& form, char decimalSeparator) {
  Form1Needs needs;
  // One TextWidths per column, built from the first row's font, so every row of a column must
  // share that font.
  const TextWidths valueWidths(form.values[0]->font());
  const TextWidths unitWidths(form.units[0]->font());
  for (int i = 0; i < kChannelCount; ++i) {
    const auto n = static_cast<std::size_t>(i);
    const QRadioButton* option = form.options[n];
    const QLineEdit* value = form.values[n];
    const QLabel* unit = form.units[n];
    needs.options[n] = {option->sizeHint().width(), OptionHeight(*option)};
    needs.values[n] = LineEditNeed(*value, valueWidths, WidestValueTexts(i, decimalSeparator));
    needs.units[n] = LabelNeed(*unit, unitWidths, {std::string(ChannelAt(i).unit)});
  }
  // Returns a reference, so assigning through at writes straight into needs.controls.
  const auto at = [&needs](ControlRole role) -> PixelSize& {
    return needs.controls[static_cast<std::size_t>(role)];
  };
  at(ControlRole::kRtcCaption) =
      LabelNeed(*Control<QLabel>(form, ControlRole::kRtcCaption), {WidestRtcCaption()});
  at(ControlRole::kTimeSpanCaption) =
      LabelNeed(*Control<QLabel>(form, ControlRole::kTimeSpanCaption), {WidestTimeSpanCaption()});
  const auto* check = Control<QCheckBox>(form, ControlRole::kBarsCheckBox);
  at(ControlRole::kBarsCheckBox) = {check->sizeHint().width(), check->sizeHint().height()};
  const auto* frame = Control<QWidget>(form, ControlRole::kChartFrame);
  // Only the width is set; the frame's height keeps its value from Form1Needs. The width is the
  // widest caption plus the check box's hinted width plus 32 pixels.
  at(ControlRole::kChartFrame).width =
      WidestTextWidth(frame->font(), FrameCaptions()) + check->sizeHint().width() + 32;
  at(ControlRole::kScreenshotButton) =
      ButtonNeed(*Control<QPushButton>(form, ControlRole::kScreenshotButton));
  at(ControlRole::kFlightUnitLabel) =
      LabelNeed(*Control<QLabel>(form, ControlRole::kFlightUnitLabel), FlightUnitTexts());
  // The record counter gets a TextWidths of its own font, because it shares no font with the
  // grid's columns.
  at(ControlRole::kRecordCounter) =
      LineEditNeed(*Control<QLineEdit>(form, ControlRole::kRecordCounter),
                   TextWidths(Control<QLineEdit>(form, ControlRole::kRecordCounter)->font()),
                   WidestCounterTexts());
  needs.tabBarHeight = Control<TabControl>(form, ControlRole::kTabs)->TabBar()->sizeHint().height();
  return needs;
}

}  // namespace korvenix
