#pragma once
// The window's side of the link to a TNC (session/tnc_link.h): a socket and a timer on the event
// loop, so that no wait ever holds the window. It reports to the link what the socket and the
// name lookup say, with the time, and does what the link answers. What arrives goes into the
// live session at once, with its arrival time (UTC). TCP keepalive notices a TNC host that
// vanished without closing.
//
// The name is looked up before each attempt (Qt's socket would look it up too, from the same
// cache), so that the link learns the addresses that choose its retry delays.

#include <memory>
#include <string>

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include "session/session.h"
#include "session/tnc_address.h"
#include "session/tnc_link.h"

class QHostInfo;

namespace korvenix {

class TncSocketLink : public QObject {
  Q_OBJECT

 public:
  explicit TncSocketLink(Session& session, QObject* parent = nullptr);
  ~TncSocketLink() override;

  // Connects to the TNC and keeps the link until Stop. The session must be live.
  void Start(const TncAddress& address);
  // Closes the connection and cancels the next attempt; the session stays as it is.
  void Stop();
  // While the link waits for its next attempt, or for the user: an attempt at once.
  void ReconnectNow();

  bool IsActive() const { return link_ != nullptr; }
  bool EverConnected() const { return link_ && link_->EverConnected(); }
  bool CanReconnectNow() const { return link_ && link_->CanReconnectNow(); }
  // The link's state and the packets the session has decoded so far.
  LinkStatus Status() const;

 signals:
  // Connecting, connected, lost, cannot connect, or stopped.
  void StatusChanged();

 private:
  // Tells the running link of an event, event(link, now), and does what it answers.
  template <typename Event>
  void Report(Event&& event) {
    if (link_) Apply(event(*link_, LinkClock::now()));
  }
  void Apply(const LinkActions& actions);
  void Close();
  void LookUp();
  void Resolved(const QHostInfo& info);
  void Receive();

  Session& session_;
  QTcpSocket socket_;
  QTimer wake_;
  std::unique_ptr<TncLink> link_;
  int lookupId_ = -1;
};

}  // namespace korvenix
