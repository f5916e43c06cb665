// The File and TLM File commands and the screenshot button, driven through the window with
// injected dialog answers, on captures written by the sample generator.

#include <sys/resource.h>

#include <csignal>
#include <memory>
#include <sstream>
#include <string>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "export/csv_builder.h"
#include "export/dump_text.h"
#include "export/tlm_report.h"
#include "fake_dialogs.h"
#include "form1_widgets.h"
#include "qt_test_runner.h"
#include "session/session.h"
#include "tools/sample_generator.h"
#include "window/channel_chart.h"
#include "window/main_window.h"
#include "window/tab_control.h"
#include "window_fixture.h"

namespace korvenix::file_commands_test {
namespace {

// A file that cannot be opened reads as an empty array, so a missing export shows up as a failed
// comparison.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY here returns only from this helper; the failure is still recorded against the
// test that called it.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// power and telemetry are the sample generator's record counts, so captures of 3, 6 and 9 power
// records add up to 18 in the store.
void WriteCapture(const QString& path, int power, int telemetry, std::uint32_t seed) {
  const std::vector<std::uint8_t> bytes = MakeKissCapture(SampleOptions{power, telemetry, seed});
  WriteFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size())));
}

// The dump text box's content for a dump file's text.
QString DumpBoxText(const std::string& dump) {
  // The box shows LF line ends and no final newline, so the CRLFs are changed to LF and one
  // trailing newline is dropped.
  QString text = QString::fromStdString(dump).replace("\r\n", "\n");
  if (text.endsWith('\n')) text.chop(1);
  return text;
}

std::string DumpText(const Session& session) {
  std::ostringstream out;
  WriteDump(out, session.Dump());
  return out.str();
}

// What a capture alone puts into the dump, read into a session of its own.
std::string DumpOf(const QString& path) {
  // A session of its own makes the expected dump independent of whatever the window's session
  // already holds.
  Session alone;
  alone.LoadKissFile(path.toStdString());
  return DumpText(alone);
}

const QString kTooManyFiles = QString::fromUtf8("Es wurden zu viele Dateien ausgew\u00e4hlt!");

}  // namespace

// folder, form, session, dialogs and w() come from WindowFixture; dialogs hands the window the
// answers each test sets.
class FileCommandsTest : public QObject, private testing::WindowFixture {
  Q_OBJECT

