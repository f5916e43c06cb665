#include "window/main_window.h"

#include <algorithm>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleOptionFocusRect>
#include <QTabBar>

#include "config/conf_ini.h"
#include "form1_metrics.h"
#include "window/channel_chart.h"
#include "window/chart_analysis.h"
#include "window/dump_view.h"
#include "window/info_window.h"
#include "window/qt_text.h"
#include "window/tab_control.h"
#include "window/text_boxes.h"
#include "window/window_fonts.h"
#include "window_logic/record_view.h"
#include "window_logic/widest_texts.h"
#include "window_logic/window_texts.h"

namespace korvenix {
namespace {

const QColor kSelectedBox(255, 255, 192);
const QColor kUnselectedBox(255, 255, 255);

constexpr int kChannelSelectedAfterLoad = 19;
const char* const kGeometryKey = "window/geometry";
const QSize kFrameAllowance(16, 48);  // a window manager's border and title bar
constexpr int kRecordPage = 100;      // records that Page Up and Page Down move

QColor Colour(const Rgb& rgb) {
  return {rgb.red, rgb.green, rgb.blue};
}

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

void Place(QWidget* widget, const PixelRect& rect) {
  widget->setGeometry(rect.left, rect.top, rect.width, rect.height);
}

// A read-only box without border on the window's background: status line and record counter.
template <typename Box>
Box* MakeStatusBox(QWidget* parent) {
  auto* box = new Box(parent);
  box->setReadOnly(true);
  box->setFrame(false);
  box->setFocusPolicy(Qt::ClickFocus);
  return box;
}

// The record scroll bar's keys: Right, Down and Page Down go to higher record numbers, Left, Up
// and Page Up to lower ones (a page is 100 records), Home and End to the ends of the range. It
// draws a focus mark, which the style does not for scroll bars.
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
        setValue(value() - kRecordPage);
        break;
      case Qt::Key_PageDown:
        setValue(value() + kRecordPage);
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

  void paintEvent(QPaintEvent* event) override {
    QScrollBar::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(1, 1, -2, -2);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    painter.drawRect(focus.rect);
  }
};

// The client area: the controls are placed by the layout table whenever its size changes; its
// natural size is the design's for the fonts in use, its least one that of the smallest chart.
class ClientArea : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void(QSize)> resized;
  QSize natural;

  QSize sizeHint() const override { return natural; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (resized) resized(event->size());
  }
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
  setWindowIcon(ProgramIcon());
  setFont(DialogFont(kDialogPoints));
  SetColour(this, QPalette::Window, Colour(kFormBackground));
  setAcceptDrops(true);

  auto* client = new ClientArea;
  client->setObjectName("client");
  client->setAutoFillBackground(true);
  setCentralWidget(client);

  BuildControls(client);
  BuildGrid();
  BuildChartAnalysis();
  BuildMenus();
  BuildRecordKeys();
  BuildMenuKey();
  ApplyLayout();
  client->resized = [this](QSize size) { LayOutClient(size); };
  connect(chart_, &ChannelChart::LinesChanged, this, [this] { UpdateBarsCheckBox(); });

  tabs_->SetCurrentIndex(1);
}

Form1::~Form1() {
  if (saveRecent_.isActive()) SaveRecent();
}

// One control per row of the layout table, each as the widget its role asks for, named and
// styled as its row says.
void Form1::BuildControls(QWidget* client) {
  for (const ControlRow& row : kForm1Controls) {
    QWidget* parent = row.parent == ControlParent::kClient     ? client
                      : row.parent == ControlParent::kDumpPage ? tabs_->Page(2)
                                                               : chartFrame_;
    QWidget* control = MakeControl(row, parent);
    controls_[static_cast<std::size_t>(row.role)] = control;
    StyleControl(control, row);
  }
  barsCheckBox_->raise();
}

