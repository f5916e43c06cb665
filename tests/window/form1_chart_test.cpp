// The chart in the main window as a user drives it: Ctrl+click and plain clicks on the option
// buttons, the chart's context menu with its saves answered by FakeDialogs, record steps, the
// redraw over grown records, and limits.ini in the program folder colouring the value texts.

#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "fake_dialogs.h"
#include "form1_widgets.h"
#include "qt_test_runner.h"
#include "test_records.h"
#include "window/channel_chart.h"
#include "window/channel_limits.h"
#include "window/main_window.h"
#include "window_fixture.h"
#include "window_logic/chart_data.h"
#include "window_logic/grid_layout.h"

namespace korvenix::form1_chart_test {
namespace {

using testing::DefaultTimeText;
using testing::LoadTestRecords;
using testing::ValueText;

const QColor kLightYellow(255, 255, 192);

constexpr int kSa2V = 19;      // SA2_V (V), power: 0.0148 r - 0.561
constexpr int kBus = 24;       // 5VBUS_V (V), power
constexpr int kPackets = 100;  // AD_INV_PKT_RX, no unit, telemetry: 1000 + r

// Line 2 is used; line 3 has no "=", line 4 names no channel.
const QByteArray kLimitsIni =
    "# limits for the test\n"
    "SA2_V = -0.5, -0.4, 0.5, 0.9\n"
    "5VBUS_V 4.75\n"
    "SA9_V = 1\n";

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

QString ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

QColor TextColour(const QLineEdit* box) {
  return box->palette().color(QPalette::Text);
}

QColor NormalTextColour(const QLineEdit* box) {
  return QApplication::palette(box).color(QPalette::Text);
}

// Power channels with unit V, beyond the ones the tests plot anyway: the chart's seventh line.
std::vector<int> MoreVoltages(int count) {
  std::vector<int> channels;
  for (int i = 0; i < kChannelCount && static_cast<int>(channels.size()) < count; ++i) {
    const bool voltage = ChannelAt(i).unit == "V" && RecordSetOf(i) == RecordSet::kPower;
    if (voltage && i != kSa2V && i != kBus) channels.push_back(i);
  }
  return channels;
}

}  // namespace

class Form1ChartTest : public QObject, private testing::WindowFixture {
  Q_OBJECT

 private slots:
  // The user's own limits.ini stays out of the tests; the organisation is the program's, whose
  // folder Qt's application folders would add.
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName("korvenix");
  }
  void init() {
    MakeWindow();
    QFile limits(folder->filePath("limits.ini"));
    QVERIFY(limits.open(QIODevice::WriteOnly));
    limits.write(kLimitsIni);
    limits.close();
    ReadStartupFiles();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    chart = form->MSChart1();
  }
  void cleanup() { CloseWindow(); }

