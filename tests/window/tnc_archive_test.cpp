// A live session recorded into a station archive as well: File > Connect to TNC… with the
// dialog's answers given by the test, a TNC on a local socket sending frames, the recorder's tally
// on the status line, and the archive read back after Disconnect to the records the window shows.
// An archive that cannot be opened leaves the window as it was, and no password is shown or kept.

#include <memory>
#include <string>
#include <vector>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "archive/open_archive.h"
#include "capture/kiss_encoder.h"
#include "fake_dialogs.h"
#include "form1_widgets.h"
#include "qt_test_runner.h"
#include "session/session.h"
#include "support/test_peer.h"
#include "test_records.h"
#include "window/main_window.h"
#include "window/tnc_commands.h"
#include "window/tnc_dialog.h"
#include "window_fixture.h"

namespace korvenix::tnc_archive_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

const QString kStation = "DL0ABC roof";

// Records first..last of a set as a TNC sends them: data frames, no time stamps.
Bytes Frames(RecordSet set, int first, int last) {
  Bytes stream;
  for (int r = first; r <= last; ++r) {
    AppendKissFrame(stream, kKissDataCommand, MakeUiFrame(testing::PacketInformation(set, r)));
  }
  return stream;
}

QByteArray AsQBytes(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

}  // namespace

class TncArchiveTest : public QObject, private testing::WindowFixture {
  Q_OBJECT

