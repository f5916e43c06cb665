#include "window/tnc_link.h"

#include <array>
#include <cstdint>
#include <span>

#include <QDateTime>

#include "io/tcp_client.h"

namespace korvenix {
namespace {

// What one read takes from the socket, as the batch decoder reads.
constexpr std::size_t kReadPiece = 64 * 1024;
// Bytes the socket holds for the window at most: a peer that sends faster than the window
// decodes waits in the kernel's buffers, not in the window's memory.
constexpr qint64 kSocketBuffer = 1024 * 1024;

// Qt's words, except where the batch decoder has its own for the same event.
std::string ReasonOf(const QTcpSocket& socket) {
  if (socket.error() == QAbstractSocket::RemoteHostClosedError) return "closed by the TNC";
  return socket.errorString().toStdString();
}

}  // namespace

TncLink::TncLink(Session& session, QObject* parent)
    : QObject(parent), session_(session), socket_(this), retry_(this), answerTimeout_(this) {
  socket_.setReadBufferSize(kSocketBuffer);
  retry_.setSingleShot(true);
  answerTimeout_.setSingleShot(true);
  answerTimeout_.setInterval(kConnectTimeout);
  connect(&retry_, &QTimer::timeout, this, [this] { Attempt(); });
  connect(&answerTimeout_, &QTimer::timeout, this, [this] {
    Failed("no answer within " + std::to_string(kConnectTimeout.count() / 1000) + " s");
  });
  connect(&socket_, &QTcpSocket::connected, this, [this] { Connected(); });
  connect(&socket_, &QTcpSocket::readyRead, this, [this] { Receive(); });
  connect(&socket_, &QTcpSocket::errorOccurred, this, [this] { Failed(ReasonOf(socket_)); });
  connect(&socket_, &QTcpSocket::disconnected, this, [this] { Failed("closed by the TNC"); });
}

void TncLink::Start(const TncAddress& address) {
  Stop();
  address_ = address;
  delay_.Reset();
  Attempt();
}

void TncLink::Stop() {
  retry_.stop();
  answerTimeout_.stop();
  phase_ = LinkPhase::kOff;  // first: the abort's own signals find the link off
  socket_.abort();
  emit PhaseChanged();
}

LinkStatus TncLink::Status() const {
  return LinkStatus{phase_, TncAddressText(address_), session_.Live().packetsDecoded, reason_,
                    retrySeconds_};
}

void TncLink::Attempt() {
  retrySeconds_ = 0;
  Enter(LinkPhase::kConnecting);
  answerTimeout_.start();
  socket_.connectToHost(QString::fromStdString(address_.host), address_.port);
}

void TncLink::Connected() {
  answerTimeout_.stop();
  socket_.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
  TurnOnKeepAlive(static_cast<int>(socket_.socketDescriptor()));
  delay_.Reset();
  Enter(LinkPhase::kConnected);
}

void TncLink::Receive() {
  std::array<std::uint8_t, kReadPiece> piece;
  const std::int64_t arrival = QDateTime::currentSecsSinceEpoch();
  for (;;) {
    const qint64 got = socket_.read(reinterpret_cast<char*>(piece.data()), kReadPiece);
    if (got <= 0) return;
    session_.FeedLive(std::span(piece.data(), static_cast<std::size_t>(got)), arrival);
  }
}

// Errors and the end of a connection both come here, often one after the other for the same
// event: only the first of them counts.
void TncLink::Failed(const std::string& reason) {
  const bool wasConnected = phase_ == LinkPhase::kConnected;
  if (!wasConnected && phase_ != LinkPhase::kConnecting) return;
  answerTimeout_.stop();
  reason_ = reason;
  retrySeconds_ = static_cast<int>(delay_.Next().count());
  phase_ = wasConnected ? LinkPhase::kLost : LinkPhase::kCannotConnect;
  session_.LiveConnectionLost();
  socket_.abort();
  retry_.start(std::chrono::seconds(retrySeconds_));
  emit PhaseChanged();
}

void TncLink::Enter(LinkPhase phase) {
  phase_ = phase;
  emit PhaseChanged();
}

}  // namespace korvenix
