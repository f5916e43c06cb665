// The chart driven as a user drives it: the wheel, drags, rectangles and double clicks on the
// chart, its context menu, and Ctrl+click on option buttons, over records loaded from a capture
// made for the test (see test_records.h); and the limits files with the value texts' colours.
// Run offscreen; two more runs of utcTicksDoNotDependOnTheTimeZone happen under other time zones
// (see CMakeLists.txt).

#include <cmath>
#include <memory>

#include <QButtonGroup>
#include <QDateTime>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include "capture/utc_time.h"
#include "qt_test_runner.h"
#include "test_records.h"
#include "window/channel_chart.h"
#include "window/channel_limits.h"
#include "window/chart_channel_picker.h"
#include "window/chart_files.h"

namespace korvenix::channel_chart_test {
namespace {

using testing::LoadTestRecords;

// The channel numbers double as the option buttons' ids in init, so a click on a button reaches
// the picker with its channel.
constexpr int kCounter = 0;    // CMD_CNT (count), power: r
constexpr int kSa2V = 19;      // SA2_V (V), power: 0.0148 r - 0.561
constexpr int kBus = 24;       // 5VBUS_V (V), power: 0.005317 r
constexpr int kPackets = 100;  // AD_INV_PKT_RX, no unit, telemetry: 1000 + r

// 2016-03-17 21:00:00 UTC: a pass of records 750 s apart that runs past midnight.
constexpr std::int64_t kEvening = 1458248400;

// Turns Unix seconds into the civil UTC text that the time functions below hand to
// LoadTestRecords.
std::string UtcText(std::int64_t seconds) {
  return FormatCivilTime(CivilFromUnixSeconds(seconds));
}

// Power record r 750 s after the one before from 21:00:00; record 7 has no readable time.
std::string EveningTime(RecordSet set, int r) {
  // Only power record 7 gets a time that cannot be read, so the time axis later shows 19 of the 20
  // power records.
  if (set == RecordSet::kPower && r == 7) return "2016-03-17 garbled";
  // Record 1 falls at 21:00:00, and record 20 falls 19 × 750 s = 14250 s later, at 00:57:30 on the
  // next day, which the readout test checks.
  return UtcText(kEvening + 750 * (r - 1));
}

// Two passes: records 1..10 a second apart from 09:00:01, records 11..20 from 09:20:01.
std::string TwoPassTime(RecordSet, int r) {
  // Records below 11 sit at 09:00:00 plus r seconds. From 11 on, 1190 s are added, so record 11 is
  // at 1201 s (09:20:01), and the gap after record 10 (09:00:10) is 1191 s.
  return UtcText(1458205200 + r + (r > 10 ? 1190 : 0));
}

// Truncates chart coordinates to whole pixels, so a point can be up to a pixel off. Tests that
// compare positions therefore read coordinates back from the pixel rather than using the key they
// started with.
QPoint PixelOf(const ChannelChart& chart, double key, double value) {
  return QPoint(static_cast<int>(chart.xAxis->coordToPixel(key)),
                static_cast<int>(chart.yAxis->coordToPixel(value)));
}

void SendWheel(ChannelChart& chart, QPoint at, Qt::KeyboardModifiers keys) {
  // One notch of the wheel: an angle delta of 120 eighths of a degree, with no pixel delta, no
  // scroll phase and no inversion.
  QWheelEvent wheel(at, chart.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, keys,
                    Qt::NoScrollPhase, false);
  // sendEvent delivers synchronously, so the new axis ranges can be read on the very next line.
  QCoreApplication::sendEvent(&chart, &wheel);
}

void Drag(QWidget& widget, Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint from,
          QPoint to) {
  // The two moves between press and release make the gesture a drag with movement in between, not
  // a click on one spot.
  QTest::mousePress(&widget, button, keys, from);
  QTest::mouseMove(&widget, (from + to) / 2);
  QTest::mouseMove(&widget, to);
  QTest::mouseRelease(&widget, button, keys, to);
}

QString ReadFile(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as an empty string, which then fails the comparison instead
  // of stopping the test here.
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Latin-1 maps each byte to one character, which is enough for the ASCII texts compared here.
  return QString::fromLatin1(file.readAll());
}

}  // namespace

class ChannelChartTest : public QObject {
  Q_OBJECT

