// The history window over ten years of a station archive, drawn offscreen at its first size:
//   BM_HistoryOpenTenYears   the window opened on the archive until its first drawing: its own
//                            connection, the archive's span, VBATT_V's history over the whole
//                            span, and the chart painted;
//   BM_HistoryTenYears       "Whole span" in an open window: the history read again and drawn.
// The archive holds two imported passes ten years apart and, for every UTC day between them,
// VBATT_V's daily roll-up, written directly: 4000000 records' worth of extremes, as an archive
// of ten years of passes keeps them. A history of so many records reads the roll-ups only.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include "archive/import_inputs.h"
#include "archive/open_archive.h"
#include "capture/frame_copies.h"
#include "capture/utc_time.h"
#include "offscreen_main.h"
#include "tools/sample_generator.h"
#include "window/history_chart.h"
#include "window/history_window.h"

namespace korvenix::bench {
namespace {

constexpr int kChannel = 27;  // VBATT_V
constexpr std::int64_t kRecords = 4'000'000;
constexpr int kYears = 10;
constexpr int kPassPackets = 40;
const QSize kWindowSize(900, 480);

std::string TimeText(std::int64_t t) {
  return FormatCivilTime(CivilFromUnixSeconds(t));
}

// A pass at the sample start and one ten years later, as a server log.
std::string TwoPassesLog() {
  std::string log;
  for (const std::int64_t shift : {std::int64_t{0}, kYears * 36525 / 100 * kSecondsPerDay}) {
    for (const SamplePacket& packet : MakeSamplePass(SampleOptions{kPassPackets, 10, 7})) {
      AppendLogLine(log, TimeText(packet.receivedAt + shift), packet.frame);
    }
  }
  return log;
}

// Every day's extremes of the battery voltage between the two passes: a seasonal swing and a
// daily spread.
std::vector<Rollup> DailyRollups(std::int64_t firstDay, std::int64_t lastDay) {
  std::vector<Rollup> rollups;
  const std::int64_t days = lastDay - firstDay + 1;
  for (std::int64_t day = firstDay; day <= lastDay; ++day) {
    const double season = std::sin(static_cast<double>(day) * 2 * std::numbers::pi / 365.25);
    const double spread = 0.2 + 0.1 * std::sin(static_cast<double>(day) * 0.37);
    rollups.push_back(
        {kChannel, day, kRecords / days, 7.4 + 0.3 * season - spread, 7.4 + 0.3 * season + spread});
  }
  return rollups;
}

class TenYearArchive {
 public:
  TenYearArchive() : path_(folder_.filePath("ten-years.kvxa").toStdString()) {
    const std::string log = folder_.filePath("passes.log").toStdString();
    WriteWholeFile(log, TwoPassesLog());
    ArchiveOpenOptions options;
    options.write = true;
    auto storage = OpenArchive(path_, options);
    ArchiveImportRequest request;
    request.inputs = {log};
    request.serverLog = true;
    request.importedAt = "2026-12-13 12:00:00";
    ImportInputs(*storage, request);
    const auto span = *storage->TimeSpan();
    storage->BeginWrite();
    const std::vector<Rollup> rollups =
        DailyRollups(span.first / kSecondsPerDay, span.second / kSecondsPerDay);
    storage->MergeRollups(rollups);
    storage->Commit();
  }
  const std::string& Path() const { return path_; }

 private:
  static void WriteWholeFile(const std::string& path, const std::string& text) {
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), static_cast<qint64>(text.size()));
  }

  QTemporaryDir folder_;
  std::string path_;
};

const TenYearArchive& Archive() {
  static const TenYearArchive archive;
  return archive;
}

// Runs the event loop until the window has drawn count histories.
bool WaitForReads(const HistoryWindow& window, int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (window.Reads() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

double Seconds(std::chrono::steady_clock::duration elapsed) {
  return std::chrono::duration<double>(elapsed).count();
}

bool ShowsTenYears(const HistoryWindow& window) {
  const History& shown = window.Chart()->Shown();
  return shown.fromRollups && window.Span() &&
         window.Span()->second - window.Span()->first > (kYears * 365 - 1) * kSecondsPerDay;
}

void BM_HistoryOpenTenYears(benchmark::State& bench) {
  const std::string& path = Archive().Path();
  bool ok = true;
  for (auto _ : bench) {
    const auto start = std::chrono::steady_clock::now();
    HistoryWindow window(path, kChannel, '.');
    window.resize(kWindowSize);
    window.show();
    ok = WaitForReads(window, 1) && ShowsTenYears(window);
    bench.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
  }
  if (!ok) bench.SkipWithError("the history of ten years was not drawn");
}
BENCHMARK(BM_HistoryOpenTenYears)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_HistoryTenYears(benchmark::State& bench) {
  HistoryWindow window(Archive().Path(), kChannel, '.');
  window.resize(kWindowSize);
  window.show();
  bool ok = WaitForReads(window, 1);
  // A read that the first layout's settling asks for ends before the timing starts.
  const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (std::chrono::steady_clock::now() < settled) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  for (auto _ : bench) {
    const int reads = window.Reads();
    const auto start = std::chrono::steady_clock::now();
    window.ShowWholeSpan();
    ok = ok && WaitForReads(window, reads + 1) && ShowsTenYears(window);
    bench.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
  }
  if (!ok) bench.SkipWithError("the history of ten years was not drawn");
}
BENCHMARK(BM_HistoryTenYears)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvenix::bench

int main(int argc, char** argv) {
  return korvenix::bench::RunOffscreenBenchmarks(argc, argv);
}
