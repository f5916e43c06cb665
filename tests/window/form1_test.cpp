// The main window driven as a user drives it: clicks on option buttons, the check box and the
// scroll bar, over records loaded from a capture made for the test (see test_records.h).

#include <memory>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabBar>
#include <QtTest>

#include "fake_dialogs.h"
#include "form1_widgets.h"
#include "qt_test_runner.h"
#include "test_records.h"
#include "window/channel_chart.h"
#include "window/info_window.h"
#include "window/main_window.h"
#include "window/qt_text.h"
#include "window/tab_control.h"
#include "window_fixture.h"

namespace korvenix::form1_test {
namespace {

// Background the tests expect on the selected channel's value box; every other box is expected to
// stay white, as loadEndSelectsChannel19 checks for all channels.
const QColor kLightYellow(255, 255, 192);

using testing::LoadTestRecords;
using testing::ValueText;

// Reads the Base role, the box's background, because selection marks the background and leaves the
// text colour alone.
QColor BoxColour(const QLineEdit* box) {
  return box->palette().color(QPalette::Base);
}

}  // namespace

// init opens a fresh window and cleanup closes it, so each test slot starts with no records loaded
// and no channel chosen, and nothing carries over from the slot before.
class Form1Test : public QObject, private testing::WindowFixture {
  Q_OBJECT

 private slots:
  // Open Recent writes its list into the test mode's settings, not the user's.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() { OpenWindow(); }
  void cleanup() { CloseWindow(); }

  // Pins the state before any load, which later tests rely on: the Telemetry tab (index 1) in
  // front, a scroll range of 1 to 32767 at 1, the bars box checked, and no caption, counter, dump
  // or checked option.
  void startsWithTheTelemetryTabAndEmptyControls() {
    QCOMPARE(form->windowTitle(), QString("KORVENIX-II Telemetry Decoder (QX7ZZ)"));
    QCOMPARE(w().SSTab1()->CurrentIndex(), 1);
    QCOMPARE(w().SSTab1()->TabBar()->tabText(0), QString("Power"));
    QCOMPARE(w().SSTab1()->TabBar()->tabText(1), QString("Telemetry"));
    QCOMPARE(w().SSTab1()->TabBar()->tabText(2), QString("Dump"));
    QCOMPARE(w().HScroll1()->minimum(), 1);
    QCOMPARE(w().HScroll1()->maximum(), 32767);
    QCOMPARE(w().HScroll1()->value(), 1);
    QVERIFY(w().Check1()->isChecked());
    QVERIFY(w().Frame1()->title().isEmpty());
    QVERIFY(w().Text2()->text().isEmpty());
    QVERIFY(w().DumpText().isEmpty());
    for (int i = 0; i < kChannelCount; ++i) QVERIFY(!w().Option1(i)->isChecked());
  }