 private slots:
  // Every test starts from a new session, window and chart, over 20 power records and 5 telemetry
  // records.
  void init() {
    SessionOptions options;
    options.recordCapacity = 64;
    // The comma shows in every value text the tests compare, such as -0,50 in the readout and in
    // the saved file.
    options.decimalSeparator = ',';
    session = std::make_unique<Session>(options);
    LoadTestRecords(*session, 20, 5);
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    options_ = new QButtonGroup(window.get());
    // Button ids are the channel numbers, which idClicked passes on to the picker's Select.
    for (const int channel : {kSa2V, kBus, kPackets, kCounter}) {
      auto* option = new QRadioButton(QString::number(channel), window.get());
      option->setObjectName(QStringLiteral("Option1_%1").arg(channel));
      options_->addButton(option, channel);
      layout->addWidget(option);
    }
    chart = new ChannelChart(window.get());
    chart->setObjectName("MSChart1");
    chart->setMinimumSize(600, 300);
    layout->addWidget(chart);
    picker = new ChartChannelPicker(*chart, *session, window.get());
    // The picker is told of each button with its channel. A plain click reaches Select through the
    // group's signal, while a Ctrl+click adds a line and leaves the checked button as it was.
    for (QAbstractButton* option : options_->buttons()) picker->Watch(option, options_->id(option));
    connect(options_, &QButtonGroup::idClicked, picker, &ChartChannelPicker::Select);
    window->show();
    // Waits until the window is on screen, so the chart has its size and the pixel helpers map
    // records to real positions.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  }
  void cleanup() {
    // The window goes first: the chart and picker it owns were built over the session and must not
    // outlive it.
    window.reset();
    session.reset();
  }

  void aPlainClickPlotsTheChannelAloneAsBefore() {
    Click(kSa2V);
    QCOMPARE(chart->LineCount(), 1);
    // The row count is the number of records in the plotted set, here 20 power records.
    QCOMPARE(chart->RowCount(), 20);
    QVERIFY(chart->ShowsBars());
    // A lone channel shows as bars, which are drawn as impulses.
    QCOMPARE(chart->graph(0)->lineStyle(), QCPGraph::lsImpulse);
    QVERIFY(!chart->legend->visible());
    QVERIFY(!chart->yAxis2->visible());
    // Without a time axis the labels are the records' time texts; the first belongs to record 1 at
    // 09:00:01.
    QCOMPARE(chart->AxisLabels().first(), QString("09:00:01"));
    // Halfway up the value axis over record 4, the readout is the same text as the description of
    // row 4.
    const QPoint row4 = PixelOf(*chart, 4, chart->yAxis->range().center());
    QCOMPARE(chart->Readout(row4), chart->RowDescription(4));
  }

  void ctrlClickAddsAndRemovesChannelsAndLeavesTheSelection() {
    Click(kSa2V);
    CtrlClick(kBus);
    // Channels keep the order in which they were added.
    QCOMPARE(picker->Channels(), (std::vector<int>{kSa2V, kBus}));
    QCOMPARE(chart->LineCount(), 2);
    // Ctrl+click adds a line without moving the radio selection, so only the first channel stays
    // checked.
    QVERIFY(option(kSa2V)->isChecked());
    QVERIFY(!option(kBus)->isChecked());
    QVERIFY(chart->legend->visible());
    QCOMPARE(chart->legend->itemCount(), 2);
    QCOMPARE(chart->graph(1)->name(), QString("5VBUS_V (V)"));
    QVERIFY(!chart->yAxis2->visible());  // one unit

    CtrlClick(kPackets);  // another unit: the right axis, a telemetry channel over its own set
    QCOMPARE(chart->LineCount(), 3);
    QVERIFY(chart->yAxis2->visible());
    // The graph of the other unit sits on the right axis and holds only the 5 telemetry records.
    QCOMPARE(chart->graph(2)->valueAxis(), chart->yAxis2);
    QCOMPARE(chart->graph(2)->dataCount(), 5);
    QCOMPARE(chart->graph(0)->lineStyle(), QCPGraph::lsLine);  // bars only for one channel

    // A second Ctrl+click on a plotted channel removes it, and the remaining channels keep their
    // order.
    CtrlClick(kBus);
    QCOMPARE(picker->Channels(), (std::vector<int>{kSa2V, kPackets}));
    CtrlClick(kCounter);  // a third unit takes the right axis over
    // kPackets is dropped for kCounter, because the right axis holds a single unit besides the
    // volts on the left.
    QCOMPARE(picker->Channels(), (std::vector<int>{kSa2V, kCounter}));

    // A plain click replaces the whole set with that one channel and moves the selection to it.
    Click(kBus);
    QCOMPARE(picker->Channels(), std::vector<int>{kBus});
    QCOMPARE(chart->LineCount(), 1);
    QVERIFY(option(kBus)->isChecked());
  }

  void ctrlClickKeepsTheViewAndAPlainClickResetsIt() {
    Click(kSa2V);
    chart->xAxis->setRange(5, 10);
    CtrlClick(kBus);
    // Ctrl+click leaves a zoomed record range as it is.
    QCOMPARE(chart->xAxis->range(), QCPRange(5, 10));
    Click(kBus);
    // A plain click returns to the whole view: 20 records with half a record of margin on each
    // side, 0.5 to 20.5.
    QCOMPARE(chart->xAxis->range(), QCPRange(0.5, 20.5));
  }

  void moreRecordsWidenAWholeViewAndLeaveAZoomedOne() {
    Click(kSa2V);
    CtrlClick(kPackets);
    const auto addPower = [this](int count) {
      session->LoadKissBytes(testing::TestCapture(count, 0));  // the counts carry on
      // The new records go to the chart as data for the channels plotted now, and the row count
      // grows by their number.
      chart->AddRecords(BuildChartData(session->Store(), picker->Channels(), ','));
    };
    addPower(5);
    QCOMPARE(chart->RowCount(), 25);
    // A whole view follows the data, so 25 records give 0.5 to 25.5.
    QCOMPARE(chart->xAxis->range(), QCPRange(0.5, 25.5));
    // Only power records were added, so the telemetry line still has its 5 points.
    QCOMPARE(chart->graph(1)->dataCount(), 5);  // the telemetry line kept

    chart->xAxis->setRange(5, 10);
    addPower(5);
    QCOMPARE(chart->RowCount(), 30);
    // A zoomed view stays where it was when records arrive.
    QCOMPARE(chart->xAxis->range(), QCPRange(5, 10));
  }

  void theWheelZoomsAroundThePointer_data() {
    QTest::addColumn<int>("keys");
    QTest::addColumn<double>("keyShare");
    QTest::addColumn<double>("valueShare");
    // Each notch leaves 0.85 of an axis's span; a share of 1.0 marks the axis that the modifier
    // holds still.
    QTest::newRow("both axes") << int(Qt::NoModifier) << 0.85 << 0.85;
    QTest::newRow("Ctrl: values only") << int(Qt::ControlModifier) << 1.0 << 0.85;
    QTest::newRow("Shift: records only") << int(Qt::ShiftModifier) << 0.85 << 1.0;
  }
  void theWheelZoomsAroundThePointer() {
    QFETCH(int, keys);
    QFETCH(double, keyShare);
    QFETCH(double, valueShare);
    Click(kSa2V);
    const QCPRange keysBefore = chart->xAxis->range();
    const QCPRange valuesBefore = chart->yAxis->range();
    // The pointer sits over record 5 at mid height. The coordinates read back from that whole
    // pixel are the ones the zoom must keep under it.
    const QPoint at = PixelOf(*chart, 5, valuesBefore.center());
    const double keyAt = chart->xAxis->pixelToCoord(at.x());
    const double valueAt = chart->yAxis->pixelToCoord(at.y());

    SendWheel(*chart, at, Qt::KeyboardModifiers(keys));
    // The spans shrink by the row's share; with no modifier, 20 records become 17.
    QVERIFY(std::abs(chart->xAxis->range().size() - keysBefore.size() * keyShare) < 1e-9);
    QVERIFY(std::abs(chart->yAxis->range().size() - valuesBefore.size() * valueShare) < 1e-9);
    // The point under the pointer keeps its coordinates on both axes, which is what centres the
    // zoom on the pointer.
    QVERIFY(std::abs(chart->xAxis->pixelToCoord(at.x()) - keyAt) < 1e-9);
    QVERIFY(std::abs(chart->yAxis->pixelToCoord(at.y()) - valueAt) < 1e-9);
  }

  void draggingPansAndADoubleClickShowsEverything() {
    Click(kSa2V);
    // One notch at record 10 zooms in to 17 records before the drag.
    SendWheel(*chart, PixelOf(*chart, 10, chart->yAxis->range().center()), Qt::NoModifier);
    const QPoint from = PixelOf(*chart, 8, chart->yAxis->range().center());
    const double keyAtFrom = chart->xAxis->pixelToCoord(from.x());
    // 120 pixels to the right, along the record axis only.
    const QPoint to = from + QPoint(120, 0);
    Drag(*chart, Qt::LeftButton, Qt::NoModifier, from, to);
    // Panning moves the data with the pointer: the record that was under the press ends up under
    // the release.
    QVERIFY(std::abs(chart->xAxis->pixelToCoord(to.x()) - keyAtFrom) < 1e-6);

    // A double click returns to the whole view from any zoom.
    QTest::mouseDClick(chart, Qt::LeftButton, Qt::NoModifier, to);
    QCOMPARE(chart->xAxis->range(), QCPRange(0.5, 20.5));
  }

  void aDrawnRectangleZoomsToIt_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("keys");
    QTest::newRow("right button") << int(Qt::RightButton) << int(Qt::NoModifier);
    // Alt turns a left-button drag, which otherwise pans, into a drawn rectangle.
    QTest::newRow("left button with Alt") << int(Qt::LeftButton) << int(Qt::AltModifier);
  }
  void aDrawnRectangleZoomsToIt() {
    QFETCH(int, button);
    QFETCH(int, keys);
    Click(kSa2V);
    const QCPRange values = chart->yAxis->range();
    // The rectangle runs from 80 % of the value span at record 5 down to 40 % at record 10.
    const double top = values.lower + values.size() * 0.8;
    const double bottom = values.lower + values.size() * 0.4;
    Drag(*chart, Qt::MouseButton(button), Qt::KeyboardModifiers(keys), PixelOf(*chart, 5, top),
         PixelOf(*chart, 10, bottom));
    // Records per pixel across the plot in the whole view of 20 records. PixelOf truncates both
    // corners, so an error of two pixels is allowed.
    const double pixel = 20.0 / chart->axisRect()->width();  // one pixel in records
    QVERIFY2(std::abs(chart->xAxis->range().lower - 5) < 2 * pixel,
             qPrintable(QString::number(chart->xAxis->range().lower)));
    QVERIFY(std::abs(chart->xAxis->range().upper - 10) < 2 * pixel);
    // The value axis gets 2 % of the old span for the same rounding.
    QVERIFY(std::abs(chart->yAxis->range().upper - top) < values.size() * 0.02);
    QVERIFY(std::abs(chart->yAxis->range().lower - bottom) < values.size() * 0.02);
    // The right-button drag must not also open the context menu.
    QVERIFY(!chart->ContextMenu()->isVisible());
  }

