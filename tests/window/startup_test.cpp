// The window's start-up with a conf.ini in the program folder.

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "fake_dialogs.h"
#include "form1_widgets.h"
#include "qt_test_runner.h"
#include "window/main_window.h"

namespace korvenix::startup_test {

// Each row writes a conf.ini, or none, into a temporary program folder, builds a window around a
// fresh session and fake dialogs, and checks the image path and the screenshot button.
class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void confIniSettings_data() {
    QTest::addColumn<QByteArray>("confIni");  // empty: no file at all
    QTest::addColumn<QString>("imagePath");   // "<folder>" stands for the program folder
    QTest::addColumn<bool>("buttonShown");
    // Without conf.ini the image path is the program folder with a trailing slash, and the button
    // is shown.
    QTest::newRow("no conf.ini") << QByteArray() << "<folder>/" << true;
    QTest::newRow("folder keeps its case")
        << QByteArray("image_path = /home/op/Shots/\r\n") << "/home/op/Shots/" << true;
    QTest::newRow("button hidden") << QByteArray("SCREENSHOT = no\r\n") << "<folder>/" << false;
    QTest::newRow("yes in any case") << QByteArray("Screenshot=Yes") << "<folder>/" << true;
    // Of two settings of one key, the last line decides.
    QTest::newRow("last line wins")
        << QByteArray("SCREENSHOT=YES\nSCREENSHOT=NO\n") << "<folder>/" << false;
    QTest::newRow("comments only") << QByteArray("# SCREENSHOT=NO\r\n\r\n") << "<folder>/" << true;
  }
  void confIniSettings() {
    QFETCH(QByteArray, confIni);
    QFETCH(QString, imagePath);
    QFETCH(bool, buttonShown);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // An empty row writes no file at all.
    if (!confIni.isEmpty()) {
      QFile file(folder.filePath("conf.ini"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(confIni);
    }
    Session session;
    FakeDialogs dialogs;
    Form1 form(session, dialogs);
    // The temporary folder is passed as the program folder in which conf.ini is looked for.
    form.ReadStartupFiles(folder.path());
    const testing::Form1Widgets w(form);

    imagePath.replace("<folder>", folder.path());
    QCOMPARE(QString::fromStdString(form.ImagePath()), imagePath);
    QCOMPARE(!w.Command1()->isHidden(), buttonShown);
    // The first channel's caption and unit are checked in every row, whatever conf.ini holds.
    QCOMPARE(w.Option1(0)->text(), QString("CMD_CNT"));
    QCOMPARE(w.Label1(0)->text(), QString("count"));
  }
};

}  // namespace korvenix::startup_test

QTEST_MAIN(korvenix::startup_test::StartupTest)
#include "startup_test.moc"