  // The design's arrangement in the fonts in use: columns at one left edge on both tabs, rows at
  // one spacing, value box and unit label right of the option button, in that order.
  void gridPlacesChannelsAsDesigned_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    // The tab column is a page index, 0 for Power and 1 for Telemetry; a row with an empty name
    // skips the button text check at the end.
    QTest::newRow("FISCE_STATUS, Telemetry column 1 row 2") << 152 << 1 << 1 << 2 << "FISCE_STATUS";
    QTest::newRow("LAST_NACK_CMD, Telemetry column 1 row 25")
        << 129 << 1 << 1 << 25 << "LAST_NACK_CMD";
    QTest::newRow("CMD_CNT, Power column 1 row 1") << 0 << 0 << 1 << 1 << "CMD_CNT";
    QTest::newRow("PIC_RES_FLAGS, Telemetry column 2 row 26")
        << 77 << 1 << 2 << 26 << "PIC_RES_FLAGS";
    QTest::newRow("channel 76, Power column 2 row 26") << 76 << 0 << 2 << 26 << QString();
    QTest::newRow("channel 75, Power column 3 row 26") << 75 << 0 << 3 << 26 << QString();
  }
  void gridPlacesChannelsAsDesigned() {
    QFETCH(int, channel);
    QFETCH(int, tab);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, name);
    // Channels 0, 25 and 50 stand in row 1 of Power columns 1 to 3, so their x is each column's
    // left edge; Telemetry rows are compared with these same edges, which holds only when both
    // tabs share them.
    const int columnHead[] = {0, 25, 50};  // row 1 of each Power column
    const QPoint first = w().Option1(0)->pos();
    // Row spacing from channels 0 and 1, rows 1 and 2 of the first column; for row 25 the expected
    // y is first.y() + 24 * pitch.
    const int pitch = w().Option1(1)->y() - first.y();
    // The button must sit on the page of the tab the data row names, not just at the right
    // coordinates.
    QCOMPARE(w().Option1(channel)->parentWidget(), w().SSTab1()->Page(tab));
    QCOMPARE(w().Option1(channel)->pos(),
             QPoint(w().Option1(columnHead[column - 1])->x(), first.y() + (row - 1) * pitch));
    QCOMPARE(w().Text1(channel)->y(), w().Option1(channel)->y());
    QVERIFY(w().Text1(channel)->x() > w().Option1(channel)->x());
    QVERIFY(w().Label1(channel)->x() > w().Text1(channel)->geometry().right());
    if (!name.isEmpty()) QCOMPARE(w().Option1(channel)->text(), name);
  }

  // ShowAbout reuses the open Info window instead of making a second child; QTRY_VERIFY polls the
  // event loop because the pointer need not clear within close() itself.
  void infoOpenedTwiceIsOneWindow() {
    form->show();
    form->ShowAbout();
    Info* first = form->InfoWindow();
    QVERIFY(first != nullptr);
    form->ShowAbout();
    QCOMPARE(form->InfoWindow(), first);
    QCOMPARE(form->findChildren<Info*>().size(), 1);
    QCOMPARE(testing::Find<QLabel>(*first, "Label2")->text(),
             QString("Version 0.4    (17 Mar 2016)"));
    QCOMPARE(testing::Find<QLabel>(*first, "Label8")->text(), QString("QX7ZZ"));
    QVERIFY(!first->isModal());

    first->close();  // closing unloads it; the next Info loads a new one
    QTRY_VERIFY(form->InfoWindow() == nullptr);
    form->ShowAbout();
    QVERIFY(form->InfoWindow() != nullptr);
    QCOMPARE(testing::Find<QLabel>(*form->InfoWindow(), "Label2")->text(),
             QString("Version 0.4    (17 Mar 2016)"));
  }

  // A finished load selects channel 19 and plots it over all 120 power rows; the telemetry channel
  // 100 shows 1000 + r, so record 1 gives "1001".
  void loadEndSelectsChannel19() {
    Load(120, 40);
    QCOMPARE(form->CurrentChannel(), 19);
    QCOMPARE(w().Frame1()->title(), QString("SA2_V (V)"));
    QVERIFY(w().Option1(19)->isChecked());
    for (int j = 0; j < kChannelCount; ++j) {
      const QColor expected = j == 19 ? kLightYellow : QColor(Qt::white);
      QCOMPARE(BoxColour(w().Text1(static_cast<std::size_t>(j))), expected);
    }
    QCOMPARE(form->MSChart1()->RowCount(), 120);
    QVERIFY(form->MSChart1()->ShowsBars());
    QCOMPARE(form->MSChart1()->RowLabel(1), QString("09:00:01"));
    QCOMPARE(form->MSChart1()->RowValue(120), ChannelAt(19).fu3.Apply(120));
    QCOMPARE(w().HScroll1()->minimum(), 1);
    QCOMPARE(w().HScroll1()->maximum(), 120);
    QCOMPARE(w().Text2()->text(), QString("#1 / 120"));
    QCOMPARE(w().Text1(19)->text(), Text(ValueText(19, 1)));
    QCOMPARE(w().Text1(100)->text(), QString("1001"));
    QCOMPARE(w().Label3()->text(),
             QString("time span: 2016-03-17 09:00:01 -> 2016-03-17 09:02:00"));
    // Every power record carries the RTC of the last telemetry packet before it.
    QCOMPARE(w().Label5()->text(), QString("RTC: 16/03/17 10:00:40"));
    QCOMPARE(w().Label4()->text(), QString("FU3"));
  }

  // Channel 100 belongs to the 40 telemetry records, so the scroll maximum drops to 40 and
  // position 57 is clamped to 40; every box then shows record 40, giving "1040" for channel 100
  // and "40" for channel 0.
  void clickingChannel100AtPosition57LowersThePosition() {
    Load(120, 40);
    w().HScroll1()->setValue(57);
    QCOMPARE(w().Text2()->text(), QString("#57 / 120"));
    w().Option1(100)->click();

    QCOMPARE(form->CurrentChannel(), 100);
    QCOMPARE(w().Frame1()->title(), QString("AD_INV_PKT_RX"));
    QCOMPARE(form->MSChart1()->RowCount(), 40);
    QCOMPARE(w().HScroll1()->maximum(), 40);
    QCOMPARE(w().HScroll1()->value(), 40);
    QCOMPARE(w().Text2()->text(), QString("#40 / 40"));
    QCOMPARE(w().Text1(19)->text(), Text(ValueText(19, 40)));
    QCOMPARE(w().Text1(0)->text(), QString("40"));
    QCOMPARE(w().Text1(100)->text(), QString("1040"));
    QCOMPARE(w().Label3()->text(),
             QString("time span: 2016-03-17 10:00:01 -> 2016-03-17 10:00:40"));
    QCOMPARE(w().Label5()->text(), QString("RTC: 16/03/17 10:00:40"));
    QVERIFY(w().Option1(100)->isChecked());
    QVERIFY(!w().Option1(19)->isChecked());
    QCOMPARE(BoxColour(w().Text1(100)), kLightYellow);
    QCOMPARE(BoxColour(w().Text1(19)), QColor(Qt::white));
  }

  // LoadTestRecords alone runs no end of load, so nothing is selected until the clicks; the
  // caption is the name plus its unit in parentheses, or the bare name when there is no unit.
  void frameCaptionCarriesTheUnit() {
    LoadTestRecords(*session, 120, 40);
    w().Option1(0)->click();
    QCOMPARE(w().Frame1()->title(), QString("CMD_CNT (count)"));
    w().Option1(77)->click();
    QCOMPARE(w().Frame1()->title(), QString("PIC_RES_FLAGS"));
  }

  // Switching to lines redraws the same channel over the same 120 rows and leaves the scroll
  // position and caption unchanged.
  void checkBoxSwitchesBarsAndLinesAndKeepsTheSelection() {
    Load(120, 40);
    w().HScroll1()->setValue(30);
    w().Check1()->click();
    QVERIFY(!w().Check1()->isChecked());
    QVERIFY(!form->MSChart1()->ShowsBars());
    QCOMPARE(form->MSChart1()->RowCount(), 120);
    QCOMPARE(w().HScroll1()->value(), 30);
    QCOMPARE(w().Frame1()->title(), QString("SA2_V (V)"));
    w().Check1()->click();
    QVERIFY(form->MSChart1()->ShowsBars());
  }

  // Without a finished load no channel is chosen, so the toggle plots channel 0, whose record 3
  // holds 3.0; the caption stays empty because no selection was made.
  void checkBoxBeforeAnySelectionPlotsChannelZero() {
    LoadTestRecords(*session, 12, 4);
    w().Check1()->click();
    QCOMPARE(form->MSChart1()->RowCount(), 12);
    QCOMPARE(form->MSChart1()->RowValue(3), 3.0);
    QVERIFY(w().Frame1()->title().isEmpty());
  }

  // With 0 telemetry records, clicking channel 100 gives a scroll range and position of 0; there
  // is no record 0, so the boxes and time span keep record 57's texts. Clicking the power channel
  // 19 restores the minimum of 1 and starts again at record 1.
  void anEmptySetGivesPositionZeroAndTheNextCountBringsBackOne() {
    Load(120, 40);
    w().HScroll1()->setValue(57);
    const QString span = w().Label3()->text();
    LoadTestRecords(*session, 120, 0);
    w().Option1(100)->click();
    QCOMPARE(form->MSChart1()->RowCount(), 0);
    QCOMPARE(w().HScroll1()->maximum(), 0);
    QCOMPARE(w().HScroll1()->value(), 0);
    QCOMPARE(w().Text2()->text(), QString("#0 / 0"));
    QCOMPARE(w().Label3()->text(), span);  // no record 0: the caption keeps its text
    QCOMPARE(w().Text1(19)->text(), Text(ValueText(19, 57)));

    w().Option1(19)->click();
    QCOMPARE(w().HScroll1()->minimum(), 1);
    QCOMPARE(w().HScroll1()->maximum(), 120);
    QCOMPARE(w().HScroll1()->value(), 1);
    QCOMPARE(w().Text2()->text(), QString("#1 / 120"));
    QCOMPARE(w().Text1(19)->text(), Text(ValueText(19, 1)));
  }

  // MarkOption only checks the button: no click handler runs, so the current channel and the plot
  // stay with channel 3.
  void settingAButtonFromTheProgramRunsNoClick() {
    LoadTestRecords(*session, 120, 40);
    w().Option1(3)->click();
    form->MarkOption(19);
    QVERIFY(w().Option1(19)->isChecked());
    QVERIFY(!w().Option1(3)->isChecked());
    QCOMPARE(form->CurrentChannel(), 3);
    QCOMPARE(form->MSChart1()->RowValue(5), 5.0);  // still channel 3's plot
  }

  // Before a load the range is 1 to 32767 and the boxes show placeholders. While the slider is
  // held down the counter waits, and on release it jumps to 20000. That record does not exist, so
  // only the counter changes and the typed text survives.
  void scrollingBeforeAnyLoad() {
    w().HScroll1()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(w().Text2()->text(), QString("#2 / 32767"));
    QCOMPARE(w().Text1(0)->text(), QString("0"));
    QCOMPARE(w().Text1(19)->text(), QString("0.00"));
    QVERIFY(w().Label3()->text().isEmpty());
    QVERIFY(w().Label5()->text().isEmpty());

    w().Text1(0)->setText("typed");
    w().HScroll1()->setSliderDown(true);
    w().HScroll1()->setSliderPosition(20000);
    QCOMPARE(w().Text2()->text(), QString("#2 / 32767"));  // no change while dragging
    w().HScroll1()->setSliderDown(false);
    QCOMPARE(w().Text2()->text(), QString("#20000 / 32767"));
    QCOMPARE(w().Text1(0)->text(), QString("typed"));  // no record 20000: only the counter
  }

  void keyboardMovesTheScrollBar_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    // Each row starts from position 10 of 120: arrows step 1, PageDown steps 100 to 110, and
    // PageUp would reach -90, so it clamps to the minimum of 1.
    QTest::newRow("Right") << int(Qt::Key_Right) << 11;
    QTest::newRow("Left") << int(Qt::Key_Left) << 9;
    QTest::newRow("PageDown: 100 records") << int(Qt::Key_PageDown) << 110;
    QTest::newRow("PageUp: down to the first record") << int(Qt::Key_PageUp) << 1;
    QTest::newRow("Home") << int(Qt::Key_Home) << 1;
    QTest::newRow("End") << int(Qt::Key_End) << 120;
  }
  void keyboardMovesTheScrollBar() {
    QFETCH(int, key);
    QFETCH(int, expected);
    Load(120, 40);
    w().HScroll1()->setValue(10);
    QTest::keyClick(w().HScroll1(), static_cast<Qt::Key>(key));
    QCOMPARE(w().HScroll1()->value(), expected);
    QCOMPARE(w().Text2()->text(), QString("#%1 / 120").arg(expected));
  }

  void gridShowsValuesInTheirDisplayFormat() {
    Load(120, 40);
    w().HScroll1()->setValue(30);
    QCOMPARE(w().Text1(98)->text(), QString("52"));  // SYS_SOHRATE 0.05 x of 1030: 51.5
    QCOMPARE(w().Text1(3)->text(), QString("30"));   // CDH_BYTES_TX, 32 bit
    QCOMPARE(w().Text1(17)->text(), Text(ValueText(17, 30)));
  }

  // Record 7 has an empty time text and its label is "7". Record 8 has a date with no time and
  // gets an empty label. Record 9 has a full text, and its label is only the time part.
  void chartLabelsFollowTheTimeText() {
    Load(20, 0, [](RecordSet set, int r) {
      if (r == 7) return std::string();
      if (r == 8) return std::string("2016-03-17 ");
      if (r == 9) return std::string("2016-03-17 23:59:58");
      return testing::DefaultTimeText(set, r);
    });
    QCOMPARE(form->MSChart1()->RowLabel(7), QString("7"));
    QCOMPARE(form->MSChart1()->RowLabel(8), QString());
    QCOMPARE(form->MSChart1()->RowLabel(9), QString("23:59:58"));
  }

  // Time texts hold the capture's bytes one a character: a byte above 127 is its Latin-1 letter.
  void recordTextsShowTheirBytesAsLatin1() {
    Load(3, 0, [](RecordSet set, int r) {
      if (r == 1) return std::string("2016-03-17 \xe9t\xe9 12");
      if (r == 3) return std::string("2016-03-17 09:00:0\xb0");
      return testing::DefaultTimeText(set, r);
    });
    QCOMPARE(form->MSChart1()->RowLabel(1), QString::fromUtf8("\u00e9t\u00e9 12"));
    QCOMPARE(
        w().Label3()->text(),
        QString::fromUtf8("time span: 2016-03-17 \u00e9t\u00e9 12 -> 2016-03-17 09:00:0\u00b0"));
  }

  // Among 10000 rows the chart keeps between 2 and 15 axis labels, and the first one is always row
  // 1's.
  void manyRowsGetAReadableSubsetOfAxisLabels() {
    Load(10000, 0);
    QCOMPARE(form->MSChart1()->RowCount(), 10000);
    const QStringList labels = form->MSChart1()->AxisLabels();
    QVERIFY(labels.size() >= 2);
    QVERIFY2(labels.size() <= 15, qPrintable(QString::number(labels.size())));
    QCOMPARE(labels.first(), form->MSChart1()->RowLabel(1));
  }

  // The window must be shown and exposed before the axis has pixel geometry; coordToPixel(4) maps
  // back to record 4. The widget corner at (2, 2) gives row 0, meaning no record.
  void hoverDescribesTheRowUnderThePointer() {
    form->show();
    Load(10, 0);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    ChannelChart* chart = form->MSChart1();
    const int x = chart->xAxis->coordToPixel(4);
    const int y = chart->axisRect()->center().y();
    QCOMPARE(chart->RowAt(QPoint(x, y)), 4);
    QVERIFY2(chart->RowDescription(4).startsWith(
                 "record 4  09:00:04:  " + QString::number(ChannelAt(19).fu3.Apply(4), 'g', 10)),
             qPrintable(chart->RowDescription(4)));
    QCOMPARE(chart->RowAt(QPoint(2, 2)), 0);
  }

  void dumpViewShowsEachLineOnceAndALogStartsItAfresh() {
    const auto capture = [](int tag) {
      std::vector<std::uint8_t> bytes;
      AppendKissFrame(bytes, 0, MakeUiFrame(testing::PacketInformation(RecordSet::kPower, tag)));
      return bytes;
    };
    form->FinishLoad(true, session->LoadKissBytes(capture(1)));
    const QString first = Text(session->Dump().Line(0));
    QCOMPARE(w().DumpText(), first);
    form->FinishLoad(true, session->LoadKissBytes(capture(2)));
    QCOMPARE(w().DumpText(), first + "\n" + Text(session->Dump().Line(1)));
    // A server log starts the dump afresh.
    form->FinishLoad(false, session->LoadServerLogText(MakeServerLog(SampleOptions{1, 0, 3})));
    QCOMPARE(w().DumpText(), Text(session->Dump().Line(0)));
    QVERIFY(w().DumpText().startsWith("C0 88 6E"));
  }

  // With no power records the position is 0, which shows no record, so the RTC caption keeps the
  // decoder's text from the third telemetry record.
  void flightUnitAndRtcCaptionComeFromTheDecoder() {
    form->FinishLoad(true, LoadTestRecords(*session, 0, 3));
    QCOMPARE(w().Label4()->text(), QString("FU3"));
    // Position 0 of an empty power set shows no record, so the decoder's caption stays.
    QCOMPARE(w().HScroll1()->value(), 0);
    QCOMPARE(w().Label5()->text(), QString("RTC: 16/03/17 10:00:03"));
  }

 private:
  // Loads the records and runs the end of a load, as an open command does.
  void Load(int powerCount, int telemetryCount,
            const testing::TimeText& time = testing::DefaultTimeText) {
    // Passes true, as every capture load in this file does; only the server log load in the dump
    // test passes false.
    form->FinishLoad(true, LoadTestRecords(*session, powerCount, telemetryCount, time));
  }
};

}  // namespace korvenix::form1_test

QTEST_MAIN(korvenix::form1_test::Form1Test)
#include "form1_test.moc"
