// Live telemetry in the window: File > Connect to TNC… with the dialog's answers given by the
// test, packets from a real Dire Wolf shown as they arrive while the window stays responsive,
// the recording read back by Open KISS File to the same texts; the link's states against plain
// sockets that refuse or close; the record browser following new records only from the last one.

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "capture/kiss_encoder.h"
#include "fake_dialogs.h"
#include "form1_widgets.h"
#include "live/direwolf_harness.h"
#include "live/frame_audio.h"
#include "qt_test_runner.h"
#include "session/session.h"
#include "test_records.h"
#include "tools/sample_generator.h"
#include "window/channel_chart.h"
#include "window/main_window.h"
#include "window/tnc_commands.h"
#include "window/tnc_dialog.h"
#include "window_fixture.h"

namespace korvenix::live_window_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kArrivalTimeout = 30'000;  // ms; Dire Wolf hears the audio in real time
constexpr int kRetryTimeout = 5'000;     // ms; the first retries come after 1 and 2 s
// Receive time given to StartLive and FeedLive for the fed records, which carry no time stamps of
// their own.
constexpr std::int64_t kStart = 1'704'164'645;
// The text the harness log shows once a KISS TCP client is attached; the Dire Wolf test waits for
// it before any audio is sent, so no packet is heard before the window listens.
const char* const kAttached = "Attached to KISS TCP client application";

// Power and telemetry packets of both units, telemetry with random fields so that a line of
// gen_packets holds it (see live/frame_audio.h).
std::vector<Bytes> DireWolfPackets(int count) {
  // A fixed seed makes the random fields, and so the audio and the expected texts, the same on
  // every run.
  SampleRandom random(7);
  std::vector<Bytes> informations;
  for (int i = 0; i < count; ++i) {
    // i % 4 < 2 gives the units in pairs: i = 0 and 1 are FU3, 2 and 3 are FU4, 4 and 5 are FU3
    // again.
    const FlightUnit unit = i % 4 < 2 ? FlightUnit::kFu3 : FlightUnit::kFu4;
    const std::int64_t rtc = SampleStartSeconds() + i * kSampleSecondsApart;
    // Every third packet is telemetry: of 12 packets, i = 2, 5, 8 and 11 are telemetry, which
    // leaves the 8 power packets that the Dire Wolf test counts.
    informations.push_back(i % 3 == 2 ? MakeTelemetryInformation(unit, i, rtc, random, true)
                                      : MakePowerInformation(unit, i, random));
  }
  return informations;
}

// Power records first..last of test_records.h as a TNC sends them: data frames, no time stamps.
Bytes PowerFrames(int first, int last) {
  Bytes stream;
  // Only data frames are appended, unlike TestCapture, which puts a time-stamp frame before each
  // one.
  for (int r = first; r <= last; ++r) {
    AppendKissFrame(stream, kKissDataCommand,
                    MakeUiFrame(testing::PacketInformation(RecordSet::kPower, r)));
  }
  return stream;
}

QByteArray AsQBytes(const Bytes& bytes) {
  // QTcpSocket::write takes a QByteArray; the size is cast because qsizetype is signed.
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

QStringList MenuTexts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    // Separators become "-" so the expected list shows where they fall.
    texts << (action->isSeparator() ? "-" : action->text());
  }
  return texts;
}

int SocketOption(const QTcpSocket& socket, int level, int option) {
  // Stays -1 if getsockopt fails, so a comparison with 1 or 20 then fails instead of passing.
  int value = -1;
  socklen_t size = sizeof value;
  ::getsockopt(static_cast<int>(socket.socketDescriptor()), level, option, &value, &size);
  return value;
}

}  // namespace

// The form, session, dialogs and temporary folder come from WindowFixture; the TNC and file
// dialogs are answered through the fake dialogs, and a test sets tncAnswer before it triggers
// Connect.
class LiveWindowTest : public QObject, private testing::WindowFixture {
  Q_OBJECT

