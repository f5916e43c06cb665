/*
 * Connects to a named host over TCP and reads from it, never waiting past a deadline or an
 * unnoticed stop. Connect resolves the host and tries each address with a non-blocking connect
 * until one answers, then turns on keepalive and keeps the descriptor for Receive. Every wait goes
 * through WaitFor, which polls in slices so that a stop request is seen even during long waits.
 */
#include "io/tcp_client.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>

#include "errno_text.h"

namespace korvenix {
namespace {

using Clock = std::chrono::steady_clock;

// Keepalive probes after 20 s of silence, then every 10 s; the third unanswered one ends it.
constexpr int kKeepAliveIdleSeconds = 20;
constexpr int kKeepAliveIntervalSeconds = 10;
constexpr int kKeepAliveProbes = 3;

enum class Wait : std::uint8_t { kReady, kOver, kStopped, kFailed };

// Waits until fd has one of events (no fd: only the time), the deadline passes or a stop is
// requested; a stop is noticed within kStopCheckInterval.
Wait WaitFor(int fd, short events, Clock::time_point deadline, const StopRequest& stop,
             int& error) {
  for (;;) {
    if (stop && stop()) return Wait::kStopped;
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return Wait::kOver;
    // Each poll sleeps at most kStopCheckInterval, rounded up to whole milliseconds so that a
    // short remainder still sleeps instead of spinning: 0.4 ms left polls for 1 ms.
    const auto slice = std::chrono::ceil<std::chrono::milliseconds>(
        std::min<Clock::duration>(left, kStopCheckInterval));
    pollfd entry{fd, events, 0};
    // With fd -1, poll gets no entries and only sleeps for the slice, which is how
    // WaitUnlessStopped waits.
    const int ready =
        ::poll(fd >= 0 ? &entry : nullptr, fd >= 0 ? 1 : 0, static_cast<int>(slice.count()));
    if (ready > 0) return Wait::kReady;
    // A timeout (0) or an interruption by a signal goes round again, checking the stop and the
    // deadline anew.
    if (ready < 0 && errno != EINTR) {
      error = errno;
      return Wait::kFailed;
    }
  }
}

// Name-lookup failures that the same lookup later cannot mend.
bool IsPermanent(int lookupStatus) {
  // EAI_AGAIN, EAI_MEMORY and EAI_SYSTEM may pass on a later try; every other status, such as an
  // unknown name, is taken as final.
  switch (lookupStatus) {
    case EAI_AGAIN:
    case EAI_MEMORY:
    case EAI_SYSTEM:
      return false;
    default:
      return true;
  }
}

// The address's bytes, for IPv4 and IPv6; nothing for other families.
std::optional<IpAddress> AddressOf(const addrinfo& address) {
  IpAddress ip;
  if (address.ai_family == AF_INET) {
    // ai_addr points at the family's own sockaddr, so the cast follows ai_family; size becomes 4
    // for IPv4 and 16 for IPv6.
    const auto& in = *reinterpret_cast<const sockaddr_in*>(address.ai_addr);
    ip.size = sizeof in.sin_addr;
    std::memcpy(ip.bytes.data(), &in.sin_addr, ip.size);
  } else if (address.ai_family == AF_INET6) {
    const auto& in6 = *reinterpret_cast<const sockaddr_in6*>(address.ai_addr);
    ip.size = sizeof in6.sin6_addr;
    std::memcpy(ip.bytes.data(), &in6.sin6_addr, ip.size);
  } else {
    return std::nullopt;
  }
  return ip;
}

Reception Received(Reception::Kind kind, std::size_t size = 0, std::string error = {}) {
  Reception reception;
  reception.kind = kind;
  reception.size = size;
  reception.error = std::move(error);
  return reception;
}

// 0 once a connect in progress has been answered with the connection, or why not.
int AnswerOf(int fd, Clock::time_point deadline, const StopRequest& stop, bool& stopped) {
  int error = 0;
  switch (WaitFor(fd, POLLOUT, deadline, stop, error)) {
    case Wait::kReady: {
      // POLLOUT alone does not say the connect worked; SO_ERROR holds its result, 0 on success,
      // and a failing getsockopt gives its own errno.
      socklen_t size = sizeof error;
      return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 ? error : errno;
    }
    case Wait::kOver:
      return ETIMEDOUT;
    case Wait::kStopped:
      stopped = true;
      return EINTR;
    case Wait::kFailed:
      return error;
  }
  return EIO;
}

// One address: a non-blocking connect, then a wait for its answer. The connected descriptor,
// or -1 with failure saying why not.
int ConnectTo(const addrinfo& address, Clock::time_point deadline, const StopRequest& stop,
              ConnectOutcome& failure) {
  const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                          address.ai_protocol);
  // A socket failure keeps its errno without connecting; an immediate success leaves 0, and
  // EINPROGRESS, the usual answer of a non-blocking connect, is waited out.
  int error = fd < 0 ? errno : ::connect(fd, address.ai_addr, address.ai_addrlen) == 0 ? 0 : errno;
  if (error == EINPROGRESS) error = AnswerOf(fd, deadline, stop, failure.stopped);
  if (error == 0) return fd;
  if (fd >= 0) ::close(fd);
  failure.ok = false;
  // Only the last address's reason is kept, and a stop overrides it.
  failure.error = failure.stopped ? "stopped" : ErrnoText(error);
  return -1;
}

}  // namespace

