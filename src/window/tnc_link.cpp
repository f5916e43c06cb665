/*
 * Drives a TncLink over a QTcpSocket and a single-shot timer. Each socket event, timer expiry and
 * user reconnect goes to the link with the current time through Report. The LinkActions the link
 * returns are carried out by Apply: restart or stop the timer, close the socket, look the host up,
 * and announce a status change. A finished lookup gives its addresses to the link and then
 * connects. Incoming data is read in 64 KiB pieces, all stamped with one arrival time per batch.
 */
#include "window/tnc_link.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <QDateTime>
#include <QHostInfo>
#include <QSignalBlocker>

#include "io/tcp_client.h"
#include "window/qt_text.h"

namespace korvenix {
namespace {

// What one read takes from the socket, as the batch decoder reads.
constexpr std::size_t kReadPiece = 64 * 1024;
// Bytes the socket holds for the window at most: a peer that sends faster than the window
// decodes waits in the kernel's buffers, not in the window's memory.
constexpr qint64 kSocketBuffer = 1024 * 1024;

IpAddress IpAddressOf(const QHostAddress& host) {
  IpAddress address;
  bool isIpv4 = false;
  const quint32 ipv4 = host.toIPv4Address(&isIpv4);
  if (isIpv4) {
    for (std::size_t i = 0; i < 4; ++i)
      address.bytes[i] = static_cast<std::uint8_t>(ipv4 >> (24 - 8 * i));
    address.size = 4;
  } else if (host.protocol() == QAbstractSocket::IPv6Protocol) {
    const Q_IPV6ADDR ipv6 = host.toIPv6Address();
    std::copy(std::begin(ipv6.c), std::end(ipv6.c), address.bytes.begin());
    address.size = 16;
  }
  return address;
}

LinkFailure FailureOf(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::RemoteHostClosedError:
      return LinkFailure::kPeerClosed;
    case QAbstractSocket::HostNotFoundError:
      return LinkFailure::kNameUnknown;
    default:
      return LinkFailure::kError;
  }
}

}  // namespace

TncSocketLink::TncSocketLink(Session& session, QObject* parent)
    : QObject(parent), session_(session), socket_(this), wake_(this) {
  // Caps how much the socket buffers, so a fast peer waits in kernel buffers rather than in the
  // window's memory.
  socket_.setReadBufferSize(kSocketBuffer);
  wake_.setSingleShot(true);
  // A precise timer, so the wake comes close to the time the link asked for.
  wake_.setTimerType(Qt::PreciseTimer);
  connect(&wake_, &QTimer::timeout, this,
          [this] { Report([](TncLink& link, LinkTime now) { return link.TimeReached(now); }); });
  connect(&socket_, &QTcpSocket::connected, this, [this] {
    socket_.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // The descriptor is valid only once the socket has connected.
    TurnOnKeepAlive(static_cast<int>(socket_.socketDescriptor()));
    Report([](TncLink& link, LinkTime now) { return link.Connected(now); });
  });
  connect(&socket_, &QTcpSocket::readyRead, this, [this] { Receive(); });
  connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    // The error text is read before Report runs, while the socket still holds it.
    const std::string reason = Utf8(socket_.errorString());
    Report([&](TncLink& link, LinkTime now) { return link.Failed(FailureOf(error), reason, now); });
  });
  connect(&socket_, &QTcpSocket::disconnected, this, [this] {
    // A close by the peer is reported as a failure with no reason text.
    Report(
        [](TncLink& link, LinkTime now) { return link.Failed(LinkFailure::kPeerClosed, {}, now); });
  });
}

TncSocketLink::~TncSocketLink() {
  Close();
}

void TncSocketLink::Start(const TncAddress& address) {
  // Any running link is closed and dropped first, so its socket and timer cannot report to the new
  // one.
  Stop();
  link_ = std::make_unique<TncLink>(session_, address);
  Apply(link_->Start(LinkClock::now()));
}

void TncSocketLink::Stop() {
  // With no link there is nothing to stop, and no StatusChanged is emitted.
  if (!link_) return;
  Close();
  wake_.stop();
  link_.reset();
  emit StatusChanged();
}

void TncSocketLink::ReconnectNow() {
  Report([](TncLink& link, LinkTime now) { return link.ReconnectNow(now); });
}

LinkStatus TncSocketLink::Status() const {
  // With no link, the status is a default LinkStatus.
  return link_ ? link_->Status() : LinkStatus{};
}

// The timer first: an attempt may come back at once with the link's next step, which then sets
// its own.
void TncSocketLink::Apply(const LinkActions& actions) {
  if (actions.wakeAt) {
    // Rounded up, so the timer never fires before the wake time; a time already past gives zero.
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(*actions.wakeAt - LinkClock::now());
    wake_.start(std::max(wait, std::chrono::milliseconds::zero()));
  } else {
    wake_.stop();
  }
  if (actions.close) Close();
  // A connect starts with a name lookup; the socket connects in Resolved.
  if (actions.connect) LookUp();
  if (actions.showStatus) emit StatusChanged();
}

// Quietly: what the socket says while it is being closed is no news for the link.
void TncSocketLink::Close() {
  // A pending lookup is aborted, and lookupId_ set to -1 means none is pending, so a late answer
  // is dropped.
  if (lookupId_ >= 0) QHostInfo::abortHostLookup(lookupId_);
  lookupId_ = -1;
  const QSignalBlocker quiet(socket_);
  socket_.abort();
}

void TncSocketLink::LookUp() {
  lookupId_ = QHostInfo::lookupHost(Text(link_->Address().host), this,
                                    [this](const QHostInfo& info) { Resolved(info); });
}

void TncSocketLink::Resolved(const QHostInfo& info) {
  // Answers from an aborted or older lookup, or arriving after Stop, are dropped.
  if (info.lookupId() != lookupId_ || !link_) return;
  lookupId_ = -1;
  if (info.error() != QHostInfo::NoError) {
    const LinkFailure failure =
        info.error() == QHostInfo::HostNotFound ? LinkFailure::kNameUnknown : LinkFailure::kError;
    const std::string reason = Utf8(info.errorString());
    return Report([&](TncLink& link, LinkTime now) { return link.Failed(failure, reason, now); });
  }
  std::vector<IpAddress> addresses;
  for (const QHostAddress& address : info.addresses()) addresses.push_back(IpAddressOf(address));
  link_->AddressesFound(addresses);
  // The socket is given the host name, not the addresses found, and resolves that name itself.
  socket_.connectToHost(Text(link_->Address().host), link_->Address().port);
}

void TncSocketLink::Receive() {
  if (!link_) return;
  std::array<std::uint8_t, kReadPiece> piece;
  const std::int64_t arrival = QDateTime::currentSecsSinceEpoch();
  for (;;) {
    // Reads until the socket has nothing left: 0 means empty and a negative value means an error,
    // and either one ends the batch.
    const qint64 got = socket_.read(reinterpret_cast<char*>(piece.data()), kReadPiece);
    if (got <= 0) return;
    link_->Received(std::span(piece.data(), static_cast<std::size_t>(got)), arrival);
  }
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_tnc_link.cpp"
