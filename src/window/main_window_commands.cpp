// The main window's commands: the menus, opening captures and server logs (from the dialogs, the
// command line, a drop or Open Recent), the exports, the screenshot, the about window and exit.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include "export/export_paths.h"
#include "io/atomic_file.h"
#include "std_text.h"
#include "window/dump_view.h"
#include "window/info_window.h"
#include "window/main_window.h"
#include "window/path_names.h"
#include "window/qt_text.h"
#include "window/text_boxes.h"
#include "window/window_dialogs.h"
#include "window_logic/archive_texts.h"
#include "window_logic/dialog_answer.h"
#include "window_logic/file_selection.h"
#include "window_logic/window_texts.h"

namespace korvenix {
namespace {

const char* const kTooManyFiles = "Es wurden zu viele Dateien ausgew\u00e4hlt!";
const char* const kConverter = "nconvert";
const char* const kRecentKey = "recentSelections";
constexpr int kRecentSaveDelayMs = 1000;

// A message that may name files: shown escaped, whatever bytes the names hold.
QString Message(const std::string& text) {
  return Text(StatusText(text));
}

// Marks a load in progress for as long as the command runs.
class LoadGuard {
 public:
  explicit LoadGuard(bool& loading) : loading_(loading) { loading_ = true; }
  ~LoadGuard() { loading_ = false; }
  LoadGuard(const LoadGuard&) = delete;
  LoadGuard& operator=(const LoadGuard&) = delete;

