#include "window/main_window.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextCursor>

#include "config/conf_ini.h"
#include "export/export_paths.h"
#include "io/atomic_file.h"
#include "window/channel_chart.h"
#include "window/info_window.h"
#include "window/tab_control.h"
#include "window/window_dialogs.h"
#include "window/window_fonts.h"
#include "window_logic/dialog_answer.h"
#include "window_logic/grid_layout.h"
#include "window_logic/window_texts.h"

namespace korvenix {
namespace {

const QColor kFormBackground(240, 240, 240);
const QColor kStatusText(128, 128, 128);
const QColor kFlightUnitText(0, 0, 255);
const QColor kSelectedBox(255, 255, 192);
const QColor kUnselectedBox(255, 255, 255);

// The client area holds every control of the design: its right edge lies at 10335 twips, the
// bottom of the record scroll bar at 11895.
constexpr int kClientWidth = 10350;
constexpr int kClientHeight = 11925;

constexpr int kScrollMinimum = 1;
constexpr int kScrollMaximumAtStart = 32767;
constexpr int kChannelSelectedAfterLoad = 19;

const char* const kTooManyFiles = "Es wurden zu viele Dateien ausgew\u00e4hlt!";
const char* const kNoInputFile = "no input file";
const char* const kConverter = "nconvert";

void Place(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                      TwipsToPixels(height));
}

void Place(QWidget* widget, const TwipsRect& rect) {
  Place(widget, rect.left, rect.top, rect.width, rect.height);
}

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// Texts taken from the records (time and RTC texts) hold the capture's bytes, one a character.
QString RecordText(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A status-line box: read-only, no border, on the window's background.
QLineEdit* MakeStatusBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setReadOnly(true);
  box->setFrame(false);
  box->setFocusPolicy(Qt::ClickFocus);
  SetColour(box, QPalette::Base, kFormBackground);
  return box;
}

// The record scroll bar's keys: Right, Down and Page Down go to higher record numbers, Left, Up
// and Page Up to lower ones, Home and End to the ends of the range.
class RecordScrollBar : public QScrollBar {
 public:
  explicit RecordScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Left:
      case Qt::Key_Up:
        triggerAction(SliderSingleStepSub);
        break;
      case Qt::Key_Right:
      case Qt::Key_Down:
        triggerAction(SliderSingleStepAdd);
        break;
      case Qt::Key_PageUp:
        triggerAction(SliderPageStepSub);
        break;
      case Qt::Key_PageDown:
        triggerAction(SliderPageStepAdd);
        break;
      case Qt::Key_Home:
        triggerAction(SliderToMinimum);
        break;
      case Qt::Key_End:
        triggerAction(SliderToMaximum);
        break;
      default:
        QScrollBar::keyPressEvent(event);
        return;
    }
    event->accept();
  }
};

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

constexpr int kCaptionBottom = 15;

class CaptionFrame : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int middle = metrics.height() / 2;
    const QRect border(0, middle, width() - 2, height() - middle - 2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(border);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(border.translated(1, 1));
    if (title().isEmpty()) return;
    const QRect caption(8, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    // The baseline sits high enough that underscores stay above a control placed at pixel 16.
    const int baseline = std::min(metrics.ascent(), kCaptionBottom - metrics.descent() / 2);
    painter.drawText(QPoint(caption.left() + 2, baseline), title());
  }
};

}  // namespace

