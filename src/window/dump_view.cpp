/*
 * Draws a DumpLog in a scroll area, one dump line per row, with columns measured in widths of the
 * digit 0. The user can select whole lines by keyboard or mouse and copy them. The view borrows
 * the log and never owns it. Because the log can grow, measuredLines_ and longestLine_ record how
 * much has already been measured, and TakeNewLines or ShowEnd take in the new lines. The selection
 * is the line pair anchor_ and current_: an anchor_ below zero means no selection, and current_ is
 * the line with the focus mark. Lines of cut frames get a tool tip giving the full byte count.
 */
#include "window/dump_view.h"

#include <algorithm>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QToolTip>

#include "decoding/dump_log.h"
#include "window/qt_text.h"

namespace korvenix {
namespace {

constexpr int kTextMargin = 2;  // pixels between the view's edge and the text

// Caps sizes so they fit Qt's int scroll values; a size above 2147483647 becomes 2147483647.
int ToInt(std::size_t n) {
  return static_cast<int>(std::min<std::size_t>(n, static_cast<std::size_t>(INT32_MAX)));
}

}  // namespace

DumpView::DumpView(QWidget* parent) : QAbstractScrollArea(parent) {
  // StrongFocus lets the view take keyboard focus by tab or click, which keyboard selection needs.
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  // The vertical bar counts lines and the horizontal bar counts characters, not pixels.
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(1);
}

void DumpView::SetDump(const DumpLog* dump) {
  dump_ = dump;
  // Zeroing the measures makes the next UpdateScrollRanges measure every line of the new dump; the
  // selection is dropped.
  measuredLines_ = 0;
  longestLine_ = 0;
  anchor_ = current_ = -1;
  UpdateScrollRanges();
  viewport()->update();
}

// The lines taken in by the last ShowEnd, and still in the dump.
int DumpView::LineCount() const {
  // The min hides lines counted before the dump became shorter.
  return dump_ == nullptr ? 0 : ToInt(std::min(measuredLines_, dump_->LineCount()));
}

QString DumpView::LineText(int line) const {
  std::string text;
  // Expects a set dump and a line within it; nothing is checked here.
  dump_->AppendLine(static_cast<std::size_t>(line), text);
  return Text(text);
}

void DumpView::ShowEnd() {
  // A dump shorter than what was measured is handled as a new one: SetDump resets the measures and
  // the selection.
  if (dump_ != nullptr && dump_->LineCount() < measuredLines_) SetDump(dump_);
  UpdateScrollRanges();
  anchor_ = -1;  // no selection: the focus mark on the last line
  current_ = LineCount() - 1;
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  viewport()->update();
}

void DumpView::TakeNewLines() {
  QScrollBar* lines = verticalScrollBar();
  // Only a view scrolled to the end follows new lines; one scrolled back stays where it is.
  const bool atEnd = lines->value() == lines->maximum();
  UpdateScrollRanges();
  if (atEnd) lines->setValue(lines->maximum());
  viewport()->update();
}

int DumpView::LineHeight() const {
  // Both metrics are kept at least 1 because rows and columns are found by dividing by them.
  return std::max(1, fontMetrics().lineSpacing());
}

int DumpView::CharWidth() const {
  return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

int DumpView::VisibleRows() const {
  return std::max(1, viewport()->height() / LineHeight());
}

int DumpView::VisibleColumns() const {
  // The +1 counts the cut-off column at the right edge: a width of 100, margin 2 and character
  // width 8 give 98 / 8 = 12, then 13 columns.
  return std::max(1, (viewport()->width() - kTextMargin) / CharWidth() + 1);
}

int DumpView::FirstVisibleLine() const {
  return verticalScrollBar()->value();
}

int DumpView::FirstVisibleColumn() const {
  return horizontalScrollBar()->value();
}

void DumpView::UpdateScrollRanges() {
  const std::size_t count = dump_ == nullptr ? 0 : dump_->LineCount();
  // Only lines added since the last call are measured, so each line's length is read once per
  // dump.
  for (; measuredLines_ < count; ++measuredLines_) {
    longestLine_ = std::max(longestLine_, dump_->LineLength(measuredLines_));
  }
  // Only whole columns count here, so at the horizontal maximum the longest line ends fully in
  // view: a longest line of 40 with 12 whole columns gives a maximum of 28.
  const int wholeColumns = std::max(1, (viewport()->width() - kTextMargin) / CharWidth());
  // With 100 lines and 20 rows the maximum is 80, so the last page ends on the last line.
  verticalScrollBar()->setRange(0, std::max(0, ToInt(count) - VisibleRows()));
  verticalScrollBar()->setPageStep(VisibleRows());
  horizontalScrollBar()->setRange(0, std::max(0, ToInt(longestLine_) - wholeColumns));
  horizontalScrollBar()->setPageStep(wholeColumns);
}

// The characters of a line in view. Dump lines are hex digits and blanks, so a line is sliced by
// bytes; only the note of a cut frame carries a character beyond ASCII (its ellipsis).
QString DumpView::VisiblePart(int line) const {
  std::string text;
  dump_->AppendLine(static_cast<std::size_t>(line), text);
  const auto first = static_cast<std::size_t>(FirstVisibleColumn());
  const auto count = static_cast<std::size_t>(VisibleColumns());
  // A byte count equal to LineLength is taken as one byte per column and cut as Latin-1; any other
  // count goes through Text and is cut by QString characters.
  if (text.size() == dump_->LineLength(static_cast<std::size_t>(line))) {
    if (first >= text.size()) return {};
    const std::size_t length = std::min(count, text.size() - first);
    return QString::fromLatin1(text.data() + first, static_cast<qsizetype>(length));
  }
  return Text(text).mid(static_cast<qsizetype>(first), static_cast<qsizetype>(count));
}

QStringList DumpView::VisibleLines() const {
  QStringList lines;
  // One row beyond those that fit is included so a half-shown bottom row is drawn too.
  const int end = std::min(LineCount(), FirstVisibleLine() + VisibleRows() + 1);
  for (int line = FirstVisibleLine(); line < end; ++line) lines << VisiblePart(line);
  return lines;
}

void DumpView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
  if (dump_ == nullptr) return;
  const int height = LineHeight();
  const int ascent = fontMetrics().ascent();
  // With no selection, low and high are -1, and the low >= 0 test keeps every row unselected.
  const int low = anchor_ < 0 ? -1 : std::min(anchor_, current_);
  const int high = anchor_ < 0 ? -1 : std::max(anchor_, current_);
  const int first = FirstVisibleLine();
  const QStringList lines = VisibleLines();
  for (int row = 0; row < lines.size(); ++row) {
    const int line = first + row;
    const QRect band(0, row * height, viewport()->width(), height);
    const bool selected = line >= low && line <= high && low >= 0;
    if (selected) painter.fillRect(band, palette().color(QPalette::Highlight));
    painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Text is drawn on its baseline, which is the band's top plus the font's ascent.
    painter.drawText(QPoint(kTextMargin, band.top() + ascent), lines[row]);
    if (line == current_ && hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = band.adjusted(0, 0, -1, -1);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
  }
}

void DumpView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A resize changes how many rows and columns fit, so the ranges are worked out again.
  UpdateScrollRanges();
}

int DumpView::LineAt(int y) const {
  const int line = FirstVisibleLine() + std::max(0, y) / LineHeight();
  // Points below the last line give the last line; with no lines the result is -1, so callers
  // check LineCount or the range first.
  return std::min(line, LineCount() - 1);
}

void DumpView::MoveCurrent(int line, bool extend) {
  if (LineCount() == 0) return;
  // current_ may be -1 after SetDump, so the previous line is clamped before use.
  const int previous = std::clamp(current_, 0, LineCount() - 1);
  current_ = std::clamp(line, 0, LineCount() - 1);
  if (!extend) anchor_ = current_;
  if (extend && anchor_ < 0) anchor_ = previous;
  const int first = FirstVisibleLine();
  // The view scrolls only as far as needed to bring the current line into view, at the top or at
  // the bottom.
  if (current_ < first) verticalScrollBar()->setValue(current_);
  if (current_ >= first + VisibleRows())
    verticalScrollBar()->setValue(current_ - VisibleRows() + 1);
  viewport()->update();
}

void DumpView::SelectLines(int anchor, int current) {
  // The first call anchors both ends at anchor, and the second extends the selection to current.
  MoveCurrent(anchor, false);
  MoveCurrent(current, true);
}

void DumpView::SelectAll() {
  if (LineCount() == 0) return;
  anchor_ = 0;
  current_ = LineCount() - 1;
  viewport()->update();
}

QString DumpView::SelectedText() const {
  if (anchor_ < 0 || dump_ == nullptr) return {};
  std::string text;
  const int high = std::max(anchor_, current_);
  for (int line = std::min(anchor_, current_); line <= high; ++line) {
    dump_->AppendLine(static_cast<std::size_t>(line), text);
    // Lines are joined with newlines, with none after the last.
    if (line < high) text += '\n';
  }
  return Text(text);
}

void DumpView::Copy() const {
  if (anchor_ >= 0) QApplication::clipboard()->setText(SelectedText());
}

QString DumpView::LineToolTip(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  const std::uint64_t more = dump_->MoreBytes(static_cast<std::size_t>(line));
  // A count of zero means the whole frame is shown, so no tip appears.
  if (more == 0) return {};
  return QStringLiteral(
             "This line shows the first %1 bytes of its frame; "
             "korvenix-decode --dump writes all %2 of them.")
      .arg(dump_->KeptBytes())
      .arg(dump_->KeptBytes() + more);
}

bool DumpView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = dump_ == nullptr ? QString() : LineToolTip(LineAt(help->pos().y()));
    if (tip.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), tip, viewport());
    }
    // Every tool tip event is taken here, whether a tip is shown or hidden, so the base class
    // never shows its own tip.
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

