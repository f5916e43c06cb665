// Files the window must not trust: exports named like an input, FIFOs and devices offered as
// captures, as conf.ini or as the settings file, control characters and bytes that make no UTF-8
// in names, and a load the system refuses memory for.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "capture/kiss_encoder.h"
#include "fake_dialogs.h"
#include "form1_widgets.h"
#include "qt_test_runner.h"
#include "session/session.h"
#include "tools/sample_generator.h"
#include "window/main_window.h"
#include "window/path_names.h"
#include "window/window_session.h"
#include "window/window_settings.h"
#include "window_fixture.h"

namespace korvenix::untrusted_files_test {
namespace {

QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray SampleCapture() {
  return Bytes(MakeKissCapture(SampleOptions{6, 2, 1}));
}

// Power packets from the satellites, each followed by bytes no packet needs: every frame keeps
// a long dump line.
QByteArray LongFramesCapture(int frames, std::size_t extraBytes) {
  std::vector<std::uint8_t> capture;
  SampleRandom random(7);
  for (int i = 0; i < frames; ++i) {
    std::vector<std::uint8_t> frame =
        MakeUiFrame(MakePowerInformation(FlightUnit::kFu3, i, random));
    frame.resize(frame.size() + extraBytes, 0x55);
    AppendKissFrame(capture, kKissDataCommand, frame);
  }
  return Bytes(capture);
}

// Bytes of address space the process has mapped now.
rlim_t MappedBytes() {
  QFile status("/proc/self/statm");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = status.readAll().split(' ');
  return static_cast<rlim_t>(fields.value(0).toULongLong()) *
         static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

class UntrustedFilesTest : public QObject, private testing::WindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() { MakeWindow(WindowSessionOptions()); }
  void cleanup() { CloseWindow(); }

  // An export whose path is a file of the current load leaves that file as it was.
  void anExportNeverReplacesAnInput_data() {
    QTest::addColumn<QStringList>("captures");
    QTest::addColumn<bool>("report");  // Write TLM File, else Write CSV File
    QTest::addColumn<QString>("refused");
    QTest::newRow("capture named like its CSV") << QStringList{"cap.csv"} << false << "cap.csv";
    QTest::newRow("capture named like its report") << QStringList{"cap.tlm"} << true << "cap.tlm";
    QTest::newRow("another capture of the selection")
        << QStringList{"pass.kss", "pass.csv"} << false << "pass.csv";
  }
  void anExportNeverReplacesAnInput() {
    QFETCH(QStringList, captures);
    QFETCH(bool, report);
    QFETCH(QString, refused);
    QStringList paths;
    for (const QString& name : captures) {
      paths << folder->filePath(name);
      QVERIFY(WriteFile(paths.back(), SampleCapture()));
    }
    dialogs->kissAnswer = paths;
    form->OpenCaptures();
    QCOMPARE(session->Store().Count(RecordSet::kPower), 6 * static_cast<int>(captures.size()));

    if (report) {
      form->WriteReport();
    } else {
      form->WriteCsv();
    }
    const QString path = folder->filePath(refused);
    QCOMPARE(Status(), "not written: " + path + " is the input file");
    QCOMPARE(ReadFile(path), SampleCapture());
  }

  // A FIFO would block the window until someone writes into it; a device never ends.
  void onlyRegularFilesAreOpened_data() {
    QTest::addColumn<QString>("path");  // "<folder>" stands for the test's folder
    QTest::newRow("FIFO") << "<folder>/pipe.kss";
    QTest::newRow("device") << "/dev/zero";
  }
  void onlyRegularFilesAreOpened() {
    QFETCH(QString, path);
    path.replace("<folder>", folder->path());
    if (path.startsWith(folder->path())) QCOMPARE(mkfifo(qPrintable(path), 0600), 0);
    for (const bool fromCommandLine : {false, true}) {
      if (fromCommandLine) {
        form->OpenFiles({path});
      } else {
        dialogs->kissAnswer = QStringList{path};
        form->OpenCaptures();
      }
      QCOMPARE(Status(), path + " is not a regular file");
      QCOMPARE(session->Store().Count(RecordSet::kPower), 0);
    }
  }

  void confIniThatCannotHoldSettingsIsNamed_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("status");  // "<conf>" stands for the conf.ini path
    QTest::newRow("FIFO") << "fifo"
                          << "<conf> is not a regular file; the defaults hold";
    QTest::newRow("link to a device") << "device"
                                      << "<conf> is not a regular file; the defaults hold";
    QTest::newRow("larger than a settings file")
        << "large"
        << "<conf> is larger than 1048576 bytes; the defaults hold";
    QTest::newRow("NUL in the image folder")
        << "nul"
        << "IMAGE_PATH refused in <conf>: a control character in the value; the default holds";
    QTest::newRow("good settings") << "good"
                                   << "";
  }
  void confIniThatCannotHoldSettingsIsNamed() {
    QFETCH(QString, kind);
    QFETCH(QString, status);
    const QString conf = folder->filePath("conf.ini");
    if (kind == "fifo") QCOMPARE(mkfifo(qPrintable(conf), 0600), 0);
    if (kind == "device") QVERIFY(QFile::link("/dev/zero", conf));
    if (kind == "large") QVERIFY(WriteFile(conf, QByteArray((1 << 20) + 1, '#')));
    if (kind == "nul") QVERIFY(WriteFile(conf, QByteArray("IMAGE_PATH = /tmp/a\0b/\r\n", 24)));
    if (kind == "good") QVERIFY(WriteFile(conf, "SCREENSHOT = yes\r\n"));

    form->ReadStartupFiles(folder->path());
    QCOMPARE(Status(), status.replace("<conf>", conf));
    // The status line shortens a long text in the middle: the refused key stays in sight.
    if (kind == "nul") {
      QVERIFY(testing::Form1Widgets(*form).Text4()->text().startsWith("IMAGE_PATH refused in "));
    }
    QCOMPARE(QString::fromStdString(form->ImagePath()), folder->path() + "/");
  }

