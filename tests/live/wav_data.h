#pragma once
// The samples of a WAV file as gen_packets writes it: RIFF, 16-bit PCM, one channel.

#include <cstdint>
#include <span>
#include <vector>

namespace korvenix::live {

// The bytes of the "data" chunk. Throws std::runtime_error unless the file holds 16-bit PCM
// samples of one channel at sampleRate.
std::vector<std::uint8_t> WavSamples(std::span<const std::uint8_t> wav, int sampleRate);

}  // namespace korvenix::live