 private:
  bool& loading_;
};

// Open Recent in the settings, as QSettings writes an array: "recentSelections/size", then
// "recentSelections/<n>/paths" and ".../serverLog" from 1. Paths are kept as their bytes; a list
// of texts, as earlier versions wrote it, reads as UTF-8.
QString RecentKey(std::size_t index, const char* name) {
  return QStringLiteral("%1/%2/%3").arg(kRecentKey).arg(index + 1).arg(name);
}

std::vector<std::string> StoredPaths(const QVariant& value) {
  std::vector<std::string> paths;
  for (const QVariant& path : value.toList()) {
    paths.push_back(path.typeId() == QMetaType::QByteArray ? path.toByteArray().toStdString()
                                                           : Utf8(path.toString()));
  }
  return paths;
}

std::vector<FileSelection> ReadRecent(const WindowSettings& settings) {
  std::vector<FileSelection> recent;
  const int count = settings.Value(QStringLiteral("%1/size").arg(kRecentKey)).toInt();
  for (int i = 0; i < std::min<int>(count, kRecentSelectionCount); ++i) {
    const auto index = static_cast<std::size_t>(i);
    FileSelection selection{StoredPaths(settings.Value(RecentKey(index, "paths"))),
                            settings.Value(RecentKey(index, "serverLog")).toBool(),
                            settings.Value(RecentKey(index, "archive")).toBool()};
    if (!selection.paths.empty()) recent.push_back(std::move(selection));
  }
  return recent;
}

void WriteRecent(WindowSettings& settings, const std::vector<FileSelection>& recent) {
  settings.Remove(kRecentKey);
  settings.SetValue(QStringLiteral("%1/size").arg(kRecentKey), static_cast<int>(recent.size()));
  for (std::size_t i = 0; i < recent.size(); ++i) {
    QVariantList paths;
    for (const std::string& path : recent[i].paths) {
      paths << QByteArray(path.data(), static_cast<qsizetype>(path.size()));
    }
    settings.SetValue(RecentKey(i, "paths"), paths);
    settings.SetValue(RecentKey(i, "serverLog"), recent[i].serverLog);
    settings.SetValue(RecentKey(i, "archive"), recent[i].archive);
  }
}

// A menu item's text shows "&" as it is, not as a mnemonic.
QString MenuText(const std::string& text) {
  return Message(text).replace('&', QStringLiteral("&&"));
}

// The first bytes of a regular file, enough to tell an archive from a capture; nothing of
// anything else, which could block the window while it waits for bytes.
std::vector<std::uint8_t> FirstBytes(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return {};
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> head(kSqliteFileHeader.size());
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
  return head;
}

}  // namespace

void Form1::BuildMenus() {
  fileMenu_ = menuBar()->addMenu("&File");
  fileMenu_->setObjectName("MnuFile");
  const auto add = [this](QMenu* menu, const char* name, const QString& text, QKeySequence keys,
                          void (Form1::*handler)()) {
    QAction* action = menu->addAction(text, this, [this, handler] { (this->*handler)(); });
    action->setObjectName(name);
    action->setShortcut(keys);
    return action;
  };
  add(fileMenu_, "MenuFileOpen", "&Open KISS File", QKeySequence::Open, &Form1::OpenCaptures);
  add(fileMenu_, "MnuOpenServerLog", "Open &Serverlog",
      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), &Form1::OpenServerLog);
  fileMenu_->addSeparator();
  recentMenu_ = new QMenu("Open &Recent", fileMenu_);
  recentMenu_->setObjectName("MnuOpenRecent");
  fileCommandsEnd_ = fileMenu_->addMenu(recentMenu_);
  fileCommandsEnd_->setObjectName("MnuOpenRecentItem");
  recent_ = ReadRecent(settings_);
  FillRecentMenu();
  saveRecent_.setSingleShot(true);
  saveRecent_.setInterval(kRecentSaveDelayMs);
  connect(&saveRecent_, &QTimer::timeout, this, [this] { SaveRecent(); });
  fileMenu_->addSeparator();
  add(fileMenu_, "MenuFileExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q), &Form1::ExitProgram);

  QMenu* settings = menuBar()->addMenu("&TLM File");
  settings->setObjectName("MnuSettings");
  add(settings, "WriteCSVFile", "Write &CSV File", QKeySequence(Qt::CTRL | Qt::Key_E),
      &Form1::WriteCsv);
  add(settings, "WriteTLMFile", "Write T&LM File", QKeySequence(), &Form1::WriteReport);

  QAction* info = menuBar()->addAction("&Info", this, [this] { ShowAbout(); });
  info->setObjectName("MnuInfo");
}

QAction* Form1::AddFileCommand(const QString& text, std::function<void()> command) {
  auto* action = new QAction(text, fileMenu_);
  connect(action, &QAction::triggered, this, std::move(command));
  // Above the separator that leads "Open Recent".
  QAction* separator = fileMenu_->actions().at(fileMenu_->actions().indexOf(fileCommandsEnd_) - 1);
  fileMenu_->insertAction(separator, action);
  return action;
}

void Form1::FillRecentMenu() {
  recentMenu_->clear();
  int number = 1;
  for (const FileSelection& selection : recent_) {
    const QString text = QStringLiteral("&%1 ").arg(number++) + MenuText(RecentMenuText(selection));
    QAction* action = recentMenu_->addAction(text, this, [this, selection] {
      if (selection.archive) return emit ArchiveRequested(PathText(selection.paths.front()));
      OpenFiles(PathTexts(selection.paths), selection.serverLog);
    });
    QStringList paths;
    for (const std::string& path : selection.paths) paths << Message(path);
    action->setToolTip(paths.join('\n'));
  }
  recentMenu_->setToolTipsVisible(true);
  recentMenu_->setEnabled(!recent_.empty());
}

// A selection that opened goes to the top of the list, one that did not (no file could be read:
// missing, moved, unreadable) leaves it. The list is saved a moment later and when the window
// closes: writing the settings file takes longer than reading a whole capture.
void Form1::NoteSelection(const FileSelection& selection, bool opened) {
  const std::vector<FileSelection> before = recent_;
  if (opened) {
    recent_ = WithRecent(std::move(recent_), selection);
  } else {
    std::erase(recent_, selection);
  }
  if (recent_ == before) return;
  FillRecentMenu();
  saveRecent_.start();
}

void Form1::RememberArchive(const std::string& location) {
  NoteSelection(ArchiveSelection(location), true);
}

void Form1::SaveRecent() {
  saveRecent_.stop();
  WriteRecent(settings_, recent_);
  SaveSettings();
}

void Form1::SaveSettings() {
  if (const auto note = settings_.Save()) ShowStatus(*note);
}

// The folder of the file opened last, where the open dialogs start.
QString Form1::LastFolder() const {
  if (recent_.empty()) return {};
  return PathText(FolderOfPath(recent_.front().paths.front()));
}

void Form1::ShowAbout() {
  const bool opening = info_.isNull();
  if (opening) info_ = new Info(this);
  if (opening) info_->move(frameGeometry().center() - info_->rect().center());
  info_->show();
  info_->raise();
  info_->activateWindow();
}

void Form1::ExitProgram() {
  QApplication::closeAllWindows();
  QCoreApplication::exit(0);
}

void Form1::NoteLoadOutcome(const std::string& path, const LoadResult& result, bool capture) {
  if (auto note = LoadNote(path, result)) loadNotes_.push_back(std::move(*note));
  if (capture && result.readable && result.framesDecoded == 0 &&
      result.skippedBeyondCapacity == 0 && !result.interrupted) {
    loadNotes_.push_back(NoRecordsNote(path));
  }
}

// The start-up's notes come again after the first load, which would otherwise hide them at once.
void Form1::ShowLoadNotes() {
  std::vector<std::string> notes = loadNotes_;
  notes.insert(notes.end(), startNotes_.begin(), startNotes_.end());
  startNotes_.clear();
  if (!notes.empty()) ShowStatus(Text(JoinNotes(notes)));
}

// The grid as an open command leaves it before it reads: captions afresh, values empty.
void Form1::ClearGrid() {
  InitChannelCaptions();
  for (TextBox* box : valueBoxes_) box->clear();
}

void Form1::OpenCaptures() {
  // A second open command in the pause before a file of a selection is ignored.
  if (loading_) return;
  emit OpenCommandStarts();
  ClearGrid();
  const auto chosen = dialogs_.ChooseKissFiles(this, QtFileFilter(kKissFileFilter), LastFolder());
  if (chosen) {
    const std::string answer = JoinDialogAnswer(PathBytesOf(*chosen), '/');
    if (!DialogAnswerFits(answer)) {
      // The design's command counts from 0 before its dialog: a refused answer leaves it so.
      session_.ResetCounts();
      dialogs_.ShowMessage(this, Text(kTooManyFiles), QString(), false);
      return;
    }
    list3_ = SplitDialogAnswer(answer, '/');
  }
  const bool opened = OpenCaptureFiles(list3_);
  if (chosen) NoteSelection(FileSelection{list3_, false}, opened);
}

bool Form1::OpenCaptureFiles(const std::vector<std::string>& paths) {
  const LoadGuard guard(loading_);
  loadNotes_.clear();
  bool opened = false;
  OpenSteps steps;
  steps.before = [this](const std::string& path) {
    ShowStatus(Message(path));
    QCoreApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return true;
  };
  steps.after = [&](const FileLoad& load) {
    opened = opened || load.result.readable;
    NoteLoadOutcome(load.path, load.result, true);
    FinishLoad(true, load.result);
  };
  session_.OpenCaptures(paths, steps);
  ShowLoadNotes();
  return opened;
}

void Form1::OpenServerLog() {
  if (loading_) return;
  emit OpenCommandStarts();
  const std::string path =
      PathBytes(dialogs_.ChooseServerLog(this, QtFileFilter(kServerLogFilter), LastFolder()));
  const bool opened = OpenServerLogFile(path);
  if (!path.empty()) NoteSelection(FileSelection{{path}, true}, opened);
}

// A cancelled dialog gives an empty path: the session forgets its input file, and the records
// and the window stay as they are.
bool Form1::OpenServerLogFile(const std::string& path) {
  const LoadGuard guard(loading_);
  loadNotes_.clear();
  OpenSteps steps;
  steps.before = [this](const std::string& log) {
    if (log.empty()) return false;
    ShowStatus(Message(log));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return true;
  };
  steps.after = [this](const FileLoad& load) {
    dumpView_->SetDump(&session_.Dump());  // the dump starts afresh
    NoteLoadOutcome(load.path, load.result, false);
    FinishLoad(false, load.result);
    ShowLoadNotes();
  };
  return session_.OpenServerLog(path, steps).result.readable;
}

void Form1::OpenFiles(const QStringList& paths, bool serverLog) {
  if (loading_ || paths.isEmpty()) return;
  if (!serverLog && paths.size() == 1 &&
      OpensAsArchive(PathBytes(paths.front()), FirstBytes(PathBytes(paths.front())))) {
    return emit ArchiveRequested(paths.front());
  }
  emit OpenCommandStarts();
  const FileSelection selection = SelectionOf(PathBytesOf(paths), serverLog);
  if (selection.serverLog) {
    NoteSelection(selection, OpenServerLogFile(selection.paths.front()));
    return;
  }
  ClearGrid();
  list3_ = selection.paths;
  NoteSelection(selection, OpenCaptureFiles(list3_));
}

void Form1::OpenRecords(const std::function<LoadResult()>& load) {
  if (loading_) return;
  emit OpenCommandStarts();
  ClearGrid();
  const LoadGuard guard(loading_);
  loadNotes_.clear();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const LoadResult result = load();
  dumpView_->SetDump(&session_.Dump());  // the dump starts afresh
  FinishLoad(true, result);
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  const bool files = !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl& url) {
    return url.isLocalFile();
  });
  if (files && !loading_) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (const auto path = LocalPathOfUrl(url)) paths << PathText(*path);
  }
  event->acceptProposedAction();
  OpenFiles(paths);
}