void TurnOnKeepAlive(int socketDescriptor) {
  const auto set = [socketDescriptor](int level, int option, int value) {
    ::setsockopt(socketDescriptor, level, option, &value, sizeof value);
  };
  set(SOL_SOCKET, SO_KEEPALIVE, 1);
  set(IPPROTO_TCP, TCP_KEEPIDLE, kKeepAliveIdleSeconds);
  set(IPPROTO_TCP, TCP_KEEPINTVL, kKeepAliveIntervalSeconds);
  set(IPPROTO_TCP, TCP_KEEPCNT, kKeepAliveProbes);
}

TcpConnection::~TcpConnection() {
  Close();
}

void TcpConnection::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

ConnectOutcome TcpConnection::Connect(const std::string& host, std::uint16_t port,
                                      std::chrono::milliseconds timeout, const StopRequest& stop) {
  // Any held connection is dropped first; the deadline starts before the lookup, so lookup time
  // shortens what the connects get.
  Close();
  const auto deadline = Clock::now() + timeout;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int status = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (status != 0) {
    ConnectOutcome failed;
    failed.ok = false;
    failed.permanent = IsPermanent(status);
    failed.error = status == EAI_SYSTEM ? ErrnoText(errno) : ::gai_strerror(status);
    return failed;
  }
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);

  ConnectOutcome failure;
  failure.ok = false;
  failure.error = "no address";
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    // Every resolved IPv4 and IPv6 address goes into the outcome, whether or not it is tried or
    // answers.
    if (const auto ip = AddressOf(*address)) failure.addresses.push_back(*ip);
  }
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    const int fd = ConnectTo(*address, deadline, stop, failure);
    if (fd >= 0) {
      TurnOnKeepAlive(fd);
      fd_ = fd;
      ConnectOutcome connected;
      connected.addresses = std::move(failure.addresses);
      return connected;
    }
    // A stop or a passed deadline ends the trying; otherwise the next address gets what remains of
    // the same deadline.
    if (failure.stopped || Clock::now() >= deadline) break;
  }
  return failure;
}

Reception TcpConnection::Receive(std::span<std::uint8_t> buffer, std::chrono::milliseconds wait,
                                 const StopRequest& stop) {
  if (fd_ < 0) return Received(Reception::Kind::kFailed, 0, "not connected");
  const auto deadline = Clock::now() + wait;
  for (;;) {
    int error = 0;
    switch (WaitFor(fd_, POLLIN, deadline, stop, error)) {
      case Wait::kReady:
        break;
      case Wait::kOver:
        return Received(Reception::Kind::kWaitOver);
      case Wait::kStopped:
        return Received(Reception::Kind::kStopped);
      case Wait::kFailed:
        return Received(Reception::Kind::kFailed, 0, ErrnoText(error));
    }
    // The socket is non-blocking, so a readiness report that turns out empty gives EAGAIN and the
    // loop waits again within the same deadline.
    const ssize_t got = ::recv(fd_, buffer.data(), buffer.size(), 0);
    if (got > 0) return Received(Reception::Kind::kBytes, static_cast<std::size_t>(got));
    if (got == 0) return Received(Reception::Kind::kClosed);
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return Received(Reception::Kind::kFailed, 0, ErrnoText(errno));
    }
  }
}

// True when the whole wait ran out, false as soon as a stop is noticed; a poll failure also gives
// true.
bool WaitUnlessStopped(std::chrono::milliseconds wait, const StopRequest& stop) {
  int error = 0;
  return WaitFor(-1, 0, std::chrono::steady_clock::now() + wait, stop, error) != Wait::kStopped;
}

}  // namespace korvenix
