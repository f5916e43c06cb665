#include "window/text_boxes.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include "window_logic/window_texts.h"

namespace korvenix {
namespace {

// QLineEdit keeps this many pixels free on either side of its text.
constexpr int kLineEditMargin = 2;
constexpr int kCursorWidth = 1;

void ElideInto(QWidget& widget, const QString& text, int room, QString& shown) {
  shown = widget.fontMetrics().elidedText(text, Qt::ElideMiddle, room);
  widget.setToolTip(shown == text ? QString() : text);
}

}  // namespace

bool IsRecordKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  const int key = event.key();
  const bool step = key == Qt::Key_Left || key == Qt::Key_Right;
  const bool end = key == Qt::Key_Home || key == Qt::Key_End;
  return (step && (modifiers == Qt::AltModifier || modifiers == Qt::ControlModifier)) ||
         (end && modifiers == Qt::ControlModifier);
}

int TextRoom(const QLineEdit& box) {
  const QMargins margins = box.textMargins();
  return box.contentsRect().width() - margins.left() - margins.right() - 2 * kLineEditMargin -
         kCursorWidth -
         (box.hasFrame() ? 2 * box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box)
                         : 0);
}

int LineEditWidthFor(const QLineEdit& box, int textWidth) {
  const QMargins margins = box.textMargins();
  const QMargins contents = box.contentsMargins();
  const int frame = box.hasFrame()
                        ? 2 * box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box)
                        : 0;
  return textWidth + 2 * kLineEditMargin + kCursorWidth + margins.left() + margins.right() +
         contents.left() + contents.right() + frame;
}

void TextBox::ShowText(const QString& text) {
  setText(text);
  setCursorPosition(0);
}

bool TextBox::event(QEvent* event) {
  // A line edit would take these keys for its cursor; here they belong to the record browser.
  if (event->type() == QEvent::ShortcutOverride && IsRecordKey(*static_cast<QKeyEvent*>(event))) {
    event->ignore();
    return true;
  }
  return QLineEdit::event(event);
}

void StatusLine::ShowText(const QString& text) {
  fullText_ = QString::fromStdString(StatusText(text.toStdString()));
  Elide();
}

void StatusLine::resizeEvent(QResizeEvent* event) {
  TextBox::resizeEvent(event);
  Elide();
}

void StatusLine::Elide() {
  QString shown;
  ElideInto(*this, fullText_, TextRoom(*this), shown);
  TextBox::ShowText(shown);
}

void ElidingLabel::ShowText(const QString& text) {
  fullText_ = text;
  Elide();
}

void ElidingLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void ElidingLabel::Elide() {
  QString shown;
  ElideInto(*this, fullText_, contentsRect().width(), shown);
  setText(shown);
}

}  // namespace korvenix
