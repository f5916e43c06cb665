/*
 * Connects once, in the constructor. Read and ReadUntilClosed loop over ReceiveSome until their
 * own stop condition or a shared deadline. ReceiveSome polls the socket, feeds the bytes to the
 * KISS deframer and queues each completed frame in arrived_. Take then moves frames from the front
 * of that queue. Frames beyond the requested count stay queued for the next call. closed_ is never
 * cleared, so reads after a close return at once.
 */
#include "live/kiss_tcp_client.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <utility>

#include "live/local_ports.h"
#include "live/system_error.h"

namespace korvenix::live {

KissTcpClient::KissTcpClient(int port) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  if (socket_.get() < 0) throw SystemError("cannot open a socket");
  const sockaddr_in address = LoopbackAddress(port);
  if (::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw SystemError("cannot connect to KISS port " + std::to_string(port));
  }
}

KissReception KissTcpClient::Read(std::size_t count, Milliseconds timeout) {
  // The deadline is fixed once, so all the partial receives of one call share a single timeout.
  const auto deadline = Clock::now() + timeout;
  while (arrived_.size() < count && !closed_ && ReceiveSome(deadline)) {
  }
  return Take(count);
}

KissReception KissTcpClient::ReadUntilClosed(Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!closed_ && ReceiveSome(deadline)) {
  }
  return Take(arrived_.size());
}

bool KissTcpClient::ReceiveSome(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
  pollfd ready{socket_.get(), POLLIN, 0};
  // A deadline already past clamps to 0, so poll only checks and returns at once.
  const int polled = ::poll(&ready, 1, static_cast<int>(std::max<long>(left.count(), 0)));
  // An interrupted poll or recv reports success, so the caller loops and recomputes the time left.
  if (polled < 0 && errno == EINTR) return true;
  if (polled <= 0) return false;
  std::array<std::uint8_t, 4096> buffer;
  const ssize_t got = ::recv(socket_.get(), buffer.data(), buffer.size(), 0);
  if (got < 0 && errno == EINTR) return true;
  if (got <= 0) {
    // A reset counts as closed too: either way nothing more will come.
    closed_ = true;
    deframer_.Finish([this](const KissFrame& frame) { KeepFrame(frame); });
    // True sends the caller back to its loop test, which sees closed_ and stops.
    return true;
  }
  deframer_.Feed(std::span(buffer.data(), static_cast<std::size_t>(got)),
                 [this](const KissFrame& frame) { KeepFrame(frame); });
  return true;
}

void KissTcpClient::KeepFrame(const KissFrame& frame) {
  arrived_.emplace_back(frame.bytes.begin(), frame.bytes.end());
}

KissReception KissTcpClient::Take(std::size_t count) {
  KissReception reception;
  // Fewer than count frames are returned when the queue runs short.
  while (reception.frames.size() < count && !arrived_.empty()) {
    reception.frames.push_back(std::move(arrived_.front()));
    arrived_.pop_front();
  }
  reception.closed = closed_;
  return reception;
}

}  // namespace korvenix::live
