// The main window's chart: the selected channel plotted alone, more channels added with
// Ctrl+click on their option buttons, bars or a line, the redraw over the records as they are
// now, and the limits that colour the lines and the value texts (see ChartAnalysis).

#include <QCheckBox>
#include <QRadioButton>

#include "window/channel_chart.h"
#include "window/chart_analysis.h"
#include "window/main_window.h"

namespace korvenix {

void Form1::BuildChartAnalysis() {
  chartAnalysis_ = new ChartAnalysis(*chart_, session_, dialogs_, this);
  for (int i = 0; i < kChannelCount; ++i) {
    chartAnalysis_->Watch(optionButtons_[static_cast<std::size_t>(i)], i);
  }
  connect(chartAnalysis_, &ChartAnalysis::StatusText, this, &Form1::ShowStatus);
}

void Form1::PlotChannel(int channel) {
  if (channel < 0 || channel >= kChannelCount) return;
  chartAnalysis_->Select(channel);
}

void Form1::ShowBarsAsChecked() {
  chart_->SetBars(barsCheckBox_->isChecked());
  // Before any selection the box plots the channel the window starts with.
  if (chartAnalysis_->Channels().empty()) PlotChannel(currentChannel_);
}

// Bars show a single channel; several are drawn as lines, and the box shows so until the chart
// is back to one channel, drawn as the user chose.
void Form1::UpdateBarsCheckBox() {
  const bool single = chart_->LineCount() <= 1;
  barsCheckBox_->setEnabled(single);
  barsCheckBox_->setChecked(single && chart_->ShowsBars());
}

void Form1::RedrawChart() {
  chartAnalysis_->Redraw();
}

}  // namespace korvenix
