#pragma once
// The dump view: the session's dump lines in a fixed-width font, drawn on demand. Only the lines
// in view are turned into text, and of a line only the characters in view are drawn, so that
// 20000 lines or one line of a 64 KiB frame (196 k characters) cost no more than a screenful. A
// line cut by the session's dump (see WindowSessionOptions) tells in its tool tip where the whole
// frame is found.
//
// Whole lines are selected with the mouse (click, drag, Shift+click) or the keyboard (Up, Down,
// Page Up, Page Down, Home, End, with Shift to extend) and copied with Ctrl+C; Ctrl+A selects all.

#include <cstddef>

#include <QAbstractScrollArea>
#include <QString>
#include <QStringList>

namespace korvenix {

class DumpLog;

class DumpView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit DumpView(QWidget* parent = nullptr);

  void SetDump(const DumpLog* dump);

  // Takes in what the dump holds now and stands at the start of its last line.
  void ShowEnd();
  // Takes in the lines added since, as a live session adds them: a view that showed the last
  // line scrolls on with the new ones, any other stays where it is, its selection too.
  void TakeNewLines();

  int LineCount() const;
  QString LineText(int line) const;

  // What is drawn: for each line in view, its characters in view.
  QStringList VisibleLines() const;
  int FirstVisibleLine() const;
  int FirstVisibleColumn() const;

  // For a line that shows only the first bytes of its frame, where the whole frame is found; empty
  // for a whole line.
  QString LineToolTip(int line) const;

  int CurrentLine() const { return current_; }
  void SelectAll();
  void SelectLines(int anchor, int current);
  QString SelectedText() const;  // the selected lines, each ended by a line feed but the last
  void Copy() const;

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  int LineHeight() const;
  int CharWidth() const;
  int VisibleRows() const;     // lines that fit whole
  int VisibleColumns() const;  // characters that fit, the last one perhaps in part
  QString VisiblePart(int line) const;
  int LineAt(int y) const;
  void UpdateScrollRanges();
  void MoveCurrent(int line, bool extend);

  const DumpLog* dump_ = nullptr;
  std::size_t measuredLines_ = 0;  // lines whose length is in longestLine_
  std::size_t longestLine_ = 0;
  int anchor_ = -1;  // selected lines: anchor_ to current_, both included; -1: none
  int current_ = -1;
};

}  // namespace korvenix
