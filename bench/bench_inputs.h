#pragma once
// The inputs every benchmark shares: one 20000-packet pass (10000 power, 10000 telemetry packets,
// a time-stamp frame before each, random field bytes so that escapes occur, a fixed seed), made
// in memory by the sample generator and written once to temporary files for the path readers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/load_result.h"
#include "session/session.h"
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

// The window's session options: dump lines kept, "." as the decimal separator.
SessionOptions WindowSessionOptions();

// A fresh session with the capture loaded (10000 records in each set, 20000 dump lines), and
// what the load returned. The session lives on the heap: windows keep a reference to it.
struct LoadedSession {
  std::unique_ptr<Session> session;
  LoadResult result;
};
LoadedSession LoadBenchSession();

// Throws unless the load put 10000 records into each set.
void RequireWholePass(const Session& session);

}  // namespace korvenix::bench