  void aRightClickOpensTheContextMenu() {
    Click(kSa2V);
    const auto openMenu = [&] {
      // A right click without movement opens the menu, and QTRY waits until it shows.
      QTest::mouseClick(chart, Qt::RightButton, Qt::NoModifier, chart->axisRect()->center());
      QTRY_VERIFY(chart->ContextMenu()->isVisible());
    };
    openMenu();
    // Opening the menu leaves the view as it was.
    QCOMPARE(chart->xAxis->range(), QCPRange(0.5, 20.5));
    QVERIFY(Action("TimeAxisAction")->isEnabled());
    // Nobody saves yet: the saves are offered once the owner takes them.
    QVERIFY(!Action("SaveDataAction")->isEnabled());
    QVERIFY(!Action("SaveImageAction")->isEnabled());
    chart->ContextMenu()->close();
    // Building ChartFiles over the chart is what turns on the two saves.
    ChartFiles files(*chart, *session,
                     [](const QString&, const QString&, const QString&) { return SaveAnswer{}; });
    openMenu();
    QVERIFY(Action("SaveDataAction")->isEnabled());
    QVERIFY(Action("SaveImageAction")->isEnabled());
    chart->ContextMenu()->close();
    // A plain series has neither channel nor times.
    chart->Plot(BuildChartSeries(session->Store(), kSa2V), true);
    openMenu();
    QVERIFY(!Action("TimeAxisAction")->isEnabled());
    QVERIFY(!Action("SaveDataAction")->isEnabled());
    chart->ContextMenu()->close();
  }

