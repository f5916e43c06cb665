#pragma once
// The text controls of the main window that the program writes into: boxes that show the
// beginning of their text and leave the window's record keys to the window, the status line and
// the caption that elide a text too long for them in the middle and show it whole as tool tip.

#include <QLabel>
#include <QLineEdit>

class QKeyEvent;

namespace korvenix {

// Alt+Left/Right and Ctrl+Left/Right step a record, Ctrl+Home/End go to the first or last one,
// wherever the focus is.
bool IsRecordKey(const QKeyEvent& event);

// The pixels a line edit has for its text: the contents less its text margins, the margin the
// line edit keeps on either side, and the text cursor at the end.
int TextRoom(const QLineEdit& box);

// The width a line edit needs for a text as wide as textWidth.
int LineEditWidthFor(const QLineEdit& box, int textWidth);

// Makes a line edit show its text whole: at least leastCharacters wide, wider for a longer text
// as far as three quarters of its screen; the beginning of the text in view.
void FitLineEditToText(QLineEdit& box, int leastCharacters);

// text within room pixels: a message names files, and a long path must not hide what the message
// says of it ("1980000 packets skipped"), so the paths (words with a "/") are shortened first, the
// longest first, in their folders (the file name stays whole), and only then the text itself.
QString ShortenPathsFirst(const QString& text, const QFontMetrics& metrics, int room);

class TextBox : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;
  // Replaces the text and shows its beginning.
  void ShowText(const QString& text);

 protected:
  bool event(QEvent* event) override;
};

class StatusLine : public TextBox {
  Q_OBJECT

 public:
  using TextBox::TextBox;
  void ShowText(const QString& text);
  QString FullText() const { return fullText_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();
  QString fullText_;
};

class ElidingLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;
  void ShowText(const QString& text);
  QString FullText() const { return fullText_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();
  QString fullText_;
};

}  // namespace korvenix
