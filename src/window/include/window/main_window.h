#pragma once
// The main window: the channel grid on the tabs "Power" and "Telemetry", the dump on "Dump", the
// RTC and time captions, the chart of the selected channel, the bottom bar with the screenshot
// button, status line, flight-unit label, record counter and record scroll bar, and the menus.
//
// The controls are built from the layout table (window_logic/form1_layout.h) and carry the names
// of the window design as objectName ("Text4", "Option1_19", ...), which is how tests find them.
// The window builds the controls and forwards their events: commands to the session, texts to
// window_logic. Handlers are named for what they do; each notes the design's handler it stands
// for. Records, the dump and the input path live in the session; the window keeps what it shows:
// the selected channel and the shown record.
// The commands (open, export, screenshot, info, exit) are in main_window_commands.cpp, the
// chart's channels, saves and limits in main_window_chart.cpp, the view of a live session in
// main_window_live.cpp.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "capture/load_result.h"
#include "decoding/channel_table.h"
#include "session/session.h"
#include "window/window_settings.h"
#include "window_logic/file_selection.h"
#include "window_logic/form1_layout.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace korvenix {

class ChannelChart;
class ChartAnalysis;
class DumpView;
class ElidingLabel;
class Info;
class StatusLine;
class TabControl;
class TextBox;
class WindowDialogs;

class Form1 : public QMainWindow {
  Q_OBJECT

 public:
  Form1(Session& session, WindowDialogs& dialogs, QWidget* parent = nullptr);
  ~Form1() override;

  // Start-up: channel captions, the screenshot folder (the program folder and a separator), then
  // conf.ini from the program folder and the limits files; what they could not use goes onto the
  // status line.
  void ReadStartupFiles(const QString& programFolder);  // design handler Form_Load

  void InitChannelCaptions();

  // Channel selection: the selected channel, its marking, the frame caption, the chart and the
  // scroll range. A user's click on Option1(index) runs it; setting a button from the program
  // does not.
  void SelectChannel(int index);  // design handler Option1_Click
  void PlotChannel(int channel);
  // Bars or a line, as the check box Check1 says.
  void ShowBarsAsChecked();  // design handler Check1_Click
  // The chart's channels again over the session's records as they are now, in the same view; a
  // view of all records goes on showing all of them.
  void RedrawChart();

  // Record browser: the counter and the grid for the record number at the scroll position.
  void ShowScrolledRecord();  // design handler HScroll1_Change
  void ShowRecord(int recordNumber);

  void OpenCaptures();   // design handler MenuFileOpen_Click
  void OpenServerLog();  // design handler MnuOpenServerLog_Click
  void ExitProgram();    // design handler MenuFileExit_Click
  void WriteCsv();       // design handler WriteCSVFile_Click
  void WriteReport();    // design handler WriteTLMFile_Click
  void ShowAbout();      // design handler MnuInfo_Click
  void SaveScreenshot();

  // Opens files as the command line, a drop or Open Recent give them: capture files as one
  // selection, read in sorted order; a single ".log" file (or any single file with serverLog) as
  // a server log. The paths are texts of PathText (path_names.h): a name's bytes stay as they are.
  // A selection that opened goes to the top of Open Recent; one none of whose files could be
  // read leaves it. A single file that is an archive (or a server location) is not read here:
  // ArchiveRequested asks for it to be opened.
  void OpenFiles(const QStringList& paths, bool serverLog = false);

  // An open command whose records come from elsewhere than a file the window reads (an
  // archive's passes): the window as an open command leaves it, load run as the load (a session
  // command, which names the input), the dump anew, the end-of-load steps.
  void OpenRecords(const std::function<LoadResult()>& load);

  // Puts an archive's location (its password left out) first into Open Recent.
  void RememberArchive(const std::string& location);

  // Where the window opens: the size and place it had when it was last closed, else its natural
  // size (as far as the screen allows) in the middle of the screen.
  void PlaceOnScreen();

  // The window's settings (Open Recent, the TNC dialog, the window's place), and their write:
  // when the settings file cannot be written, the status line says so once.
  WindowSettings& Settings() { return settings_; }
  void SaveSettings();

  // Shows Option1(index) as the chosen button without running SelectChannel.
  void MarkOption(int index);

  // The steps after each file a reader has read: the decoder's texts onto the window, the normal
  // pointer, channel 19 selected and the record at the scroll position shown.
  void FinishLoad(bool enableScrollBar, const LoadResult& result);

  // A text on the status line (Text4); shown whole as tool tip when it is too long, shortened
  // in its paths first.
  void ShowStatus(const QString& text);

