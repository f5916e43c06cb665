#pragma once
// Audio of AX.25 UI frames from D7IZE as a receiver hands it to Dire Wolf, made by gen_packets,
// Dire Wolf's own modulator, at 9600 baud (G3RUH) and 48000 samples a second.
//
// gen_packets (1.6) reads a frame as a monitor-format line "D7IZE>D7IZE:information":
//   - at most 399 characters of it: the rest of a longer line would become a frame of its own;
//   - NUL, LF and CR cannot stand in the line as they are and are written as <0xNN>; so is "<",
//     which could start such a notation;
//   - a line feed at its end would join the information field, so every frame is read from a
//     file of its own that has none;
//   - every frame it makes is a command: the C bit of the destination SSID octet is set (0xE0),
//     where the satellites send a response (0x60). Dire Wolf passes that octet on as it is.
// A NUL byte takes six characters, so a telemetry packet with the generator's plausible fields
// (some 60 zero bytes) does not fit in a line; one with random fields does.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace korvenix::live {

// Signed 16-bit little-endian samples of one channel.
using RawAudio = std::vector<std::uint8_t>;

inline constexpr int kAudioSampleRate = 48000;
inline constexpr int kBaud = 9600;
inline constexpr std::size_t kMonitorLineLimit = 399;

// The line gen_packets reads for a frame with this information field. Throws std::length_error
// when it is longer than gen_packets reads at once.
std::string MonitorLine(std::span<const std::uint8_t> information);

// The AX.25 frame that Dire Wolf decodes from gen_packets' audio of that line: the generator's
// MakeUiFrame with the destination's C bit set.
std::vector<std::uint8_t> OnAirFrame(std::span<const std::uint8_t> information);

// The frames' audio one after another. gen_packets runs once per frame in workFolder, and its
// files are removed afterwards. Throws std::runtime_error with gen_packets' output when it fails.
RawAudio AudioForFrames(std::span<const std::vector<std::uint8_t>> informations,
                        const std::filesystem::path& workFolder);

}  // namespace korvenix::live