Form1::Form1(Session& session, WindowDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), session_(session), dialogs_(dialogs), options_(new QButtonGroup(this)) {
  setObjectName("Form1");
  setWindowTitle("KORVENIX-II Telemetry Decoder (QX7ZZ)");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowIcon(ProgramIcon());
  setFont(DialogFont(kDialogPoints));
  SetColour(this, QPalette::Window, kFormBackground);

  auto* client = new QWidget;
  client->setObjectName("client");
  client->setAutoFillBackground(true);
  client->setFixedSize(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));
  setCentralWidget(client);

  SSTab1 = new TabControl(client);
  SSTab1->setObjectName("SSTab1");
  Place(SSTab1, 120, 120, 10215, 6975);
  QWidget* powerPage = SSTab1->AddTab("Power");
  QWidget* telemetryPage = SSTab1->AddTab("Telemetry");
  QWidget* dumpPage = SSTab1->AddTab("Dump");
  BuildGrid(powerPage, telemetryPage);

  Text3 = new QPlainTextEdit(dumpPage);
  Text3->setObjectName("Text3");
  Place(Text3, 240, 480, 9975, 6375);
  Text3->setFont(FixedFont(8.25));
  Text3->setLineWrapMode(QPlainTextEdit::NoWrap);
  Text3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  Label5 = new QLabel(client);
  Label5->setObjectName("Label5");
  Place(Label5, 3120, 7200, 2295, 255);
  Label5->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  Label3 = new QLabel(client);
  Label3->setObjectName("Label3");
  Place(Label3, 5520, 7200, 4815, 255);
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label3->setFont(DialogFont(kDialogPoints, true));

  Frame1 = new CaptionFrame(client);
  Frame1->setObjectName("Frame1");
  Place(Frame1, 120, 7440, 10215, 3975);
  Frame1->setFont(DialogFont(9.75, true));

  MSChart1 = new ChannelChart(Frame1);
  MSChart1->setObjectName("MSChart1");
  MSChart1->setFont(DialogFont(kDialogPoints));
  Place(MSChart1, 120, 240, 9975, 3615);

  Check1 = new QCheckBox("B", Frame1);
  Check1->setObjectName("Check1");
  Check1->setFont(DialogFont(kDialogPoints));
  Check1->setAutoFillBackground(true);
  Check1->setStyleSheet("QCheckBox { spacing: 1px; }");
  Place(Check1, 9600, 3600, 375, 255);
  Check1->setChecked(true);
  Check1->raise();
  connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });

  BuildBottomBar(client);
  BuildMenus();

  constexpr int kDumpTab = 2;
  connect(SSTab1->TabBar(), &QTabBar::currentChanged, this, [this](int index) {
    if (index == kDumpTab) ShowNewDumpText();
  });
  SSTab1->SetCurrentIndex(1);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

Form1::~Form1() = default;

void Form1::BuildGrid(QWidget* powerPage, QWidget* telemetryPage) {
  options_->setExclusive(true);
  // Slightly narrowed so that the longest names fit beside the button as in the design.
  QFont optionFont = DialogFont(kDialogPoints);
  optionFont.setStretch(92);
  for (int i = 0; i < kChannelCount; ++i) {
    const GridRowRects rects = GridRectsOf(i);
    QWidget* page = GridPlaceOf(i).tab == GridTab::kPower ? powerPage : telemetryPage;
    const auto index = static_cast<std::size_t>(i);

    auto* option = new QRadioButton(page);
    option->setObjectName(QStringLiteral("Option1_%1").arg(i));
    Place(option, rects.option);
    option->setFont(optionFont);
    options_->addButton(option, i);
    Option1[index] = option;

    auto* value = new QLineEdit(page);
    value->setObjectName(QStringLiteral("Text1_%1").arg(i));
    Place(value, rects.value);
    value->setTextMargins(0, 0, 0, 0);
    Text1[index] = value;

    auto* unit = new QLabel(page);
    unit->setObjectName(QStringLiteral("Label1_%1").arg(i));
    Place(unit, rects.unit);
    Label1[index] = unit;
  }
  connect(options_, &QButtonGroup::idClicked, this, [this](int id) { Option1_Click(id); });
}

