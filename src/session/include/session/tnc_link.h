#pragma once
// The link to a TNC's KISS port: one state machine without sockets, timers or Qt, which both
// front ends drive, the batch decoder from its blocking loop and the window from its socket on
// the event loop. The caller reports each event with the time it happened (its monotonic clock)
// and then does what the returned actions say; what arrives on the connection goes through the
// link into the live session.
//
//   kConnecting     an attempt is under way
//   kConnected      what arrives is decoded
//   kLost           the connection ended         } tried again at the retry time, when one is
//   kCannotConnect  the attempt failed           } set; ReconnectNow tries at once
//   kClosed         stopped, or the end time came, after a connection was made
//
// What happens when:
// - An attempt without an answer within kConnectTimeout fails ("no answer within 10 s").
// - A failed attempt or a lost connection is tried again after 1 s, then 2, 4, 8 ... s: at most
//   kNearbyRetryCap for a TNC on this host or a private network (every address its name gave is
//   IsNearbyAddress), at most kFarRetryCap otherwise. Dire Wolf hands frames only to connected
//   clients, so a TNC nearby must be found again as soon as it is back; one far away costs two
//   attempts a minute. A connection made starts the delays over.
// - A name that does not resolve is not tried again by itself: no retry would mend a typing
//   slip (ReconnectNow still may, after the user mended the name service).
// - With endOnLoss, a lost connection ends the link (the batch decoder without a duration).
// - At the end time (the batch decoder's --duration) the link closes, as on Stop.
// - A link that ends without ever having connected ends in kCannotConnect with its last reason,
//   so that the user reads why; one that connected ends in kClosed.
// - A lost connection drops the frame it was receiving (Session::LiveConnectionLost).

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "io/tcp_client.h"
#include "session/link_texts.h"
#include "session/session.h"
#include "session/tnc_address.h"

namespace korvenix {

using LinkClock = std::chrono::steady_clock;
using LinkTime = LinkClock::time_point;

inline constexpr std::chrono::seconds kConnectTimeout{10};
inline constexpr std::chrono::seconds kFirstRetryDelay{1};
inline constexpr std::chrono::seconds kNearbyRetryCap{2};
inline constexpr std::chrono::seconds kFarRetryCap{30};

struct LinkOptions {
  std::optional<LinkTime> end;  // the link closes then; none: only on Stop
  bool endOnLoss = false;       // a lost connection ends the link instead of being made again
};

enum class LinkFailure : std::uint8_t {
  kError,        // refused, unreachable, reset ...: the reason says which
  kNameUnknown,  // the TNC's name does not resolve
  kPeerClosed,   // the TNC closed the connection
};

// What the caller does after an event, in this order.
struct LinkActions {
  bool close = false;              // close the connection, or give up the attempt under way
  bool connect = false;            // start an attempt at the link's address
  bool showStatus = false;         // Status() changed
  std::optional<LinkTime> wakeAt;  // call TimeReached then; none: no timer is needed
};

class TncLink {
 public:
  // The session must be live while the link runs.
  TncLink(Session& session, TncAddress address, LinkOptions options = {});

  LinkActions Start(LinkTime now);
  // Stops the link: a connection or attempt is closed, no retry follows.
  LinkActions Stop(LinkTime now);
  // The user's "Reconnect now": while kLost or kCannotConnect, an attempt at once.
  LinkActions ReconnectNow(LinkTime now);

  // The TNC's name gave these addresses: they choose the longest retry delay.
  void AddressesFound(std::span<const IpAddress> addresses);
  LinkActions Connected(LinkTime now);
  // Bytes that arrived on the connection, at utcSeconds (since 1970), into the session.
  void Received(std::span<const std::uint8_t> bytes, std::int64_t utcSeconds);
  // The attempt or the connection failed; a report after the first for the same end changes
  // nothing (a socket often reports an error and then its close).
  LinkActions Failed(LinkFailure failure, const std::string& reason, LinkTime now);
  // A time the link asked for (wakeAt) has come, or any later one.
  LinkActions TimeReached(LinkTime now);

  LinkPhase Phase() const { return phase_; }
  // Nothing more happens by itself: closed, or lost or unconnected without a retry to come.
  bool IsOver() const;
  bool CanReconnectNow() const;
  bool EverConnected() const { return everConnected_; }
  std::optional<LinkTime> WakeAt() const;
  const TncAddress& Address() const { return address_; }
  // The phase in the user's words (LinkStatusText), with the packets the session has decoded.
  LinkStatus Status() const;

 private:
  LinkActions Attempt(LinkTime now);
  LinkActions AttemptFailed(LinkFailure failure, LinkTime now);
  LinkActions ConnectionLost(LinkTime now);
  LinkActions Close();
  LinkActions Enter(LinkPhase phase, LinkActions actions = {});
  LinkActions Unchanged() const;
  void RetryAfterDelay(LinkTime now);

  Session& session_;
  TncAddress address_;
  LinkOptions options_;
  LinkPhase phase_ = LinkPhase::kClosed;
  bool everConnected_ = false;
  bool nearby_ = false;
  std::string reason_;
  LinkTime answerBy_{};
  std::optional<LinkTime> retryAt_;
  std::chrono::seconds retryDelay_{};
  std::chrono::seconds nextDelay_ = kFirstRetryDelay;
};

}  // namespace korvenix
