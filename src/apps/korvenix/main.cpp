// The window program: one decoding session, the main window over it, and the event loop.

#include <csignal>

#include <QApplication>
#include <QScreen>

#include "config/decimal_separator.h"
#include "first_paint_probe.h"
#include "session/session.h"
#include "window/main_window.h"
#include "window/window_dialogs.h"
#include "window/window_fonts.h"

int main(int argc, char* argv[]) {
  // A write beyond a file-size limit must fail with an error the export reports on the status
  // line, not end the program with the export half-written.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication application(argc, argv);
  QApplication::setApplicationName("korvenix");
  QApplication::setFont(korvenix::DialogFont(korvenix::kDialogPoints));

  // The window opens regular files only: a FIFO or a device would block it.
  korvenix::SessionOptions options;
  options.decimalSeparator = korvenix::UserDecimalSeparator();
  options.input.regularFileOnly = true;
  korvenix::Session session(options);
  korvenix::QtWindowDialogs dialogs;
  korvenix::Form1 window(session, dialogs);
  window.Form_Load(QCoreApplication::applicationDirPath());

  window.adjustSize();
  if (const QScreen* screen = window.screen()) {
    window.move(screen->availableGeometry().center() - window.rect().center());
  }
  korvenix::FirstPaintProbe firstPaint;
  firstPaint.InstallIfAsked();
  window.show();
  return QApplication::exec();
}