 private slots:
  // The remembered answers go into the test mode's settings, not the user's.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    QSettings().remove("tnc");
    MakeWindow();
    new TncCommands(*form, *session, *dialogs);
    ReadStartupFiles();
    archive = folder->filePath("station.kvxa");
  }
  void cleanup() { CloseWindow(); }

  // What arrives is committed while the link is up; what came last is committed by Disconnect.
  void thePassGoesIntoTheArchiveAndDisconnectCommitsTheRest() {
    QTcpServer tnc;
    QVERIFY(tnc.listen(QHostAddress::LocalHost));
    ConnectTo(tnc.serverPort(), TncArchiveChoice{true, " " + archive + " ", kStation});
    QVERIFY(session->IsLive());
    QTRY_VERIFY(tnc.hasPendingConnections());
    QTcpSocket* peer = tnc.nextPendingConnection();
    peer->write(AsQBytes(Frames(RecordSet::kPower, 1, 3)));
    QTRY_COMPARE(w().Text4()->FullText(),
                 Connected(tnc.serverPort(), 3) + "; archive: 3 frames committed");

    peer->write(AsQBytes(Frames(RecordSet::kTelemetry, 1, 2)));
    QTRY_COMPARE(session->Live().packetsDecoded, 5);
    QCOMPARE(session->LiveArchive()->held, 2);  // the next commit is a second away
    Disconnect()->trigger();
    QCOMPARE(w().Text4()->FullText(), "disconnected: 5 packets, recorded in " +
                                          QString::fromStdString(session->InputPath()) +
                                          "; archived 5 frames into " + archive);

    Session reader;
    reader.OpenArchive(archive.toStdString(), ArchiveOpenOptions{});
    const LoadResult loaded = reader.LoadArchiveRange(TimeRange{});
    QCOMPARE(loaded.framesDecoded, 5);
    QVERIFY(session->WriteCsv(folder->filePath("live.csv").toStdString()).ok);
    QVERIFY(reader.WriteCsv(folder->filePath("archive.csv").toStdString()).ok);
    QCOMPARE(FileBytes(folder->filePath("archive.csv")), FileBytes(folder->filePath("live.csv")));
    QVERIFY(reader.WriteSourceList(folder->filePath("sources.csv").toStdString()).ok);
    const QByteArray sources = FileBytes(folder->filePath("sources.csv"));
    for (const QString& part :
         {kStation, QString("live"), QStringLiteral("127.0.0.1:%1").arg(tnc.serverPort())}) {
      QVERIFY2(sources.contains(part.toUtf8()), sources.constData());
    }

    dialogs->tncAnswer.reset();  // the next proposal is this choice
    Connect()->trigger();
    const TncArchiveChoice proposed = dialogs->tncProposals.back().archive;
    QVERIFY(proposed.record);
    QCOMPARE(proposed.location, archive);
    QCOMPARE(proposed.station, kStation);
  }

  // Another writer holds the archive: frames wait in memory, the status line says so, and they
  // are committed once the archive is free again.
  void framesWaitWhileAnotherWriterHoldsTheArchive() {
    testing::TestPeer tnc([](const testing::TestPeer& peer, int fd, int) {
      testing::TestPeer::SendAll(fd, Frames(RecordSet::kPower, 1, 4));
      peer.WaitForClientToClose(fd);
    });
    ArchiveOpenOptions writing;
    writing.write = true;
    auto holder = OpenArchive(archive.toStdString(), writing);
    holder->BeginWrite();
    ConnectTo(static_cast<quint16>(tnc.Port()), TncArchiveChoice{true, archive, kStation});
    QTRY_VERIFY2(w().Text4()->FullText().startsWith(Connected(tnc.Port(), 4) +
                                                    "; archive: 0 frames committed, 4 waiting: "),
                 qPrintable(w().Text4()->FullText()));

    holder->Rollback();
    holder.reset();
    QTRY_COMPARE(w().Text4()->FullText(),
                 Connected(tnc.Port(), 4) + "; archive: 4 frames committed");
    Disconnect()->trigger();
    QVERIFY(w().Text4()->FullText().endsWith("; archived 4 frames into " + archive));
  }

  void anArchiveThatCannotBeOpenedLeavesTheWindowAsItWas_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("shown");
    const QString server = QStringLiteral("postgresql://kim:%1@127.0.0.1:%2/korvenix")
                               .arg("s3cret")
                               .arg(testing::UnusedPort());
    QTest::newRow("a server that refuses") << server << QString(server).remove(":s3cret");
    QTest::newRow("a file in a missing folder") << "missing/station.kvxa"
                                                << "missing/station.kvxa";
  }
  void anArchiveThatCannotBeOpenedLeavesTheWindowAsItWas() {
    QFETCH(QString, location);
    QFETCH(QString, shown);
    if (!location.startsWith("postgresql:")) location = folder->filePath(location);
    if (!shown.startsWith("postgresql:")) shown = folder->filePath(shown);
    QTcpServer tnc;
    QVERIFY(tnc.listen(QHostAddress::LocalHost));
    ConnectTo(tnc.serverPort(), TncArchiveChoice{true, location, kStation});

    // A server is opened in a thread of its own: its answer comes later.
    QTRY_VERIFY(Connect()->isEnabled());
    QVERIFY(!session->IsLive());
    QCOMPARE(session->InputPath(), std::string());
    QCOMPARE(QDir(folder->path()).entryList({"*.kss"}, QDir::Files), QStringList());
    QVERIFY(!tnc.hasPendingConnections());
    const QString text = w().Text4()->FullText();
    QVERIFY2(text.startsWith(shown + ": "), qPrintable(text));
    QVERIFY2(!text.contains("s3cret"), qPrintable(text));

    // Remembered for the next time, without the password.
    QCOMPARE(QSettings().value("tnc/archiveLocation").toString(), shown);
    QVERIFY(!FileBytes(QSettings().fileName()).contains("s3cret"));
    dialogs->tncAnswer.reset();
    Connect()->trigger();
    QCOMPARE(dialogs->tncProposals.back().archive.location, shown);
  }

  // A server that takes what it is sent and never answers holds libpq until its connect
  // timeout: the window goes on meanwhile, says what it waits for, and then why it gave up.
  void aServerThatDoesNotAnswerLeavesTheWindowGoingOn() {
    QTcpServer silent;  // the system completes the connection; nobody ever reads or answers
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const QString location =
        QStringLiteral("postgresql://kim@127.0.0.1:%1/korvenix?connect_timeout=2")
            .arg(silent.serverPort());
    QTcpServer tnc;
    QVERIFY(tnc.listen(QHostAddress::LocalHost));
    ConnectTo(tnc.serverPort(), TncArchiveChoice{true, location, kStation});

    QCOMPARE(w().Text4()->FullText(), "opening the archive " + location + "\u2026");
    QVERIFY(!Connect()->isEnabled());
    QVERIFY(!session->IsLive());
    QTRY_VERIFY_WITH_TIMEOUT(Connect()->isEnabled(), 10000);
    QVERIFY2(w().Text4()->FullText().startsWith(location + ": "),
             qPrintable(w().Text4()->FullText()));
    QVERIFY(!session->IsLive());
    QVERIFY(!tnc.hasPendingConnections());
  }

  void theDialogOffersConnectOnlyForAnArchiveAndAStation_data() {
    QTest::addColumn<bool>("record");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("station");
    QTest::addColumn<bool>("offered");
    QTest::newRow("no archive") << false << ""
                                << "" << true;
    QTest::newRow("a file") << true << " /data/station.kvxa "
                            << " north " << true;
    QTest::newRow("a service") << true << "ground"
                               << "north" << true;
    QTest::newRow("no location") << true << " "
                                 << "north" << false;
    QTest::newRow("no station") << true << "/data/station.kvxa"
                                << " " << false;
    QTest::newRow("a control character") << true << "/data/station.kvxa"
                                         << "north\x1B[2J" << false;
  }
  void theDialogOffersConnectOnlyForAnArchiveAndAStation() {
    QFETCH(bool, record);
    QFETCH(QString, location);
    QFETCH(QString, station);
    QFETCH(bool, offered);
    TncDialog dialog(TncChoice{"127.0.0.1", 8001, "/rec", {false, "", "local"}});
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    auto* box = testing::Find<QGroupBox>(dialog, "TncArchive");
    QVERIFY(!box->isChecked());
    QCOMPARE(testing::Find<QLineEdit>(dialog, "TncStation")->text(), QString("local"));
    box->setChecked(record);
    testing::Find<QLineEdit>(dialog, "TncArchiveLocation")->setText(location);
    testing::Find<QLineEdit>(dialog, "TncStation")->setText(station);
    QCOMPARE(ok->isEnabled(), offered);
    if (!offered) return;
    const TncArchiveChoice choice = dialog.Choice().archive;
    QCOMPARE(choice.record, record);
    QCOMPARE(choice.location, location.trimmed());
    QCOMPARE(choice.station, station.trimmed());
  }

  // The first time the dialog proposes no archive, and the station "local".
  void theFirstProposalRecordsIntoNoArchive() {
    Connect()->trigger();
    QCOMPARE(dialogs->tncProposals.size(), std::size_t{1});
    const TncArchiveChoice proposed = dialogs->tncProposals[0].archive;
    QVERIFY(!proposed.record);
    QCOMPARE(proposed.location, QString());
    QCOMPARE(proposed.station, QString("local"));
  }

 private:
  QAction* Connect() const { return w().Action("MnuConnectTnc"); }
  QAction* Disconnect() const { return w().Action("MnuDisconnect"); }

  void ConnectTo(quint16 port, const TncArchiveChoice& archiveChoice) {
    dialogs->tncAnswer = TncChoice{"127.0.0.1", port, folder->path(), archiveChoice};
    Connect()->trigger();
  }

  static QString Connected(int port, int packets) {
    return QStringLiteral("connected to 127.0.0.1:%1: %2 packets").arg(port).arg(packets);
  }

  QString archive;
};

}  // namespace korvenix::tnc_archive_test

QTEST_MAIN(korvenix::tnc_archive_test::TncArchiveTest)
#include "tnc_archive_test.moc"
