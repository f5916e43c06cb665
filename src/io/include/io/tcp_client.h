#pragma once
// A TCP client for a TNC's KISS port, for the batch decoder (the window uses Qt's socket on its
// event loop instead). Every wait is bounded and gives way to a stop request within
// kStopCheckInterval, so that Ctrl+C ends a run that waits on a silent or unreachable peer.
//
// The connection has TCP keepalive on with short times: a TNC host that vanishes without closing
// (power cut, cable pulled) is noticed within about a minute, not after the system's two hours.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace korvenix {

using StopRequest = std::function<bool()>;  // true once the program should stop

inline constexpr std::chrono::milliseconds kStopCheckInterval{100};

// An address as its bytes in network order: 4 of them for IPv4, 16 for IPv6.
struct IpAddress {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t size = 0;

  std::span<const std::uint8_t> Bytes() const { return {bytes.data(), size}; }
};

struct ConnectOutcome {
  bool ok = true;
  bool permanent = false;            // the name does not exist: trying again cannot help
  bool stopped = false;              // a stop request ended the attempt
  std::string error;                 // why not, for the user ("Connection refused", ...)
  std::vector<IpAddress> addresses;  // what the name gave, in the order they were tried
};

struct Reception {
  enum class Kind : std::uint8_t { kBytes, kWaitOver, kStopped, kClosed, kFailed };
  Kind kind = Kind::kBytes;
  std::size_t size = 0;  // kBytes: how many arrived
  std::string error;     // kFailed: why ("Connection reset by peer", ...)
};

class TcpConnection {
 public:
  TcpConnection() = default;
  ~TcpConnection();
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  // Resolves host (a name, an IPv4 or an IPv6 address) and connects to the first of its
  // addresses that accepts, all within timeout. Closes an earlier connection first.
  ConnectOutcome Connect(const std::string& host, std::uint16_t port,
                         std::chrono::milliseconds timeout, const StopRequest& stop);

  // Waits up to wait for bytes and puts what arrived into buffer.
  Reception Receive(std::span<std::uint8_t> buffer, std::chrono::milliseconds wait,
                    const StopRequest& stop);

  bool IsOpen() const { return fd_ >= 0; }
  void Close();

 private:
  int fd_ = -1;
};

// Waits for the time given; false when a stop request cut the wait short.
bool WaitUnlessStopped(std::chrono::milliseconds wait, const StopRequest& stop);

// Keepalive with the short times above on a connected TCP socket, this client's or one the
// window's Qt socket made.
void TurnOnKeepAlive(int socketDescriptor);

}  // namespace korvenix