void Form1::BuildBottomBar(QWidget* client) {
  Command1 = new QPushButton("S", client);
  Command1->setObjectName("Command1");
  Place(Command1, 120, 11520, 495, 315);
  connect(Command1, &QPushButton::clicked, this, [this] { SaveScreenshot(); });

  Text4 = MakeStatusBox(client);
  Text4->setObjectName("Text4");
  Place(Text4, 840, 11520, 6015, 285);
  SetColour(Text4, QPalette::Text, kStatusText);

  Label4 = new QLabel(client);
  Label4->setObjectName("Label4");
  Place(Label4, 6960, 11520, 735, 255);
  Label4->setFont(DialogFont(9.75, true));
  SetColour(Label4, QPalette::WindowText, kFlightUnitText);

  Text2 = MakeStatusBox(client);
  Text2->setObjectName("Text2");
  Place(Text2, 7920, 11520, 975, 285);
  Text2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  HScroll1 = new RecordScrollBar(client);
  HScroll1->setObjectName("HScroll1");
  Place(HScroll1, 9000, 11520, 1335, 375);
  HScroll1->setRange(kScrollMinimum, kScrollMaximumAtStart);
  HScroll1->setValue(kScrollMinimum);
  HScroll1->setSingleStep(1);
  HScroll1->setPageStep(1);
  // The position changes when the thumb is released, not while it is dragged.
  HScroll1->setTracking(false);
  HScroll1->setFocusPolicy(Qt::StrongFocus);
  connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
}

void Form1::BuildMenus() {
  QMenu* mnuFile = menuBar()->addMenu("File");
  mnuFile->setObjectName("MnuFile");
  MenuFileOpen = mnuFile->addAction("Open KISS File", this, [this] { MenuFileOpen_Click(); });
  MnuOpenServerLog =
      mnuFile->addAction("Open Serverlog", this, [this] { MnuOpenServerLog_Click(); });
  MenuFileExit = mnuFile->addAction("Exit", this, [this] { MenuFileExit_Click(); });

  QMenu* mnuSettings = menuBar()->addMenu("TLM File");
  mnuSettings->setObjectName("MnuSettings");
  WriteCSVFile = mnuSettings->addAction("Write CSV File", this, [this] { WriteCSVFile_Click(); });
  WriteTLMFile = mnuSettings->addAction("Write TLM File", this, [this] { WriteTLMFile_Click(); });

  MnuInfo = menuBar()->addAction("Info", this, [this] { MnuInfo_Click(); });
}

void Form1::Form_Load(const QString& programFolder) {
  InitChannelCaptions();
  const std::string folder = programFolder.toStdString();
  ConfSettings settings{folder + "/", true};
  ReadConfIni(folder + "/conf.ini", settings);
  imagePath_ = settings.imagePath;
  Command1->setVisible(settings.screenshotButtonShown);
}

void Form1::InitChannelCaptions() {
  for (int i = 0; i < kChannelCount; ++i) {
    const Channel& channel = ChannelAt(i);
    const auto index = static_cast<std::size_t>(i);
    Option1[index]->setText(
        QString::fromLatin1(channel.name.data(), static_cast<qsizetype>(channel.name.size())));
    Label1[index]->setText(
        QString::fromLatin1(channel.unit.data(), static_cast<qsizetype>(channel.unit.size())));
  }
}

void Form1::MarkOption(int index) {
  if (index < 0 || index >= kChannelCount) return;
  Option1[static_cast<std::size_t>(index)]->setChecked(true);
}

void Form1::ClearOptionQuietly(int index) {
  QRadioButton* option = Option1[static_cast<std::size_t>(index)];
  if (!option->isChecked()) return;
  // An exclusive group keeps one button checked; clearing it needs the group open for a moment.
  options_->setExclusive(false);
  option->setChecked(false);
  options_->setExclusive(true);
}

