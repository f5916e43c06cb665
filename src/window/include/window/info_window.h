#pragma once
// The about window: program name, attribution, version, home page and e-mail, and a small
// drawing of the satellite. It is not modal; closing it deletes it, and the main window makes a
// new one at the next Info, which sets the version text again.

#include <QIcon>
#include <QWidget>

class QGroupBox;
class QLabel;

namespace korvenix {

// "Version 0.4    (17 Mar 2016)": the version and release date of the build.
QString InfoVersionText();

// The program's icon: the about window's satellite drawing, small.
QIcon ProgramIcon();

class Info : public QWidget {
  Q_OBJECT

 public:
  explicit Info(QWidget* parent = nullptr);

 private:
  // The controls carry their design names as object names, by which tests find them.
  QLabel* Label1;
  QLabel* Label2;  // version text, inside Frame1
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QGroupBox* Frame1;
  QWidget* Image1;

  void ShowVersion();  // design handler Form_Load
  void FitToFont();
};

}  // namespace korvenix