 private slots:
  // Open Recent writes its list into the test mode's settings, not the user's.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    OpenWindow();
    w().SSTab1()->SetCurrentIndex(2);  // the dump box fills while its tab is in front
    // PATH is saved here because several tests point it at their own folder; cleanup puts it back.
    savedPath = qgetenv("PATH");
  }
  void cleanup() {
    qputenv("PATH", savedPath);
    CloseWindow();
  }

  void openKissReadsTheChosenFilesInSortedOrder() {
    const QString a = folder->filePath("a.kss");
    const QString b = folder->filePath("b.kss");
    const QString c = folder->filePath("c.kss");
    WriteCapture(a, 3, 1, 1);
    WriteCapture(b, 6, 2, 2);
    WriteCapture(c, 9, 3, 3);
    // The files are chosen as c, a, b. They are read sorted as a, b, c, which shows in the dump's
    // order, and the input path becomes the last of them, c.
    dialogs->kissAnswer = QStringList{c, a, b};
    form->OpenCaptures();

    QCOMPARE(
        dialogs->kissFilters,
        QStringList{"Log Files (*.kss) (*.kss);;Text Files (*.txt) (*.txt);;All Files (*.*) (*)"});
    QCOMPARE(form->LastSelection(),
             (std::vector<std::string>{a.toStdString(), b.toStdString(), c.toStdString()}));
    QCOMPARE(QString::fromStdString(session->InputPath()), c);
    QCOMPARE(w().Text4()->FullText(), c);
    // Power is 3 + 6 + 9 = 18 and telemetry is 1 + 2 + 3 = 6, summed over all three captures.
    QCOMPARE(Count(RecordSet::kPower), 18);
    QCOMPARE(Count(RecordSet::kTelemetry), 6);
    QCOMPARE(w().DumpText(), DumpBoxText(DumpOf(a) + DumpOf(b) + DumpOf(c)));
    // End of the load: channel 19 over the power set, the record at the position shown.
    QCOMPARE(form->CurrentChannel(), 19);
    QVERIFY(w().Option1(19)->isChecked());
    // Each of the 18 power records is one chart row and one scroll step, and the position text
    // reads "#1 / 18".
    QCOMPARE(form->MSChart1()->RowCount(), 18);
    QCOMPARE(w().HScroll1()->maximum(), 18);
    QCOMPARE(w().Text2()->text(), QString("#1 / 18"));
    QVERIFY(!w().Text1(0)->text().isEmpty());
    QCOMPARE(w().Label4()->text(), QString::fromStdString(std::string(session->FlightUnitLabel())));
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void cancelAtFirstUseReadsNothing() {
    for (int i = 0; i < kChannelCount; ++i) w().Text1(i)->setText("old");
    // The session is filled directly, with no selection made. Cancelling at this point still
    // clears the store, the value boxes, the input path and the dump box.
    session->LoadKissBytes(MakeKissCapture(SampleOptions{5, 0, 1}));
    dialogs->kissAnswer.reset();
    form->OpenCaptures();
    QCOMPARE(Count(RecordSet::kPower), 0);
    QCOMPARE(Count(RecordSet::kTelemetry), 0);
    for (int i = 0; i < kChannelCount; ++i) QVERIFY(w().Text1(i)->text().isEmpty());
    QVERIFY(session->InputPath().empty());
    QVERIFY(w().DumpText().isEmpty());
  }

  void cancelAfterASelectionReadsItAgain() {
    const QString a = folder->filePath("a.kss");
    const QString b = folder->filePath("b.kss");
    WriteCapture(a, 4, 2, 1);
    WriteCapture(b, 5, 1, 2);
    dialogs->kissAnswer = QStringList{b, a};
    form->OpenCaptures();
    dialogs->kissAnswer.reset();
    // The cancel reads the last selection, a then b, again. The store holds one load (4 + 5 = 9
    // power records), but the dump box gains a second copy of both dumps.
    form->OpenCaptures();

    QCOMPARE(Count(RecordSet::kPower), 9);
    QCOMPARE(Count(RecordSet::kTelemetry), 3);
    const std::string once = DumpOf(a) + DumpOf(b);
    QCOMPARE(w().DumpText(), DumpBoxText(once + once));
    QCOMPARE(QString::fromStdString(session->InputPath()), b);
  }

  void tooManyFilesShowsTheMessageAndReadsNothing() {
    const QString kept = folder->filePath("kept.kss");
    WriteCapture(kept, 2, 0, 1);
    dialogs->kissAnswer = QStringList{kept};
    form->OpenCaptures();
    QCOMPARE(Count(RecordSet::kPower), 2);

    QStringList many;
    // 120 long paths make a selection the window rejects. The store is emptied while the previous
    // selection is kept as LastSelection.
    for (int i = 0; i < 120; ++i) {
      many << folder->filePath(
          QStringLiteral("capture_of_a_long_pass_%1.kss").arg(i, 3, 10, QChar('0')));
    }
    dialogs->kissAnswer = many;
    form->OpenCaptures();
    QCOMPARE(dialogs->messages.size(), std::size_t{1});
    QCOMPARE(dialogs->messages[0].text, kTooManyFiles);
    QVERIFY(dialogs->messages[0].title.isEmpty());
    // The message has an empty title and no information icon, unlike the converter message further
    // down.
    QVERIFY(!dialogs->messages[0].informationIcon);
    QCOMPARE(Count(RecordSet::kPower), 0);
    QCOMPARE(form->LastSelection(), std::vector<std::string>{kept.toStdString()});
  }

  void aFileThatCannotBeReadIsNamedOnTheStatusLine() {
    const QString good = folder->filePath("a.kss");
    const QString missing = folder->filePath("b.kss");
    WriteCapture(good, 2, 1, 1);
    // The missing file is named on the status line, and the readable one is still loaded: two
    // power records.
    dialogs->kissAnswer = QStringList{good, missing};
    form->OpenCaptures();
    QVERIFY2(w().Text4()->FullText().startsWith(missing + " could not be read"),
             qPrintable(w().Text4()->FullText()));
    QCOMPARE(Count(RecordSet::kPower), 2);
  }

  // A server log among captures is read as a capture, which gives it no record: the status line
  // says so.
  void aLogAmongCapturesIsNamedAsGivingNoRecords() {
    const QString a = folder->filePath("a.kss");
    const QString log = folder->filePath("b.log");
    WriteCapture(a, 4, 2, 1);
    WriteFile(log, QByteArray::fromStdString(MakeServerLog(SampleOptions{6, 3, 9})));
    // OpenFiles reads the log as a capture. Only a's four power records arrive, and the status
    // line names the log.
    form->OpenFiles({a, log});
    QCOMPARE(Count(RecordSet::kPower), 4);
    QCOMPARE(w().Text4()->FullText(), log + " gave no records (read as a capture)");
  }

  void packetsBeyondAFullSetAreCountedOnTheStatusLine() {
    const QString big = folder->filePath("big.kss");
    // Seven power records more than the store can take: the store stops at kRecordCapacity, and
    // the status line counts the seven as skipped.
    WriteCapture(big, kRecordCapacity + 7, 2, 5);
    dialogs->kissAnswer = QStringList{big};
    form->OpenCaptures();
    QCOMPARE(Count(RecordSet::kPower), kRecordCapacity);
    QVERIFY2(w().Text4()->FullText().startsWith(big + " - 7 packets skipped"),
             qPrintable(w().Text4()->FullText()));
    QCOMPARE(w().HScroll1()->maximum(), kRecordCapacity);
  }

  void serverLogCancelEmptiesTheInputPathAndKeepsTheRecords() {
    const QString a = folder->filePath("a.kss");
    WriteCapture(a, 4, 2, 1);
    dialogs->kissAnswer = QStringList{a};
    form->OpenCaptures();
    const QString dump = w().DumpText();
    dialogs->logAnswer.clear();
    // Cancelling the log dialog empties the input path but keeps the records and the dump box. The
    // CSV that follows therefore reports "no input file".
    form->OpenServerLog();
    QCOMPARE(dialogs->logFilters,
             QStringList{"Log Files (Text Files (*.log) (*.log);;All Files (*.*) (*)"});
    QVERIFY(session->InputPath().empty());
    QCOMPARE(Count(RecordSet::kPower), 4);
    QCOMPARE(w().DumpText(), dump);
    form->WriteCsv();
    QCOMPARE(w().Text4()->FullText(), QString("no input file"));
  }

  void serverLogAfterCapturesShowsOnlyTheLog() {
    const QString a = folder->filePath("a.kss");
    WriteCapture(a, 4, 2, 1);
    dialogs->kissAnswer = QStringList{a};
    form->OpenCaptures();

    const QString log = folder->filePath("pass.log");
    WriteFile(log, QByteArray::fromStdString(MakeServerLog(SampleOptions{6, 3, 9})));
    dialogs->logAnswer = log;
    form->OpenServerLog();
    // The log replaces the captures: 6 power and 3 telemetry records, the log's own counts, and a
    // dump equal to the log's alone.
    QCOMPARE(Count(RecordSet::kPower), 6);
    QCOMPARE(Count(RecordSet::kTelemetry), 3);
    Session alone;
    alone.LoadServerLog(log.toStdString());
    QCOMPARE(w().DumpText(), DumpBoxText(DumpText(alone)));
    QCOMPARE(w().Text4()->FullText(), log);
    QCOMPARE(w().HScroll1()->maximum(), 6);
  }

  void exportsMatchTheBuildersOnARealLoad() {
    const QString capture = folder->filePath("cap.part.kss");
    WriteCapture(capture, 12, 5, 4);
    dialogs->kissAnswer = QStringList{capture};
    form->OpenCaptures();
    // Record 3 is shown, so the TLM report compares against GridTextsOfRecord for record 3. Both
    // exports use '.' as the decimal separator.
    w().HScroll1()->setValue(3);

    form->WriteCsv();
    // "cap.part.kss" yields "cap.csv" and "cap.tlm": the name is cut at its first dot.
    const QString csvPath = folder->filePath("cap.csv");
    QCOMPARE(w().Text4()->FullText(), csvPath + " has been written");
    std::ostringstream csv;
    WriteCsv(csv, session->Store(), '.');
    QCOMPARE(ReadFile(csvPath), QByteArray::fromStdString(csv.str()));

    form->WriteReport();
    const QString tlmPath = folder->filePath("cap.tlm");
    QCOMPARE(w().Text4()->FullText(), tlmPath + " has been written");
    std::ostringstream tlm;
    WriteTlmReport(
        tlm, GridTextsOfRecord(session->Store(), 3, std::string(session->FlightUnitLabel()), '.'));
    QCOMPARE(ReadFile(tlmPath), QByteArray::fromStdString(tlm.str()));
  }

  void theReportPrintsWhatTheGridShows() {
    // The report takes the texts in the grid, not the store: the typed value and label appear
    // although no record was loaded.
    session->SetInputPath(folder->filePath("typed.kss").toStdString());
    w().Text1(0)->setText("123456789012");
    w().Label4()->setText("FU3");
    form->WriteReport();
    const QByteArray report = ReadFile(folder->filePath("typed.tlm"));
    QVERIFY(report.startsWith("KORVENIX FU3 Telemetry Decoder"));
    QVERIFY(report.contains("123456789012"));
  }

  void exportPathsStayInTheInputFolder_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("csv");
    // A dot in a folder name leaves the path alone, a name without a dot gets ".csv" appended, and
    // a name with two dots is cut at its first dot.
    QTest::newRow("dot in a folder") << "my.data/capture.kss"
                                     << "my.data/capture.csv";
    QTest::newRow("name without dot") << "capture"
                                      << "capture.csv";
    QTest::newRow("two dots in the name") << "cap.part.kss"
                                          << "cap.csv";
  }
  void exportPathsStayInTheInputFolder() {
    QFETCH(QString, input);
    QFETCH(QString, csv);
    // The folder exists for every row, and only the first row's path goes through it.
    QVERIFY(QDir(folder->path()).mkpath("my.data"));
    session->SetInputPath(folder->filePath(input).toStdString());
    form->WriteCsv();
    QCOMPARE(w().Text4()->FullText(), folder->filePath(csv) + " has been written");
    QVERIFY(QFile::exists(folder->filePath(csv)));
  }

  void noInputFileWritesNothing() {
    form->WriteCsv();
    QCOMPARE(w().Text4()->FullText(), QString("no input file"));
    // The status line is cleared between the two commands so that the second "no input file" comes
    // from WriteReport.
    w().Text4()->clear();
    form->WriteReport();
    QCOMPARE(w().Text4()->FullText(), QString("no input file"));
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
  }

  void anUnwritableFolderIsReportedNotClaimed() {
    // The folder "gone" does not exist. The status line gives the target and then a reason, and
    // never says "has been written".
    const QString target = folder->filePath("gone/capture.csv");
    session->SetInputPath(folder->filePath("gone/capture.kss").toStdString());
    form->WriteCsv();
    const QString status = w().Text4()->FullText();
    QVERIFY2(status.startsWith("could not be written: " + target + ": "), qPrintable(status));
    QVERIFY(!status.contains("has been written"));
  }

  // A disk that refuses the write (here a file-size limit, which binds root too): the previous
  // export and bitmap stay as they were, and the status line says why nothing was written.
  void aFailingDiskKeepsThePreviousFiles() {
    WriteCapture(folder->filePath("cap.kss"), 120, 40, 7);
    dialogs->kissAnswer = QStringList{folder->filePath("cap.kss")};
    form->OpenCaptures();
    const QString csv = folder->filePath("cap.csv");
    const QString bitmap = folder->filePath("cap.bmp");
    WriteFile(csv, "previous csv");
    WriteFile(bitmap, "previous bitmap");
    SetImagePath(folder->path() + "/");
    // Removing conf.ini after its settings were read leaves only the capture and the two previous
    // files in the folder listing at the end.
    QFile::remove(folder->filePath("conf.ini"));
    // PATH holds only the test folder, where no converter is placed.
    qputenv("PATH", folder->path().toUtf8());
    form->show();

    struct rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Files may grow to 4096 bytes. With SIGXFSZ ignored, a write past the limit fails with an
    // error instead of ending the process.
    limited.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    form->WriteCsv();
    const QString csvStatus = w().Text4()->FullText();
    form->SaveScreenshot();
    const QString shotStatus = w().Text4()->FullText();
    // The limit and the signal handler are restored before the checks, so a failing check does not
    // leave them in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY2(csvStatus.startsWith("could not be written: " + csv + ": "), qPrintable(csvStatus));
    QVERIFY2(shotStatus.startsWith("could not be saved: " + bitmap + ": "), qPrintable(shotStatus));
    QCOMPARE(ReadFile(csv), QByteArray("previous csv"));
    QCOMPARE(ReadFile(bitmap), QByteArray("previous bitmap"));
    // Only the three files remain: neither the CSV nor the bitmap left a partly written file
    // behind.
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
             (QStringList{"cap.bmp", "cap.csv", "cap.kss"}));
    QVERIFY(w().Check1()->isVisible());
    QVERIFY(w().Command1()->isVisible());
  }

  void screenshotSavesTheClientAreaAndStartsTheConverter() {
    const QString bin = folder->filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    const QString record = folder->filePath("converter arguments.txt");
    // The fake converter writes one argument per line to a ".part" file and then renames it. The
    // record only appears once it is complete, which is what QTRY_VERIFY waits for.
    WriteFile(bin + "/nconvert", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                     record.toUtf8() + ".part'\nmv '" + record.toUtf8() +
                                     ".part' '" + record.toUtf8() + "'\n");
    QFile::setPermissions(bin + "/nconvert",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", bin.toUtf8() + ":" + savedPath);

    // A folder name with a space and "&" and an input name with a space check that the paths reach
    // the converter as single arguments.
    const QString shots = folder->filePath("shots & more");
    QVERIFY(QDir().mkpath(shots));
    SetImagePath(shots + "/");
    session->SetInputPath("/data/syslog/pass one.kss");
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The window is grabbed with its controls shown, for comparison with the saved picture.
    const QImage withControls = form->centralWidget()->grab().toImage();
    w().Command1()->click();

    const QString bitmap = shots + "/pass one.bmp";
    // The bitmap is saved as "pass one.bmp", yet the status line names the .png the converter is
    // asked to produce.
    QCOMPARE(w().Text4()->FullText(), shots + "/pass one.png converted and saved");
    QVERIFY(w().Check1()->isVisible());
    QVERIFY(w().Command1()->isVisible());
    QTRY_VERIFY(QFile::exists(record));
    QCOMPARE(QString::fromUtf8(ReadFile(record)).split('\n', Qt::SkipEmptyParts),
             (QStringList{"-out", "png", "-transpcolor", "240", "240", "240", "-colors", "256",
                          "-quiet", "-D", bitmap}));

    QImage saved;
    QVERIFY(saved.load(bitmap, "BMP"));
    QCOMPARE(saved.size(), withControls.size());
    // Neither "S" nor "B" is in the picture: where they stood it differs from the window.
    for (QWidget* control :
         {static_cast<QWidget*>(w().Command1()), static_cast<QWidget*>(w().Check1())}) {
      const QRect area(control->mapTo(form->centralWidget(), QPoint(0, 0)), control->size());
      // Where the two controls stood, the saved picture differs from the window grab, and the
      // button's centre holds 240, 240, 240, the colour passed with -transpcolor.
      QVERIFY(saved.copy(area).convertToFormat(QImage::Format_RGB32) !=
              withControls.copy(area).convertToFormat(QImage::Format_RGB32));
    }
    const QPoint buttonCentre = w().Command1()->geometry().center();
    QCOMPARE(saved.pixelColor(buttonCentre), QColor(240, 240, 240));
  }

  void screenshotWithoutConverterSaysSo() {
    qputenv("PATH", folder->path().toUtf8());  // no nconvert here
    SetImagePath(folder->path() + "/");
    QFile::remove(folder->filePath("conf.ini"));
    session->SetInputPath("/data/orbit12.log");
    // Without the converter the bitmap is still saved and the status says "saved". The one message
    // has the title "Error" and an information icon.
    form->SaveScreenshot();
    QCOMPARE(dialogs->messages.size(), std::size_t{1});
    QCOMPARE(dialogs->messages[0].text, QString("nconvert.exe not found"));
    QCOMPARE(dialogs->messages[0].title, QString("Error"));
    QVERIFY(dialogs->messages[0].informationIcon);
    QCOMPARE(w().Text4()->FullText(), folder->filePath("orbit12.bmp") + " saved");
    QVERIFY(QFile::exists(folder->filePath("orbit12.bmp")));
  }

  void screenshotWithoutInputOrFolderSavesNothing_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("imageFolder");
    QTest::addColumn<QString>("status");
    // "<tmp>" stands for the test folder, which is known only once the test runs; both the folder
    // and the expected status are rewritten there.
    QTest::newRow("no input file") << ""
                                   << "<tmp>/"
                                   << "no input file";
    QTest::newRow("folder missing") << "/data/cap.kss"
                                    << "<tmp>/missing/"
                                    << "could not be saved: <tmp>/missing/cap.bmp: ";
  }
  void screenshotWithoutInputOrFolderSavesNothing() {
    QFETCH(QString, input);
    QFETCH(QString, imageFolder);
    QFETCH(QString, status);
    qputenv("PATH", folder->path().toUtf8());
    session->SetInputPath(input.toStdString());
    SetImagePath(imageFolder.replace("<tmp>", folder->path()));
    QFile::remove(folder->filePath("conf.ini"));
    form->show();
    form->SaveScreenshot();
    // The status is checked only as a prefix, since the message for a missing folder goes on with
    // a reason after the path.
    QVERIFY2(w().Text4()->FullText().startsWith(status.replace("<tmp>", folder->path())),
             qPrintable(w().Text4()->FullText()));
    QVERIFY(dialogs->messages.empty());
    QVERIFY(w().Check1()->isVisible());
    QVERIFY(w().Command1()->isVisible());
    // Neither case shows a message, both show the controls again, and neither leaves a file
    // behind, since conf.ini is removed after it was read.
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
  }

 private:
  // The screenshot folder, set as a user sets it: IMAGE_PATH in conf.ini.
  void SetImagePath(const QString& imagePath) {
    // conf.ini is written with a CRLF line end and read at once through ReadStartupFiles. Later
    // code may remove the file once its setting is loaded.
    WriteFile(folder->filePath("conf.ini"), "IMAGE_PATH = " + imagePath.toUtf8() + "\r\n");
    ReadStartupFiles();
  }
  int Count(RecordSet set) const { return session->Store().Count(set); }

  // The PATH found at init, restored in cleanup.
  QByteArray savedPath;
};

}  // namespace korvenix::file_commands_test

QTEST_MAIN(korvenix::file_commands_test::FileCommandsTest)
#include "file_commands_test.moc"
