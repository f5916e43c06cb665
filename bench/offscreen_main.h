#pragma once
// The main function of the window's benchmark programs: drawn offscreen whatever the session
// offers, with settings in Qt's test mode so that nothing reaches the user's (Open Recent, the
// remembered TNC).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardPaths>

namespace korvenix::bench {

inline int RunOffscreenBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace korvenix::bench
