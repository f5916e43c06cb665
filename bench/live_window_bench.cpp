// Benchmarks of live telemetry in the window, drawn offscreen, connected through File > Connect
// to TNC… to a TNC played on this machine:
//   BM_LiveArrivalToGrid    a power packet written into the TNC's socket, until the grid's box
//                           and the record counter show it. The window refreshes every 200 ms;
//                           packets are written at a random moment between two refreshes, as
//                           they arrive from a satellite;
//   BM_LiveEventLoopAnswer  while 1000 packets a second arrive, how long an event posted from
//                           another thread at a random moment waits for the window's thread.
// Both report the mean and, as worst_ms, the largest time seen.

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include "bench_inputs.h"
#include "capture/kiss_encoder.h"
#include "offscreen_main.h"
#include "window/main_window.h"
#include "window/text_boxes.h"
#include "window/tnc_commands.h"
#include "window/window_dialogs.h"

namespace korvenix::bench {
namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

constexpr int kShownChannel = 19;  // the channel a load selects; a power channel
constexpr int kPacketsPerSecond = 1000;
constexpr auto kSendInterval = std::chrono::milliseconds(10);
constexpr int kConnectTimeoutMs = 5000;
constexpr int kRefreshMs = static_cast<int>(kLiveRefreshInterval.count());

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Runs the event loop until done() holds; false when it does not in time.
template <typename Done>
bool WaitUntil(Done&& done) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

// Runs the event loop for a while, not timed.
void RunEventsFor(std::chrono::milliseconds wait) {
  QEventLoop loop;
  QTimer::singleShot(wait, &loop, &QEventLoop::quit);
  loop.exec();
}

// Each packet of the bench pass as a TNC sends it: one KISS data frame, no time stamp.
std::vector<Bytes> TncFrames(bool powerOnly) {
  std::vector<Bytes> frames;
  for (const SamplePacket& packet : MakeSamplePass(BenchOptions())) {
    if (powerOnly && packet.set != RecordSet::kPower) continue;
    AppendKissFrame(frames.emplace_back(), kKissDataCommand, packet.frame);
  }
  return frames;
}

// The dialog answers with the bench's TNC and a recording folder of its own.
class TncDialogs final : public WindowDialogs {
 public:
  explicit TncDialogs(quint16 port) : port_(port) {}
  std::optional<QStringList> ChooseKissFiles(QWidget*, const QString&, const QString&) override {
    return {};
  }
  QString ChooseServerLog(QWidget*, const QString&, const QString&) override { return {}; }
  SaveAnswer ChooseSaveFile(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
  QString ChooseArchiveFile(QWidget*, const QString&) override { return {}; }
  void ShowMessage(QWidget*, const QString&, const QString&, bool) override {}
  std::optional<TncChoice> ChooseTnc(QWidget*, const TncChoice&) override {
    return TncChoice{"127.0.0.1", port_, folder_.path()};
  }

 private:
  quint16 port_;
  QTemporaryDir folder_;
};

// A shown window connected to the TNC at port.
struct LiveWindow {
  explicit LiveWindow(quint16 port)
      : session(WindowSessionOptions()), dialogs(port), form(session, dialogs) {
    new TncCommands(form, session, dialogs);
    form.show();
    form.findChild<QAction*>("MnuConnectTnc")->trigger();
  }
  // Until the status line says so; false when it does not in time.
  bool WaitUntilConnected() {
    return WaitUntil([this] { return Status().startsWith("connected to "); });
  }
  QString Status() const { return form.findChild<StatusLine*>("Text4")->FullText(); }
  QString Box(const char* name) const { return form.findChild<QLineEdit*>(name)->text(); }

  Session session;
  TncDialogs dialogs;
  Form1 form;
};

// The grid's texts of power record n, from a session of its own fed the same frames.
class ShadowGrid {
 public:
  ShadowGrid() { session_.StartLive("", 0); }
  QString ValueAfter(const Bytes& frame) {
    session_.FeedLive(frame, 0);
    const int n = session_.Store().Count(RecordSet::kPower);
    return QString::fromStdString(
        session_.GridTextsOf(n).values[static_cast<std::size_t>(kShownChannel)]);
  }

