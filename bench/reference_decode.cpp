// The minimal reference for the whole-process figure: the least work any capture-to-CSV program
// has to do, written the plain way. It reads the whole capture, cuts it into KISS frames and
// undoes the escapes, keeps the data frames of the two packet types, and writes a CSV of
// max(power, telemetry) rows x 153 values, each value through std::to_chars with two decimals.
//
//   korvenix-reference-decode CAPTURE CSV
//
// It knows nothing of channels, conversions, callsigns, time stamps, dump lines or locales: the
// values are the frame's 16-bit fields scaled by 0.01, which costs std::to_chars the same as real
// channel values do. Plain C++, no project code, so that it stays a fixed yardstick.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t kFend = 0xC0;
constexpr std::uint8_t kFesc = 0xDB;
constexpr std::uint8_t kTfend = 0xDC;
constexpr std::uint8_t kTfesc = 0xDD;
constexpr std::uint8_t kTimeStampCommand = 9;
constexpr std::size_t kPacketTypeIndex = 23;  // 0-based in the unescaped KISS frame
constexpr std::uint8_t kPowerType = 6;
constexpr std::uint8_t kTelemetryType = 14;
constexpr std::size_t kPowerFirst = 28;      // first field byte of a power packet
constexpr std::size_t kTelemetryFirst = 39;  // first field byte of a telemetry packet
constexpr std::size_t kPowerValues = 77;
constexpr std::size_t kTelemetryValues = 76;

using Frame = std::vector<std::uint8_t>;

bool ReadFile(const char* path, std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  std::uint8_t chunk[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

// Every FEND ends the frame in progress; the escapes are undone on the way.
void Deframe(const std::vector<std::uint8_t>& bytes, std::vector<Frame>& power,
             std::vector<Frame>& telemetry) {
  Frame frame;
  bool escaped = false;
  auto finish = [&] {
    if (frame.size() > kPacketTypeIndex && frame[0] != kTimeStampCommand) {
      if (frame[kPacketTypeIndex] == kPowerType) power.push_back(frame);
      if (frame[kPacketTypeIndex] == kTelemetryType) telemetry.push_back(frame);
    }
    frame.clear();
    escaped = false;
  };
  for (const std::uint8_t byte : bytes) {
    if (byte == kFend) {
      finish();
    } else if (escaped) {
      frame.push_back(byte == kTfend ? kFend : byte == kTfesc ? kFesc : byte);
      escaped = false;
    } else if (byte == kFesc) {
      escaped = true;
    } else {
      frame.push_back(byte);
    }
  }
  finish();
}

double Field(const Frame& frame, std::size_t index) {
  if (index + 1 >= frame.size()) return 0;
  return (frame[index] * 256 + frame[index + 1]) * 0.01;
}

void AppendValue(std::string& out, double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  out.append(text, result.ptr);
  out += ';';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: korvenix-reference-decode CAPTURE CSV\n", stderr);
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(argv[1], bytes)) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<Frame> power;
  std::vector<Frame> telemetry;
  Deframe(bytes, power, telemetry);

  std::string csv;
  for (std::size_t i = 0; i < kPowerValues + kTelemetryValues; ++i) csv += "u;";
  csv += "\r\n";
  const std::size_t rows = std::max(power.size(), telemetry.size());
  for (std::size_t row = 0; row < rows; ++row) {
    for (std::size_t i = 0; i < kPowerValues; ++i) {
      if (row < power.size()) {
        AppendValue(csv, Field(power[row], kPowerFirst + 2 * i));
      } else {
        csv += ';';
      }
    }
    for (std::size_t i = 0; i < kTelemetryValues; ++i) {
      if (row < telemetry.size()) {
        AppendValue(csv, Field(telemetry[row], kTelemetryFirst + i));
      } else {
        csv += ';';
      }
    }
    csv += "\r\n";
  }

  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr || std::fwrite(csv.data(), 1, csv.size(), out) != csv.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  std::printf("%zu rows\n", rows);
  return 0;
}