QWidget* Form1::MakeControl(const ControlRow& row, QWidget* parent) {
  QWidget* control = nullptr;
  switch (row.role) {
    case ControlRole::kTabs:
      control = tabs_ = new TabControl(parent);
      tabs_->AddTab("Power");
      tabs_->AddTab("Telemetry");
      tabs_->AddTab("Dump");
      break;
    case ControlRole::kDumpView:
      control = dumpView_ = new DumpView(parent);
      dumpView_->SetDump(&session_.Dump());
      dumpView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      dumpView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      break;
    case ControlRole::kRtcCaption:
      control = rtcCaption_ = new QLabel(parent);
      rtcCaption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      break;
    case ControlRole::kTimeSpanCaption:
      control = timeSpanCaption_ = new ElidingLabel(parent);
      timeSpanCaption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      break;
    case ControlRole::kChartFrame:
      control = chartFrame_ = new CaptionFrame(parent);
      break;
    case ControlRole::kChart:
      control = chart_ = new ChannelChart(parent);
      break;
    case ControlRole::kBarsCheckBox:
      control = barsCheckBox_ = new QCheckBox(parent);
      barsCheckBox_->setChecked(true);
      // Its own background hides the frame's edge under it.
      barsCheckBox_->setStyleSheet(
          QStringLiteral("QCheckBox { spacing: 1px; background-color: %1; }")
              .arg(Colour(*row.background).name()));
      connect(barsCheckBox_, &QCheckBox::clicked, this, [this] { ShowBarsAsChecked(); });
      break;
    case ControlRole::kScreenshotButton:
      control = screenshotButton_ = new QPushButton(parent);
      connect(screenshotButton_, &QPushButton::clicked, this, [this] { SaveScreenshot(); });
      break;
    case ControlRole::kStatusLine:
      control = statusLine_ = MakeStatusBox<StatusLine>(parent);
      break;
    case ControlRole::kFlightUnitLabel:
      control = flightUnitLabel_ = new QLabel(parent);
      break;
    case ControlRole::kRecordCounter:
      control = recordCounter_ = MakeStatusBox<TextBox>(parent);
      recordCounter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      break;
    case ControlRole::kRecordScrollBar:
      control = recordScrollBar_ = new RecordScrollBar(parent);
      recordScrollBar_->setRange(kScrollMinimum, kScrollMaximumAtStart);
      recordScrollBar_->setValue(kScrollMinimum);
      recordScrollBar_->setSingleStep(1);
      recordScrollBar_->setPageStep(1);
      // The position changes when the thumb is released, not while it is dragged.
      recordScrollBar_->setTracking(false);
      recordScrollBar_->setFocusPolicy(Qt::StrongFocus);
      connect(recordScrollBar_, &QScrollBar::valueChanged, this, [this] { ShowScrolledRecord(); });
      break;
  }
  return control;
}

void Form1::StyleControl(QWidget* control, const ControlRow& row) {
  control->setObjectName(Text(row.designName));
  control->setFont(row.font.fixedPitch ? FixedFont(row.font.points)
                                       : DialogFont(row.font.points, row.font.bold));
  if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(Text(row.caption));
  if (row.textColour) {
    SetColour(control, QPalette::WindowText, Colour(*row.textColour));
    SetColour(control, QPalette::Text, Colour(*row.textColour));
  }
  if (row.background) {
    SetColour(control, QPalette::Base, Colour(*row.background));
    SetColour(control, QPalette::Window, Colour(*row.background));
  }
}

void Form1::BuildGrid() {
  options_->setExclusive(true);
  const QFont optionFont = OptionFont();
  for (int i = 0; i < kChannelCount; ++i) {
    QWidget* page = tabs_->Page(GridPlaceOf(i).tab == GridTab::kPower ? 0 : 1);
    const auto index = static_cast<std::size_t>(i);

    auto* option = new QRadioButton(page);
    option->setObjectName(QStringLiteral("Option1_%1").arg(i));
    option->setFont(optionFont);
    options_->addButton(option, i);
    optionButtons_[index] = option;

    auto* value = new TextBox(page);
    value->setObjectName(QStringLiteral("Text1_%1").arg(i));
    value->setTextMargins(0, 0, 0, 0);
    valueBoxes_[index] = value;

    auto* unit = new QLabel(page);
    unit->setObjectName(QStringLiteral("Label1_%1").arg(i));
    unitLabels_[index] = unit;
  }
  InitChannelCaptions();
  connect(options_, &QButtonGroup::idClicked, this, [this](int id) { SelectChannel(id); });
}

