// Benchmarks of the window on the 20000-packet pass, drawn offscreen: selecting and plotting a
// channel, one record step, the end-of-load steps, the dump box, and the whole Open KISS File
// road.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "bench_inputs.h"
#include "offscreen_main.h"
#include "window/channel_chart.h"
#include "window/dump_view.h"
#include "window/main_window.h"
#include "window/tab_control.h"
#include "window/window_dialogs.h"

namespace korvenix::bench {
namespace {

constexpr int kPlottedChannel = 19;  // a power channel: 10000 rows

// The file dialog answers with the bench capture; nothing else is ever asked.
class BenchDialogs final : public WindowDialogs {
 public:
  std::optional<QStringList> ChooseKissFiles(QWidget*, const QString&, const QString&) override {
    return QStringList{QString::fromStdString(BenchCapturePath())};
  }
  QString ChooseServerLog(QWidget*, const QString&, const QString&) override {
    return QString::fromStdString(BenchServerLogPath());
  }
  QString ChooseArchiveFile(QWidget*, const QString&) override { return {}; }
  SaveAnswer ChooseSaveFile(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
  void ShowMessage(QWidget*, const QString&, const QString&, bool) override {}
  std::optional<TncChoice> ChooseTnc(QWidget*, const TncChoice&) override { return std::nullopt; }
};

constexpr int kDumpTab = 2;

// A shown window over a session of its own, empty or with the capture loaded, sized as the window
// design is. The dump box fills only while the tab "Dump" is in front; the window opens on
// "Telemetry".
struct Window {
  explicit Window(bool dumpTabInFront = false)
      : Window(LoadedSession{std::make_unique<Session>(WindowSessionOptions()), {}},
               dumpTabInFront) {}
  explicit Window(LoadedSession loaded, bool dumpTabInFront = false)
      : session(std::move(loaded.session)), loadResult(loaded.result), form(*session, dialogs) {
    if (dumpTabInFront) form.findChild<TabControl*>("SSTab1")->SetCurrentIndex(kDumpTab);
    form.show();
    QCoreApplication::processEvents();
  }
  std::unique_ptr<Session> session;
  LoadResult loadResult;
  BenchDialogs dialogs;
  Form1 form;
};

void SettleEvents() {
  QCoreApplication::processEvents();
}

// A program folder whose limits.ini puts every channel's red high limit at the median of its
// values over the pass: at a record step about half the value texts change colour.
QString MedianLimitsFolder(const RecordStore& store) {
  static const QTemporaryDir folder;
  std::string text;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const RecordSet set = RecordSetOf(channel);
    std::vector<double> values;
    for (int r = 1; r <= store.Count(set); ++r) values.push_back(store.At(set, r).Value(channel));
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    std::array<char, 64> number{};
    const auto end = std::to_chars(number.data(), number.data() + number.size(), *middle,
                                   std::chars_format::fixed, 6)
                         .ptr;
    text += std::to_string(channel) + " = , , , " + std::string(number.data(), end) + "\n";
  }
  QFile file(folder.filePath("limits.ini"));
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("no limits.ini for the bench");
  file.write(text.data(), static_cast<qint64>(text.size()));
  return folder.path();
}

// A window over the loaded capture after its end-of-load steps; with limits, started from a
// program folder that holds MedianLimitsFolder's limits.ini.
std::unique_ptr<Window> LoadedWindow(bool limits = false) {
  auto window = std::make_unique<Window>(LoadBenchSession());
  if (limits) window->form.ReadStartupFiles(MedianLimitsFolder(window->session->Store()));
  window->form.FinishLoad(true, window->loadResult);
  SettleEvents();
  return window;
}

// PlotChannel over 10000 records and one repaint of the chart.
void BM_PlotChannelRepaint(benchmark::State& bench) {
  const auto window = LoadedWindow();
  for (auto _ : bench) {
    window->form.PlotChannel(kPlottedChannel);
    window->form.MSChart1()->repaint();
  }
  if (window->form.MSChart1()->RowCount() != kBenchPackets) bench.SkipWithError("wrong row count");
}
BENCHMARK(BM_PlotChannelRepaint)->Unit(benchmark::kMillisecond);

// The whole channel click: captions, 153 box colours, the plot and the scroll range.
void BM_Option1Click(benchmark::State& bench) {
  const auto window = LoadedWindow();
  for (auto _ : bench) {
    window->form.SelectChannel(kPlottedChannel);
    SettleEvents();
  }
}
BENCHMARK(BM_Option1Click)->Unit(benchmark::kMillisecond);

// One record step: the scroll position moves by one and ShowScrolledRecord (the design's
// HScroll1_Change) fills the 153 boxes; with painted, also the event loop's repaint of what changed
// (the boxes and two captions).
void RecordStep(benchmark::State& bench, bool painted, bool limits = false) {
  const auto window = LoadedWindow(limits);
  auto* bar = window->form.findChild<QScrollBar*>("HScroll1");
  int position = 1;
  for (auto _ : bench) {
    position = position % kBenchPackets + 1;
    {
      const QSignalBlocker quiet(bar);
      bar->setValue(position);
    }
    window->form.ShowScrolledRecord();
    if (painted) SettleEvents();
  }
}

void BM_HScroll1Change(benchmark::State& bench) {
  RecordStep(bench, false);
}
BENCHMARK(BM_HScroll1Change)->Unit(benchmark::kMicrosecond);

void BM_HScroll1ChangePainted(benchmark::State& bench) {
  RecordStep(bench, true);
}
BENCHMARK(BM_HScroll1ChangePainted)->Unit(benchmark::kMicrosecond);

// The record step with limits on every channel that about half the value texts cross at each
// step, each such box getting a palette of its new colour.
void BM_HScroll1ChangeLimits(benchmark::State& bench) {
  RecordStep(bench, false, true);
}
BENCHMARK(BM_HScroll1ChangeLimits)->Unit(benchmark::kMicrosecond);

// The end-of-load steps alone in a fresh window over a session that has just read the capture:
// channel 19 selected and plotted, the record shown, and with the tab "Dump" in front the dump
// box filled with 20000 lines.
void FinishLoadOnce(benchmark::State& bench, bool dumpTabInFront) {
  for (auto _ : bench) {
    bench.PauseTiming();
    auto window = std::make_unique<Window>(dumpTabInFront);
    window->loadResult = window->session->LoadKissBytes(BenchCapture());
    bench.ResumeTiming();
    window->form.FinishLoad(true, window->loadResult);
    SettleEvents();
    bench.PauseTiming();
    const int lines = window->form.findChild<DumpView*>("Text3")->LineCount();
    if (dumpTabInFront && lines != 2 * kBenchPackets) bench.SkipWithError("dump box not filled");
    window.reset();
    SettleEvents();
    bench.ResumeTiming();
  }
}

void BM_FinishLoad(benchmark::State& bench) {
  FinishLoadOnce(bench, false);
}
BENCHMARK(BM_FinishLoad)->Unit(benchmark::kMillisecond);

void BM_FinishLoadDumpTab(benchmark::State& bench) {
  FinishLoadOnce(bench, true);
}
BENCHMARK(BM_FinishLoadDumpTab)->Unit(benchmark::kMillisecond);

// The dump view alone: it is given the 20000 dump lines and paints its first screen, as when the
// tab "Dump" comes to the front. The view renders only the lines it shows.
void BM_DumpViewShow(benchmark::State& bench) {
  const LoadedSession loaded = LoadBenchSession();
  const DumpLog& dump = loaded.session->Dump();
  for (auto _ : bench) {
    bench.PauseTiming();
    auto view = std::make_unique<DumpView>();
    view->resize(780, 500);
    view->show();
    SettleEvents();
    bench.ResumeTiming();
    view->SetDump(&dump);
    view->repaint();
    bench.PauseTiming();
    if (view->LineCount() != 2 * kBenchPackets) bench.SkipWithError("the view lost lines");
    view.reset();
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_DumpViewShow)->Unit(benchmark::kMillisecond);

// File > Open KISS File of the 20000-packet capture in a fresh window: the reader and the
// end-of-load steps (channel 19 plotted, the record shown), with the window on the tab it opens
// with, or with "Dump" in front, which fills the dump box as well. Making and closing the window
// is left out of the time.
void OpenKissFile(benchmark::State& bench, bool dumpTabInFront) {
  const std::string& path = BenchCapturePath();
  for (auto _ : bench) {
    bench.PauseTiming();
    auto window = std::make_unique<Window>(dumpTabInFront);
    bench.ResumeTiming();
    window->form.OpenCaptures();
    SettleEvents();
    bench.PauseTiming();
    const bool dumpShown =
        !dumpTabInFront ||
        window->form.findChild<DumpView*>("Text3")->LineCount() == 2 * kBenchPackets;
    if (window->session->Store().Count(RecordSet::kPower) != kBenchPackets ||
        window->session->Dump().LineCount() != 2 * kBenchPackets || !dumpShown) {
      bench.SkipWithError(("the load did not fill the window: " + path).c_str());
    }
    window.reset();
    SettleEvents();
    bench.ResumeTiming();
  }
}

void BM_OpenKissFile(benchmark::State& bench) {
  OpenKissFile(bench, false);
}
BENCHMARK(BM_OpenKissFile)->Unit(benchmark::kMillisecond);

void BM_OpenKissFileDumpTab(benchmark::State& bench) {
  OpenKissFile(bench, true);
}
BENCHMARK(BM_OpenKissFileDumpTab)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvenix::bench

int main(int argc, char** argv) {
  return korvenix::bench::RunOffscreenBenchmarks(argc, argv);
}
