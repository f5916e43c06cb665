/*
 * Line edits and labels that shorten their text to fit the room they have. A message is split into
 * pieces, and a word containing "/" counts as a path. ShortenPathsFirst shortens the widest paths
 * first, eliding their folders, and cuts the whole text in its middle only when that is not
 * enough. StatusLine and ElidingLabel keep the full text, shorten it again on every resize, and
 * show it as a tooltip whenever it was cut. TextBox passes the record-browsing keys on instead of
 * keeping them for its cursor.
 */
#include "window/text_boxes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>

#include "window/qt_text.h"
#include "window_logic/window_texts.h"

namespace korvenix {
namespace {

// QLineEdit keeps this many pixels free on either side of its text.
constexpr int kLineEditMargin = 2;
// The text cursor's width, which is also kept free beside the text.
constexpr int kCursorWidth = 1;

void ElideInto(QWidget& widget, const QString& text, int room, QString& shown) {
  shown = widget.fontMetrics().elidedText(text, Qt::ElideMiddle, room);
  // A tooltip is set only when something was cut; otherwise it is cleared.
  widget.setToolTip(shown == text ? QString() : text);
}

// A piece of a message: a word with a "/" is taken for a path.
struct Piece {
  QString text;
  bool path = false;
};

// Splits the text into runs of blanks and non-blanks and merges neighbouring non-path runs, so
// each path stands alone. For example, "open /a/b.log failed" gives "open ", "/a/b.log" and "
// failed".
std::vector<Piece> Pieces(const QString& text) {
  std::vector<Piece> pieces;
  qsizetype start = 0;
  while (start < text.size()) {
    const bool blank = text[start].isSpace();
    qsizetype end = start;
    while (end < text.size() && text[end].isSpace() == blank) ++end;
    const QString word = text.mid(start, end - start);
    const bool path = !blank && word.contains('/');
    if (!path && !pieces.empty() && !pieces.back().path) {
      pieces.back().text += word;
    } else {
      pieces.push_back({word, path});
    }
    start = end;
  }
  return pieces;
}

// A path within width pixels, its folders shortened in their middle; its file name stays whole
// ("/home/…/passes/b.log"), so a path is never shorter than "…/" and its name.
QString ShortenedPath(const QString& path, const QFontMetrics& metrics, int width) {
  const qsizetype slash = path.lastIndexOf('/');
  const QString name = path.mid(slash + 1);
  const QString folders = path.left(slash + 1);
  // The folders get whatever width the name leaves. When that is too little for more than an
  // ellipsis, the path becomes "…/" followed by its name.
  const int room = width - metrics.horizontalAdvance(name);
  const QString shortened = metrics.elidedText(folders, Qt::ElideMiddle, room);
  if (shortened.isEmpty() || shortened == QString(QChar(0x2026))) {
    return QString(QChar(0x2026)) + "/" + name;
  }
  return shortened + name;
}

QString Joined(const std::vector<Piece>& pieces) {
  QString text;
  for (const Piece& piece : pieces) text += piece.text;
  return text;
}

}  // namespace

QString ShortenPathsFirst(const QString& text, const QFontMetrics& metrics, int room) {
  if (metrics.horizontalAdvance(text) <= room) return text;
  std::vector<Piece> pieces = Pieces(text);
  std::vector<std::size_t> paths;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].path) paths.push_back(i);
  }
  // Widest paths come first; the sort is stable, so paths of equal width keep their order in the
  // text.
  std::stable_sort(paths.begin(), paths.end(), [&](std::size_t a, std::size_t b) {
    return metrics.horizontalAdvance(pieces[a].text) > metrics.horizontalAdvance(pieces[b].text);
  });
  for (const std::size_t i : paths) {
    // The excess is measured again after each path is shortened. Each path is asked to give up all
    // that remains: a 300 px text in 250 px of room shrinks its widest path of 120 px to 70 px.
    const int excess = metrics.horizontalAdvance(Joined(pieces)) - room;
    if (excess <= 0) break;
    pieces[i].text =
        ShortenedPath(pieces[i].text, metrics, metrics.horizontalAdvance(pieces[i].text) - excess);
  }
  // Should the paths not give enough room, the text is cut in its middle after all.
  return metrics.elidedText(Joined(pieces), Qt::ElideMiddle, room);
}

bool IsRecordKey(const QKeyEvent& event) {
  // The keypad modifier is ignored, so keypad arrows count the same as the main ones.
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  const int key = event.key();
  const bool step = key == Qt::Key_Left || key == Qt::Key_Right;
  const bool end = key == Qt::Key_Home || key == Qt::Key_End;
  // Alt or Ctrl with Left or Right, and Ctrl with Home or End; any other modifier mix is left to
  // the line edit.
  return (step && (modifiers == Qt::AltModifier || modifiers == Qt::ControlModifier)) ||
         (end && modifiers == Qt::ControlModifier);
}

int TextRoom(const QLineEdit& box) {
  const QMargins margins = box.textMargins();
  // The width the text may use: the contents width less the text margins, the line edit's own side
  // margins, the cursor and, for a framed box, both frame widths.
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
  // The reverse of TextRoom: the widget width needed to show textWidth pixels of text, adding the
  // contents margins as well.
  return textWidth + 2 * kLineEditMargin + kCursorWidth + margins.left() + margins.right() +
         contents.left() + contents.right() + frame;
}

void FitLineEditToText(QLineEdit& box, int leastCharacters) {
  const int least = box.fontMetrics().averageCharWidth() * leastCharacters;
  const int needed = LineEditWidthFor(
      box, static_cast<int>(std::ceil(QFontMetricsF(box.font()).horizontalAdvance(box.text()))));
  const QScreen* shown = box.screen();
  // The width is capped at three quarters of the screen's available width; a box with no screen
  // gets no cap.
  const int room = shown == nullptr ? needed : shown->availableGeometry().width() * 3 / 4;
  // The least width wins over the cap.
  box.setMinimumWidth(std::max(least, std::min(needed, room)));
  // The field shows the start of its text rather than the end.
  box.setCursorPosition(0);
}

void TextBox::ShowText(const QString& text) {
  setText(text);
  setCursorPosition(0);
}

bool TextBox::event(QEvent* event) {
  // A line edit would take these keys for its cursor; here they belong to the record browser.
  if (event->type() == QEvent::ShortcutOverride && IsRecordKey(*static_cast<QKeyEvent*>(event))) {
    // Ignoring the override lets the key reach the window's shortcuts instead of the line edit's
    // cursor handling.
    event->ignore();
    return true;
  }
  return QLineEdit::event(event);
}

void StatusLine::ShowText(const QString& text) {
  fullText_ = Text(StatusText(Utf8(text)));
  Elide();
}

void StatusLine::resizeEvent(QResizeEvent* event) {
  TextBox::resizeEvent(event);
  Elide();
}

void StatusLine::Elide() {
  const QString shown = ShortenPathsFirst(fullText_, fontMetrics(), TextRoom(*this));
  setToolTip(shown == fullText_ ? QString() : fullText_);
  // This calls TextBox's ShowText, not StatusLine's own, which would run StatusText on the text
  // again and come back here.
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
  // A label has no text margins to subtract, so the contents width is its whole room.
  ElideInto(*this, fullText_, contentsRect().width(), shown);
  setText(shown);
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_text_boxes.cpp"
