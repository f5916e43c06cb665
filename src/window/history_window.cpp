/*
 * A top-level window that shows one channel's history from an archive, with a channel list, a
 * Whole span button, the chart and an info line. Archive reads run on an ArchiveWorker. The
 * constructor opens the location and asks for the archive's time span, and no history is read
 * until that span arrives in span_. View changes restart the single-shot settle_ timer, so Request
 * runs only after the view stops changing. Request keeps at most one read in flight and sets
 * readAgain_ when another is asked for, and Draw then requests once more.
 */
#include "window/history_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "window/archive_worker.h"
#include "window/history_chart.h"
#include "window/qt_text.h"
#include "window_logic/archive_texts.h"
#include "window_logic/history_view.h"

namespace korvenix {
namespace {

constexpr QSize kWindowStartSize(900, 480);

}  // namespace

HistoryWindow::HistoryWindow(const std::string& location, int channel, char decimalSeparator,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), location_(location), worker_(new ArchiveWorker(this)) {
  setObjectName("HistoryWindow");
  setWindowTitle("History: " + Text(ShownLocation(location)));
  BuildControls();
  chart_->SetDecimalSeparator(decimalSeparator);
  // Set before the signals are connected, so this change starts no read.
  channels_->setCurrentIndex(channel);
  resize(kWindowStartSize);

  settle_.setSingleShot(true);
  settle_.setInterval(kHistorySettleMs);
  connect(&settle_, &QTimer::timeout, this, [this] { Request(); });
  // Each view change restarts the timer, so a drag or zoom gives one read kHistorySettleMs after
  // it stops.
  connect(chart_, &HistoryChart::ViewChanged, this, [this] { settle_.start(); });
  connect(chart_, &HistoryChart::WholeSpanRequested, this, [this] { ShowWholeSpan(); });
  connect(wholeSpan_, &QPushButton::clicked, this, [this] { ShowWholeSpan(); });
  connect(channels_, &QComboBox::currentIndexChanged, this, [this] { Request(); });
  connect(worker_, &ArchiveWorker::Failed, this, [this](const QString& message) {
    // Clears the in-flight flag so later Requests can start a read again.
    reading_ = false;
    ShowInfo(Text(ArchiveFaultText(location_, Utf8(message))));
  });

  ShowInfo("Reading " + Text(ShownLocation(location)) + "\u2026");
  worker_->Open(location);
  // The span comes back empty when the archive holds no record with a time.
  worker_->Run<std::optional<std::pair<std::int64_t, std::int64_t>>>(
      [](ArchiveStorage& storage) { return storage.TimeSpan(); },
      [this](std::optional<std::pair<std::int64_t, std::int64_t>> span) {
        span_ = span;
        if (!span_) return ShowInfo("The archive holds no record with a time.");
        ShowWholeSpan();
      });
}

void HistoryWindow::BuildControls() {
  auto* channelLabel = new QLabel("&Channel:", this);
  channels_ = new QComboBox(this);
  channels_->setObjectName("HistoryChannel");
  // Item i is channel i, so Channel() returns the current index as a channel number.
  for (int i = 0; i < kChannelCount; ++i) channels_->addItem(Text(HistoryChannelText(i)));
  channels_->setMaxVisibleItems(20);
  channelLabel->setBuddy(channels_);
  wholeSpan_ = new QPushButton("&Whole span", this);
  wholeSpan_->setObjectName("HistoryWholeSpan");
  chart_ = new HistoryChart(this);
  chart_->setObjectName("HistoryChart");
  info_ = new QLabel(this);
  info_->setObjectName("HistoryInfo");
  info_->setWordWrap(true);

  auto* top = new QHBoxLayout;
  top->addWidget(channelLabel);
  top->addWidget(channels_);
  top->addStretch();
  top->addWidget(wholeSpan_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(chart_, 1);
  layout->addWidget(info_);
}

void HistoryWindow::SetChannel(int channel) {
  channels_->setCurrentIndex(channel);
}

int HistoryWindow::Channel() const {
  return channels_->currentIndex();
}

void HistoryWindow::ShowWholeSpan() {
  if (!span_) return;
  const auto [lower, upper] = WholeHistoryView(*span_);
  chart_->SetView(lower, upper);
  // SetView emits ViewChanged, which started settle_; stopping it keeps the timer from repeating
  // the read requested next.
  settle_.stop();
  Request();
}

// One read at a time: a view that changes meanwhile is read when the running read is drawn.
void HistoryWindow::Request() {
  // A read started now makes any pending timed request redundant.
  settle_.stop();
  if (!span_) return;
  if (reading_) {
    readAgain_ = true;
    return;
  }
  const QCPRange view = chart_->xAxis->range();
  const auto query = HistoryQueryFor(view.lower, view.upper, chart_->PlotPixels(), *span_);
  const int channel = Channel();
  // When HistoryQueryFor gives no query, an empty drawing is drawn at once without using the
  // worker.
  if (!query) return Draw(Drawing{}, channel);
  reading_ = true;
  worker_->Run<Drawing>(
      [query = *query, channel, view](ArchiveStorage& storage) {
        Drawing drawing;
        drawing.history = ReadHistory(storage, channel, query.from, query.to, query.columns);
        drawing.records = RecordsInView(storage, drawing.history, channel, view.lower, view.upper);
        return drawing;
      },
      [this, channel](Drawing drawing) {
        reading_ = false;
        ++reads_;
        Draw(std::move(drawing), channel);
      });
}

void HistoryWindow::Draw(Drawing drawing, int channel) {
  // Read before the history is moved out of the drawing.
  const bool fromRollups = drawing.history.fromRollups;
  chart_->SetHistory(std::move(drawing.history), channel);
  ShowInfo(Text(HistoryInfoText(drawing.records, fromRollups)));
  emit Drawn();
  // A view that changed during the read is requested now, so the latest view is always read last.
  if (readAgain_) {
    readAgain_ = false;
    Request();
  }
}

void HistoryWindow::ShowInfo(const QString& text) {
  info_->setText(text);
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_history_window.cpp"
