// korvenix-bench-big-capture: writes a capture far beyond the store's capacity, for the peak
// memory figure of korvenix-decode on a long input.
//
//   korvenix-bench-big-capture OUTPUT POWER TELEMETRY
//
// The capture is a run of sample-generator passes of at most 10000 packets of each type (random
// field bytes, a time-stamp frame before each packet, seeds 1, 2, ...), written pass by pass, so
// that the helper's memory is that of one pass whatever the totals. Exit 0 on success, 1 when
// OUTPUT cannot be written, 2 on a usage error.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "tools/sample_generator.h"

namespace {

constexpr int kPacketsPerPass = 10000;  // of each type

bool ParseCount(std::string_view text, int& count) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  return error == std::errc() && end == text.data() + text.size() && count >= 0;
}

bool WritePasses(std::FILE* file, int power, int telemetry) {
  korvenix::SampleOptions options;
  options.randomFields = true;
  for (std::uint32_t pass = 1; power > 0 || telemetry > 0; ++pass) {
    options.seed = pass;
    options.powerPackets = std::min(power, kPacketsPerPass);
    options.telemetryPackets = std::min(telemetry, kPacketsPerPass);
    const auto capture = korvenix::MakeKissCapture(options);
    if (std::fwrite(capture.data(), 1, capture.size(), file) != capture.size()) return false;
    power -= options.powerPackets;
    telemetry -= options.telemetryPackets;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int power = 0;
  int telemetry = 0;
  if (argc != 4 || !ParseCount(argv[2], power) || !ParseCount(argv[3], telemetry)) {
    std::fputs("usage: korvenix-bench-big-capture OUTPUT POWER TELEMETRY\n", stderr);
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "wb");
  const bool written = file != nullptr && WritePasses(file, power, telemetry);
  if (file == nullptr || std::fclose(file) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
