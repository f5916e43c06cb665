// Benchmarks of live reception: a TNC's stream of 10000 power and 10000 telemetry packets, as
// Dire Wolf sends it (each frame FEND, command 0, AX.25 frame, FEND, no time stamps; random field
// bytes so that escapes occur), fed in the pieces a socket hands over. Items are packets per
// second of wall time: the live path must take at least 100000 a second.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "capture/kiss_encoder.h"
#include "capture/kiss_stream_receiver.h"
#include "session/session.h"
#include "tools/sample_generator.h"

namespace korvenix {
namespace {

constexpr int kPacketsPerSet = 10000;
constexpr std::int64_t kArrival = 1'704'164'645;

const std::vector<std::uint8_t>& TncStream() {
  static const std::vector<std::uint8_t> stream = [] {
    SampleOptions options;
    options.powerPackets = kPacketsPerSet;
    options.telemetryPackets = kPacketsPerSet;
    options.seed = 20160317;
    options.randomFields = true;
    std::vector<std::uint8_t> bytes;
    for (const SamplePacket& packet : MakeSamplePass(options)) {
      AppendKissFrame(bytes, kKissDataCommand, packet.frame);
    }
    return bytes;
  }();
  return stream;
}

// Feeds the stream in pieces of the benchmark's argument, one arrival second per 100 pieces.
template <typename Feed>
void FeedInPieces(const benchmark::State& bench, Feed&& feed) {
  const std::vector<std::uint8_t>& stream = TncStream();
  const auto piece = static_cast<std::size_t>(bench.range(0));
  std::int64_t count = 0;
  for (std::size_t at = 0; at < stream.size(); at += piece, ++count) {
    feed(std::span(stream).subspan(at, std::min(piece, stream.size() - at)),
         kArrival + count / 100);
  }
}

void SetCounters(benchmark::State& bench) {
  bench.SetItemsProcessed(bench.iterations() * 2 * kPacketsPerSet);
  bench.SetBytesProcessed(bench.iterations() * static_cast<std::int64_t>(TncStream().size()));
}

// The receiver alone: framing, escapes, reception times.
void BM_LiveReceiver(benchmark::State& bench) {
  for (auto _ : bench) {
    KissStreamReceiver receiver;
    std::size_t frames = 0;
    FeedInPieces(bench, [&](std::span<const std::uint8_t> piece, std::int64_t arrival) {
      receiver.Feed(piece, arrival, [&](const ReceivedFrame&) { ++frames; });
    });
    if (frames != 2 * kPacketsPerSet) bench.SkipWithError("wrong frame count");
  }
  SetCounters(bench);
}
BENCHMARK(BM_LiveReceiver)->Arg(1460)->Arg(65536)->UseRealTime()->Unit(benchmark::kMillisecond);

// A whole live session: receiver, decoder, store, dump and, with the second argument, the
// recording written to a file at every piece. Making and ending the session is not timed.
void BM_LiveSession(benchmark::State& bench) {
  const bool recording = bench.range(1) != 0;
  const auto folder = std::filesystem::temp_directory_path() / "korvenix-live-bench";
  for (auto _ : bench) {
    bench.PauseTiming();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto session = std::make_unique<Session>();
    if (!session->StartLive(recording ? folder.string() : "", kArrival).ok) {
      bench.SkipWithError("no recording");
      break;
    }
    bench.ResumeTiming();
    FeedInPieces(bench, [&](std::span<const std::uint8_t> piece, std::int64_t arrival) {
      session->FeedLive(piece, arrival);
    });
    bench.PauseTiming();
    if (session->Live().packetsDecoded != 2 * kPacketsPerSet || !session->EndLive().ok) {
      bench.SkipWithError("wrong packet count or recording failed");
    }
    session.reset();
    bench.ResumeTiming();
  }
  std::filesystem::remove_all(folder);
  SetCounters(bench);
}
BENCHMARK(BM_LiveSession)
    ->Args({1460, 0})
    ->Args({1460, 1})
    ->Args({65536, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvenix

BENCHMARK_MAIN();
