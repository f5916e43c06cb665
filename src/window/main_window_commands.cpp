// The main window's commands: the menus, opening captures and server logs (from the dialogs, the
// command line, a drop or Open Recent), the exports, the screenshot, the about window and exit.

#include <algorithm>
#include <functional>
#include <new>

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
#include <QSettings>
#include <QUrl>

#include "export/export_paths.h"
#include "io/atomic_file.h"
#include "window/dump_view.h"
#include "window/info_window.h"
#include "window/main_window.h"
#include "window/text_boxes.h"
#include "window/window_dialogs.h"
#include "window_logic/archive_texts.h"
#include "window_logic/dialog_answer.h"
#include "window_logic/file_selection.h"
#include "window_logic/window_texts.h"

namespace korvenix {
namespace {

const char* const kTooManyFiles = "Es wurden zu viele Dateien ausgew\u00e4hlt!";
const char* const kNoInputFile = "no input file";
const char* const kConverter = "nconvert";
const char* const kRecentKey = "recentSelections";
constexpr int kRecentSaveDelayMs = 1000;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// Memory stays bounded whatever a file holds; should the system still refuse some (a limit set
// for the process), the load ends with a note like an unreadable file and the window goes on.
LoadResult LoadWithinMemory(const std::function<LoadResult()>& load) {
  try {
    return load();
  } catch (const std::bad_alloc&) {
    return UnreadableFile("out of memory");
  }
}

std::vector<std::string> StdPaths(const QStringList& paths) {
  std::vector<std::string> result;
  for (const QString& path : paths) result.push_back(path.toStdString());
  return result;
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

std::vector<FileSelection> ReadRecent() {
  QSettings settings;
  std::vector<FileSelection> recent;
  const int count = settings.beginReadArray(kRecentKey);
  for (int i = 0; i < count; ++i) {
    settings.setArrayIndex(i);
    FileSelection selection{StdPaths(settings.value("paths").toStringList()),
                            settings.value("serverLog").toBool(),
                            settings.value("archive").toBool()};
    if (!selection.paths.empty()) recent.push_back(std::move(selection));
  }
  settings.endArray();
  return recent;
}

void WriteRecent(const std::vector<FileSelection>& recent) {
  QSettings settings;
  settings.beginWriteArray(kRecentKey, static_cast<int>(recent.size()));
  for (std::size_t i = 0; i < recent.size(); ++i) {
    settings.setArrayIndex(static_cast<int>(i));
    QStringList paths;
    for (const std::string& path : recent[i].paths) paths << Text(path);
    settings.setValue("paths", paths);
    settings.setValue("serverLog", recent[i].serverLog);
    settings.setValue("archive", recent[i].archive);
  }
  settings.endArray();
}

// The first bytes of a regular file, enough to tell an archive from a capture; nothing of
// anything else, which could block the window while it waits for bytes.
std::vector<std::uint8_t> FirstBytes(const QString& path) {
  if (!QFileInfo(path).isFile()) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray head = file.read(static_cast<qint64>(kSqliteFileHeader.size()));
  return {head.begin(), head.end()};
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
  add(fileMenu_, "MenuFileOpen", "&Open KISS File", QKeySequence::Open, &Form1::MenuFileOpen_Click);
  add(fileMenu_, "MnuOpenServerLog", "Open &Serverlog",
      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), &Form1::MnuOpenServerLog_Click);
  fileMenu_->addSeparator();
  recentMenu_ = new QMenu("Open &Recent", fileMenu_);
  recentMenu_->setObjectName("MnuOpenRecent");
  fileCommandsEnd_ = fileMenu_->addMenu(recentMenu_);
  fileCommandsEnd_->setObjectName("MnuOpenRecentItem");
  recent_ = ReadRecent();
  FillRecentMenu();
  saveRecent_.setSingleShot(true);
  saveRecent_.setInterval(kRecentSaveDelayMs);
  connect(&saveRecent_, &QTimer::timeout, this, [this] { SaveRecent(); });
  fileMenu_->addSeparator();
  add(fileMenu_, "MenuFileExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q),
      &Form1::MenuFileExit_Click);

  QMenu* settings = menuBar()->addMenu("&TLM File");
  settings->setObjectName("MnuSettings");
  add(settings, "WriteCSVFile", "Write &CSV File", QKeySequence(Qt::CTRL | Qt::Key_E),
      &Form1::WriteCSVFile_Click);
  add(settings, "WriteTLMFile", "Write T&LM File", QKeySequence(), &Form1::WriteTLMFile_Click);

  QAction* info = menuBar()->addAction("&Info", this, [this] { MnuInfo_Click(); });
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
    const QString text = QStringLiteral("&%1 ").arg(number++) + Text(RecentMenuText(selection));
    QAction* action = recentMenu_->addAction(text, this, [this, selection] {
      if (selection.archive) return emit ArchiveRequested(Text(selection.paths.front()));
      QStringList paths;
      for (const std::string& path : selection.paths) paths << Text(path);
      OpenFiles(paths, selection.serverLog);
    });
    QStringList paths;
    for (const std::string& path : selection.paths) paths << Text(path);
    action->setToolTip(paths.join('\n'));
  }
  recentMenu_->setToolTipsVisible(true);
  recentMenu_->setEnabled(!recent_.empty());
}

// The list is saved a moment later and when the window closes: writing the settings file takes
// longer than reading a whole capture.
void Form1::RememberSelection(const QStringList& paths, bool serverLog) {
  recent_ = WithRecent(std::move(recent_), FileSelection{StdPaths(paths), serverLog, false});
  FillRecentMenu();
  saveRecent_.start();
}

void Form1::RememberArchive(const std::string& location) {
  recent_ = WithRecent(std::move(recent_), ArchiveSelection(location));
  FillRecentMenu();
  saveRecent_.start();
}

void Form1::SaveRecent() {
  saveRecent_.stop();
  WriteRecent(recent_);
}

void Form1::MnuInfo_Click() {
  const bool opening = info_.isNull();
  if (opening) info_ = new Info(this);
  if (opening) info_->move(frameGeometry().center() - info_->rect().center());
  info_->show();
  info_->raise();
  info_->activateWindow();
}

void Form1::MenuFileExit_Click() {
  QApplication::closeAllWindows();
  QCoreApplication::exit(0);
}

void Form1::NoteLoadOutcome(const std::string& path, const LoadResult& result) {
  if (auto note = LoadNote(path, result)) loadNotes_.push_back(std::move(*note));
}

void Form1::ShowLoadNotes() {
  if (!loadNotes_.empty()) ShowStatus(Text(JoinNotes(loadNotes_)));
}

void Form1::MenuFileOpen_Click() {
  // A second open command in the pause before a file of a selection is ignored.
  if (loading_) return;
  emit OpenCommandStarts();
  InitChannelCaptions();
  for (TextBox* box : valueBoxes_) box->clear();
  session_.ResetCounts();

  if (const auto chosen = dialogs_.ChooseKissFiles(this, QtFileFilter(kKissFileFilter))) {
    const std::string answer = JoinDialogAnswer(StdPaths(*chosen), '/');
    if (!DialogAnswerFits(answer)) {
      dialogs_.ShowMessage(this, QString::fromUtf8(kTooManyFiles), QString(), false);
      return;
    }
    list3_ = SplitDialogAnswer(answer, '/');
    QStringList sorted;
    for (const std::string& path : list3_) sorted << Text(path);
    RememberSelection(sorted, false);
  }
  OpenKissSelection(list3_);
}

void Form1::OpenKissSelection(const std::vector<std::string>& paths) {
  const LoadGuard guard(loading_);
  loadNotes_.clear();
  for (const std::string& path : paths) {
    session_.SetInputPath(path);
    ShowStatus(Text(path));
    QCoreApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LoadResult result = LoadWithinMemory([&] { return session_.LoadKissFile(path); });
    NoteLoadOutcome(path, result);
    FinishLoad(true, result);
  }
  ShowLoadNotes();
}

void Form1::MnuOpenServerLog_Click() {
  if (loading_) return;
  emit OpenCommandStarts();
  const QString answer = dialogs_.ChooseServerLog(this, QtFileFilter(kServerLogFilter));
  session_.SetInputPath(answer.toStdString());
  if (session_.InputPath().empty()) return;
  RememberSelection({answer}, true);
  OpenServerLog(session_.InputPath());
}

void Form1::OpenServerLog(const std::string& path) {
  session_.SetInputPath(path);
  session_.ResetCounts();
  ShowStatus(Text(path));

  const LoadGuard guard(loading_);
  loadNotes_.clear();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const LoadResult result = LoadWithinMemory([&] { return session_.LoadServerLog(path); });
  dumpView_->SetDump(&session_.Dump());  // the dump starts afresh
  NoteLoadOutcome(path, result);
  FinishLoad(false, result);
  ShowLoadNotes();
}

void Form1::OpenFiles(const QStringList& paths, bool serverLog) {
  if (loading_ || paths.isEmpty()) return;
  if (!serverLog && paths.size() == 1 &&
      OpensAsArchive(paths.front().toStdString(), FirstBytes(paths.front()))) {
    return emit ArchiveRequested(paths.front());
  }
  emit OpenCommandStarts();
  const FileSelection selection = SelectionOf(StdPaths(paths), serverLog);
  QStringList ordered;
  for (const std::string& path : selection.paths) ordered << Text(path);
  RememberSelection(ordered, selection.serverLog);
  if (selection.serverLog) return OpenServerLog(selection.paths.front());
  InitChannelCaptions();
  for (TextBox* box : valueBoxes_) box->clear();
  session_.ResetCounts();
  list3_ = selection.paths;
  OpenKissSelection(list3_);
}

void Form1::OpenRecords(const std::string& inputPath, const std::function<LoadResult()>& load) {
  if (loading_) return;
  emit OpenCommandStarts();
  InitChannelCaptions();
  for (TextBox* box : valueBoxes_) box->clear();
  session_.SetInputPath(inputPath);
  const LoadGuard guard(loading_);
  loadNotes_.clear();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const LoadResult result = LoadWithinMemory(load);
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
  for (const QUrl& url : event->mimeData()->urls()) paths << url.toLocalFile();
  event->acceptProposedAction();
  OpenFiles(paths);
}

void Form1::WriteExport(const char* extension,
                        const std::function<WriteOutcome(const std::string&)>& write) {
  if (session_.InputPath().empty()) {
    ShowStatus(kNoInputFile);
    return;
  }
  const std::string path = ExportPath(session_.InputPath(), extension);
  // A capture named like its export ("pass.csv"), or another file of the load, stays untouched.
  if (session_.IsLoadedInput(path)) {
    ShowStatus(Text(InputNotReplacedText(path)));
    return;
  }
  const WriteOutcome outcome = write(path);
  ShowStatus(Text(outcome.ok ? path + " has been written" : NotWrittenText(outcome.error)));
}

void Form1::WriteCSVFile_Click() {
  WriteExport("csv", [this](const std::string& path) { return session_.WriteCsv(path); });
}

void Form1::WriteTLMFile_Click() {
  // The report prints what the grid shows, values the user typed over included.
  GridTexts grid;
  for (std::size_t i = 0; i < grid.names.size(); ++i) {
    grid.names[i] = optionButtons_[i]->text().toStdString();
    grid.values[i] = valueBoxes_[i]->text().toStdString();
    grid.units[i] = unitLabels_[i]->text().toStdString();
  }
  grid.flightUnitLabel = flightUnitLabel_->text().toStdString();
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
    ShowStatus(kNoInputFile);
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
  ShowStatus(Text(bitmapPath + " saved"));
  showControls();

  // The bitmap path is one argument of its own: blanks or shell characters stay part of it, and
  // an image folder that begins with "-" is not read as an option.
  const QString bitmap = Text(PathAsArgument(bitmapPath));
  const QStringList arguments{"-out",    "png", "-transpcolor", "240", "240", "240",
                              "-colors", "256", "-quiet",       "-D",  bitmap};
  if (!QProcess::startDetached(kConverter, arguments)) {
    dialogs_.ShowMessage(this, "nconvert.exe not found", "Error", true);
    return;
  }
  ShowStatus(
      Text(ScreenshotPath(imagePath_, session_.InputPath(), "png") + " converted and saved"));
}

}  // namespace korvenix