 private slots:
  // The remembered answers go into the test mode's settings, not the user's.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    // Removes the remembered TNC answers, so each test sees the dialog's first proposal again;
    // test mode keeps this out of the user's settings.
    QSettings().remove("tnc");
    SessionOptions options;
    // 200 records are more than any test here feeds; the most is 12 packets.
    options.recordCapacity = 200;
    MakeWindow(options);
    new TncCommands(*form, *session, *dialogs);
    ReadStartupFiles();
  }
  void cleanup() { CloseWindow(); }

  // One full cycle: a cancelled dialog, a connect, two frames received, exports, a disconnect, and
  // a second dialog that proposes the answers given before.
  void connectAndDisconnectTakeTurnsAndTheAnswersAreRemembered() {
    QTcpServer tnc;
    QVERIFY(tnc.listen(QHostAddress::LocalHost));
    QCOMPARE(MenuTexts(form->FileMenu()),
             (QStringList{"&Open KISS File", "Open &Serverlog", "Connect to &TNC\u2026",
                          "Reconnect &Now", "&Disconnect", "-", "Open &Recent", "-", "E&xit"}));
    // Before any link, Connect is the only one of the three TNC actions that is enabled.
    QVERIFY(Connect()->isEnabled());
    QVERIFY(!Reconnect()->isEnabled());
    QVERIFY(!Disconnect()->isEnabled());

    // As the program names itself: the data folder is not doubled (korvenix/korvenix).
    QCoreApplication::setOrganizationName(QCoreApplication::applicationName());
    const auto anonymous = qScopeGuard([] { QCoreApplication::setOrganizationName(QString()); });
    // With no tncAnswer set, the fake dialog only records what it was offered.
    Connect()->trigger();  // the user cancels
    QCOMPARE(dialogs->tncProposals.size(), std::size_t{1});
    QCOMPARE(dialogs->tncProposals[0].host, QString("127.0.0.1"));
    QCOMPARE(dialogs->tncProposals[0].port, 8001);
    // The data folder appears once, because the organization name was set to the application name
    // above.
    QCOMPARE(dialogs->tncProposals[0].folder,
             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" +
                 QCoreApplication::applicationName());  // the program's folder, once
    QVERIFY(!session->IsLive());

    // Nested folders that do not exist yet; the recording later lies in them and exists, so
    // connecting makes them.
    const QString recordings = folder->filePath("not/yet/there");
    ConnectTo(tnc.serverPort(), recordings);
    QVERIFY(session->IsLive());
    QVERIFY(!Connect()->isEnabled());
    QVERIFY(Disconnect()->isEnabled());
    const QFileInfo recording(QString::fromStdString(session->InputPath()));
    QCOMPARE(recording.absolutePath(), QDir(recordings).absolutePath());
    // The recording is named korvenix- with eight digits, a dash, six digits and .kss.
    QVERIFY(QRegularExpression("^korvenix-\\d{8}-\\d{6}\\.kss$")
                .match(recording.fileName())
                .hasMatch());
    // QTRY_ is needed because the status changes only once the socket has connected in the event
    // loop.
    QTRY_COMPARE(w().Text4()->FullText(), Connected(tnc.serverPort(), 0));
    QVERIFY(!Reconnect()->isEnabled());
    QVERIFY(ReconnectButton()->isHidden());
    QTRY_VERIFY(tnc.hasPendingConnections());
    // Records 1 and 2 as bare data frames; the browser then shows the second of two.
    tnc.nextPendingConnection()->write(AsQBytes(PowerFrames(1, 2)));
    QTRY_COMPARE(w().Text2()->text(), QString("#2 / 2"));
    const QString stem = recording.absolutePath() + '/' + recording.completeBaseName();
    // The exports take the recording's folder and base name, here stem + ".csv".
    w().Action("WriteCSVFile")->trigger();  // the exports are named after the recording
    QCOMPARE(w().Text4()->FullText(), stem + ".csv has been written");

    Disconnect()->trigger();
    QVERIFY(!session->IsLive());
    QVERIFY(Connect()->isEnabled());
    QVERIFY(!Disconnect()->isEnabled());
    // The recording stays because packets came in; compare the refused link, whose recording goes.
    QVERIFY(recording.exists());
    QCOMPARE(w().Text4()->FullText(),
             "disconnected: 2 packets, recorded in " + recording.filePath());
    w().Action("WriteTLMFile")->trigger();
    QCOMPARE(w().Text4()->FullText(), stem + ".tlm has been written");

    // Without an answer the next Connect cancels again, so only the proposal is checked: it now
    // carries the last port and folder.
    dialogs->tncAnswer.reset();
    Connect()->trigger();
    QCOMPARE(dialogs->tncProposals.back().port, int(tnc.serverPort()));
    QCOMPARE(dialogs->tncProposals.back().folder, recordings);
  }

  // Every row also sets port 8100, so that the Choice can be checked whenever OK stays offered.
  void theDialogOffersConnectOnlyForAnAddressAndAFolder_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("recordIn");
    QTest::addColumn<bool>("offered");
    QTest::newRow("name") << "tnc.local"
                          << "/rec" << true;
    QTest::newRow("blanks around") << " 127.0.0.1 "
                                   << "/rec" << true;
    QTest::newRow("IPv6") << "::1"
                          << "/rec" << true;
    // A bare IPv6 address is offered, the same address in brackets is not.
    QTest::newRow("IPv6 in brackets") << "[::1]"
                                      << "/rec" << false;
    QTest::newRow("blank inside") << "tnc local"
                                  << "/rec" << false;
    QTest::newRow("control character") << "tnc\x1B[2J"
                                       << "/rec" << false;
    QTest::newRow("no host") << ""
                             << "/rec" << false;
    // A folder of only a blank counts as no folder.
    QTest::newRow("no folder") << "127.0.0.1"
                               << " " << false;
  }
  void theDialogOffersConnectOnlyForAnAddressAndAFolder() {
    QFETCH(QString, host);
    QFETCH(QString, recordIn);
    QFETCH(bool, offered);
    // The dialog starts from a valid choice with OK enabled, so a row's edits alone decide whether
    // it stays enabled.
    TncDialog dialog(TncChoice{"127.0.0.1", 8001, "/rec"});
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QVERIFY(ok->isEnabled());
    testing::Find<QLineEdit>(dialog, "TncHost")->setText(host);
    testing::Find<QLineEdit>(dialog, "TncFolder")->setText(recordIn);
    testing::Find<QSpinBox>(dialog, "TncPort")->setValue(8100);
    QCOMPARE(ok->isEnabled(), offered);
    if (!offered) return;
    QCOMPARE(dialog.Choice().host, host.trimmed());
    QCOMPARE(dialog.Choice().port, 8100);
    QCOMPARE(dialog.Choice().folder, recordIn);
  }

  void theLiveSessionEnds_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("when the window closes") << 0;
    QTest::newRow("when an open command starts") << 1;
  }
  // how 0 closes the window, how 1 opens the live recording itself; either way the live session
  // has ended before the next line.
  void theLiveSessionEnds() {
    QFETCH(int, how);
    QTcpServer tnc;
    QVERIFY(tnc.listen(QHostAddress::LocalHost));
    ConnectTo(tnc.serverPort(), folder->path());
    QTRY_VERIFY(tnc.hasPendingConnections());
    QTcpSocket* peer = tnc.nextPendingConnection();
    const std::string recording = session->InputPath();
    peer->write(AsQBytes(PowerFrames(1, 2)));
    // Waits until both frames are decoded, so the recording should hold two packets when the
    // session ends.
    QTRY_COMPARE(session->Live().packetsDecoded, 2);

    if (how == 0) form->close();
    if (how == 1) form->OpenFiles({QString::fromStdString(recording)});
    QVERIFY(!session->IsLive());
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);  // the link is closed
    // Count reads the recording in a separate Session, so the window's state plays no part.
    QCOMPARE(Count(recording), 2);                                   // and the recording whole
  }

  void aRefusedConnectionIsTriedAgainAfterAGrowingDelay() {
    QTcpServer gone;
    // A port that was listened on and then closed, so each connection attempt is refused.
    QVERIFY(gone.listen(QHostAddress::LocalHost));
    const quint16 port = gone.serverPort();
    gone.close();
    ConnectTo(port, folder->path());
    const QString refused =
        QStringLiteral("cannot connect to 127.0.0.1:%1: Connection refused").arg(port);
    // The delay grows from 1 s to 2 s; kRetryTimeout covers the wait for the second message.
    QTRY_COMPARE(w().Text4()->FullText(), refused + "; retrying in 1 s");
    QTRY_COMPARE_WITH_TIMEOUT(w().Text4()->FullText(), refused + "; retrying in 2 s",
                              kRetryTimeout);
    // The session stays live while it waits to try again.
    QVERIFY(session->IsLive());

    // Nothing ever came: the session leaves no recording.
    const QString recording = QString::fromStdString(session->InputPath());
    // The recording exists from the start of the session; Disconnect with no packets removes it
    // and clears InputPath.
    QVERIFY(QFileInfo::exists(recording));
    Disconnect()->trigger();
    QVERIFY(!QFileInfo::exists(recording));
    QCOMPARE(w().Text4()->FullText(), QString("disconnected: 0 packets"));
    QCOMPARE(session->InputPath(), std::string());
  }

  // A name that does not resolve is not tried again by itself; the user still may. (".invalid"
  // never resolves; without any name service the lookup may only fail for the time being.)
  void aNameThatDoesNotResolveWaitsForTheUser() {
    dialogs->tncAnswer = TncChoice{"nosuch.invalid", 8001, folder->path()};
    Connect()->trigger();
    // An enabled Reconnect shows that the link has stopped and waits; the timeout allows for a
    // slow lookup.
    QTRY_VERIFY_WITH_TIMEOUT(Reconnect()->isEnabled(), kRetryTimeout);
    const QString text = w().Text4()->FullText();
    QVERIFY2(text.startsWith("cannot connect to nosuch.invalid:8001: "), qPrintable(text));
    // A lookup that fails only for the time being is retried, and then the test cannot check the
    // message, so it skips.
    if (text.contains("retrying")) QSKIP("no name service here to say that the name is unknown");
    QCOMPARE(text, QString("cannot connect to nosuch.invalid:8001: Host not found"));
    QVERIFY(!ReconnectButton()->isHidden());
  }

  // While the link waits to try again, Reconnect Now tries at once, from the menu or from the
  // button at the end of the status line, which is there only while the link waits.
  void reconnectNowTriesAtOnceWhileTheLinkWaits_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("from the menu") << true;
    QTest::newRow("from the status line") << false;
  }
  void reconnectNowTriesAtOnceWhileTheLinkWaits() {
    QFETCH(bool, fromMenu);
    QTcpServer tnc;
    QVERIFY(tnc.listen(QHostAddress::LocalHost));
    const quint16 port = tnc.serverPort();
    tnc.close();
    ConnectTo(port, folder->path());
    // Waits for the first refusal and its one-second delay.
    QTRY_VERIFY(w().Text4()->FullText().endsWith("; retrying in 1 s"));
    QVERIFY(Reconnect()->isEnabled());
    QVERIFY(!ReconnectButton()->isHidden());
    QCOMPARE(ReconnectButton()->text(), QString("Reconnect now"));
    // The status line keeps a right margin at least as wide as the button, so the text does not
    // run under it; the margin is 0 again once the button hides.
    QVERIFY(w().Text4()->textMargins().right() >= ReconnectButton()->sizeHint().width());

    // Listens again on the same port, so the immediate attempt can succeed.
    QVERIFY(tnc.listen(QHostAddress::LocalHost, port));
    if (fromMenu) {
      Reconnect()->trigger();
    } else {
      QTest::mouseClick(ReconnectButton(), Qt::LeftButton);
    }
    // Checked at once, without waiting: the attempt has started without the one-second delay.
    QCOMPARE(w().Text4()->FullText(), QStringLiteral("connecting to 127.0.0.1:%1").arg(port));
    QVERIFY(!Reconnect()->isEnabled());
    QVERIFY(ReconnectButton()->isHidden());
    QCOMPARE(w().Text4()->textMargins().right(), 0);
    QTRY_COMPARE(w().Text4()->FullText(), Connected(port, 0));
  }

  // The first connection ends within a frame: that half is dropped, the link is made again, and
  // what comes then is decoded whole.
  void aClosedConnectionIsMadeAgainWithoutItsHalfFrame() {
    QTcpServer tnc;
    QVERIFY(tnc.listen(QHostAddress::LocalHost));
    ConnectTo(tnc.serverPort(), folder->path());
    QTRY_VERIFY(tnc.hasPendingConnections());
    QTcpSocket* first = tnc.nextPendingConnection();
    QTRY_COMPARE(w().Text4()->FullText(), Connected(tnc.serverPort(), 0));
    // The window's own socket, to read the options it set.
    auto* link = form->findChild<QTcpSocket*>();
    // Keep-alive is on and TCP_KEEPIDLE is 20: on Linux that is 20 s idle before the first probe.
    QCOMPARE(SocketOption(*link, SOL_SOCKET, SO_KEEPALIVE), 1);
    QCOMPARE(SocketOption(*link, IPPROTO_TCP, TCP_KEEPIDLE), 20);

    const Bytes two = PowerFrames(1, 2);
    // Record 1 whole and record 2 without its last 10 bytes, then the close; that half frame is
    // what gets dropped.
    first->write(AsQBytes(Bytes(two.begin(), two.end() - 10)));
    first->disconnectFromHost();
    QTRY_COMPARE(w().Text4()->FullText(),
                 QString("connection lost: closed by the TNC; retrying in 1 s"));
    // The second connection comes after the one-second delay.
    QTRY_VERIFY_WITH_TIMEOUT(tnc.hasPendingConnections(), kRetryTimeout);
    QTcpSocket* second = tnc.nextPendingConnection();
    second->write(AsQBytes(PowerFrames(3, 3)));
    // 2 packets in all: record 1 from the first link and record 3 from the second; the half of
    // record 2 counts in framesDropped instead.
    QTRY_COMPARE(w().Text4()->FullText(), Connected(tnc.serverPort(), 2));
    QCOMPARE(session->Live().framesDropped, std::uint64_t{1});
    // Two power records, the second being record 3, so Text1(0) shows record 3's value.
    QTRY_COMPARE(w().Text2()->text(), QString("#2 / 2"));
    QCOMPARE(w().Text1(0)->text(), QString::fromStdString(testing::ValueText(0, 3)));
  }

  void newRecordsAreFollowedFromTheLastRecordOnly() {
    // The session is made live directly, without the TNC commands or a socket, so records can be
    // fed by hand.
    QVERIFY(session->StartLive("", kStart).ok);
    form->BeginLiveView();
    Feed(1, 3);
    // Following the new records, the scroll bar stands on the last one, 3.
    QCOMPARE(w().HScroll1()->value(), 3);
    QCOMPARE(w().Text2()->text(), QString("#3 / 3"));
    QCOMPARE(w().Text1(0)->text(), QString::fromStdString(testing::ValueText(0, 3)));
    QCOMPARE(form->MSChart1()->RowCount(), 3);
    QCOMPARE(w().Text3()->LineCount(), 3);

    w().HScroll1()->setValue(1);  // the user looks back
    Feed(4, 5);
    // The view stays on record 1 while the total grows to 5, and the chart and dump still gain
    // every record.
    QCOMPARE(w().HScroll1()->value(), 1);
    QCOMPARE(w().Text2()->text(), QString("#1 / 5"));
    QCOMPARE(w().Text1(0)->text(), QString::fromStdString(testing::ValueText(0, 1)));
    QCOMPARE(form->MSChart1()->RowCount(), 5);
    QCOMPARE(w().Text3()->LineCount(), 5);

    // Back on the last record, so record 6 is followed again.
    w().HScroll1()->setValue(5);  // and back at the end, it follows again
    Feed(6, 6);
    QCOMPARE(w().Text2()->text(), QString("#6 / 6"));
    QCOMPARE(w().Text1(0)->text(), QString::fromStdString(testing::ValueText(0, 6)));
  }

  void direWolfPacketsReachTheWindowAsTheyArriveAndTheRecordingReadsBack() {
    if (const auto reason = live::DireWolfUnavailableReason()) QSKIP(reason->c_str());
    const std::vector<Bytes> packets = DireWolfPackets(12);
    // Of the 12 packets, i = 2, 5, 8 and 11 are telemetry, leaving 8 power packets.
    const int power = 8;  // every third packet is telemetry
    live::DireWolf direwolf(live::AudioInput::kUdp);
    const live::RawAudio audio = live::AudioForFrames(packets, direwolf.Folder());
    direwolf.Start();
    ConnectTo(static_cast<quint16>(direwolf.KissPort()), folder->path());
    QTRY_VERIFY_WITH_TIMEOUT(QString::fromStdString(direwolf.Log()).contains(kAttached),
                             kArrivalTimeout);

    std::atomic<bool> sending = true;
    std::string sendError;
    // The audio is sent from another thread, since the send lasts as long as the audio; the atomic
    // flag tells the main thread when it has ended.
    std::thread sender([&] {
      try {
        direwolf.SendAudio(audio);
      } catch (const std::exception& error) {
        sendError = error.what();
      }
      sending = false;
    });
    // Waits for the first decoded packet, or for the sender to end if none was decoded.
    QTRY_VERIFY_WITH_TIMEOUT(session->Live().packetsDecoded > 0 || !sending, kArrivalTimeout);
    bool answered = false;
    bool answeredWhileSending = false;
    // A zero-delay timer runs only when the event loop reaches it; if it runs while sending is
    // still true, the window stayed responsive during the arrival.
    QTimer::singleShot(0, this, [&] {
      answered = true;
      answeredWhileSending = sending;
    });
    QTRY_VERIFY(answered);
    QTRY_COMPARE_WITH_TIMEOUT(w().Text2()->text(), QStringLiteral("#%1 / %1").arg(power),
                              kArrivalTimeout);
    // Joined before sendError, which the sender thread writes, is read.
    sender.join();
    QVERIFY2(sendError.empty(), sendError.c_str());
    QVERIFY(answeredWhileSending);
    QTRY_COMPARE(w().Text4()->FullText(),
                 Connected(static_cast<quint16>(direwolf.KissPort()), int(packets.size())));

    Disconnect()->trigger();
    // The live texts and dump are kept, then the recording is opened through Open KISS File to
    // compare them with.
    const QStringList live = GridTexts();
    const QString liveDump = w().DumpText();
    dialogs->kissAnswer = QStringList{QString::fromStdString(session->InputPath())};
    w().Action("MenuFileOpen")->trigger();
    QCOMPARE(session->Store().Count(RecordSet::kPower), power);
    QCOMPARE(GridTexts(), live);
    // Loading a capture adds to the dump, so the dump is the live dump twice, joined by a newline.
    QCOMPARE(w().DumpText(), liveDump + '\n' + liveDump);  // a capture's load adds to the dump
  }

 private:
  QAction* Connect() const { return w().Action("MnuConnectTnc"); }
  QAction* Reconnect() const { return w().Action("MnuReconnect"); }
  QToolButton* ReconnectButton() const { return testing::Find<QToolButton>(*form, "ReconnectNow"); }
  QAction* Disconnect() const { return w().Action("MnuDisconnect"); }

  // Sets the fake dialog's answer to localhost, the port and the folder, then triggers Connect as
  // a user would.
  void ConnectTo(quint16 port, const QString& recordings) {
    dialogs->tncAnswer = TncChoice{"127.0.0.1", port, recordings};
    Connect()->trigger();
  }

  static QString Connected(quint16 port, int packets) {
    return QStringLiteral("connected to 127.0.0.1:%1: %2 packets").arg(port).arg(packets);
  }

  // Power records first..last fed as one piece and shown, as the refresh shows them.
  void Feed(int first, int last) {
    // All records go in as one piece at kStart; the view changes only once those changes are shown
    // on the next line.
    session->FeedLive(PowerFrames(first, last), kStart);
    form->ShowLiveChanges(session->TakeLiveChanges());
  }

  static int Count(const std::string& capture) {
    // A fresh session, so only the capture's own records are counted.
    Session alone;
    alone.LoadKissFile(capture);
    return alone.Store().Count(RecordSet::kPower);
  }

  // Every text of the grid and around it that a record shows.
  QStringList GridTexts() const {
    QStringList texts;
    for (int i = 0; i < kChannelCount; ++i) texts << w().Text1(i)->text();
    texts << w().Text2()->text() << w().Label4()->text() << w().Label5()->text()
          << w().Label3()->FullText();
    return texts;
  }
};

}  // namespace korvenix::live_window_test

QTEST_MAIN(korvenix::live_window_test::LiveWindowTest)
#include "live_window_test.moc"
