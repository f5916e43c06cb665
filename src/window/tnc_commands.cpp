#include "window/tnc_commands.h"

#include <chrono>
#include <utility>

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStandardPaths>
#include <QThread>
#include <QToolButton>

#include "archive/open_archive.h"
#include "session/link_texts.h"
#include "session/tnc_address.h"
#include "window/live_archive_recording.h"
#include "window/main_window.h"
#include "window/qt_text.h"
#include "window/tnc_link.h"
#include "window_logic/live_archive_texts.h"
#include "window_logic/window_texts.h"

namespace korvenix {
namespace {

const char* const kHostKey = "tnc/host";
const char* const kPortKey = "tnc/port";
const char* const kFolderKey = "tnc/folder";
const char* const kDefaultHost = "127.0.0.1";

void Remember(WindowSettings& settings, const TncChoice& choice) {
  settings.SetValue(kHostKey, choice.host);
  settings.SetValue(kPortKey, choice.port);
  settings.SetValue(kFolderKey, choice.folder);
  RememberArchiveChoice(settings, choice.archive);
}

// The program's data folder, ~/.local/share/korvenix (AppDataLocation would add the
// organisation's folder as well: korvenix/korvenix).
QString DefaultRecordingFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" +
         QCoreApplication::applicationName();
}

// A button at the end of the status line, hidden until it is needed. The status line is found by
// its name in the window's design, "Text4".
QToolButton* AddReconnectButton(Form1& form, QLineEdit*& statusLine) {
  statusLine = form.findChild<QLineEdit*>(QStringLiteral("Text4"));
  auto* button = new QToolButton(statusLine != nullptr ? statusLine : static_cast<QWidget*>(&form));
  button->setObjectName("ReconnectNow");
  button->setText("Reconnect now");
  button->setCursor(Qt::ArrowCursor);
  button->hide();
  if (statusLine != nullptr) {
    auto* layout = new QHBoxLayout(statusLine);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(button);
  }
  return button;
}

}  // namespace

std::optional<TncAddress> TncAddressOf(const TncChoice& choice) {
  if (choice.port < 1 || choice.port > kHighestPort) return std::nullopt;
  const TncAddress address{Utf8(choice.host), static_cast<std::uint16_t>(choice.port)};
  return ParseTncAddress(TncAddressText(address));
}

TncCommands::TncCommands(Form1& form, Session& session, WindowDialogs& dialogs)
    : QObject(&form),
      form_(form),
      session_(session),
      dialogs_(dialogs),
      link_(new TncSocketLink(session, this)),
      refresh_(this),
      connect_(form.AddFileCommand("Connect to &TNC\u2026", [this] { ConnectToTnc(); })),
      reconnect_(form.AddFileCommand("Reconnect &Now", [this] { ReconnectNow(); })),
      disconnect_(form.AddFileCommand("&Disconnect", [this] { DisconnectTnc(); })),
      reconnectButton_(AddReconnectButton(form, statusLine_)) {
  connect_->setObjectName("MnuConnectTnc");
  reconnect_->setObjectName("MnuReconnect");
  disconnect_->setObjectName("MnuDisconnect");
  connect(reconnectButton_, &QToolButton::clicked, this, [this] { ReconnectNow(); });
  refresh_.setInterval(kLiveRefreshInterval);
  connect(&refresh_, &QTimer::timeout, this, [this] { Refresh(); });
  connect(link_, &TncSocketLink::StatusChanged, this, [this] { ShowLinkStatus(); });
  connect(&form, &Form1::OpenCommandStarts, this, [this] { DisconnectTnc(); });
  form.installEventFilter(this);
  UpdateCommands();
}

// The window is going away: nothing may be shown any more, but the recording is closed.
TncCommands::~TncCommands() {
  link_->disconnect(this);
  if (opener_) {
    opener_->disconnect(this);
    opener_->wait();  // a server that does not answer: at most its connect timeout
  }
  EndSession();
}

void TncCommands::ConnectToTnc() {
  if (session_.IsLive() || opening_) return;
  const std::optional<TncChoice> choice = dialogs_.ChooseTnc(&form_, RememberedChoice());
  if (!choice) return;
  Remember(form_.Settings(), *choice);
  form_.SaveSettings();
  const std::optional<TncAddress> address = TncAddressOf(*choice);
  if (!address) {
    return ShowStatus("not an address of a TNC: " + Utf8(choice->host) + ":" +
                      std::to_string(choice->port));
  }
  if (!QDir().mkpath(choice->folder)) {
    return ShowStatus(NotWrittenText(Utf8(choice->folder) + ": the folder cannot be created"));
  }
  const std::string location = LiveArchiveRecording::LocationOf(*choice);
  if (IsServerLocation(location)) return OpenArchiveThenConnect(*choice, *address, location);
  if (const auto refused = archive_.Prepare(*choice)) return ShowStatus(*refused);
  StartLink(*choice, *address);
}

