// Benchmarks of the chart over 10000 power and 10000 telemetry records with six channels plotted
// (four power, two telemetry, two units), drawn offscreen at the window's chart size: a zoom step,
// a pan step, and the switch to the time axis. The records come in passes of 60 packets 10 s
// apart, 90 minutes between passes, so the time axis has its gaps to draw.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <QApplication>

#include "capture/utc_time.h"
#include "offscreen_main.h"
#include "session/session.h"
#include "tools/sample_generator.h"
#include "window/channel_chart.h"
#include "window_logic/chart_data.h"

namespace korvenix::bench {
namespace {

constexpr int kRecordsPerSet = 10000;
constexpr int kPacketsPerPass = 60;
constexpr std::int64_t kSecondsBetweenPasses = 90 * 60;
const std::vector<int> kChannels = {19, 24, 27, 32, 83, 88};  // V V V mA V mA

std::vector<std::uint8_t> PassesCapture() {
  SampleOptions options;
  options.powerPackets = kRecordsPerSet;
  options.telemetryPackets = kRecordsPerSet;
  options.seed = 20160317;
  std::vector<std::uint8_t> capture;
  int index = 0;
  for (const SamplePacket& packet : MakeSamplePass(options)) {
    const std::int64_t at = SampleStartSeconds() + index / kPacketsPerPass * kSecondsBetweenPasses +
                            index % kPacketsPerPass * kSampleSecondsApart;
    const std::string time = FormatCivilTime(CivilFromUnixSeconds(at));
    AppendKissFrame(capture, kKissTimeStampCommand,
                    std::span(reinterpret_cast<const std::uint8_t*>(time.data()), time.size()));
    AppendKissFrame(capture, kKissDataCommand, packet.frame);
    ++index;
  }
  return capture;
}

// The session and a shown chart of the six channels, as the window holds them.
struct Plotted {
  Plotted() {
    session.LoadKissBytes(PassesCapture());
    chart.resize(665, 241);  // the chart's place in the window design
    chart.show();
    chart.SetChannels(BuildChartData(session.Store(), kChannels, '.'), true);
    QCoreApplication::processEvents();
  }
  Session session;
  ChannelChart chart;
};

bool FullyLoaded(const Plotted& plotted) {
  return plotted.chart.LineCount() == 6 && plotted.chart.RowCount() == kRecordsPerSet &&
         plotted.session.Store().Count(RecordSet::kTelemetry) == kRecordsPerSet;
}

// One wheel step in or out around the middle, alternately, and the replot it asks for.
void BM_ChartZoomStep(benchmark::State& bench) {
  Plotted plotted;
  ChannelChart& chart = plotted.chart;
  bool in = true;
  for (auto _ : bench) {
    const double factor = in ? 0.85 : 1 / 0.85;
    chart.xAxis->scaleRange(factor, chart.xAxis->range().center());
    chart.yAxis->scaleRange(factor, chart.yAxis->range().center());
    chart.replot(QCustomPlot::rpImmediateRefresh);
    in = !in;
  }
  if (!FullyLoaded(plotted)) bench.SkipWithError("the records were not loaded");
}
BENCHMARK(BM_ChartZoomStep)->Unit(benchmark::kMillisecond);

// One drag step of a tenth of the view, back and forth, and its replot.
void BM_ChartPanStep(benchmark::State& bench) {
  Plotted plotted;
  ChannelChart& chart = plotted.chart;
  chart.xAxis->setRange(2000, 4000);
  double step = 200;
  for (auto _ : bench) {
    chart.xAxis->moveRange(step);
    chart.replot(QCustomPlot::rpImmediateRefresh);
    step = -step;
  }
  if (!FullyLoaded(plotted)) bench.SkipWithError("the records were not loaded");
}
BENCHMARK(BM_ChartPanStep)->Unit(benchmark::kMillisecond);

// The context menu's "Time axis (UTC)": the lines placed in time with their gaps, and drawn.
void BM_ChartTimeAxisSwitch(benchmark::State& bench) {
  Plotted plotted;
  ChannelChart& chart = plotted.chart;
  chart.SetBars(false);
  for (auto _ : bench) {
    chart.SetTimeAxis(true);
    chart.repaint();
    bench.PauseTiming();
    chart.SetTimeAxis(false);
    bench.ResumeTiming();
  }
  if (!FullyLoaded(plotted)) bench.SkipWithError("the records were not loaded");
}
BENCHMARK(BM_ChartTimeAxisSwitch)->Unit(benchmark::kMillisecond);

// A zoom step in the time view.
void BM_ChartTimeZoomStep(benchmark::State& bench) {
  Plotted plotted;
  ChannelChart& chart = plotted.chart;
  chart.SetTimeAxis(true);
  bool in = true;
  for (auto _ : bench) {
    chart.xAxis->scaleRange(in ? 0.85 : 1 / 0.85, chart.xAxis->range().center());
    chart.replot(QCustomPlot::rpImmediateRefresh);
    in = !in;
  }
}
BENCHMARK(BM_ChartTimeZoomStep)->Unit(benchmark::kMillisecond);

// Six channels read from the store and set on the chart, as Ctrl+click does.
void BM_ChartSetSixChannels(benchmark::State& bench) {
  Plotted plotted;
  for (auto _ : bench) {
    plotted.chart.UpdateChannels(BuildChartData(plotted.session.Store(), kChannels, '.'));
  }
}
BENCHMARK(BM_ChartSetSixChannels)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvenix::bench

int main(int argc, char** argv) {
  return korvenix::bench::RunOffscreenBenchmarks(argc, argv);
}