  // A live session has started: the window as an open command leaves it, before any record.
  void BeginLiveView();
  // What the live session added since the last call: scroll range, record counter, captions,
  // chart and dump grow. A scroll bar standing on the last record follows to the new last one
  // and the grid shows it; one the user moved elsewhere stays, and so does the grid.
  void ShowLiveChanges(const LiveChanges& changes);

  // The File menu, for commands added beside the open commands: AddFileCommand puts an item
  // below "Open Serverlog" and the items added before it, above "Open Recent" and "Exit".
  QMenu* FileMenu() const { return fileMenu_; }
  QAction* AddFileCommand(const QString& text, std::function<void()> command);

  int CurrentChannel() const { return currentChannel_; }
  const std::string& ImagePath() const { return imagePath_; }
  // The paths of the last capture selection, sorted (List3 of the design).
  const std::vector<std::string>& LastSelection() const { return list3_; }
  ChannelChart* MSChart1() const { return chart_; }

  Info* InfoWindow() const;

 signals:
  // An open command (menu, drop, Open Recent, command line) is about to change the records.
  void OpenCommandStarts();
  // The command line, a drop or Open Recent gave an archive's location to open.
  void ArchiveRequested(const QString& location);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls(QWidget* client);
  QWidget* MakeControl(const ControlRow& row, QWidget* parent);
  void StyleControl(QWidget* control, const ControlRow& row);
  void BuildGrid();
  void BuildMenus();
  void BuildRecordKeys();
  void ApplyLayout();
  void LayOutClient(QSize size);
  void BuildMenuKey();
  void UpdateBarsCheckBox();
  void SetScrollMaximum(int maximum);
  void ClearOptionQuietly(int index);
  void StepRecord(int action);

  // main_window_chart.cpp
  void BuildChartAnalysis();

  // main_window_live.cpp
  bool StandsOnLastRecord() const;

  // main_window_commands.cpp
  void ClearGrid();
  // Each returns whether the selection opened: at least one of its files could be read.
  bool OpenCaptureFiles(const std::vector<std::string>& paths);
  bool OpenServerLogFile(const std::string& path);
  void NoteLoadOutcome(const std::string& path, const LoadResult& result, bool capture);
  void ShowLoadNotes();
  void WriteExport(std::string_view extension,
                   const std::function<WriteOutcome(const std::string&)>& write);
  void NoteSelection(const FileSelection& selection, bool opened);
  void FillRecentMenu();
  void SaveRecent();
  QString LastFolder() const;

  Session& session_;
  WindowDialogs& dialogs_;
  WindowSettings settings_;

  TabControl* tabs_ = nullptr;
  std::array<QRadioButton*, kChannelCount> optionButtons_{};
  std::array<TextBox*, kChannelCount> valueBoxes_{};
  std::array<QLabel*, kChannelCount> unitLabels_{};
  DumpView* dumpView_ = nullptr;
  QLabel* rtcCaption_ = nullptr;
  ElidingLabel* timeSpanCaption_ = nullptr;
  QGroupBox* chartFrame_ = nullptr;
  ChannelChart* chart_ = nullptr;
  ChartAnalysis* chartAnalysis_ = nullptr;  // picked channels, chart saves, limits
  QCheckBox* barsCheckBox_ = nullptr;
  QPushButton* screenshotButton_ = nullptr;
  StatusLine* statusLine_ = nullptr;
  QLabel* flightUnitLabel_ = nullptr;
  TextBox* recordCounter_ = nullptr;
  QScrollBar* recordScrollBar_ = nullptr;
  QButtonGroup* options_ = nullptr;
  std::array<QWidget*, kControlCount> controls_{};  // every control of the table, by its role
  Form1Needs needs_;  // what the controls need in the fonts in use, measured once

  QMenu* fileMenu_ = nullptr;
  QAction* fileCommandsEnd_ = nullptr;  // "Open Recent": added file commands go above it
  QMenu* recentMenu_ = nullptr;
  std::vector<FileSelection> recent_;  // newest first, as in the settings
  QTimer saveRecent_;

  QPointer<Info> info_;
  int currentChannel_ = 0;
  std::string imagePath_;
  std::vector<std::string> list3_;      // List3: paths of the last capture selection, sorted
  std::vector<std::string> loadNotes_;  // what went wrong in the current load, for Text4
  // What the start-up could not use (conf.ini, limits.ini): shown at start and again after the
  // first load, whose messages would replace it at once (a file given on the command line).
  std::vector<std::string> startNotes_;
  bool loading_ = false;
};

}  // namespace korvenix