bool DumpView::event(QEvent* event) {
  // Copy and Select All belong to the view even where a window shortcut uses the same keys.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
      // Accepting the ShortcutOverride makes Qt deliver these keys to keyPressEvent instead of
      // firing the window's shortcut.
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void DumpView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) return Copy();
  if (event->matches(QKeySequence::SelectAll)) return SelectAll();
  // Shift with a movement key extends the selection from its anchor.
  const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
  switch (event->key()) {
    case Qt::Key_Up:
      return MoveCurrent(current_ - 1, extend);
    case Qt::Key_Down:
      return MoveCurrent(current_ + 1, extend);
    case Qt::Key_PageUp:
      return MoveCurrent(current_ - VisibleRows(), extend);
    case Qt::Key_PageDown:
      return MoveCurrent(current_ + VisibleRows(), extend);
    case Qt::Key_Home:
      // Home and End also scroll back to the first column.
      horizontalScrollBar()->setValue(0);
      return MoveCurrent(0, extend);
    case Qt::Key_End:
      horizontalScrollBar()->setValue(0);
      return MoveCurrent(LineCount() - 1, extend);
    case Qt::Key_Left:
      // Left and Right scroll sideways by one character without moving the current line.
      return horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    case Qt::Key_Right:
      return horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    default:
      QAbstractScrollArea::keyPressEvent(event);
  }
}

void DumpView::mousePressEvent(QMouseEvent* event) {
  // Only the left button selects, and Shift extends from the anchor.
  if (event->button() != Qt::LeftButton || LineCount() == 0) return;
  MoveCurrent(LineAt(event->position().toPoint().y()),
              (event->modifiers() & Qt::ShiftModifier) != 0);
}

void DumpView::mouseMoveEvent(QMouseEvent* event) {
  if ((event->buttons() & Qt::LeftButton) == 0 || LineCount() == 0) return;
  // Dragging with the left button held always extends, so the line pressed first stays the anchor.
  MoveCurrent(LineAt(event->position().toPoint().y()), true);
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_dump_view.cpp"