  void theTimeAxisPlacesRecordsAtTheirUtcTimeAndLeavesOutUnreadableTimes() {
    LoadTestRecords(*session, 20, 5, EveningTime);
    Click(kSa2V);
    const QStringList rowLabels = chart->AxisLabels();
    // The spy starts before the trigger, so it catches the one status text about the record left
    // out.
    QSignalSpy status(chart, &ChannelChart::StatusText);
    Action("TimeAxisAction")->trigger();

    QVERIFY(chart->ShowsTimeAxis());
    QVERIFY(Action("TimeAxisAction")->isChecked());
    QCOMPARE(chart->xAxis->label(), QString("UTC"));
    // 19 points, because record 7's garbled time is left out.
    QCOMPARE(chart->graph(0)->dataCount(), 19);
    // On the time axis a key is in Unix seconds, so record 1 sits at kEvening.
    QCOMPARE(chart->graph(0)->data()->at(0)->key, double(kEvening));
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.at(0).at(0).toString(),
             QString("1 record without a readable time is left out of the time axis"));
    QCOMPARE(chart->AxisLabels(), EveningLabels());

    Action("TimeAxisAction")->trigger();
    QVERIFY(!chart->ShowsTimeAxis());
    // Turning the time axis off brings back all 20 rows and the original record labels.
    QCOMPARE(chart->graph(0)->dataCount(), 20);
    QCOMPARE(chart->AxisLabels(), rowLabels);
  }