// Measures what the controls need in the fonts in use, which sets the client area's natural and
// least sizes, and places the controls for its natural size.
void Form1::ApplyLayout() {
  needs_ = MeasureNeeds({optionButtons_, valueBoxes_, unitLabels_, controls_},
                        session_.DecimalSeparator());
  auto* client = static_cast<ClientArea*>(centralWidget());
  const PixelSize natural = LayOutForm1(needs_).client;
  const PixelSize least = LeastForm1Client(needs_);
  client->natural = QSize(natural.width, natural.height);
  client->setMinimumSize(least.width, least.height);
  client->resize(client->natural);
  LayOutClient(client->natural);
}

// Places every control where the layout puts it for the client area's size.
void Form1::LayOutClient(QSize size) {
  const Form1Geometry geometry = LayOutForm1(needs_, PixelSize{size.width(), size.height()});
  for (std::size_t role = 0; role < kControlCount; ++role) {
    Place(controls_[role], geometry.controls[role]);
  }
  for (std::size_t i = 0; i < geometry.grid.size(); ++i) {
    Place(optionButtons_[i], geometry.grid[i].option);
    Place(valueBoxes_[i], geometry.grid[i].value);
    Place(unitLabels_[i], geometry.grid[i].unit);
  }
}

// F10 opens the menu bar's first menu, as on other desktops.
void Form1::BuildMenuKey() {
  auto* key = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(key, &QShortcut::activated, this,
          [this] { menuBar()->setActiveAction(menuBar()->actions().constFirst()); });
}

void Form1::BuildRecordKeys() {
  const struct {
    QKeySequence keys;
    QAbstractSlider::SliderAction action;
  } kRecordKeys[] = {
      {QKeySequence(Qt::ALT | Qt::Key_Left), QAbstractSlider::SliderSingleStepSub},
      {QKeySequence(Qt::ALT | Qt::Key_Right), QAbstractSlider::SliderSingleStepAdd},
      {QKeySequence(Qt::CTRL | Qt::Key_Left), QAbstractSlider::SliderSingleStepSub},
      {QKeySequence(Qt::CTRL | Qt::Key_Right), QAbstractSlider::SliderSingleStepAdd},
      {QKeySequence(Qt::CTRL | Qt::Key_Home), QAbstractSlider::SliderToMinimum},
      {QKeySequence(Qt::CTRL | Qt::Key_End), QAbstractSlider::SliderToMaximum},
  };
  for (const auto& key : kRecordKeys) {
    auto* shortcut = new QShortcut(key.keys, this);
    const int action = key.action;
    connect(shortcut, &QShortcut::activated, this, [this, action] { StepRecord(action); });
  }
}

void Form1::StepRecord(int action) {
  recordScrollBar_->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
}

void Form1::ReadStartupFiles(const QString& programFolder) {
  InitChannelCaptions();
  const std::string folder = Utf8(programFolder);
  ConfSettings settings{folder + "/", true};
  const std::string confPath = folder + "/conf.ini";
  std::vector<std::string> notes;
  if (auto note = ConfIniNote(confPath, ReadConfIni(confPath, settings))) {
    notes.push_back(std::move(*note));
  }
  imagePath_ = settings.imagePath;
  screenshotButton_->setVisible(settings.screenshotButtonShown);
  if (std::string note = chartAnalysis_->LoadLimits(programFolder); !note.empty()) {
    notes.push_back(std::move(note));
  }
  startNotes_ = notes;
  if (!notes.empty()) ShowStatus(Text(JoinNotes(notes)));
}

void Form1::InitChannelCaptions() {
  for (int i = 0; i < kChannelCount; ++i) {
    const Channel& channel = ChannelAt(i);
    const auto index = static_cast<std::size_t>(i);
    optionButtons_[index]->setText(Text(channel.name));
    unitLabels_[index]->setText(Text(channel.unit));
  }
}

void Form1::MarkOption(int index) {
  if (index < 0 || index >= kChannelCount) return;
  optionButtons_[static_cast<std::size_t>(index)]->setChecked(true);
}