  void ctrlClickOverlaysChannelsAndAPlainClickReturnsToOne() {
    Load(120, 40);
    chart->xAxis->setRange(20.5, 60.5);

    CtrlClick(kBus);
    QCOMPARE(chart->Channels(), (std::vector<int>{kSa2V, kBus}));
    QCOMPARE(chart->graphCount(), 2);
    QVERIFY(chart->legend->visible());
    QCOMPARE(chart->legend->itemCount(), 2);
    QCOMPARE(chart->graph(1)->name(), QString("5VBUS_V (V)"));
    CtrlClick(kPackets);  // another unit, from the telemetry tab
    QCOMPARE(chart->legend->itemCount(), 3);
    QCOMPARE(chart->graph(2)->name(), QString("AD_INV_PKT_RX"));
    QCOMPARE(chart->graph(2)->valueAxis(), chart->yAxis2);

    // The selection, its marking, caption and scroll range stay with the plain-clicked channel.
    QCOMPARE(form->CurrentChannel(), kSa2V);
    QVERIFY(w().Option1(kSa2V)->isChecked());
    QVERIFY(!w().Option1(kBus)->isChecked() && !w().Option1(kPackets)->isChecked());
    QCOMPARE(w().Text1(kSa2V)->palette().color(QPalette::Base), kLightYellow);
    QCOMPARE(w().Text1(kBus)->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(w().Frame1()->title(), QString("SA2_V (V)"));
    QCOMPARE(w().HScroll1()->maximum(), 120);
    QCOMPARE(chart->xAxis->range(), QCPRange(20.5, 60.5));

    QTest::keyClick(w().HScroll1(), Qt::Key_Right);  // a record step keeps the chart as it is
    QCOMPARE(w().Text2()->text(), QString("#2 / 120"));
    QCOMPARE(chart->Channels(), (std::vector<int>{kSa2V, kBus, kPackets}));
    QCOMPARE(chart->xAxis->range(), QCPRange(20.5, 60.5));

    Click(kBus);
    QCOMPARE(chart->Channels(), std::vector<int>{kBus});
    QCOMPARE(chart->graphCount(), 1);
    QVERIFY(!chart->legend->visible());
    QCOMPARE(chart->xAxis->range(), QCPRange(0.5, 120.5));
    QCOMPARE(form->CurrentChannel(), kBus);
    QVERIFY(w().Option1(kBus)->isChecked());
    QCOMPARE(w().Frame1()->title(), QString("5VBUS_V (V)"));
  }

  // Bars draw one channel; with several the chart draws lines, and the box shows so.
  void theBarsCheckBoxShowsWhatIsDrawn() {
    Load(120, 40);
    QVERIFY(w().Check1()->isChecked() && w().Check1()->isEnabled());
    CtrlClick(kBus);
    QCOMPARE(chart->graph(0)->lineStyle(), QCPGraph::lsLine);
    QVERIFY(!w().Check1()->isChecked());
    QVERIFY(!w().Check1()->isEnabled());
    CtrlClick(kBus);  // one channel again: bars, as chosen
    QCOMPARE(chart->graph(0)->lineStyle(), QCPGraph::lsImpulse);
    QVERIFY(w().Check1()->isChecked() && w().Check1()->isEnabled());
    QTest::mouseClick(w().Check1(), Qt::LeftButton);  // lines chosen
    CtrlClick(kBus);
    Click(kBus);
    QCOMPARE(chart->graph(0)->lineStyle(), QCPGraph::lsLine);
    QVERIFY(!w().Check1()->isChecked() && w().Check1()->isEnabled());
  }

  // The legend of several channels stands above the plot area, where it covers no data; the
  // context menu moves it into a corner or hides it.
  void theLegendCoversNoDataAndCanBeMovedOrHidden() {
    Load(120, 40);
    CtrlClick(kBus);
    QVERIFY(chart->legend->visible());
    const QRect plot = chart->axisRect()->rect();
    QVERIFY(!chart->legend->outerRect().intersects(plot));
    QVERIFY(chart->legend->outerRect().bottom() <= plot.top());
    ChooseFromLegendMenu("LegendBottomLeft");
    QCOMPARE(chart->LegendPlacement(), LegendPlace::kBottomLeft);
    chart->replot();
    QVERIFY(chart->axisRect()->rect().contains(chart->legend->outerRect()));
    QVERIFY(chart->axisRect()->rect().height() > plot.height());  // the row above is gone
    QVERIFY(chart->legend->outerRect().left() - chart->axisRect()->rect().left() < 20);
    ChooseFromLegendMenu("LegendHidden");
    QVERIFY(!chart->legend->visible());
    CtrlClick(kPackets);  // a new line keeps the choice
    QVERIFY(!chart->legend->visible());
    ChooseFromLegendMenu("LegendAbove");
    QVERIFY(chart->legend->visible());
  }

  // The save dialogs propose the input's name and the channel beside the input, and a name typed
  // without an extension gets the filter's.
  void saveDialogsProposeANameBesideTheInput() {
    const QString input = folder->filePath("pass.kss");
    QFile capture(input);
    QVERIFY(capture.open(QIODevice::WriteOnly));
    capture.write(reinterpret_cast<const char*>(testing::TestCapture(20, 5).data()),
                  static_cast<qsizetype>(testing::TestCapture(20, 5).size()));
    capture.close();
    form->OpenFiles({input});
    dialogs->saveAnswer = folder->filePath("view");
    ChooseFromContextMenu("SaveDataAction");
    dialogs->saveAnswer = folder->filePath("chart");
    dialogs->saveFilter = "SVG drawing (*.svg)";
    ChooseFromContextMenu("SaveImageAction");

    QCOMPARE(dialogs->saveSuggestions,
             (QStringList{folder->filePath("pass-SA2_V.csv"), folder->filePath("pass-SA2_V.png")}));
    QVERIFY(ReadFile(folder->filePath("view.csv")).startsWith("record;time;SA2_V (V);"));
    QVERIFY(ReadFile(folder->filePath("chart.svg")).startsWith("<?xml"));
    QVERIFY(!QFile::exists(folder->filePath("view")) && !QFile::exists(folder->filePath("chart")));
    QCOMPARE(w().Text4()->FullText(), folder->filePath("chart.svg") + " has been written");
  }

  void theContextMenuSavesTheDataInViewThroughTheDialog() {
    Load(20, 5);
    CtrlClick(kPackets);
    chart->xAxis->setRange(2.6, 7.4);
    const QString path = folder->filePath("view.csv");
    dialogs->saveAnswer = path;
    ChooseFromContextMenu("SaveDataAction");

    QCOMPARE(dialogs->saveQuestions, QStringList{"Save chart data as CSV | CSV file (*.csv)"});
    QString expected = "record;time;SA2_V (V);AD_INV_PKT_RX;\r\n";
    for (int r = 3; r <= 7; ++r) {
      expected += QStringLiteral("%1;%2;%3;%4;\r\n")
                      .arg(r)
                      .arg(Text(DefaultTimeText(RecordSet::kPower, r)))
                      .arg(Text(ValueText(kSa2V, r)))
                      .arg(r <= 5 ? Text(ValueText(kPackets, r)) : QString());
    }
    QCOMPARE(ReadFile(path), expected);
    QCOMPARE(w().Text4()->FullText(), path + " has been written");
  }

  void chartNotesReachTheStatusLine() {
    Load(20, 5, [](RecordSet set, int r) {
      return set == RecordSet::kPower && r == 7 ? std::string("2016-03-17 garbled")
                                                : DefaultTimeText(set, r);
    });
    ChooseFromContextMenu("TimeAxisAction");
    QVERIFY(chart->ShowsTimeAxis());
    QCOMPARE(w().Text4()->FullText(),
             QString("1 record without a readable time is left out of the time axis"));

    CtrlClick(kBus);
    for (const int channel : MoreVoltages(5)) CtrlClick(channel);  // the fifth is one too many
    QCOMPARE(chart->LineCount(), 6);
    QCOMPARE(w().Text4()->FullText(), QString("the chart shows at most 6 channels"));
  }

  // Live updates redraw the chart over the records as they have grown.
  void aRedrawKeepsTheChannelsAndTheView() {
    Load(20, 5);
    CtrlClick(kBus);
    chart->xAxis->setRange(5, 10);
    session->LoadKissBytes(testing::TestCapture(10, 0));
    form->RedrawChart();
    QCOMPARE(chart->RowCount(), 30);
    QCOMPARE(chart->Channels(), (std::vector<int>{kSa2V, kBus}));
    QCOMPARE(chart->xAxis->range(), QCPRange(5, 10));
  }

  void limitsFromTheProgramFolderAreToldAndDrawn() {
    const QString path = folder->filePath("limits.ini");
    QCOMPARE(w().Text4()->FullText(), path + " line 3: no \"=\" between channel and limits; " +
                                          path + " line 4: unknown channel SA9_V");
    Load(20, 5);
    QCOMPARE(chart->itemCount(), 4);  // SA2_V's four limit lines
    QVERIFY(chart->yAxis->range().contains(0.9));
  }

  // conf.ini's note and those of the limits files share the status line.
  void startUpNotesOfConfIniAndLimitsShareTheStatusLine() {
    QFile conf(folder->filePath("conf.ini"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("SCREENSHOT = N\x01O\n");
    conf.close();
    Form1 started(*session, *dialogs);
    started.ReadStartupFiles(folder->path());
    const QString limits = folder->filePath("limits.ini");
    QCOMPARE(testing::Form1Widgets(started).Text4()->FullText(),
             "SCREENSHOT refused in " + conf.fileName() +
                 ": a control character in the value; the default holds; " + limits +
                 " line 3: no \"=\" between channel and limits; " + limits +
                 " line 4: unknown channel SA9_V");
  }

  // A file opened from the command line as the window starts: its load's message comes with the
  // start-up's, which it would otherwise replace at once.
  void startUpNotesStayVisibleAfterTheFirstLoad() {
    const QString capture = folder->filePath("pass.kss");
    QFile file(capture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("no frames");
    file.close();
    Form1 started(*session, *dialogs);
    started.ReadStartupFiles(folder->path());
    started.OpenFiles({capture});
    const QString limits = folder->filePath("limits.ini");
    QCOMPARE(testing::Form1Widgets(started).Text4()->FullText(),
             capture + " gave no records (read as a capture); " + limits +
                 " line 3: no \"=\" between channel and limits; " + limits +
                 " line 4: unknown channel SA9_V");
    started.OpenFiles({capture});  // from then on the loads' own
    QCOMPARE(testing::Form1Widgets(started).Text4()->FullText(),
             capture + " gave no records (read as a capture)");
  }

  // The user's limits.ini, in the program's folder of the user's configuration (the test mode's
  // here), replaces the program folder's limits of the channels it names.
  void theUsersLimitsOverrideThoseOfTheProgramFolder() {
    const QString userFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" +
        QCoreApplication::applicationName();
    QVERIFY(QDir().mkpath(userFolder));
    QFile user(userFolder + "/limits.ini");
    QVERIFY(user.open(QIODevice::WriteOnly));
    user.write("SA2_V = , , , 0.1\n");
    user.close();
    const auto removeUserFile = qScopeGuard([&] { user.remove(); });

    Form1 started(*session, *dialogs);
    started.ReadStartupFiles(folder->path());
    started.FinishLoad(true, LoadTestRecords(*session, 120, 40));
    const testing::Form1Widgets widgets(started);
    const QLineEdit* box = widgets.Text1(kSa2V);
    widgets.HScroll1()->setValue(50);  // 0.18: above the user's red high
    QCOMPARE(TextColour(box), *LimitTextColour(LimitState::kRed));
    widgets.HScroll1()->setValue(1);  // -0.55: the program folder's red low is gone
    QCOMPARE(TextColour(box), NormalTextColour(box));
  }

  // Beyond the last telemetry record the telemetry boxes show placeholders ("0.00"), which no
  // limit colours; the power boxes beside them show records and keep their colours.
  void placeholdersBeyondTheLastRecordAreNeverColoured() {
    constexpr int kMonitor = 83;  // SYS_5V_VMON (V), telemetry
    QTemporaryDir own;
    QFile limits(own.filePath("limits.ini"));
    QVERIFY(limits.open(QIODevice::WriteOnly));
    limits.write("SYS_5V_VMON = 1e6\nSA2_V = 1e6\n");  // red below a million: any value
    limits.close();
    Form1 started(*session, *dialogs);
    started.ReadStartupFiles(own.path());
    started.FinishLoad(true, LoadTestRecords(*session, 120, 40));
    const testing::Form1Widgets widgets(started);
    const QColor red = *LimitTextColour(LimitState::kRed);
    widgets.HScroll1()->setValue(40);
    QCOMPARE(TextColour(widgets.Text1(kMonitor)), red);
    widgets.HScroll1()->setValue(41);
    QCOMPARE(widgets.Text1(kMonitor)->text(), QString("0.00"));
    QCOMPARE(TextColour(widgets.Text1(kMonitor)), NormalTextColour(widgets.Text1(kMonitor)));
    QCOMPARE(TextColour(widgets.Text1(kSa2V)), red);
  }

  void valueTextsTakeTheColourOfTheirLimitState_data() {
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("colour");  // empty: the normal text colour
    QTest::newRow("below red low") << 1 << QString("red");
    QTest::newRow("below yellow low") << 10 << QString("darkYellow");
    QTest::newRow("within") << 50 << QString();
    QTest::newRow("above yellow high") << 80 << QString("darkYellow");
    QTest::newRow("above red high") << 100 << QString("red");
  }
  void valueTextsTakeTheColourOfTheirLimitState() {
    QFETCH(int, record);
    QFETCH(QString, colour);
    Load(120, 40);  // record 1 shown: red
    w().HScroll1()->setValue(record);
    const QLineEdit* box = w().Text1(kSa2V);
    QCOMPARE(box->text(), Text(ValueText(kSa2V, record)));
    const QColor expected = colour.isEmpty() ? NormalTextColour(box)
                            : colour == QLatin1String("red")
                                ? *LimitTextColour(LimitState::kRed)
                                : *LimitTextColour(LimitState::kYellow);
    QCOMPARE(TextColour(box), expected);
    QCOMPARE(box->palette().color(QPalette::Base), kLightYellow);  // still marked as selected
    QCOMPARE(TextColour(w().Text1(kBus)), NormalTextColour(w().Text1(kBus)));  // no limits
  }

 private:
  void Load(int powerCount, int telemetryCount, const testing::TimeText& time = DefaultTimeText) {
    form->FinishLoad(true, LoadTestRecords(*session, powerCount, telemetryCount, time));
  }

  // On the option button's circle, with its tab in front, as a user clicks it.
  void ClickOption(int channel, Qt::KeyboardModifiers keys) {
    w().SSTab1()->SetCurrentIndex(GridPlaceOf(channel).tab == GridTab::kPower ? 0 : 1);
    QRadioButton* option = w().Option1(channel);
    QTest::mouseClick(option, Qt::LeftButton, keys, QPoint(6, option->height() / 2));
  }
  void Click(int channel) { ClickOption(channel, Qt::NoModifier); }
  void CtrlClick(int channel) { ClickOption(channel, Qt::ControlModifier); }

  // A right click on the chart, then a click on the menu's item.
  void ChooseFromContextMenu(const char* actionName) {
    QTest::mouseClick(chart, Qt::RightButton, Qt::NoModifier, chart->axisRect()->center());
    QMenu* menu = chart->ContextMenu();
    QTRY_VERIFY(menu->isVisible());
    QAction* action = menu->findChild<QAction*>(actionName);
    QVERIFY(action != nullptr && action->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
  }

  void ChooseFromLegendMenu(const char* actionName) {
    QAction* action = chart->ContextMenu()->findChild<QAction*>(actionName);
    QVERIFY(action != nullptr && action->isCheckable());
    action->trigger();
    QVERIFY(action->isChecked());
  }

  ChannelChart* chart = nullptr;
};

}  // namespace korvenix::form1_chart_test

QTEST_MAIN(korvenix::form1_chart_test::Form1ChartTest)
#include "form1_chart_test.moc"