  // Also run under TZ=Asia/Kolkata and TZ=America/New_York: the same labels in UTC.
  void utcTicksDoNotDependOnTheTimeZone() {
    const QByteArray zone = qgetenv("TZ");
    // With TZ unset the check is skipped, and this is the plain run.
    if (!zone.isEmpty()) {
      // The zone must really be in force, or this run would prove nothing.
      QVERIFY2(QDateTime::fromSecsSinceEpoch(kEvening).offsetFromUtc() != 0, zone.constData());
    }
    LoadTestRecords(*session, 20, 5, EveningTime);
    Click(kSa2V);
    chart->SetTimeAxis(true);
    QCOMPARE(chart->AxisLabels(), EveningLabels());
    // Record 20 lies 750 × 19 s after 21:00:00. The height of the point does not matter, because
    // only the header of the readout is compared.
    const QPoint lastRecord = PixelOf(*chart, double(kEvening + 750 * 19), 0);
    // The time is printed in UTC, 00:57:30 on the next day, whatever TZ says.
    QVERIFY2(chart->Readout(lastRecord).startsWith("record 20  2016-03-18 00:57:30\nSA2_V (V)  "),
             qPrintable(chart->Readout(lastRecord)));
  }

  void theTimeAxisBreaksLinesBetweenPasses() {
    LoadTestRecords(*session, 20, 5, TwoPassTime);
    Click(kSa2V);
    chart->SetBars(false);
    chart->SetTimeAxis(true);
    const auto& points = *chart->graph(0)->data();
    // 20 records plus one NaN point between the two passes.
    QCOMPARE(points.size(), 21);
    QVERIFY(std::isnan(points.at(10)->value));
    // The NaN point sits at index 10, halfway between the keys of record 10 and record 11, so the
    // line breaks across the 1191 s gap.
    QCOMPARE(points.at(10)->key, (points.at(9)->key + points.at(11)->key) / 2);
    // The records on each side of the break and at both ends keep their values.
    for (int i : {0, 9, 11, 20}) QVERIFY(!std::isnan(points.at(i)->value));
  }

  void saveChartDataWritesTheRecordsInView() {
    QTemporaryDir folder;
    const QString path = folder.filePath("chart.csv");
    ChartFiles files(*chart, *session, [&](const QString&, const QString& filter, const QString&) {
      // The fake dialog always answers with the temporary path and hands the offered filter back
      // as chosen.
      return SaveAnswer{path, filter};
    });
    QSignalSpy status(&files, &ChartFiles::StatusText);
    // The channels are set directly in the order counter, SA2_V, packets, which becomes the column
    // order of the file.
    chart->SetChannels(BuildChartData(session->Store(), std::vector<int>{kCounter, kSa2V, kPackets},
                                      session->DecimalSeparator()),
                       true);
    chart->xAxis->setRange(2.6, 7.4);
    // Only records whose key lies in 2.6 .. 7.4 count, which gives records 3 to 7.
    QCOMPARE(chart->VisibleRecords(), (RecordRange{3, 7}));
    Action("SaveDataAction")->trigger();

    // Each row ends with a separator and CRLF, values use the session's comma, and the packets
    // column is empty for records 6 and 7, past the 5 telemetry records.
    QCOMPARE(ReadFile(path), QString("record;time;CMD_CNT (count);SA2_V (V);AD_INV_PKT_RX;\r\n"
                                     "3;2016-03-17 09:00:03;3;-0,52;1003;\r\n"
                                     "4;2016-03-17 09:00:04;4;-0,50;1004;\r\n"
                                     "5;2016-03-17 09:00:05;5;-0,49;1005;\r\n"
                                     "6;2016-03-17 09:00:06;6;-0,47;;\r\n"
                                     "7;2016-03-17 09:00:07;7;-0,46;;\r\n"));
    // One status text for the one save.
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.at(0).at(0).toString(), path + " has been written");

