#pragma once
// The main window: the channel grid on the tabs "Power" and "Telemetry", the dump on "Dump", the
// RTC and time captions, the chart of the selected channel, the bottom bar with the screenshot
// button, status line, flight-unit label, record counter and record scroll bar, and the menus.
//
// Controls carry the names of the window design and are public so that tests can drive them the
// way a user does; handlers are named control_event. Records, the dump and the input path live in
// the session; the window keeps what it shows: the selected channel and the shown record.

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "capture/load_result.h"
#include "decoding/channel_table.h"
#include "session/session.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace korvenix {

class ChannelChart;
class Info;
class TabControl;
class WindowDialogs;

class Form1 : public QMainWindow {
  Q_OBJECT

 public:
  Form1(Session& session, WindowDialogs& dialogs, QWidget* parent = nullptr);
  ~Form1() override;

  // Start-up: channel captions, the screenshot folder (the program folder and a separator), then
  // conf.ini from the program folder.
  void Form_Load(const QString& programFolder);

  void InitChannelCaptions();

  // Channel selection: the selected channel, its marking, the frame caption, the chart and the
  // scroll range. A user's click on Option1(index) runs it; setting a button from the program
  // does not.
  void Option1_Click(int index);
  void PlotChannel(int channel);
  void Check1_Click();

  // Record browser: the counter and the grid for the record number at the scroll position.
  void HScroll1_Change();
  void ShowRecord(int recordNumber);

  void MenuFileOpen_Click();
  void MnuOpenServerLog_Click();
  void MenuFileExit_Click();
  void WriteCSVFile_Click();
  void WriteTLMFile_Click();
  void MnuInfo_Click();
  void SaveScreenshot();

  // Shows Option1(index) as the chosen button without running Option1_Click.
  void MarkOption(int index);

  // The steps after each file a reader has read: the decoder's texts onto the window, the normal
  // pointer, channel 19 selected and the record at the scroll position shown.
  void FinishLoad(bool enableScrollBar, const LoadResult& result);

  int CurrentChannel() const { return currentChannel_; }
  const std::string& ImagePath() const { return imagePath_; }

  Info* InfoWindow() const;

  TabControl* SSTab1;
  std::array<QRadioButton*, kChannelCount> Option1{};
  std::array<QLineEdit*, kChannelCount> Text1{};
  std::array<QLabel*, kChannelCount> Label1{};
  QPlainTextEdit* Text3;
  QLabel* Label5;
  QLabel* Label3;
  QGroupBox* Frame1;
  ChannelChart* MSChart1;
  QCheckBox* Check1;
  QPushButton* Command1;
  QLineEdit* Text4;
  QLabel* Label4;
  QLineEdit* Text2;
  QScrollBar* HScroll1;
  std::vector<std::string> List3;  // paths of the last capture selection, sorted

  QAction* MenuFileOpen;
  QAction* MnuOpenServerLog;
  QAction* MenuFileExit;
  QAction* WriteCSVFile;
  QAction* WriteTLMFile;
  QAction* MnuInfo;

 private:
  void BuildGrid(QWidget* powerPage, QWidget* telemetryPage);
  void BuildBottomBar(QWidget* client);
  void BuildMenus();
  void SetScrollMaximum(int maximum);
  void ClearOptionQuietly(int index);
  // Brings the dump box up to date with the session's dump; only while the tab "Dump" is in
  // front, so that a load never waits for text nobody looks at.
  void ShowNewDumpText();
  void NoteLoadOutcome(const std::string& path, const LoadResult& result);
  void WriteExport(const char* extension,
                   const std::function<WriteOutcome(const std::string&)>& write);

  Session& session_;
  WindowDialogs& dialogs_;
  QButtonGroup* options_;
  QPointer<Info> info_;
  int currentChannel_ = 0;
  std::string imagePath_;
  std::size_t dumpShown_ = 0;           // dump lines already in Text3
  std::vector<std::string> loadNotes_;  // what went wrong in the current load, for Text4
  bool loading_ = false;
};

}  // namespace korvenix
