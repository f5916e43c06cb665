/*
 * Drives the link to a TNC as a state machine over LinkPhase. The caller reports events through
 * Start, Stop, ReconnectNow, Connected, Failed and TimeReached. Each one returns LinkActions that
 * say whether to open or close the connection, whether to show the status again, and when to call
 * TimeReached next. A failed attempt ends in kCannotConnect and a dropped connection in kLost.
 * From either phase, a scheduled retry with doubling delay or ReconnectNow starts a new attempt.
 * Received bytes and clock ticks go to the shared Session, which is also told whenever a live
 * connection ends.
 */
#include "session/tnc_link.h"

#include <algorithm>
#include <utility>

namespace korvenix {
namespace {

constexpr std::string_view kClosedByTnc = "closed by the TNC";
constexpr std::string_view kStoppedBeforeAnAnswer = "stopped before an answer";

LinkActions Closing() {
  LinkActions actions;
  actions.close = true;
  return actions;
}

LinkActions Connecting() {
  LinkActions actions;
  actions.connect = true;
  return actions;
}

std::string NoAnswerText() {
  return "no answer within " + std::to_string(kConnectTimeout.count()) + " s";
}

}  // namespace

TncLink::TncLink(Session& session, TncAddress address, LinkOptions options)
    : session_(session), address_(std::move(address)), options_(options) {}

LinkActions TncLink::Start(LinkTime now) {
  if (phase_ != LinkPhase::kClosed) return Unchanged();
  return Attempt(now);
}

LinkActions TncLink::Stop(LinkTime) {
  if (phase_ == LinkPhase::kClosed) return Unchanged();
  return Close();
}

LinkActions TncLink::ReconnectNow(LinkTime now) {
  if (!CanReconnectNow()) return Unchanged();
  return Attempt(now);
}

void TncLink::AddressesFound(std::span<const IpAddress> addresses) {
  if (addresses.empty()) return;
  // The link counts as nearby only when every resolved address is; an empty list keeps the earlier
  // judgement.
  nearby_ = std::all_of(addresses.begin(), addresses.end(), IsNearbyAddress);
}

LinkActions TncLink::Connected(LinkTime) {
  if (phase_ != LinkPhase::kConnecting) return Unchanged();
  everConnected_ = true;
  // A successful connection resets the backoff, so the next failure waits kFirstRetryDelay again.
  nextDelay_ = kFirstRetryDelay;
  reason_.clear();
  return Enter(LinkPhase::kConnected);
}

void TncLink::Received(std::span<const std::uint8_t> bytes, std::int64_t utcSeconds) {
  if (phase_ == LinkPhase::kConnected) session_.FeedLive(bytes, utcSeconds);
}

LinkActions TncLink::Failed(LinkFailure failure, const std::string& reason, LinkTime now) {
  if (phase_ != LinkPhase::kConnecting && phase_ != LinkPhase::kConnected) return Unchanged();
  reason_ = failure == LinkFailure::kPeerClosed ? std::string(kClosedByTnc) : reason;
  // A failure while connecting is a failed attempt; a failure after connecting is a lost
  // connection, which the session is told about.
  return phase_ == LinkPhase::kConnecting ? AttemptFailed(failure, now) : ConnectionLost(now);
}

LinkActions TncLink::TimeReached(LinkTime now) {
  if (phase_ == LinkPhase::kClosed) return Unchanged();
  // The session is ticked first, and the end time is checked before the answer deadline and the
  // retry, so a link past its end closes instead of failing or retrying.
  session_.TickLive(now);
  if (options_.end && now >= *options_.end) return Close();
  if (phase_ == LinkPhase::kConnecting && now >= answerBy_) {
    return Failed(LinkFailure::kError, NoAnswerText(), now);
  }
  if (retryAt_ && now >= *retryAt_) return Attempt(now);
  return Unchanged();
}

bool TncLink::IsOver() const {
  // A lost or unconnectable link with no retry pending has nothing left to do. This happens after
  // an unknown name, a loss with endOnLoss, or a Stop.
  return phase_ == LinkPhase::kClosed || (CanReconnectNow() && !retryAt_);
}

bool TncLink::CanReconnectNow() const {
  return phase_ == LinkPhase::kLost || phase_ == LinkPhase::kCannotConnect;
}

std::optional<LinkTime> TncLink::WakeAt() const {
  // The result is the earliest of the end time, the answer deadline while connecting, the pending
  // retry and the archive's due time; a closed link needs no wake-up.
  std::optional<LinkTime> next = options_.end;
  const auto consider = [&next](LinkTime time) { next = next ? std::min(*next, time) : time; };
  if (phase_ == LinkPhase::kClosed) return std::nullopt;
  if (phase_ == LinkPhase::kConnecting) consider(answerBy_);
  if (retryAt_) consider(*retryAt_);
  // An archive recording commits what waits at least once a second, whatever the link does.
  if (const auto due = session_.LiveArchiveDue()) consider(*due);
  return next;
}

LinkStatus TncLink::Status() const {
  // The delay is reported only while a retry is pending, otherwise 0.
  const int retrySeconds = retryAt_ ? static_cast<int>(retryDelay_.count()) : 0;
  return LinkStatus{phase_, TncAddressText(address_), session_.Live().packetsDecoded, reason_,
                    retrySeconds};
}

LinkActions TncLink::Attempt(LinkTime now) {
  retryAt_.reset();
  answerBy_ = now + kConnectTimeout;
  return Enter(LinkPhase::kConnecting, Connecting());
}

LinkActions TncLink::AttemptFailed(LinkFailure failure, LinkTime now) {
  // An unknown host name schedules no retry, so the link is over until ReconnectNow.
  if (failure != LinkFailure::kNameUnknown) RetryAfterDelay(now);
  return Enter(LinkPhase::kCannotConnect, Closing());
}

LinkActions TncLink::ConnectionLost(LinkTime now) {
  session_.LiveConnectionLost();
  if (!options_.endOnLoss) RetryAfterDelay(now);
  return Enter(LinkPhase::kLost, Closing());
}

// A link that never connected says why at its end.
LinkActions TncLink::Close() {
  // The session hears of a loss only when a connection was actually up.
  if (phase_ == LinkPhase::kConnected) session_.LiveConnectionLost();
  retryAt_.reset();
  if (everConnected_) return Enter(LinkPhase::kClosed, Closing());
  if (reason_.empty()) reason_ = kStoppedBeforeAnAnswer;
  return Enter(LinkPhase::kCannotConnect, Closing());
}

LinkActions TncLink::Enter(LinkPhase phase, LinkActions actions) {
  // phase_ is set before WakeAt runs because WakeAt reads it: entering kClosed, for instance,
  // yields no wake time.
  phase_ = phase;
  actions.showStatus = true;
  actions.wakeAt = WakeAt();
  return actions;
}

LinkActions TncLink::Unchanged() const {
  LinkActions actions;
  actions.wakeAt = WakeAt();
  return actions;
}

void TncLink::RetryAfterDelay(LinkTime now) {
  // With first delay d, failures wait d, 2d, 4d and so on. The wait is capped at kNearbyRetryCap
  // for nearby hosts and kFarRetryCap otherwise, while nextDelay_ keeps doubling up to the far
  // cap, so the waits grow again if nearby_ becomes false.
  retryDelay_ = std::min(nextDelay_, nearby_ ? kNearbyRetryCap : kFarRetryCap);
  nextDelay_ = std::min(nextDelay_ * 2, kFarRetryCap);
  retryAt_ = now + retryDelay_;
}

}  // namespace korvenix