void Form1::WriteExport(std::string_view extension,
                        const std::function<WriteOutcome(const std::string&)>& write) {
  // A capture named like its export ("pass.csv"), or another file of the load, stays untouched.
  const ExportTarget target = session_.ExportPathFor(extension);
  if (const auto refusal = ExportRefusalText(target)) return ShowStatus(Text(*refusal));
  const WriteOutcome outcome = write(target.path);
  ShowStatus(
      Message(outcome.ok ? target.path + " has been written" : NotWrittenText(outcome.error)));
}

void Form1::WriteCsv() {
  WriteExport("csv", [this](const std::string& path) { return session_.WriteCsv(path); });
}

void Form1::WriteReport() {
  // The report prints what the grid shows, values the user typed over included.
  GridTexts grid;
  for (std::size_t i = 0; i < grid.names.size(); ++i) {
    grid.names[i] = Utf8(optionButtons_[i]->text());
    grid.values[i] = Utf8(valueBoxes_[i]->text());
    grid.units[i] = Utf8(unitLabels_[i]->text());
  }
  grid.flightUnitLabel = Utf8(flightUnitLabel_->text());
  WriteExport("tlm", [&](const std::string& path) { return session_.WriteReport(path, grid); });
}

void Form1::SaveScreenshot() {
  const bool commandShown = !screenshotButton_->isHidden();
  barsCheckBox_->hide();
  screenshotButton_->hide();
  QCoreApplication::processEvents();
  const QImage picture = centralWidget()->grab().toImage();
  const auto showControls = [&] {
    barsCheckBox_->show();
    screenshotButton_->setVisible(commandShown);
  };

  if (session_.InputPath().empty()) {
    ShowStatus(Text(kNoInputFileText));
    showControls();
    return;
  }
  const std::string bitmapPath = ScreenshotPath(imagePath_, session_.InputPath(), "bmp");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const bool encoded = picture.save(&buffer, "BMP");
  const WriteOutcome outcome =
      encoded ? WriteFileAtomically(
                    bitmapPath,
                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
              : WriteOutcome{false, bitmapPath + ": the picture could not be encoded"};
  if (!outcome.ok) {
    ShowStatus(Text(NotSavedText(outcome.error)));
    showControls();
    return;
  }
  ShowStatus(Message(bitmapPath + " saved"));
  showControls();

  // The bitmap path is one argument of its own: blanks or shell characters stay part of it, and
  // an image folder that begins with "-" is not read as an option.
  const QString bitmap = PathText(PathAsArgument(bitmapPath));
  const QStringList arguments{"-out",    "png", "-transpcolor", "240", "240", "240",
                              "-colors", "256", "-quiet",       "-D",  bitmap};
  if (!QProcess::startDetached(kConverter, arguments)) {
    dialogs_.ShowMessage(this, "nconvert.exe not found", "Error", true);
    return;
  }
  ShowStatus(
      Message(ScreenshotPath(imagePath_, session_.InputPath(), "png") + " converted and saved"));
}

}  // namespace korvenix
