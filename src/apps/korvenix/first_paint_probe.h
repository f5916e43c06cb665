#pragma once
// For the start-up benchmark: with KORVENIX_EXIT_AFTER_FIRST_PAINT set, the program writes
// "first-paint-ns N" (the steady clock in nanoseconds) to its standard output once its first
// frame is painted, and quits (bench/window_start.sh reads it). Without the variable it does
// nothing.

#include <QObject>

namespace korvenix {

class FirstPaintProbe : public QObject {
 public:
  // Watches the application's events when the variable is set.
  void InstallIfAsked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool painted_ = false;
};

}  // namespace korvenix
