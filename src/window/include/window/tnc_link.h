#pragma once
// The window's link to a TNC's KISS port: a socket on the event loop, so that no wait ever holds
// the window. What arrives goes into the live session at once, with its arrival time (UTC). TCP
// keepalive notices a TNC host that vanished without closing.
//
// The link's phase is what the status line shows (window_logic/link_texts.h). A link that cannot
// be made, or is lost, is tried again after a growing delay (session/reconnect_delay.h) until
// Stop; an attempt without an answer within kConnectTimeout counts as failed. A lost link drops
// the half frame it was receiving.

#include <chrono>
#include <string>

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include "session/reconnect_delay.h"
#include "session/session.h"
#include "session/tnc_address.h"
#include "window_logic/link_texts.h"

namespace korvenix {

inline constexpr std::chrono::milliseconds kConnectTimeout{10'000};

class TncLink : public QObject {
  Q_OBJECT

 public:
  explicit TncLink(Session& session, QObject* parent = nullptr);

  // Connects to the TNC and keeps the link until Stop. The session must be live.
  void Start(const TncAddress& address);
  // Closes the connection and cancels the next attempt; the session stays as it is.
  void Stop();

  bool IsActive() const { return phase_ != LinkPhase::kOff; }
  // The phase, and the packets the session has decoded so far.
  LinkStatus Status() const;

 signals:
  // Connecting, connected, lost, cannot connect, or off.
  void PhaseChanged();

 private:
  void Attempt();
  void Connected();
  void Receive();
  void Failed(const std::string& reason);
  void Enter(LinkPhase phase);

  Session& session_;
  QTcpSocket socket_;
  QTimer retry_;
  QTimer answerTimeout_;
  ReconnectDelay delay_;
  TncAddress address_;
  LinkPhase phase_ = LinkPhase::kOff;
  std::string reason_;
  int retrySeconds_ = 0;
};

}  // namespace korvenix