  void controlCharactersInANameAreShownEscaped() {
    const QString path = folder->filePath("\x1b[31mred.kss");
    dialogs->kissAnswer = QStringList{path};
    form->OpenCaptures();
    QCOMPARE(Status(), folder->path() +
                           "/\\x1B[31mred.kss could not be read: No such file or "
                           "directory");
  }

  // A name that is no UTF-8 opens from every road a name comes in by, and is shown escaped.
  void aNameThatIsNoUtf8OpensAndIsShownEscaped() {
    const std::string name = "inv\xff\xfeutf8.kss";
    const std::string path = folder->path().toStdString() + "/" + name;
    {
      std::ofstream file(path, std::ios::binary);
      const QByteArray capture = SampleCapture();
      file.write(capture.constData(), capture.size());
    }
    const QString shown = folder->path() + "/inv\\xFF\\xFEutf8.kss";
    const auto opened = [&](const char* road) {
      QVERIFY2(session->Store().Count(RecordSet::kPower) == 6, road);
      QCOMPARE(session->InputPath(), path);
      QCOMPARE(Status(), shown);
      session->ResetCounts();
    };
    form->OpenFiles(PathTexts({path}));  // the command line's bytes
    opened("command line");

    dialogs->kissAnswer = PathTexts({path});
    form->OpenCaptures();
    opened("dialog");

    auto* data = new QMimeData;
    data->setUrls(
        {QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    delete data;
    opened("drop");

    // Open Recent keeps the bytes across a restart and shows the name escaped.
    form.reset();
    form = std::make_unique<Form1>(*session, *dialogs);
    auto* recent = testing::Find<QMenu>(*form, "MnuOpenRecent");
    QCOMPARE(recent->actions().at(0)->text(), "&1 " + shown);
    recent->actions().at(0)->trigger();
    opened("Open Recent");
  }

  // PathText keeps every byte: each of the 256 alone, and UTF-8 between bytes that make none.
  void pathTextsGiveBackTheirBytes() {
    for (int byte = 1; byte < 256; ++byte) {
      const std::string bytes(1, static_cast<char>(byte));
      QCOMPARE(PathBytes(PathText(bytes)), bytes);
    }
    for (const std::string& bytes :
         {std::string("/caf\xc3\xa9/\xff\xfe\xc3.kss"), std::string("\xf0\x9f\x9b\xb0\xed\xa0\x80"),
          std::string("/a b/\x80\xbf\xc0\xaf")}) {
      QCOMPARE(PathBytes(PathText(bytes)), bytes);
    }
    QCOMPARE(PathText("/caf\xc3\xa9.kss"), QString::fromUtf8("/caf\xc3\xa9.kss"));
    const QUrl url = UrlOfPath("/data/inv\xff.kss");
    QCOMPARE(url.toEncoded(), QByteArray("file:///data/inv%FF.kss"));
    QCOMPARE(LocalPathOfUrl(url), std::optional<std::string>("/data/inv\xff.kss"));
  }

  // The settings file is written only while it is missing or a regular file (through a link to
  // one); a link to a device or a FIFO stays as it is, and the status line says once why the
  // settings are not saved.
  void settingsAreWrittenOnlyIntoARegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("written");
    QTest::newRow("missing") << "missing" << true;
    QTest::newRow("regular file") << "regular" << true;
    QTest::newRow("link to a regular file") << "link" << true;
    QTest::newRow("link to a FIFO") << "fifo" << false;
    QTest::newRow("dangling link") << "dangling" << false;
    QTest::newRow("folder") << "folder" << false;
  }
  void settingsAreWrittenOnlyIntoARegularFile() {
    QFETCH(QString, kind);
    QFETCH(bool, written);
    const QString conf = form->Settings().FileName();
    QVERIFY(QDir().mkpath(QFileInfo(conf).path()));
    QFile::remove(conf);
    QDir(conf).removeRecursively();
    const auto restore = qScopeGuard([&] {
      QFile::remove(conf);
      QDir(conf).removeRecursively();
    });
    const QString target = folder->filePath("target");
    if (kind == "regular") QVERIFY(WriteFile(conf, "[general]\n"));
    if (kind == "link") QVERIFY(WriteFile(target, "") && QFile::link(target, conf));
    if (kind == "fifo") QVERIFY(mkfifo(qPrintable(target), 0600) == 0 && QFile::link(target, conf));
    if (kind == "dangling") QVERIFY(QFile::link(folder->filePath("none"), conf));
    if (kind == "folder") QVERIFY(QDir().mkpath(conf));
    form = std::make_unique<Form1>(*session, *dialogs);

    const QString capture = folder->filePath("a.kss");
    QVERIFY(WriteFile(capture, SampleCapture()));
    form->OpenFiles({capture});
    form->close();
    const QString refused =
        "settings are kept for this session only: " + conf + " is not a regular file";
    QCOMPARE(Status(), written ? capture : refused);
    const QString stored = kind == "link" ? target : conf;
    if (written) QVERIFY(ReadFile(stored).contains("recentSelections"));
    if (kind == "fifo")
      QVERIFY(QFileInfo(target).isSymLink() == false && !QFileInfo(target).isFile());
    if (kind != "missing" && kind != "regular" && kind != "folder") {
      QVERIFY(QFileInfo(conf).isSymLink());
    }
    // Once is enough: the next refusal says nothing.
    form->OpenFiles({capture});
    form->close();
    QCOMPARE(Status(), capture);
    QCOMPARE(form->Settings().Value("recentSelections/size").toInt(), 1);  // kept for the session
  }

  void aLinkToTheNullDeviceIsNoSettingsFile() {
    QVERIFY(!WindowSettings::MayWrite("/dev/null"));
    const QString link = folder->filePath("korvenix.conf");
    QVERIFY(QFile::link("/dev/null", link));
    QVERIFY(!WindowSettings::MayWrite(link));
    QVERIFY(WindowSettings::MayWrite(folder->filePath("missing.conf")));
  }

  // 400 frames of 40 KB keep 16 MB of dump lines in a session that keeps whole frames (the
  // window's keeps 512 bytes of each): with 8 MB of address space left the system refuses some.
  // The load ends with a note, and the window goes on with what it read.
  void aLoadRefusedMemoryEndsWithANote() {
#ifdef KORVENIX_SANITIZED
    QSKIP("the sanitizers reserve more address space than any limit would leave");
#endif
    SessionOptions options = WindowSessionOptions();
    options.dumpLineBytes = kDumpedFrameBytes;
    form.reset();
    session = std::make_unique<Session>(options);
    form = std::make_unique<Form1>(*session, *dialogs);
    const QString path = folder->filePath("long.kss");
    QVERIFY(WriteFile(path, LongFramesCapture(400, 40000)));
    struct rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_AS, &saved), 0);
    struct rlimit limited = saved;
    limited.rlim_cur = MappedBytes() + (8 << 20);
    QCOMPARE(setrlimit(RLIMIT_AS, &limited), 0);
    dialogs->kissAnswer = QStringList{path};
    form->OpenCaptures();
    setrlimit(RLIMIT_AS, &saved);

    QCOMPARE(Status(), path + " could not be read: out of memory");
    const int read = session->Store().Count(RecordSet::kPower);
    QVERIFY2(read > 0 && read < 400, qPrintable(QString::number(read)));
  }

 private:
  QString Status() const {
    return w().Text4()->FullText();
  }
};

}  // namespace korvenix::untrusted_files_test

QTEST_MAIN(korvenix::untrusted_files_test::UntrustedFilesTest)
#include "untrusted_files_test.moc"
