#pragma once
// The inputs every benchmark shares: one 20000-packet pass (10000 power, 10000 telemetry packets,
// a time-stamp frame before each, random field bytes so that escapes occur, a fixed seed), made
// in memory by the sample generator and written once to temporary files for the path readers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "decoding/program_state.h"
#include "tools/sample_generator.h"

namespace korvenix::bench {

inline constexpr int kBenchPackets = 10000;  // of each type
inline constexpr std::uint32_t kBenchSeed = 20160317;

SampleOptions BenchOptions();

// Made once per process and kept.
const std::vector<std::uint8_t>& BenchCapture();
const std::string& BenchServerLog();

// The inputs as files in a temporary folder that is removed at exit.
const std::string& BenchCapturePath();
const std::string& BenchServerLogPath();

// A fresh program state with the capture loaded (10000 records in each set).
std::unique_ptr<ProgramState> LoadedState();

}  // namespace korvenix::bench
