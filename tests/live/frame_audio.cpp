/*
 * Turns information fields into the audio Dire Wolf decodes. Each field becomes a monitor-format
 * line, with the bytes gen_packets cannot read as they are written as hex notations. The line goes
 * to a file of its own, gen_packets modulates it into a WAV file, and the WAV's samples are
 * appended to one buffer. OnAirFrame gives the frame that audio should decode to, so tests can
 * compare it with what Dire Wolf hands its clients.
 */
#include "live/frame_audio.h"

#include <cstdio>
#include <stdexcept>

#include "capture/ax25_address.h"
#include "live/child_process.h"
#include "live/wav_data.h"
#include "support/temp_folder.h"
#include "tools/sample_generator.h"

namespace korvenix::live {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

constexpr std::uint8_t kCommandBit = 0x80;  // C in the SSID octet drawn in ax25_address.h
constexpr Milliseconds kGenPacketsTimeout(10'000);

// Every other byte, FEND and FESC among them, goes into the line unchanged.
bool NeedsHexNotation(std::uint8_t byte) {
  return byte == '\0' || byte == '\n' || byte == '\r' || byte == '<';
}

std::string HexNotation(std::uint8_t byte) {
  // Seven characters: the six of the notation and the terminating NUL; byte 0x0a, for example,
  // gives "<0x0a>".
  char text[7];
  std::snprintf(text, sizeof text, "<0x%02x>", byte);
  return text;
}

// The samples of one frame's audio, made by gen_packets from files named after stem.
RawAudio GenPacketsAudio(const std::string& line, const fs::path& workFolder,
                         const std::string& stem) {
  // The names follow the stem, so each frame of one AudioForFrames call has files of its own in
  // the shared folder.
  const fs::path linePath = workFolder / (stem + ".txt");
  const fs::path wavPath = workFolder / (stem + ".wav");
  const fs::path logPath = workFolder / (stem + ".log");
  WriteWholeFile(linePath.string(), line);
  ChildProcess genPackets(
      {{"gen_packets", "-B", std::to_string(kBaud), "-r", std::to_string(kAudioSampleRate), "-o",
        wavPath.string(), linePath.string()},
       workFolder,
       logPath});
  const auto exitCode = genPackets.WaitForExit(kGenPacketsTimeout);
  if (exitCode != 0) {
    // The files stay in place when this throws, since they are removed only after a successful
    // run.
    throw std::runtime_error("gen_packets did not make " + wavPath.string() + "; its output:\n" +
                             ReadWholeFile(logPath.string()));
  }
  const std::string wav = ReadWholeFile(wavPath.string());
  for (const fs::path& path : {linePath, wavPath, logPath}) fs::remove(path);
  return WavSamples(std::span(reinterpret_cast<const std::uint8_t*>(wav.data()), wav.size()),
                    kAudioSampleRate);
}

}  // namespace

std::string MonitorLine(std::span<const std::uint8_t> information) {
  std::string line = std::string(kSatelliteCallsign) + ">" + std::string(kSatelliteCallsign) + ":";
  for (const std::uint8_t byte : information) {
    line += NeedsHexNotation(byte) ? HexNotation(byte) : std::string(1, static_cast<char>(byte));
  }
  // The limit applies to the expanded line. A field of N bytes, K of which need notation, takes N
  // + 5K characters after the address prefix.
  if (line.size() > kMonitorLineLimit) {
    throw std::length_error("gen_packets reads " + std::to_string(kMonitorLineLimit) +
                            " characters of a line; this frame needs " +
                            std::to_string(line.size()));
  }
  return line;
}

std::vector<std::uint8_t> OnAirFrame(std::span<const std::uint8_t> information) {
  std::vector<std::uint8_t> frame = MakeUiFrame(information);
  // Index kCallsignOctets is the octet right after the destination callsign, its SSID octet.
  // Setting the bit there makes the expected frame match the command frame gen_packets sends.
  frame[kCallsignOctets] |= kCommandBit;
  return frame;
}

RawAudio AudioForFrames(std::span<const std::vector<std::uint8_t>> informations,
                        const fs::path& workFolder) {
  RawAudio audio;
  // Frames are modulated one by one and joined in input order, so Dire Wolf decodes them in that
  // order. An empty list gives empty audio.
  for (std::size_t i = 0; i < informations.size(); ++i) {
    const RawAudio frame =
        GenPacketsAudio(MonitorLine(informations[i]), workFolder, "frame-" + std::to_string(i));
    audio.insert(audio.end(), frame.begin(), frame.end());
  }
  return audio;
}

}  // namespace korvenix::live
