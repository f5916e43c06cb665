#include "live/udp_audio.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "live/local_ports.h"
#include "live/system_error.h"
#include "live/unique_fd.h"

namespace korvenix::live {
namespace {

constexpr std::size_t kBytesPerSample = 2;
// 20 ms at 48000 samples a second. Dire Wolf 1.6 reads a datagram into 2000 bytes and loses the
// rest of a longer one.
constexpr std::size_t kDatagramBytes = 1920;

}  // namespace

void SendAudioDatagrams(int port, std::span<const std::uint8_t> audio, int sampleRate) {
  const UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) throw SystemError("cannot open a UDP socket");
  const sockaddr_in address = LoopbackAddress(port);
  const std::size_t bytesPerSecond = static_cast<std::size_t>(sampleRate) * kBytesPerSample;
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t sent = 0; sent < audio.size(); sent += kDatagramBytes) {
    // A datagram leaves when a receiver would have heard all the audio before it.
    std::this_thread::sleep_until(start +
                                  std::chrono::microseconds(sent * 1'000'000 / bytesPerSecond));
    const std::size_t size = std::min(kDatagramBytes, audio.size() - sent);
    if (::sendto(socket.get(), audio.data() + sent, size, 0,
                 reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
      throw SystemError("cannot send audio to UDP port " + std::to_string(port));
    }
  }
}

}  // namespace korvenix::live
