/*
 * Finds a free port by binding random ports on every address and releasing each at once. The first
 * port that binds is returned, after at most kAttempts tries. The probe socket closes on return,
 * so the port is free only at that moment.
 */
#include "live/local_ports.h"

#include <sys/socket.h>

#include <cstdint>
#include <random>
#include <stdexcept>

#include "live/system_error.h"
#include "live/unique_fd.h"

namespace korvenix::live {
namespace {

constexpr int kFirstPort = 20000;
constexpr int kLastPort = 32767;
constexpr int kAttempts = 100;

// Where Dire Wolf binds its ports: every address of the machine.
bool Binds(int type, int port) {
  // UniqueFd closes the probe on return, so a successful probe leaves the port unbound again.
  const UniqueFd socket(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) throw SystemError("cannot open a socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  // Binding on INADDR_ANY fails when the port is held on any single address, which would also stop
  // Dire Wolf.
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  return ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

int FreePort(int type) {
  std::random_device seed;
  // Seeded from random_device, so test processes running at once do not draw the same sequence of
  // ports.
  std::mt19937 random(seed());
  std::uniform_int_distribution<int> pick(kFirstPort, kLastPort);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int port = pick(random);
    if (Binds(type, port)) return port;
  }
  throw std::runtime_error("no free port found from " + std::to_string(kFirstPort) + " to " +
                           std::to_string(kLastPort));
}

}  // namespace

int FreeTcpPort() {
  return FreePort(SOCK_STREAM);
}
int FreeUdpPort() {
  return FreePort(SOCK_DGRAM);
}

sockaddr_in LoopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  // htonl is needed because INADDR_LOOPBACK is in host byte order.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace korvenix::live
