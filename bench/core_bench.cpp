// Benchmarks of the core on the 20000-packet pass: the two readers, the decoder, the values read
// from the records, the CSV and dump builders, the grid texts of one record, and the pieces they
// are made of.

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "capture/kiss_reader.h"
#include "decoding/decoder.h"
#include "decoding/value_format.h"
#include "export/csv_builder.h"
#include "export/dump_text.h"
#include "export/tlm_report.h"
#include "window_logic/window_texts.h"

namespace korvenix::bench {
namespace {

void SetPacketCounters(benchmark::State& bench, std::size_t bytes) {
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * 2 * kBenchPackets);
  bench.SetBytesProcessed(bench.iterations() * static_cast<std::int64_t>(bytes));
}

// A first load into a new session, as an open command of the window (dump kept) or the batch
// decoder (dump kept only for --dump) makes it. Making and freeing the session is not timed.
template <typename Load>
void FirstLoad(benchmark::State& bench, bool keepDump, Load load) {
  SessionOptions options = WindowSessionOptions();
  options.keepDump = keepDump;
  for (auto _ : bench) {
    bench.PauseTiming();
    auto session = std::make_unique<Session>(options);
    bench.ResumeTiming();
    const LoadResult result = load(*session);
    benchmark::DoNotOptimize(result.framesDecoded);
    bench.PauseTiming();
    if (session->Store().Count(RecordSet::kPower) != kBenchPackets) {
      bench.SkipWithError("wrong record count");
    }
    session.reset();
    bench.ResumeTiming();
  }
}

void BM_LoadKissFile(benchmark::State& bench) {
  const std::string& path = BenchCapturePath();
  FirstLoad(bench, true, [&](Session& session) { return session.LoadKissFile(path); });
  SetPacketCounters(bench, BenchCapture().size());
}
BENCHMARK(BM_LoadKissFile)->Unit(benchmark::kMillisecond);

// The batch decoder's load for --csv: no dump lines.
void BM_LoadKissFileNoDump(benchmark::State& bench) {
  const std::string& path = BenchCapturePath();
  FirstLoad(bench, false, [&](Session& session) { return session.LoadKissFile(path); });
  SetPacketCounters(bench, BenchCapture().size());
}
BENCHMARK(BM_LoadKissFileNoDump)->Unit(benchmark::kMillisecond);

// The same load again into a store that already holds it, as a second Open KISS File: the
// records' memory is already there. The dump is emptied between loads (not timed) and keeps its
// memory too.
void BM_LoadKissFileAgain(benchmark::State& bench) {
  const std::string& path = BenchCapturePath();
  Decoder decoder;
  RecordStore store;
  DumpLog dump;
  for (auto _ : bench) {
    bench.PauseTiming();
    store.ResetCounts();
    decoder.ResetSkipped();
    dump.Clear();
    bench.ResumeTiming();
    benchmark::DoNotOptimize(ReadKissFile({decoder, store, &dump}, path).framesDecoded);
  }
  SetPacketCounters(bench, BenchCapture().size());
}
BENCHMARK(BM_LoadKissFileAgain)->Unit(benchmark::kMillisecond);

void BM_LoadServerLog(benchmark::State& bench) {
  const std::string& path = BenchServerLogPath();
  FirstLoad(bench, true, [&](Session& session) { return session.LoadServerLog(path); });
  SetPacketCounters(bench, BenchServerLog().size());
}
BENCHMARK(BM_LoadServerLog)->Unit(benchmark::kMillisecond);

// The decoder on the pass's last frame, which stays in its frame buffer, 1000 times.
void BM_DecodeFrame(benchmark::State& bench) {
  Decoder decoder = LoadBenchSession().session->DecoderState();
  RecordStore store;
  for (auto _ : bench) {
    bench.PauseTiming();
    store.ResetCounts();
    bench.ResumeTiming();
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(decoder.Decode(store));
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * 1000);
}
BENCHMARK(BM_DecodeFrame)->Unit(benchmark::kMicrosecond);

// The 153 values of one record pair, converted from the stored field bytes as they are read.
void BM_RecordValues(benchmark::State& bench) {
  const LoadedSession loaded = LoadBenchSession();
  const RecordStore& store = loaded.session->Store();
  int n = 1;
  for (auto _ : bench) {
    for (int channel = 0; channel < kChannelCount; ++channel) {
      benchmark::DoNotOptimize(store.At(RecordSetOf(channel), n).Value(channel));
    }
    n = n % kBenchPackets + 1;
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * kChannelCount);
}
BENCHMARK(BM_RecordValues)->Unit(benchmark::kMicrosecond);

void BM_WriteCsv(benchmark::State& bench) {
  const LoadedSession loaded = LoadBenchSession();
  std::size_t size = 0;
  for (auto _ : bench) {
    std::ostringstream out;
    WriteCsv(out, loaded.session->Store(), '.');
    size = out.view().size();
    benchmark::DoNotOptimize(size);
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * kBenchPackets *
                          kChannelCount);
  bench.SetBytesProcessed(bench.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_WriteCsv)->Unit(benchmark::kMillisecond);

// The dump's 20000 lines made from the frames' bytes into a string stream.
void BM_WriteDump(benchmark::State& bench) {
  const LoadedSession loaded = LoadBenchSession();
  std::size_t size = 0;
  for (auto _ : bench) {
    std::ostringstream out;
    WriteDump(out, loaded.session->Dump());
    size = out.view().size();
    benchmark::DoNotOptimize(size);
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * 2 * kBenchPackets);
  bench.SetBytesProcessed(bench.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_WriteDump)->Unit(benchmark::kMillisecond);

// The value boxes' texts of one record, as the record browser builds them.
void BM_RecordValueTexts(benchmark::State& bench) {
  const LoadedSession loaded = LoadBenchSession();
  int n = 1;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(RecordValueTexts(loaded.session->Store(), n, '.'));
    n = n % kBenchPackets + 1;
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * kChannelCount);
}
BENCHMARK(BM_RecordValueTexts)->Unit(benchmark::kMicrosecond);

// The grid texts of one record for the TLM report of the batch decoder.
void BM_GridTextsOfRecord(benchmark::State& bench) {
  const LoadedSession loaded = LoadBenchSession();
  int n = 1;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(GridTextsOfRecord(loaded.session->Store(), n, "FU3", '.'));
    n = n % kBenchPackets + 1;
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * kChannelCount);
}
BENCHMARK(BM_GridTextsOfRecord)->Unit(benchmark::kMicrosecond);

// The power values of the first 100 records, read once: the formatter benchmarks below time the
// formatting alone.
constexpr int kFormattedRecords = 100;

std::vector<double> FormattedValues() {
  const LoadedSession loaded = LoadBenchSession();
  std::vector<double> values;
  for (int n = 1; n <= kFormattedRecords; ++n) {
    const Record record = loaded.session->Store().At(RecordSet::kPower, n);
    for (int channel = 0; channel <= kLastPowerChannel; ++channel) {
      values.push_back(record.Value(channel));
    }
  }
  return values;
}

// The two-decimal formatter against the exact one it must agree with.
void BM_AppendFixed2(benchmark::State& bench) {
  const std::vector<double> values = FormattedValues();
  std::string out;
  for (auto _ : bench) {
    out.clear();
    for (const double value : values) AppendFixed2(out, value, '.');
    benchmark::DoNotOptimize(out.data());
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations() * values.size()));
}
BENCHMARK(BM_AppendFixed2)->Unit(benchmark::kMicrosecond);

void BM_FormatFixedExact(benchmark::State& bench) {
  const std::vector<double> values = FormattedValues();
  for (auto _ : bench) {
    for (const double value : values) {
      benchmark::DoNotOptimize(detail::FormatFixedExact(value, 2, '.'));
    }
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations() * values.size()));
}
BENCHMARK(BM_FormatFixedExact)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvenix::bench

BENCHMARK_MAIN();
