#pragma once
// Audio for a Dire Wolf that reads it from UDP datagrams (ADEVICE UDP:port).

#include <cstdint>
#include <span>

namespace korvenix::live {

// Sends 16-bit mono samples at sampleRate to the UDP port on this machine, paced as a receiver
// would deliver them: in real time, a datagram at a time.
void SendAudioDatagrams(int port, std::span<const std::uint8_t> audio, int sampleRate);

}  // namespace korvenix::live