 private:
  Session session_{WindowSessionOptions()};
};

void BM_LiveArrivalToGrid(benchmark::State& bench) {
  QTcpServer tnc;
  tnc.listen(QHostAddress::LocalHost);
  LiveWindow window(tnc.serverPort());
  if (!window.WaitUntilConnected() || !WaitUntil([&] { return tnc.hasPendingConnections(); })) {
    return bench.SkipWithError("the window did not connect");
  }
  QTcpSocket* peer = tnc.nextPendingConnection();
  const std::vector<Bytes> frames = TncFrames(true);
  ShadowGrid shadow;
  std::mt19937 random(kBenchSeed);
  std::uniform_int_distribution<int> phase(0, kRefreshMs - 1);
  double worst = 0;
  std::size_t sent = 0;
  for (auto _ : bench) {
    const Bytes& frame = frames[sent++ % frames.size()];
    const QString value = shadow.ValueAfter(frame);
    const QString counter = QStringLiteral("#%1 / %1").arg(sent);
    RunEventsFor(std::chrono::milliseconds(phase(random)));
    const auto start = Clock::now();
    peer->write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    peer->flush();
    while (window.Box("Text2") != counter ||
           window.Box(qPrintable(QStringLiteral("Text1_%1").arg(kShownChannel))) != value) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const double elapsed = Milliseconds(Clock::now() - start);
    worst = std::max(worst, elapsed);
    bench.SetIterationTime(elapsed / 1000);
  }
  bench.counters["worst_ms"] = worst;
}
BENCHMARK(BM_LiveArrivalToGrid)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// A TNC on its own thread that sends the bench pass at kPacketsPerSecond, packet after packet,
// to the one client it accepts, until it is destroyed.
class PacedTnc {
 public:
  PacedTnc() : frames_(TncFrames(false)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(listener_, 1);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~PacedTnc() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  PacedTnc(const PacedTnc&) = delete;
  PacedTnc& operator=(const PacedTnc&) = delete;

  quint16 Port() const { return port_; }

 private:
  void Run() {
    pollfd waiting{listener_, POLLIN, 0};
    while (!stop_ && ::poll(&waiting, 1, 50) <= 0) {
    }
    if (stop_) return;
    const int client = ::accept(listener_, nullptr, nullptr);
    constexpr int kPerInterval = kPacketsPerSecond / 100;
    std::size_t next = 0;
    for (auto due = Clock::now(); !stop_; due += kSendInterval) {
      std::this_thread::sleep_until(due);
      for (int i = 0; i < kPerInterval; ++i, ++next) {
        const Bytes& frame = frames_[next % frames_.size()];
        if (::send(client, frame.data(), frame.size(), MSG_NOSIGNAL) < 0) stop_ = true;
      }
    }
    ::close(client);
  }

  std::vector<Bytes> frames_;
  int listener_ = -1;
  quint16 port_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// Another thread that asks the window's thread a question at a random moment, and waits for the
// answer before it asks the next.
class Prober {
 public:
  explicit Prober(QObject& target) : target_(target), thread_([this] { Run(); }) {}
  ~Prober() {
    stop_ = true;
    thread_.join();
  }
  Prober(const Prober&) = delete;
  Prober& operator=(const Prober&) = delete;

  // Runs the window's event loop until the next question is answered; how long it waited.
  Clock::duration NextAnswer() {
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
    return waited_;
  }

 private:
  void Run() {
    std::mt19937 random(kBenchSeed);
    std::uniform_int_distribution<int> pause(1, 20);
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
      answered_ = false;
      const auto asked = Clock::now();
      QMetaObject::invokeMethod(
          &target_, [this, asked] { Answer(asked); }, Qt::QueuedConnection);
      while (!answered_ && !stop_) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  // On the window's thread.
  void Answer(Clock::time_point asked) {
    waited_ = Clock::now() - asked;
    answered_ = true;
    if (loop_ != nullptr) loop_->quit();
  }

  QObject& target_;
  QEventLoop* loop_ = nullptr;
  Clock::duration waited_{};
  std::atomic<bool> answered_ = false;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

void BM_LiveEventLoopAnswer(benchmark::State& bench) {
  PacedTnc tnc;
  LiveWindow window(tnc.Port());
  if (!window.WaitUntilConnected()) return bench.SkipWithError("the window did not connect");
  Prober prober(window.form);
  double worst = 0;
  for (auto _ : bench) {
    const double waited = Milliseconds(prober.NextAnswer());
    worst = std::max(worst, waited);
    bench.SetIterationTime(waited / 1000);
  }
  const int packets = window.session.Live().packetsDecoded;
  if (packets == 0) bench.SkipWithError("no packet arrived");
  bench.counters["worst_ms"] = worst;
  bench.SetLabel(std::to_string(packets) + " packets arrived");  // counters must match in CSV
}
BENCHMARK(BM_LiveEventLoopAnswer)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvenix::bench

int main(int argc, char** argv) {
  return korvenix::bench::RunOffscreenBenchmarks(argc, argv);
}