void Form1::Option1_Click(int index) {
  if (index < 0 || index >= kChannelCount) return;
  const auto selected = static_cast<std::size_t>(index);
  currentChannel_ = index;
  Frame1->setTitle(Text(FrameCaption(Option1[selected]->text().toStdString(),
                                     Label1[selected]->text().toStdString())));
  for (int j = 0; j < kChannelCount; ++j) {
    if (j == index) continue;
    SetColour(Text1[static_cast<std::size_t>(j)], QPalette::Base, kUnselectedBox);
    ClearOptionQuietly(j);
  }
  SetColour(Text1[selected], QPalette::Base, kSelectedBox);
  PlotChannel(index);
  SetScrollMaximum(ScrollMaximumFor(session_.Store(), index));
  Text2->setText(Text(RecordCounterText(HScroll1->value(), HScroll1->maximum())));
}

void Form1::PlotChannel(int channel) {
  if (channel < 0 || channel >= kChannelCount) return;
  MSChart1->Plot(BuildChartSeries(session_.Store(), channel), Check1->isChecked());
}

void Form1::Check1_Click() {
  PlotChannel(currentChannel_);
}

void Form1::SetScrollMaximum(int maximum) {
  // A scroll bar's minimum cannot lie above its maximum: for an empty set the bar holds position
  // 0 of 0 to 0, and the next count brings the minimum back to 1. Whenever the position has to
  // move, valueChanged runs HScroll1_Change.
  if (maximum >= kScrollMinimum) {
    HScroll1->setRange(kScrollMinimum, maximum);
  } else {
    HScroll1->setRange(maximum, maximum);
  }
}

void Form1::HScroll1_Change() {
  Text2->setText(Text(RecordCounterText(HScroll1->value(), HScroll1->maximum())));
  ShowRecord(HScroll1->value());
}

void Form1::ShowRecord(int recordNumber) {
  const RecordStore& store = session_.Store();
  if (const auto values = RecordValueTexts(store, recordNumber, session_.DecimalSeparator())) {
    for (std::size_t i = 0; i < values->size(); ++i) Text1[i]->setText(Text((*values)[i]));
  }
  if (const auto span = TimeSpanCaption(store, currentChannel_)) {
    Label3->setText(RecordText(*span));
  }
  if (const auto rtc = RtcCaptionOfRecord(store, currentChannel_, recordNumber)) {
    Label5->setText(RecordText(*rtc));
  }
}

