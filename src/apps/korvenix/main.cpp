// The window program: the command line, one decoding session, the main window over it, the files
// named on the command line opened, and the event loop.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "archive/open_archive.h"
#include "first_paint_probe.h"
#include "io/message_text.h"
#include "session/session.h"
#include "window/archive_commands.h"
#include "window/main_window.h"
#include "window/path_names.h"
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

// The arguments as the system gives them: bytes, which a file name need not hold as UTF-8.
WindowCommandLine Parse(int argc, char* argv[]) {
  return korvenix::ParseWindowCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}

// Absolute paths: Open Recent must find the files again from any folder.
std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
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
  const WindowCommandLine early = Parse(argc, argv);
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

  // Qt has taken its own options (such as -style) out of argv by now.
  const WindowCommandLine line = Parse(argc, argv);
  if (line.action == WindowCommandLine::Action::kUsageError) {
    std::fprintf(stderr, "korvenix: %s\n%s", korvenix::EscapeControlCharacters(line.error).c_str(),
                 korvenix::WindowUsageText().c_str());
    return 2;
  }

  korvenix::Session session(korvenix::WindowSessionOptions());
  korvenix::QtWindowDialogs dialogs;
  korvenix::Form1 window(session, dialogs);
  // The commands of the archive and of a TNC, in the File menu; the window owns them.
  new korvenix::ArchiveCommands(window, session, dialogs);
  new korvenix::TncCommands(window, session, dialogs);
  window.ReadStartupFiles(QCoreApplication::applicationDirPath());

  window.PlaceOnScreen();
  korvenix::FirstPaintProbe firstPaint;
  firstPaint.InstallIfAsked();
  window.show();
  if (!line.files.paths.empty()) {
    QStringList paths;
    // Absolute paths: Open Recent must find the files again from any folder. A server is no
    // path.
    for (const std::string& path : line.files.paths) {
      paths << korvenix::PathText(korvenix::IsServerLocation(path) ? path : AbsolutePath(path));
    }
    const bool serverLog = line.files.serverLog;
    QTimer::singleShot(0, &window,
                       [&window, paths, serverLog] { window.OpenFiles(paths, serverLog); });
  }
  return QApplication::exec();
}
