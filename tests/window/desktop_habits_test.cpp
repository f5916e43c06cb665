// Keyboard and mouse habits of a desktop program: menu mnemonics and shortcuts, record keys from
// anywhere in the window, the focus after a load, dropped files, Open Recent, and a command added
// to the File menu.

#include <memory>

#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "fake_dialogs.h"
#include "form1_widgets.h"
#include "qt_test_runner.h"
#include "test_records.h"
#include "tools/sample_generator.h"
#include "window_fixture.h"

namespace korvenix::desktop_habits_test {
namespace {

// QVERIFY in a helper only returns from the helper: the test is marked failed, nothing is written,
// and the caller goes on.
void WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QStringList MenuTexts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions())
    texts << (action->isSeparator() ? "-" : action->text());
  return texts;
}

}  // namespace

class DesktopHabitsTest : public QObject, private testing::WindowFixture {
  Q_OBJECT

 private slots:
  // Test mode points QStandardPaths at test locations instead of the user's own.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    // Settings are cleared before and after each test, so Open Recent starts empty and nothing
    // carries over between tests.
    QSettings().clear();
    OpenWindow();
  }
  void cleanup() {
    CloseWindow();
    QSettings().clear();
  }

  void menusHaveMnemonicsAndShortcuts_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("open capture") << "MenuFileOpen"
                                  << "&Open KISS File" << QKeySequence("Ctrl+O");
    QTest::newRow("open log") << "MnuOpenServerLog"
                              << "Open &Serverlog" << QKeySequence("Ctrl+Shift+O");
    QTest::newRow("exit") << "MenuFileExit"
                          << "E&xit" << QKeySequence("Ctrl+Q");
    QTest::newRow("csv") << "WriteCSVFile"
                         << "Write &CSV File" << QKeySequence("Ctrl+E");
    QTest::newRow("report") << "WriteTLMFile"
                            << "Write T&LM File" << QKeySequence();
    QTest::newRow("info") << "MnuInfo"
                          << "&Info" << QKeySequence();
  }
  void menusHaveMnemonicsAndShortcuts() {
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(QKeySequence, keys);
    // The ampersand marks the mnemonic letter, and rows without a shortcut expect an empty
    // sequence.
    QCOMPARE(w().Action(qPrintable(action))->text(), text);
    QCOMPARE(w().Action(qPrintable(action))->shortcut(), keys);
    QStringList bar;
    for (const QAction* menu : form->menuBar()->actions()) bar << menu->text();
    // Every row also checks the same three menu titles.
    QCOMPARE(bar, (QStringList{"&File", "&TLM File", "&Info"}));
  }

  void recordKeysWorkWhereverTheFocusIs_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<int>("expected");
    // Five places to put the focus, each with the five keys below, make 25 rows.
    const QStringList places{"Text1_5", "Text3", "Option1_19", "HScroll1", "Text2"};
    for (const QString& place : places) {
      const auto row = [&](const char* name, QKeyCombination keys, int expected) {
        QTest::newRow(qPrintable(place + ": " + name)) << place << keys << expected;
      };
      // Starting from record 10, Alt+Right or Ctrl+Right gives 11 and Alt+Left gives 9, while
      // Ctrl+Home goes to the first record and Ctrl+End to the last of 120.
      row("Alt+Right", Qt::ALT | Qt::Key_Right, 11);
      row("Alt+Left", Qt::ALT | Qt::Key_Left, 9);
      row("Ctrl+Right", Qt::CTRL | Qt::Key_Right, 11);
      row("Ctrl+Home", Qt::CTRL | Qt::Key_Home, 1);
      row("Ctrl+End", Qt::CTRL | Qt::Key_End, 120);
    }
  }
  void recordKeysWorkWhereverTheFocusIs() {
    QFETCH(QString, focus);
    QFETCH(QKeyCombination, keys);
    QFETCH(int, expected);
    ShowLoaded();
    w().HScroll1()->setValue(10);
    // Text3 is on the third tab, which must be shown before Text3 can take the focus.
    if (focus == "Text3") w().SSTab1()->SetCurrentIndex(2);
    auto* target = testing::Find<QWidget>(*form, focus);
    target->setFocus();
    // The focus change is waited for, because it can arrive through the event loop.
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
    QCOMPARE(w().HScroll1()->value(), expected);
    // Text2 follows the scroll bar as "#record / count".
    QCOMPARE(w().Text2()->text(), QString("#%1 / 120").arg(expected));
  }

  void afterALoadTheScrollBarHasTheFocus() {
    ShowLoaded();
    // A load puts the focus on the scroll bar at record 1, so Right moves to 2.
    QCOMPARE(QApplication::focusWidget(), w().HScroll1());
    QTest::keyClick(w().HScroll1(), Qt::Key_Right);
    QCOMPARE(w().HScroll1()->value(), 2);
    // The focused scroll bar is marked: it looks different with the focus than without.
    const QImage focused = w().HScroll1()->grab().toImage();
    w().Text1(0)->setFocus();
    QTRY_VERIFY(!w().HScroll1()->hasFocus());
    QVERIFY(w().HScroll1()->grab().toImage() != focused);
  }

  void droppedFilesOpenLikeTheCommandLine() {
    // Dropped in the order b, a, the selection comes out sorted as a, b, and the 6 and 3 power
    // records add up to 9.
    const QString b = Capture("b.kss", 6, 1);
    const QString a = Capture("a.kss", 3, 2);
    Drop({b, a});
    QCOMPARE(form->LastSelection(), (std::vector<std::string>{a.toStdString(), b.toStdString()}));
    QCOMPARE(session->Store().Count(RecordSet::kPower), 9);
    QCOMPARE(QString::fromStdString(session->InputPath()), b);

    const QString log = folder->filePath("pass.log");
    // A server log dropped alone replaces the capture load and leaves its 4 power records.
    WriteFile(log, [] {
      const std::string text = MakeServerLog(SampleOptions{4, 2, 3});
      return std::vector<std::uint8_t>(text.begin(), text.end());
    }());
    Drop({log});
    QCOMPARE(session->Store().Count(RecordSet::kPower), 4);
    QVERIFY(w().DumpText().startsWith("C0 "));
  }

  void openRecentReopensEachSelectionAndIsKept() {
    const QString a = Capture("a.kss", 3, 1);
    const QString b = Capture("b.kss", 5, 1);
    // The fake open dialog answers with both files, which become one Recent entry.
    dialogs->kissAnswer = QStringList{b, a};
    form->OpenCaptures();
    form->OpenFiles({b});
    QMenu* recent = testing::Find<QMenu>(*form, "MnuOpenRecent");
    // The newest selection is entry 1; an entry of several files shows its first file and how many
    // more there are.
    QCOMPARE(MenuTexts(recent), (QStringList{"&1 " + b, "&2 " + a + " (+1 more)"}));

    // Reopening entry 2 loads a and b again, 3 plus 5 power records, and moves that entry to the
    // top.
    recent->actions().at(1)->trigger();
    QCOMPARE(session->Store().Count(RecordSet::kPower), 8);
    QCOMPARE(MenuTexts(recent), (QStringList{"&1 " + a + " (+1 more)", "&2 " + b}));

    // Destroying the window saves the list to the settings, and the new window reads it back.
    form.reset();  // the list is saved when the window closes
    form = std::make_unique<Form1>(*session, *dialogs);
    recent = testing::Find<QMenu>(*form, "MnuOpenRecent");
    QCOMPARE(MenuTexts(recent), (QStringList{"&1 " + a + " (+1 more)", "&2 " + b}));
  }

  void f10OpensTheMenuBar() {
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // F10 pressed inside a text box still opens the File menu of the bar.
    QTest::keyClick(w().Text1(5), Qt::Key_F10);
    QTRY_VERIFY(form->FileMenu()->isVisible());
    QCOMPARE(form->menuBar()->activeAction(), form->FileMenu()->menuAction());
    // Escape closes the menu so it does not stay open into cleanup.
    QTest::keyClick(form->FileMenu(), Qt::Key_Escape);
  }

  // Only selections that opened are kept: a file that cannot be read is not added, and an entry
  // whose files are gone leaves the list when it fails.
  void openRecentKeepsOnlySelectionsThatOpened() {
    const QString a = Capture("a.kss", 3, 1);
    const QString missing = folder->filePath("missing.kss");
    form->OpenFiles({a});
    // The missing file fails to open and is not added to the list.
    form->OpenFiles({missing});
    QMenu* recent = testing::Find<QMenu>(*form, "MnuOpenRecent");
    QCOMPARE(MenuTexts(recent), QStringList{"&1 " + a});
    const QString b = Capture("b.kss", 5, 1);
    form->OpenFiles({b});
    // a is deleted after it was listed, so reopening its entry fails.
    QVERIFY(QFile::remove(a));
    // Entry 2 holds a, because b was opened later.
    recent->actions().at(1)->trigger();
    // The failure goes to Text4 with the system's error text, and the failed entry leaves the
    // list.
    QCOMPARE(w().Text4()->FullText(), a + " could not be read: No such file or directory");
    QCOMPARE(MenuTexts(recent), QStringList{"&1 " + b});
  }

  // The open dialogs start in the folder of the file opened last.
  void openDialogsStartWhereTheLastFileWas() {
    form->OpenCaptures();
    // With nothing opened yet, the dialog gets no folder.
    QCOMPARE(dialogs->openFolders, QStringList{QString()});
    QVERIFY(QDir(folder->path()).mkdir("passes"));
    const QString capture = Capture("passes/a.kss", 3, 1);
    form->OpenFiles({capture});
    form->OpenCaptures();
    form->OpenServerLog();
    // Both the capture dialog and the log dialog then start in the passes folder.
    QCOMPARE(dialogs->openFolders,
             (QStringList{QString(), folder->filePath("passes"), folder->filePath("passes")}));
  }

  void fileMenuKeepsItsOrderWithAnAddedCommand() {
    form->AddFileCommand("Connect to TNC\u2026", [] {});
    form->AddFileCommand("Disconnect", [] {});
    // Added commands go after the open commands and before the separator, Open Recent and Exit.
    QCOMPARE(MenuTexts(form->FileMenu()),
             (QStringList{"&Open KISS File", "Open &Serverlog", "Connect to TNC\u2026",
                          "Disconnect", "-", "Open &Recent", "-", "E&xit"}));
  }

 private:
  QString Capture(const char* name, int power, int telemetry) {
    const QString path = folder->filePath(name);
    WriteFile(path, MakeKissCapture(SampleOptions{power, telemetry, 1}));
    return path;
  }
  void Drop(const QStringList& paths) {
    // The mime data is not owned by the events, so it is deleted after both have been sent.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    // The window must accept the enter event before the drop is sent.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    delete data;
  }
  void ShowLoaded() {
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // 120 power records and 40 telemetry records, shown as a finished load.
    form->FinishLoad(true, testing::LoadTestRecords(*session, 120, 40));
  }
};

}  // namespace korvenix::desktop_habits_test

QTEST_MAIN(korvenix::desktop_habits_test::DesktopHabitsTest)
#include "desktop_habits_test.moc"
