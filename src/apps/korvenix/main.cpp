// The window program: the command line, one decoding session, the main window over it, the files
// named on the command line opened, and the event loop.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>

#include "archive/open_archive.h"
#include "first_paint_probe.h"
#include "session/session.h"
#include "window/archive_commands.h"
#include "window/main_window.h"
#include "window/tnc_commands.h"
#include "window/window_dialogs.h"
#include "window/window_fonts.h"
#include "window/window_session.h"
#include "window_logic/window_command_line.h"

#ifndef KORVENIX_VERSION
#error "KORVENIX_VERSION must be defined by the build"
#endif

namespace {

using korvenix::WindowCommandLine;

WindowCommandLine Parse(const QStringList& arguments) {
  std::vector<std::string> words;
  for (qsizetype i = 1; i < arguments.size(); ++i) words.push_back(arguments[i].toStdString());
  return korvenix::ParseWindowCommandLine(words);
}

// Help and version need no display, so they are answered before the application starts.
int AnswerWithoutWindow(const WindowCommandLine& line) {
  const std::string text = line.action == WindowCommandLine::Action::kHelp
                               ? korvenix::WindowUsageText()
                               : korvenix::WindowVersionText(KORVENIX_VERSION);
  std::fputs(text.c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QStringList rawArguments;
  for (int i = 0; i < argc; ++i) rawArguments << QString::fromLocal8Bit(argv[i]);
  const WindowCommandLine early = Parse(rawArguments);
  if (early.action == WindowCommandLine::Action::kHelp ||
      early.action == WindowCommandLine::Action::kVersion) {
    return AnswerWithoutWindow(early);
  }

  // A write beyond a file-size limit must fail with an error the export reports on the status
  // line, not end the program with the export half-written.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication application(argc, argv);
  QApplication::setApplicationName("korvenix");
  QApplication::setOrganizationName("korvenix");
  QApplication::setApplicationVersion(KORVENIX_VERSION);
  QApplication::setFont(korvenix::DialogFont(korvenix::kDialogPoints));

  // Qt has taken its own options (such as -style) out of the arguments by now.
  const WindowCommandLine line = Parse(QCoreApplication::arguments());
  if (line.action == WindowCommandLine::Action::kUsageError) {
    std::fprintf(stderr, "korvenix: %s\n%s", line.error.c_str(),
                 korvenix::WindowUsageText().c_str());
    return 2;
  }

  korvenix::Session session(korvenix::WindowSessionOptions());
  korvenix::QtWindowDialogs dialogs;
  korvenix::Form1 window(session, dialogs);
  // The commands of the archive and of a TNC, in the File menu; the window owns them.
  new korvenix::ArchiveCommands(window, session, dialogs);
  new korvenix::TncCommands(window, session, dialogs);
  window.Form_Load(QCoreApplication::applicationDirPath());

  window.adjustSize();
  if (const QScreen* screen = window.screen()) {
    window.move(screen->availableGeometry().center() - window.rect().center());
  }
  korvenix::FirstPaintProbe firstPaint;
  firstPaint.InstallIfAsked();
  window.show();
  if (!line.files.paths.empty()) {
    QStringList paths;
    // Absolute paths: Open Recent must find the files again from any folder. A server is no
    // path.
    for (const std::string& path : line.files.paths) {
      const QString given = QString::fromStdString(path);
      paths << (korvenix::IsServerLocation(path) ? given : QFileInfo(given).absoluteFilePath());
    }
    const bool serverLog = line.files.serverLog;
    QTimer::singleShot(0, &window,
                       [&window, paths, serverLog] { window.OpenFiles(paths, serverLog); });
  }
  return QApplication::exec();
}
