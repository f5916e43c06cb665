#pragma once
// The main window's controls for tests, found by their design names as a user finds them by
// looking: "Text4" is the status line, "Option1_19" the option button of channel 19.

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "window/dump_view.h"
#include "window/main_window.h"
#include "window/tab_control.h"
#include "window/text_boxes.h"

namespace korvenix::testing {

template <typename T>
T* Find(const QObject& form, const QString& name) {
  T* found = form.findChild<T*>(name);
  if (found == nullptr) qFatal("no control %s", qPrintable(name));
  return found;
}

struct Form1Widgets {
  explicit Form1Widgets(const Form1& window) : form(window) {}

  QRadioButton* Option1(int i) const {
    return Find<QRadioButton>(form, QStringLiteral("Option1_%1").arg(i));
  }
  QLineEdit* Text1(int i) const { return Find<QLineEdit>(form, QStringLiteral("Text1_%1").arg(i)); }
  QLabel* Label1(int i) const { return Find<QLabel>(form, QStringLiteral("Label1_%1").arg(i)); }
  TabControl* SSTab1() const { return Find<TabControl>(form, "SSTab1"); }
  DumpView* Text3() const { return Find<DumpView>(form, "Text3"); }
  QLabel* Label5() const { return Find<QLabel>(form, "Label5"); }
  ElidingLabel* Label3() const { return Find<ElidingLabel>(form, "Label3"); }
  QGroupBox* Frame1() const { return Find<QGroupBox>(form, "Frame1"); }
  QCheckBox* Check1() const { return Find<QCheckBox>(form, "Check1"); }
  QPushButton* Command1() const { return Find<QPushButton>(form, "Command1"); }
  StatusLine* Text4() const { return Find<StatusLine>(form, "Text4"); }
  QLabel* Label4() const { return Find<QLabel>(form, "Label4"); }
  QLineEdit* Text2() const { return Find<QLineEdit>(form, "Text2"); }
  QScrollBar* HScroll1() const { return Find<QScrollBar>(form, "HScroll1"); }
  QAction* Action(const char* name) const { return Find<QAction>(form, name); }

  // The whole dump as the view shows it, line by line.
  QString DumpText() const {
    QStringList lines;
    for (int i = 0; i < Text3()->LineCount(); ++i) lines << Text3()->LineText(i);
    return lines.join('\n');
  }

  const Form1& form;
};

}  // namespace korvenix::testing