Info* Form1::InfoWindow() const {
  return info_.data();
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

void Form1::ShowNewDumpText() {
  const DumpLog& dump = session_.Dump();
  if (dump.LineCount() < dumpShown_) {
    Text3->clear();
    dumpShown_ = 0;
  }
  if (dump.LineCount() == dumpShown_ || SSTab1->CurrentIndex() != 2) return;
  // One insertion for all new lines: thousands of lines appended one by one would stall the
  // window. Dump lines are hex digits and blanks, plus the UTF-8 note of a cut frame.
  std::string text;
  for (std::size_t i = dumpShown_; i < dump.LineCount(); ++i) {
    if (i > dumpShown_) text += '\n';
    dump.AppendLine(i, text);
  }
  Text3->appendPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  // The view follows the new end, at the start of the last line: dump lines are read from the
  // left.
  QTextCursor cursor = Text3->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.movePosition(QTextCursor::StartOfBlock);
  Text3->setTextCursor(cursor);
  dumpShown_ = dump.LineCount();
}

void Form1::FinishLoad(bool enableScrollBar, const LoadResult& result) {
  ShowNewDumpText();
  Label4->setText(Text(std::string(session_.FlightUnitLabel())));
  if (result.telemetryDecoded > 0) Label5->setText(Text(session_.LastTelemetryRtcText()));
  if (enableScrollBar) HScroll1->setEnabled(true);
  if (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  MarkOption(kChannelSelectedAfterLoad);
  Option1_Click(kChannelSelectedAfterLoad);
  HScroll1_Change();
}

void Form1::NoteLoadOutcome(const std::string& path, const LoadResult& result) {
  if (auto note = LoadNote(path, result)) loadNotes_.push_back(std::move(*note));
}

void Form1::MenuFileOpen_Click() {
  // A second open command in the pause before a file of a selection is ignored.
  if (loading_) return;
  InitChannelCaptions();
  for (QLineEdit* box : Text1) box->clear();
  session_.ResetCounts();

  if (const auto chosen = dialogs_.ChooseKissFiles(this, QtFileFilter(kKissFileFilter))) {
    std::vector<std::string> paths;
    for (const QString& path : *chosen) paths.push_back(path.toStdString());
    const std::string answer = JoinDialogAnswer(paths, '/');
    if (!DialogAnswerFits(answer)) {
      dialogs_.ShowMessage(this, QString::fromUtf8(kTooManyFiles), QString(), false);
      return;
    }
    List3 = SplitDialogAnswer(answer, '/');
  }

  const LoadGuard guard(loading_);
  loadNotes_.clear();
  const std::vector<std::string> paths = List3;
  for (const std::string& path : paths) {
    session_.SetInputPath(path);
    Text4->setText(Text(path));
    QCoreApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LoadResult result = session_.LoadKissFile(path);
    NoteLoadOutcome(path, result);
    FinishLoad(true, result);
  }
  if (!loadNotes_.empty()) Text4->setText(Text(JoinNotes(loadNotes_)));
}

void Form1::MnuOpenServerLog_Click() {
  if (loading_) return;
  const QString answer = dialogs_.ChooseServerLog(this, QtFileFilter(kServerLogFilter));
  session_.SetInputPath(answer.toStdString());
  if (session_.InputPath().empty()) return;
  session_.ResetCounts();
  Text4->setText(answer);

  const LoadGuard guard(loading_);
  loadNotes_.clear();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Text3->clear();
  dumpShown_ = 0;
  const LoadResult result = session_.LoadServerLog(session_.InputPath());
  NoteLoadOutcome(session_.InputPath(), result);
  FinishLoad(false, result);
  if (!loadNotes_.empty()) Text4->setText(Text(JoinNotes(loadNotes_)));
}

void Form1::WriteExport(const char* extension,
                        const std::function<WriteOutcome(const std::string&)>& write) {
  if (session_.InputPath().empty()) {
    Text4->setText(kNoInputFile);
    return;
  }
  const std::string path = ExportPath(session_.InputPath(), extension);
  const WriteOutcome outcome = write(path);
  Text4->setText(Text(outcome.ok ? path + " has been written" : NotWrittenText(outcome.error)));
}

void Form1::WriteCSVFile_Click() {
  WriteExport("csv", [this](const std::string& path) { return session_.WriteCsv(path); });
}

void Form1::WriteTLMFile_Click() {
  // The report prints what the grid shows, values the user typed over included.
  GridTexts grid;
  for (std::size_t i = 0; i < grid.names.size(); ++i) {
    grid.names[i] = Option1[i]->text().toStdString();
    grid.values[i] = Text1[i]->text().toStdString();
    grid.units[i] = Label1[i]->text().toStdString();
  }
  grid.flightUnitLabel = Label4->text().toStdString();
  WriteExport("tlm", [&](const std::string& path) { return session_.WriteReport(path, grid); });
}

void Form1::SaveScreenshot() {
  const bool commandShown = !Command1->isHidden();
  Check1->hide();
  Command1->hide();
  QCoreApplication::processEvents();
  const QImage picture = centralWidget()->grab().toImage();
  const auto showControls = [&] {
    Check1->show();
    Command1->setVisible(commandShown);
  };

  if (session_.InputPath().empty()) {
    Text4->setText(kNoInputFile);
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
    Text4->setText(Text(NotSavedText(outcome.error)));
    showControls();
    return;
  }
  Text4->setText(Text(bitmapPath + " saved"));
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
  Text4->setText(
      Text(ScreenshotPath(imagePath_, session_.InputPath(), "png") + " converted and saved"));
}

}  // namespace korvenix
