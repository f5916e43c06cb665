/*
 * Builds the benchmark inputs lazily and keeps them for the rest of the process. The capture and
 * the server log are each made once from BenchOptions. The path functions write them to a shared
 * temporary folder on their first call. LoadBenchSession loads the in-memory capture into a new
 * heap session and throws unless every packet became a record.
 */
#include "bench_inputs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace korvenix::bench {
namespace {

namespace fs = std::filesystem;

// Removes the folder when the process ends.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    // mkdtemp fills in the trailing XXXXXX of this string in place, so after the call the string
    // names the folder it created.
    std::string pattern = (fs::temp_directory_path() / "korvenix-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    // Errors are ignored because this destructor runs during process exit, where a throw would
    // terminate.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  std::string File(std::string_view name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

const TemporaryFolder& Folder() {
  // This static is built on the first WriteFile call and destroyed at exit, which removes every
  // written file with it.
  static const TemporaryFolder folder;
  return folder;
}

std::string WriteFile(std::string_view name, const void* data, std::size_t size) {
  const std::string path = Folder().File(name);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // Failing to open the file, writing fewer than size bytes, or failing to close all throw.
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
    throw std::runtime_error("cannot write " + path);
  }
  return path;
}

}  // namespace

SampleOptions BenchOptions() {
  SampleOptions options;
  options.powerPackets = kBenchPackets;
  options.telemetryPackets = kBenchPackets;
  options.seed = kBenchSeed;
  options.randomFields = true;
  return options;
}

const std::vector<std::uint8_t>& BenchCapture() {
  static const std::vector<std::uint8_t> capture = MakeKissCapture(BenchOptions());
  return capture;
}

const std::string& BenchServerLog() {
  static const std::string log = MakeServerLog(BenchOptions());
  return log;
}

const std::string& BenchCapturePath() {
  // The file is written once; later calls return the same path without writing again.
  static const std::string path =
      WriteFile("capture.kss", BenchCapture().data(), BenchCapture().size());
  return path;
}

const std::string& BenchServerLogPath() {
  static const std::string path =
      WriteFile("capture.log", BenchServerLog().data(), BenchServerLog().size());
  return path;
}

SessionOptions WindowSessionOptions() {
  SessionOptions options;
  options.keepDump = true;
  options.decimalSeparator = '.';
  return options;
}

void RequireWholePass(const Session& session) {
  const RecordStore& store = session.Store();
  if (store.Count(RecordSet::kPower) != kBenchPackets ||
      store.Count(RecordSet::kTelemetry) != kBenchPackets) {
    throw std::runtime_error("the bench capture did not decode into 10000 + 10000 records");
  }
}

LoadedSession LoadBenchSession() {
  // The session is on the heap, so its address stays the same when the LoadedSession is moved out.
  LoadedSession loaded{std::make_unique<Session>(WindowSessionOptions()), {}};
  loaded.result = loaded.session->LoadKissBytes(BenchCapture());
  RequireWholePass(*loaded.session);
  return loaded;
}

}  // namespace korvenix::bench
