// Benchmarks of the window on the 20000-packet pass, drawn offscreen: selecting and plotting a
// channel, one record step, and the whole Open KISS File road.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>

#include "bench_inputs.h"
#include "window/channel_chart.h"
#include "window/main_window.h"
#include "window/window_dialogs.h"

namespace korvenix::bench {
namespace {

constexpr int kPlottedChannel = 19;  // a power channel: 10000 rows

// The file dialog answers with the bench capture; nothing else is ever asked.
class BenchDialogs final : public WindowDialogs {
 public:
  std::optional<QStringList> ChooseKissFiles(QWidget*, const QString&) override {
    return QStringList{QString::fromStdString(BenchCapturePath())};
  }
  QString ChooseServerLog(QWidget*, const QString&) override {
    return QString::fromStdString(BenchServerLogPath());
  }
  void ShowMessage(QWidget*, const QString&, const QString&, bool) override {}
};

// A shown window over its own state, sized as the window design is.
struct Window {
  explicit Window(std::unique_ptr<ProgramState> loaded)
      : state(std::move(loaded)), form(*state, dialogs, '.') {
    form.show();
    QCoreApplication::processEvents();
  }
  std::unique_ptr<ProgramState> state;
  BenchDialogs dialogs;
  Form1 form;
};

void SettleEvents() {
  QCoreApplication::processEvents();
}

// PlotChannel over 10000 records and one repaint of the chart.
void BM_PlotChannelRepaint(benchmark::State& bench) {
  Window window(LoadedState());
  window.form.FinishLoad(true);
  SettleEvents();
  for (auto _ : bench) {
    window.form.PlotChannel(kPlottedChannel);
    window.form.MSChart1->repaint();
  }
  if (window.form.MSChart1->RowCount() != kBenchPackets) bench.SkipWithError("wrong row count");
}
BENCHMARK(BM_PlotChannelRepaint)->Unit(benchmark::kMillisecond);

// The whole channel click: captions, 153 box colours, the plot and the scroll range.
void BM_Option1Click(benchmark::State& bench) {
  Window window(LoadedState());
  window.form.FinishLoad(true);
  SettleEvents();
  for (auto _ : bench) {
    window.form.Option1_Click(kPlottedChannel);
    SettleEvents();
  }
}
BENCHMARK(BM_Option1Click)->Unit(benchmark::kMillisecond);

// One record step: the scroll position moves by one and HScroll1_Change fills the 153 boxes;
// with painted, also the event loop's repaint of what changed (the boxes and two captions).
void RecordStep(benchmark::State& bench, bool painted) {
  Window window(LoadedState());
  window.form.FinishLoad(true);
  SettleEvents();
  QScrollBar* bar = window.form.HScroll1;
  int position = 1;
  for (auto _ : bench) {
    position = position % kBenchPackets + 1;
    {
      const QSignalBlocker quiet(bar);
      bar->setValue(position);
    }
    window.form.HScroll1_Change();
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

// The end-of-load steps alone in a fresh window over a loaded store: the dump box filled with
// 20000 lines, channel 19 selected and plotted, the record shown.
void BM_FinishLoad(benchmark::State& bench) {
  for (auto _ : bench) {
    bench.PauseTiming();
    auto window = std::make_unique<Window>(LoadedState());
    bench.ResumeTiming();
    window->form.FinishLoad(true);
    SettleEvents();
    bench.PauseTiming();
    window.reset();
    SettleEvents();
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_FinishLoad)->Unit(benchmark::kMillisecond);

// The dump box alone: 20000 dump lines into an empty text box, as one insertion.
void BM_DumpBoxAppend(benchmark::State& bench) {
  const auto state = LoadedState();
  for (auto _ : bench) {
    bench.PauseTiming();
    auto box = std::make_unique<QPlainTextEdit>();
    box->setReadOnly(true);
    bench.ResumeTiming();
    QString text = QString::fromLatin1(state->view.dump.data(),
                                       static_cast<qsizetype>(state->view.dump.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.chop(1);
    box->appendPlainText(text);
    bench.PauseTiming();
    box.reset();
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_DumpBoxAppend)->Unit(benchmark::kMillisecond);

// File > Open KISS File of the 20000-packet capture in a fresh window: the reader, the end-of-load
// steps (channel 19 plotted, the record shown) and the dump box filled. Making and closing the
// window is left out of the time.
void BM_OpenKissFile(benchmark::State& bench) {
  const std::string& path = BenchCapturePath();
  for (auto _ : bench) {
    bench.PauseTiming();
    auto window = std::make_unique<Window>(std::make_unique<ProgramState>());
    bench.ResumeTiming();
    window->form.MenuFileOpen_Click();
    SettleEvents();
    bench.PauseTiming();
    if (window->state->store.powerCount != kBenchPackets ||
        window->form.Text3->document()->blockCount() != 2 * kBenchPackets) {
      bench.SkipWithError(("the load did not fill the window: " + path).c_str());
    }
    window.reset();
    SettleEvents();
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_OpenKissFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvenix::bench

int main(int argc, char** argv) {
  // Drawn offscreen, whatever the session offers.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
