// Benchmarks of the core on the 20000-packet pass: the two readers, the CSV builder, the grid
// texts of one record, and the pieces they are made of.

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "bench_inputs.h"
#include "capture/kiss_reader.h"
#include "capture/server_log_reader.h"
#include "decoding/packet_decoder.h"
#include "decoding/value_format.h"
#include "export/csv_builder.h"
#include "export/tlm_report.h"
#include "window_logic/window_texts.h"

namespace korvenix::bench {
namespace {

void SetPacketCounters(benchmark::State& bench, std::size_t bytes) {
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * 2 * kBenchPackets);
  bench.SetBytesProcessed(bench.iterations() * static_cast<std::int64_t>(bytes));
}

// A first load, as the batch decoder does it: a new state, then the reader. Making and freeing
// the state is left out of the time.
template <typename Load>
void FirstLoad(benchmark::State& bench, Load load) {
  for (auto _ : bench) {
    bench.PauseTiming();
    auto state = std::make_unique<ProgramState>();
    bench.ResumeTiming();
    const LoadResult result = load(*state);
    benchmark::DoNotOptimize(result.framesDecoded);
    bench.PauseTiming();
    if (state->store.powerCount != kBenchPackets) bench.SkipWithError("wrong record count");
    state.reset();
    bench.ResumeTiming();
  }
}

void BM_LoadKissFile(benchmark::State& bench) {
  const std::string& path = BenchCapturePath();
  FirstLoad(bench, [&](ProgramState& state) { return LoadKissFile(state, path); });
  SetPacketCounters(bench, BenchCapture().size());
}
BENCHMARK(BM_LoadKissFile)->Unit(benchmark::kMillisecond);

// The same load again into a state that already holds it (the window's second Open KISS File):
// the records' texts reuse their memory.
void BM_LoadKissFileAgain(benchmark::State& bench) {
  const std::string& path = BenchCapturePath();
  auto state = std::make_unique<ProgramState>();
  for (auto _ : bench) {
    ResetCounts(*state);
    state->view.dump.clear();
    benchmark::DoNotOptimize(LoadKissFile(*state, path).framesDecoded);
  }
  SetPacketCounters(bench, BenchCapture().size());
}
BENCHMARK(BM_LoadKissFileAgain)->Unit(benchmark::kMillisecond);

void BM_LoadServerLog(benchmark::State& bench) {
  const std::string& path = BenchServerLogPath();
  FirstLoad(bench, [&](ProgramState& state) { return LoadServerLog(state, path); });
  SetPacketCounters(bench, BenchServerLog().size());
}
BENCHMARK(BM_LoadServerLog)->Unit(benchmark::kMillisecond);

// The decoder on the last frame of the pass, which stays in the frame buffer, 1000 times.
void BM_DecodeFrame(benchmark::State& bench) {
  auto state = LoadedState();
  for (auto _ : bench) {
    bench.PauseTiming();
    ResetCounts(*state);
    state->view.dump.clear();
    bench.ResumeTiming();
    for (int i = 0; i < 1000; ++i) DecodeFrame(*state);
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * 1000);
}
BENCHMARK(BM_DecodeFrame)->Unit(benchmark::kMicrosecond);

void BM_WriteCsv(benchmark::State& bench) {
  const auto state = LoadedState();
  std::size_t size = 0;
  for (auto _ : bench) {
    std::ostringstream out;
    WriteCsv(out, state->store, '.');
    size = out.view().size();
    benchmark::DoNotOptimize(size);
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * kBenchPackets *
                          kChannelCount);
  bench.SetBytesProcessed(bench.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_WriteCsv)->Unit(benchmark::kMillisecond);

// The value boxes' texts of one record, as the record browser builds them.
void BM_RecordValueTexts(benchmark::State& bench) {
  const auto state = LoadedState();
  int n = 1;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(RecordValueTexts(state->store, n, '.'));
    n = n % kBenchPackets + 1;
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * kChannelCount);
}
BENCHMARK(BM_RecordValueTexts)->Unit(benchmark::kMicrosecond);

// The grid texts of one record for the TLM report of the batch decoder.
void BM_GridTextsOfRecord(benchmark::State& bench) {
  const auto state = LoadedState();
  int n = 1;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(GridTextsOfRecord(state->store, n, "FU3", '.'));
    n = n % kBenchPackets + 1;
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * kChannelCount);
}
BENCHMARK(BM_GridTextsOfRecord)->Unit(benchmark::kMicrosecond);

// The two-decimal formatter against the exact one it must agree with, over one record set's
// values.
void BM_AppendFixed2(benchmark::State& bench) {
  const auto state = LoadedState();
  std::string out;
  for (auto _ : bench) {
    for (int n = 1; n <= 100; ++n) {
      const TlmRecord& record = state->store.Record(RecordSet::kPower, n);
      out.clear();
      for (int i = 0; i <= kLastPowerChannel; ++i) {
        AppendFixed2(out, record.values[static_cast<std::size_t>(i)], '.');
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * 100 *
                          (kLastPowerChannel + 1));
}
BENCHMARK(BM_AppendFixed2)->Unit(benchmark::kMicrosecond);

void BM_FormatFixedExact(benchmark::State& bench) {
  const auto state = LoadedState();
  for (auto _ : bench) {
    for (int n = 1; n <= 100; ++n) {
      const TlmRecord& record = state->store.Record(RecordSet::kPower, n);
      for (int i = 0; i <= kLastPowerChannel; ++i) {
        benchmark::DoNotOptimize(
            detail::FormatFixedExact(record.values[static_cast<std::size_t>(i)], 2, '.'));
      }
    }
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * 100 *
                          (kLastPowerChannel + 1));
}
BENCHMARK(BM_FormatFixedExact)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvenix::bench

BENCHMARK_MAIN();