void Form1::ClearOptionQuietly(int index) {
  QRadioButton* option = optionButtons_[static_cast<std::size_t>(index)];
  if (!option->isChecked()) return;
  // An exclusive group keeps one button checked; clearing it needs the group open for a moment.
  options_->setExclusive(false);
  option->setChecked(false);
  options_->setExclusive(true);
}

void Form1::SelectChannel(int index) {
  if (index < 0 || index >= kChannelCount) return;
  const auto selected = static_cast<std::size_t>(index);
  currentChannel_ = index;
  chartFrame_->setTitle(Text(
      FrameCaption(Utf8(optionButtons_[selected]->text()), Utf8(unitLabels_[selected]->text()))));
  for (int j = 0; j < kChannelCount; ++j) {
    if (j == index) continue;
    SetColour(valueBoxes_[static_cast<std::size_t>(j)], QPalette::Base, kUnselectedBox);
    ClearOptionQuietly(j);
  }
  SetColour(valueBoxes_[selected], QPalette::Base, kSelectedBox);
  PlotChannel(index);
  SetScrollMaximum(ScrollMaximumFor(session_.Store(), index));
  recordCounter_->ShowText(
      Text(RecordCounterText(recordScrollBar_->value(), recordScrollBar_->maximum())));
}

void Form1::SetScrollMaximum(int maximum) {
  // A scroll bar's minimum cannot lie above its maximum: for an empty set the bar holds position
  // 0 of 0 to 0, and the next count brings the minimum back to 1. Whenever the position has to
  // move, valueChanged runs ShowScrolledRecord.
  if (maximum >= kScrollMinimum) {
    recordScrollBar_->setRange(kScrollMinimum, maximum);
  } else {
    recordScrollBar_->setRange(maximum, maximum);
  }
}

void Form1::ShowScrolledRecord() {
  recordCounter_->ShowText(
      Text(RecordCounterText(recordScrollBar_->value(), recordScrollBar_->maximum())));
  ShowRecord(recordScrollBar_->value());
}

void Form1::ShowRecord(int recordNumber) {
  const RecordView view = ViewOfRecord(session_.Store(), recordNumber, currentChannel_,
                                       chartAnalysis_->Limits(), session_.DecimalSeparator());
  if (view.values) {
    for (std::size_t i = 0; i < view.values->size(); ++i) {
      valueBoxes_[i]->ShowText(Text((*view.values)[i]));
    }
    chartAnalysis_->ShowLimitStates(valueBoxes_, view.limitStates);
  }
  if (view.timeSpan) timeSpanCaption_->ShowText(ReceivedText(*view.timeSpan));
  if (view.rtc) rtcCaption_->setText(ReceivedText(*view.rtc));
}

void Form1::PlaceOnScreen() {
  if (restoreGeometry(settings_.Value(kGeometryKey).toByteArray())) return;
  const QScreen* shown = screen();
  if (shown == nullptr) return;
  const QRect room = shown->availableGeometry();
  // The title bar and border come with the first show; until then they are an estimate.
  resize(sizeHint().boundedTo(room.size() - kFrameAllowance).expandedTo(minimumSizeHint()));
  move(room.center() - rect().center());
}

void Form1::closeEvent(QCloseEvent* event) {
  settings_.SetValue(kGeometryKey, saveGeometry());
  SaveRecent();  // and the rest of the settings
  QMainWindow::closeEvent(event);
}

void Form1::ShowStatus(const QString& text) {
  statusLine_->ShowText(text);
}

Info* Form1::InfoWindow() const {
  return info_.data();
}

void Form1::FinishLoad(bool enableScrollBar, const LoadResult& result) {
  dumpView_->ShowEnd();
  flightUnitLabel_->setText(Text(session_.FlightUnitLabel()));
  if (result.telemetryDecoded > 0) rtcCaption_->setText(Text(session_.LastTelemetryRtcText()));
  if (enableScrollBar) recordScrollBar_->setEnabled(true);
  if (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  MarkOption(kChannelSelectedAfterLoad);
  SelectChannel(kChannelSelectedAfterLoad);
  ShowScrolledRecord();
  // Record keys work wherever the focus is; the scroll bar also takes the arrow keys.
  recordScrollBar_->setFocus(Qt::OtherFocusReason);
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_main_window.cpp"
