#include "first_paint_probe.h"

#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace korvenix {

void FirstPaintProbe::InstallIfAsked() {
  if (qEnvironmentVariableIsSet("KORVENIX_EXIT_AFTER_FIRST_PAINT")) {
    QCoreApplication::instance()->installEventFilter(this);
  }
}

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && !painted_) {
    painted_ = true;
    // Runs after the paint pass this event belongs to, once the frame is flushed to the display.
    QTimer::singleShot(0, [] {
      const auto now = std::chrono::steady_clock::now().time_since_epoch();
      std::printf("first-paint-ns %lld\n",
                  static_cast<long long>(std::chrono::nanoseconds(now).count()));
      std::fflush(stdout);
      QCoreApplication::quit();
    });
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace korvenix