// A server that drops what it is sent answers only at its connect timeout: the archive is opened
// in a thread of its own, and the link starts once it is open (unless the user has moved on).
void TncCommands::OpenArchiveThenConnect(const TncChoice& choice, const TncAddress& address,
                                         const std::string& location) {
  if (opener_) opener_->wait();  // the last one has ended, its result taken
  auto opened = std::make_shared<LiveArchiveRecording::Opened>();
  opener_.reset(
      QThread::create([opened, location] { *opened = LiveArchiveRecording::Open(location); }));
  connect(opener_.get(), &QThread::finished, this, [this, opened, choice, address] {
    opening_ = false;
    UpdateCommands();
    if (std::exchange(openingCancelled_, false)) return;
    if (!opened->storage) return ShowStatus(opened->refusal);
    archive_.Adopt(choice, std::move(opened->storage));
    StartLink(choice, address);
  });
  opening_ = true;
  openingCancelled_ = false;
  UpdateCommands();
  ShowStatus(OpeningArchiveText(location));
  opener_->start();
}

void TncCommands::StartLink(const TncChoice& choice, const TncAddress& address) {
  if (!StartSession(choice, address)) return;
  form_.BeginLiveView();
  shownStatus_.clear();
  link_->Start(address);
  refresh_.start();
  UpdateCommands();
}

void TncCommands::DisconnectTnc() {
  // An archive still being opened: the link will not start.
  if (opening_) openingCancelled_ = true;
  if (!session_.IsLive()) return;
  EndSession();
  refresh_.stop();
  Refresh();  // what arrived before the link closed
  const LiveTallies tallies = session_.Live();
  ShowStatus(
      DisconnectedText(tallies.packetsDecoded, session_.InputPath(), tallies.recordingError) +
      archive_.EndedText(session_));
  UpdateCommands();
}

void TncCommands::ReconnectNow() {
  link_->ReconnectNow();
}

bool TncCommands::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &form_ && event->type() == QEvent::Close) DisconnectTnc();
  return false;
}

TncChoice TncCommands::RememberedChoice() const {
  const WindowSettings& settings = form_.Settings();
  return TncChoice{settings.Value(kHostKey, kDefaultHost).toString(),
                   settings.Value(kPortKey, kDefaultKissPort).toInt(),
                   settings.Value(kFolderKey, DefaultRecordingFolder()).toString(),
                   RememberedArchiveChoice(settings)};
}

// The recording is a new file in the folder, and goes into the archive too when one was chosen
// (opened before).
bool TncCommands::StartSession(const TncChoice& choice, const TncAddress& address) {
  const std::int64_t now = QDateTime::currentSecsSinceEpoch();
  const WriteOutcome started = session_.StartLive(Utf8(choice.folder), now);
  if (!started.ok) {
    ShowStatus(NotWrittenText(started.error));
    return false;
  }
  archive_.Start(session_, address, now);
  return true;
}

void TncCommands::Refresh() {
  // An archive recording commits what waits at its own pace, at least once a second.
  session_.TickLive(std::chrono::steady_clock::now());
  const LiveChanges changes = session_.TakeLiveChanges();
  if (changes.Any()) form_.ShowLiveChanges(changes);
  ShowLinkStatus();
}

// Only a changed text is shown: an export's message stays until the link has news.
void TncCommands::ShowLinkStatus() {
  UpdateCommands();
  if (!link_->IsActive()) return;
  const QString text = Text(archive_.StatusText(
      session_, LiveStatusText(link_->Status(), session_.Live().recordingError)));
  if (text == shownStatus_) return;
  shownStatus_ = text;
  form_.ShowStatus(text);
}

// Host, reasons and paths may hold anything: the status line shows control characters escaped.
void TncCommands::ShowStatus(const std::string& text) {
  form_.ShowStatus(Text(text));
}

// The status line's text leaves room for the button while it is shown.
void TncCommands::UpdateCommands() {
  const bool live = session_.IsLive();
  const bool waiting = link_->CanReconnectNow();
  connect_->setEnabled(!live && !opening_);
  reconnect_->setEnabled(waiting);
  disconnect_->setEnabled(live);
  if (reconnectButton_->isHidden() != waiting) return;
  reconnectButton_->setVisible(waiting);
  if (statusLine_ == nullptr) return;
  QMargins margins = statusLine_->textMargins();
  margins.setRight(waiting ? reconnectButton_->sizeHint().width() : 0);
  statusLine_->setTextMargins(margins);
}

// The recording stays, unless the link never connected: then nothing came to keep.
void TncCommands::EndSession() {
  const bool connected = link_->EverConnected();
  link_->Stop();
  if (connected) {
    session_.EndLive();
  } else {
    session_.AbandonLive();
  }
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_tnc_commands.cpp"
