#pragma once
// File > Connect to TNC…, Reconnect Now and Disconnect over the main window. Connecting asks for
// the TNC and the recording folder (remembered for the next time), starts a live session recorded
// in that folder (and into a station archive, when one was chosen; its tally on the status line)
// as an open command starts a load, and keeps the link to the TNC; a server archive is opened
// in a thread of its own first, the window going on meanwhile. The window's
// records, dump, chart and status line are refreshed at most five times a second, and only when
// something changed. While the link waits to try again, Reconnect Now (in the menu, and as a
// button at the end of the status line) tries at once. Disconnect, an open command, closing the
// window or the end of this object end the live session: its recording is closed and stays, and
// the records stay in the window; a session whose link never connected leaves no recording.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>
#include <QTimer>

#include "session/session.h"
#include "session/tnc_address.h"
#include "window/live_archive_recording.h"
#include "window/window_dialogs.h"

class QAction;
class QLineEdit;
class QThread;
class QToolButton;

namespace korvenix {

class Form1;
class TncSocketLink;

inline constexpr std::chrono::milliseconds kLiveRefreshInterval{200};

class TncCommands : public QObject {
  Q_OBJECT

 public:
  // Adds the commands to the form's File menu ("MnuConnectTnc", "MnuReconnect",
  // "MnuDisconnect") and the button "ReconnectNow" to its status line; the form owns the object.
  TncCommands(Form1& form, Session& session, WindowDialogs& dialogs);
  ~TncCommands() override;

  void ConnectToTnc();   // design handler Connect_Click
  void DisconnectTnc();  // design handler Disconnect_Click
  void ReconnectNow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TncChoice RememberedChoice() const;
  void OpenArchiveThenConnect(const TncChoice& choice, const TncAddress& address,
                              const std::string& location);
  void StartLink(const TncChoice& choice, const TncAddress& address);
  bool StartSession(const TncChoice& choice, const TncAddress& address);
  void Refresh();
  void ShowLinkStatus();
  void ShowStatus(const std::string& text);
  void UpdateCommands();
  void EndSession();

  Form1& form_;
  Session& session_;
  WindowDialogs& dialogs_;
  TncSocketLink* link_;
  QTimer refresh_;
  QAction* connect_;
  QAction* reconnect_;
  QAction* disconnect_;
  QLineEdit* statusLine_;
  QToolButton* reconnectButton_;
  LiveArchiveRecording archive_;
  std::unique_ptr<QThread> opener_;  // opens a server archive while the window goes on
  bool opening_ = false;             // until it has, the link waits
  bool openingCancelled_ = false;    // and then does not start
  QString shownStatus_;              // the link's last text on the status line
};

// The address of a dialog's answer; nothing for a port outside 1..65535 or a host that makes no
// address.
std::optional<TncAddress> TncAddressOf(const TncChoice& choice);

}  // namespace korvenix