    // In the time view, the records whose time lies in view.
    chart->SetTimeAxis(true);
    chart->xAxis->setRange(1458205204.5, 1458205206.5);  // 09:00:04.5 .. 09:00:06.5
    // Records 5 and 6, at 09:00:05 and 09:00:06, are the only ones with times in that span; record
    // 4 at 09:00:04 falls just outside.
    QCOMPARE(chart->VisibleRecords(), (RecordRange{5, 6}));
  }

  // The format follows the name's extension; a name typed without one gets the chosen filter's.
  void saveChartImageWritesTheFormatOfTheName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    // Every row but the last offers the PNG filter, so only a name without an extension shows
    // which filter counts.
    const QString png = "PNG image (*.png)";
    QTest::newRow("PNG") << "chart.png" << png << "chart.png" << QByteArray("\x89PNG");
    // The upper-case extension still selects PDF.
    QTest::newRow("PDF") << "chart.PDF" << png << "chart.PDF" << QByteArray("%PDF");
    QTest::newRow("SVG") << "chart.svg" << png << "chart.svg" << QByteArray("<?xml");
    QTest::newRow("no extension, PNG chosen")
        << "chart" << png << "chart.png" << QByteArray("\x89PNG");
    QTest::newRow("no extension, SVG chosen") << "chart"
                                              << "SVG drawing (*.svg)"
                                              << "chart.svg" << QByteArray("<?xml");
  }
  void saveChartImageWritesTheFormatOfTheName() {
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    QTemporaryDir folder;
    ChartFiles files(*chart, *session, [&](const QString&, const QString&, const QString&) {
      // The answer is the row's name inside the temporary folder, with the row's filter passed
      // back as chosen.
      return SaveAnswer{folder.filePath(name), filter};
    });
    QSignalSpy status(&files, &ChartFiles::StatusText);
    Click(kSa2V);
    Action("SaveImageAction")->trigger();
    const QString path = folder.filePath(written);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file must start with the first bytes of its format; on failure its first 8 bytes are
    // printed.
    QVERIFY2(bytes.startsWith(start), bytes.left(8).constData());
    // An XML start alone fits any XML file, so an SVG must also contain an svg element.
    if (written.endsWith(".svg")) QVERIFY(bytes.contains("<svg"));
    QCOMPARE(status.at(0).at(0).toString(), path + " has been written");
    // Exactly one file, hidden ones included, is left in the folder: nothing sits beside the file
    // that was written.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{written});
  }

  void aFailedSaveIsToldAndACancelWritesNothing() {
    QTemporaryDir folder;
    // The folder in this path does not exist, so both saves fail with the system's error text.
    QString answer = folder.filePath("no-such-folder/chart.png");
    ChartFiles files(*chart, *session, [&](const QString&, const QString& filter, const QString&) {
      return SaveAnswer{answer, filter};
    });
    QSignalSpy status(&files, &ChartFiles::StatusText);
    Click(kSa2V);
    Action("SaveImageAction")->trigger();
    Action("SaveDataAction")->trigger();
    // One status text per failed save.
    QCOMPARE(status.size(), 2);
    for (const QList<QVariant>& text : status) {
      QCOMPARE(text.at(0).toString(),
               "could not be written: " + answer + ": No such file or directory");
    }
    answer.clear();  // the user cancels
    Action("SaveImageAction")->trigger();
    // An empty answer writes nothing and reports nothing.
    QCOMPARE(status.size(), 2);

    // A file of the current load is never replaced.
    answer = folder.filePath("pass.kss");
    // A file holding no frames, which becomes the current input once it is loaded.
    QFile capture(answer);
    QVERIFY(capture.open(QIODevice::WriteOnly));
    capture.write("no frames");
    capture.close();
    session->ResetCounts();
    session->LoadKissFile(answer.toStdString());
    // Saving the data over the input file is refused.
    Action("SaveDataAction")->trigger();
    QCOMPARE(status.size(), 3);
    QCOMPARE(status.at(2).at(0).toString(), "not written: " + answer + " is the input file");
    // The input file keeps its content.
    QCOMPARE(ReadFile(answer), QString("no frames"));
  }

  void limitLinesOfThePlottedChannelsAndTheirRange() {
    LimitsTable limits;
    // Three of SA2_V's four limits are set, so three lines are drawn; kBus has only one limit.
    limits[kSa2V] = ChannelLimits{-0.7, -0.6, std::nullopt, -0.2};
    limits[kBus] = ChannelLimits{0.001, std::nullopt, std::nullopt, std::nullopt};
    // The limits are set before plotting, so they come with the channel when it is drawn.
    chart->SetLimits(limits);
    Click(kSa2V);
    chart->SetBars(false);
    QCOMPARE(chart->itemCount(), 3);
    // The value axis widens to include the -0.7 limit.
    QVERIFY(chart->yAxis->range().contains(-0.7));
    // item(0) is the line of the first limit, -0.7.
    auto* redLow = qobject_cast<QCPItemStraightLine*>(chart->item(0));
    QVERIFY(redLow != nullptr);
    // Both points at -0.7 make the straight line horizontal.
    QCOMPARE(redLow->point1->value(), -0.7);
    QCOMPARE(redLow->point2->value(), -0.7);
    QCOMPARE(redLow->pen().color(), QColor(210, 0, 0));

    CtrlClick(kPackets);  // no limits: nothing added
    // kPackets has no entry in the table, so no line is added.
    QCOMPARE(chart->itemCount(), 3);
    CtrlClick(kBus);
    QCOMPARE(chart->itemCount(), 4);
    // kBus shares its volts with SA2_V, so its limit line goes on the left axis.
    QCOMPARE(qobject_cast<QCPItemStraightLine*>(chart->item(3))->point1->valueAxis(), chart->yAxis);
  }

  // Live records arrive several a second and share their time text: every label is printed once.
  void rowLabelsOfRecordsWithinOneSecondAreDistinct() {
    session->ResetCounts();
    LoadTestRecords(*session, 40, 0, [](RecordSet, int r) {
      // r / 10 drops the remainder, so up to ten consecutive records share each time text.
      return UtcText(1458228834 + r / 10);  // 15:33:54, ten records a second
    });
    Click(kSa2V);
    const QStringList labels = chart->AxisLabels();
    // At least four labels are needed so there are neighbours to compare.
    QVERIFY(labels.size() >= 4);
    QCOMPARE(labels.first(), QString("15:33:54"));
    // Neighbouring labels must differ, whereas one shared time text printed for each record would
    // repeat.
    for (qsizetype i = 1; i < labels.size(); ++i) {
      QVERIFY2(labels[i] != labels[i - 1], qPrintable(labels.join(' ')));
    }
  }

  // Red and yellow values read on the selected row's light yellow as on white: a contrast of at
  // least 4.5 to 1 (the WCAG's measure for normal text), and red and yellow still differ.
  void limitColoursAreReadableOnTheSelectedRow() {
    const auto luminance = [](const QColor& colour) {
      const auto linear = [](double c) {
        // Turns an sRGB channel into linear light, the first step of relative luminance.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      };
      // Weights red, green and blue by their share of relative luminance.
      return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
             0.0722 * linear(colour.blueF());
    };
    const auto contrast = [&](const QColor& text, const QColor& background) {
      // Takes the background as the lighter colour of the two; both backgrounds here are near
      // white.
      return (luminance(background) + 0.05) / (luminance(text) + 0.05);
    };
    for (const LimitState state : {LimitState::kRed, LimitState::kYellow}) {
      // LimitTextColour returns an optional, and both red and yellow are expected to have a
      // colour.
      const QColor colour = *LimitTextColour(state);
      // The selected row's light yellow, and plain white.
      for (const QColor& background : {QColor(255, 255, 192), QColor(Qt::white)}) {
        QVERIFY2(contrast(colour, background) >= 4.5,
                 qPrintable(colour.name() + " on " + background.name()));
      }
    }
    const QColor red = *LimitTextColour(LimitState::kRed);
    const QColor yellow = *LimitTextColour(LimitState::kYellow);
    // Hues are in degrees: red below 10, yellow between 30 and 60.
    QVERIFY(red.hue() < 10 && yellow.hue() > 30 && yellow.hue() < 60);
  }

  // limits.ini takes any finite number: limits of plus or minus 1e300 leave the axis on the data
  // and are not drawn, and the bars keep their heights.
  void limitsFarBeyondTheDataLeaveTheAxisOnTheData() {
    LimitsTable limits;
    // Only the limits 1 and 15 become lines; the ±1e300 limits are not drawn and do not widen the
    // axis.
    limits[kCounter] = ChannelLimits{-1e300, 1, 15, 1e300};
    chart->SetLimits(limits);
    Click(kCounter);                  // values 1 to 20, as bars
    QCOMPARE(chart->itemCount(), 2);  // the yellow limits only
    const QCPRange values = chart->yAxis->range();
    // The axis starts at 0 for the bars and ends a little above the largest value, 20.
    QVERIFY2(values.lower == 0 && values.upper > 20 && values.upper < 25,
             qPrintable(QStringLiteral("%1 .. %2").arg(values.lower).arg(values.upper)));
    const int bottom = chart->axisRect()->bottom();
    const int top = chart->axisRect()->top();
    // Screen y grows downwards, so a pixel below the top third means a bar of 10 reaches less than
    // two thirds of the plot's height.
    QVERIFY(chart->yAxis->coordToPixel(10) > top + (bottom - top) / 3);  // a bar of 10 is short
  }

  void theReadoutShowsEveryPlottedChannel() {
    Click(kSa2V);
    CtrlClick(kBus);
    CtrlClick(kPackets);
    // Each plotted channel gets a line under the record and its time, in the order the channels
    // were added.
    QCOMPARE(chart->Readout(PixelOf(*chart, 4, chart->yAxis->range().center())),
             QString("record 4  2016-03-17 09:00:04\n"
                     "SA2_V (V)  -0,50\n"
                     "5VBUS_V (V)  0,02\n"
                     "AD_INV_PKT_RX  1004"));
    // Record 7 is past the 5 telemetry records, so that channel shows -.
    QCOMPARE(chart->Readout(PixelOf(*chart, 7, chart->yAxis->range().center())),
             QString("record 7  2016-03-17 09:00:07\n"
                     "SA2_V (V)  -0,46\n"
                     "5VBUS_V (V)  0,04\n"
                     "AD_INV_PKT_RX  -"));
  }

  void limitsFilesOverrideInOrderAndTellWhatTheyCouldNotUse() {
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& text) {
      QFile file(folder.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(text);
    };
    // Channels may be given by name or by number; program.ini ends its lines with CRLF and
    // user.ini with LF.
    write("program.ini", "SA2_V = 4.6, 4.8, 5.4, 5.6\r\nSA9_V = 1\r\n27 = 6, 7\r\n");
    // A later file replaces a channel's whole entry, so the empty fields leave SA2_V's first three
    // limits unset instead of keeping program.ini's values.
    write("user.ini", "SA2_V = , , , 5.7\n");
    // A directory named like a limits file, so that a read failure gets reported.
    QVERIFY(QDir(folder.path()).mkdir("folder.ini"));
    const auto path = [&](const char* name) { return folder.filePath(name).toStdString(); };

    // Files are read in this order, and later ones override earlier ones.
    const LoadedLimits loaded = ReadLimitsFiles(
        {path("program.ini"), path("user.ini"), path("missing.ini"), path("folder.ini")});
    QCOMPARE(loaded.limits[kSa2V], (ChannelLimits{std::nullopt, std::nullopt, std::nullopt, 5.7}));
    // Channel 27 gets two limits, and the two left out stay unset.
    QCOMPARE(loaded.limits[27], (ChannelLimits{6, 7, std::nullopt, std::nullopt}));
    // The unknown channel and the unreadable file are reported, joined by "; ", while the missing
    // file is not mentioned.
    QCOMPARE(QString::fromStdString(loaded.notes),
             QString::fromStdString(path("program.ini") + " line 2: unknown channel SA9_V; " +
                                    path("folder.ini") + " could not be read: Is a directory"));
    // The first path is limits.ini in the given folder.
    QCOMPARE(QString::fromStdString(LimitsFilePaths("/opt/korvenix").front()),
             QString("/opt/korvenix/limits.ini"));
  }

  void aValueOutsideItsLimitsKeepsTheSelectionBackground() {
    QLineEdit box;
    QPalette palette = box.palette();
    // Gives the box the selected row's light yellow as its background.
    palette.setColor(QPalette::Base, QColor(255, 255, 192));
    box.setPalette(palette);
    ShowLimitState(&box, LimitState::kRed);
    QCOMPARE(box.palette().color(QPalette::Text), *LimitTextColour(LimitState::kRed));
    ShowLimitState(&box, LimitState::kYellow);
    QCOMPARE(box.palette().color(QPalette::Text), *LimitTextColour(LimitState::kYellow));
    // kWithin goes back to the application's text colour, and no state changed the background.
    ShowLimitState(&box, LimitState::kWithin);
    QCOMPARE(box.palette().color(QPalette::Text),
             QApplication::palette(&box).color(QPalette::Text));
    QCOMPARE(box.palette().color(QPalette::Base), QColor(255, 255, 192));
  }

 private:
  // Button ids are channel numbers, so this returns the button of a channel.
  QAbstractButton* option(int channel) const { return options_->button(channel); }
  // On the button's circle: a radio button takes clicks on its circle and text only.
  static QPoint OnTheCircle(const QAbstractButton* button) {
    return QPoint(6, button->height() / 2);
  }
  void Click(int channel) {
    QTest::mouseClick(option(channel), Qt::LeftButton, Qt::NoModifier,
                      OnTheCircle(option(channel)));
  }
  void CtrlClick(int channel) {
    QTest::mouseClick(option(channel), Qt::LeftButton, Qt::ControlModifier,
                      OnTheCircle(option(channel)));
  }
  // Finds a context menu action by its object name; the result is null if the menu has none of
  // that name.
  QAction* Action(const char* name) const {
    auto* action = chart->ContextMenu()->findChild<QAction*>(name);
    return action;
  }

  // 20:55:15 .. 01:02:15 UTC: hourly ticks, the date under the first and under midnight.
  static QStringList EveningLabels() {
    return {"21:00\n2016-03-17", "22:00", "23:00", "00:00\n2016-03-18", "01:00"};
  }

  // The widgets behind the raw pointers below live inside window, and each init sets the pointers
  // again.
  std::unique_ptr<Session> session;
  std::unique_ptr<QWidget> window;
  QButtonGroup* options_ = nullptr;
  ChannelChart* chart = nullptr;
  ChartChannelPicker* picker = nullptr;
};

}  // namespace korvenix::channel_chart_test

QTEST_MAIN(korvenix::channel_chart_test::ChannelChartTest)
#include "channel_chart_test.moc"
