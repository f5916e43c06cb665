// The main window driven as a user drives it: clicks on option buttons, the check box and the
// scroll bar, with a store filled directly (120 power and 40 telemetry records).

#include <memory>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QtTest>

#include "decoding/program_state.h"
#include "fake_dialogs.h"
#include "window/channel_chart.h"
#include "window/info_window.h"
#include "window/main_window.h"
#include "window/tab_control.h"

namespace korvenix {
namespace {

const QColor kLightYellow(255, 255, 192);

QString TwoDigits(int n) {
  return QStringLiteral("%1").arg(n, 2, 10, QChar('0'));
}

// Power record r: "2016-03-17 09:mm:ss", SA2_V = 5 + r / 100, every other value r.
// Telemetry record r: "2016-03-17 10:mm:ss", every value 1000 + r.
void FillStore(TlmStore& store, int powerCount, int telemetryCount) {
  for (int r = 1; r <= powerCount; ++r) {
    TlmRecord& record = store.Record(RecordSet::kPower, r);
    record.timeText =
        ("2016-03-17 09:" + TwoDigits(r / 60) + ":" + TwoDigits(r % 60)).toStdString();
    record.clockText = "RTC: power " + std::to_string(r);
    record.values.fill(r);
    record.values[19] = 5 + r / 100.0;
  }
  for (int r = 1; r <= telemetryCount; ++r) {
    TlmRecord& record = store.Record(RecordSet::kTelemetry, r);
    record.timeText =
        ("2016-03-17 10:" + TwoDigits(r / 60) + ":" + TwoDigits(r % 60)).toStdString();
    record.clockText = "RTC: telemetry " + std::to_string(r);
    record.values.fill(1000 + r);
  }
  store.powerCount = powerCount;
  store.telemetryCount = telemetryCount;
}

QColor BoxColour(const QLineEdit* box) {
  return box->palette().color(QPalette::Base);
}

}  // namespace

class Form1Test : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    state = std::make_unique<ProgramState>();
    dialogs = std::make_unique<FakeDialogs>();
    form = std::make_unique<Form1>(*state, *dialogs, '.');
    form->Form_Load(QDir::tempPath() + "/korvenix-no-such-folder");
  }
  void cleanup() {
    form.reset();
    dialogs.reset();
    state.reset();
  }

  void startsWithTheTelemetryTabAndEmptyControls() {
    QCOMPARE(form->windowTitle(), QString("KORVENIX-II Telemetry Decoder (QX7ZZ)"));
    QCOMPARE(form->SSTab1->CurrentIndex(), 1);
    QCOMPARE(form->SSTab1->TabBar()->tabText(0), QString("Power"));
    QCOMPARE(form->SSTab1->TabBar()->tabText(1), QString("Telemetry"));
    QCOMPARE(form->SSTab1->TabBar()->tabText(2), QString("Dump"));
    QCOMPARE(form->HScroll1->minimum(), 1);
    QCOMPARE(form->HScroll1->maximum(), 32767);
    QCOMPARE(form->HScroll1->value(), 1);
    QVERIFY(form->Check1->isChecked());
    QVERIFY(form->Frame1->title().isEmpty());
    QVERIFY(form->Text2->text().isEmpty());
    QVERIFY(form->Text3->toPlainText().isEmpty());
    for (const QRadioButton* option : form->Option1) QVERIFY(!option->isChecked());
  }

  void gridPlacesChannelsAsDesigned_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QString>("name");
    QTest::newRow("FISCE_STATUS, Telemetry column 1 row 2")
        << 152 << 1 << QPoint(8, 48) << "FISCE_STATUS";
    QTest::newRow("LAST_NACK_CMD, Telemetry column 1 row 25")
        << 129 << 1 << QPoint(8, 416) << "LAST_NACK_CMD";
    QTest::newRow("CMD_CNT, Power column 1 row 1") << 0 << 0 << QPoint(8, 32) << "CMD_CNT";
    QTest::newRow("PIC_RES_FLAGS, Telemetry column 2 row 26")
        << 77 << 1 << QPoint(232, 432) << "PIC_RES_FLAGS";
    QTest::newRow("channel 76, Power column 2 row 26") << 76 << 0 << QPoint(232, 432) << QString();
  }
  void gridPlacesChannelsAsDesigned() {
    QFETCH(int, channel);
    QFETCH(int, tab);
    QFETCH(QPoint, topLeft);
    QFETCH(QString, name);
    const auto i = static_cast<std::size_t>(channel);
    QCOMPARE(form->Option1[i]->parentWidget(), form->SSTab1->Page(tab));
    QCOMPARE(form->Option1[i]->pos(), topLeft);
    QCOMPARE(form->Text1[i]->pos(), topLeft + QPoint(120, 0));
    QCOMPARE(form->Label1[i]->pos(), topLeft + QPoint(176, 0));
    if (!name.isEmpty()) QCOMPARE(form->Option1[i]->text(), name);
  }

  void infoOpenedTwiceIsOneWindow() {
    form->show();
    form->MnuInfo_Click();
    Info* first = form->InfoWindow();
    QVERIFY(first != nullptr);
    form->MnuInfo_Click();
    QCOMPARE(form->InfoWindow(), first);
    QCOMPARE(form->findChildren<Info*>().size(), 1);
    QCOMPARE(first->Label2->text(), QString("Version 0.4    (17 Mar 2016)"));
    QCOMPARE(first->Label8->text(), QString("QX7ZZ"));
    QVERIFY(!first->isModal());

    first->close();  // closing unloads it; the next Info loads a new one
    QTRY_VERIFY(form->InfoWindow() == nullptr);
    form->MnuInfo_Click();
    QVERIFY(form->InfoWindow() != nullptr);
    QCOMPARE(form->InfoWindow()->Label2->text(), QString("Version 0.4    (17 Mar 2016)"));
  }

  void loadEndSelectsChannel19() {
    FillStore(state->store, 120, 40);
    form->FinishLoad(true);
    QCOMPARE(state->currentChannel, 19);
    QCOMPARE(form->Frame1->title(), QString("SA2_V (V)"));
    QVERIFY(form->Option1[19]->isChecked());
    for (int j = 0; j < kChannelCount; ++j) {
      const QColor expected = j == 19 ? kLightYellow : QColor(Qt::white);
      QCOMPARE(BoxColour(form->Text1[static_cast<std::size_t>(j)]), expected);
    }
    QCOMPARE(form->MSChart1->RowCount(), 120);
    QVERIFY(form->MSChart1->ShowsBars());
    QCOMPARE(form->MSChart1->RowLabel(1), QString("09:00:01"));
    QCOMPARE(form->MSChart1->RowValue(120), 5 + 120 / 100.0);
    QCOMPARE(form->HScroll1->minimum(), 1);
    QCOMPARE(form->HScroll1->maximum(), 120);
    QCOMPARE(form->Text2->text(), QString("#1 / 120"));
    QCOMPARE(form->Text1[19]->text(), QString("5.01"));
    QCOMPARE(form->Text1[100]->text(), QString("1001"));
    QCOMPARE(form->Label3->text(),
             QString("time span: 2016-03-17 09:00:01 -> 2016-03-17 09:02:00"));
    QCOMPARE(form->Label5->text(), QString("RTC: power 1"));
    QCOMPARE(state->view.rtcCaption, std::string("RTC: power 1"));
  }

  void clickingChannel100AtPosition57LowersThePosition() {
    FillStore(state->store, 120, 40);
    form->FinishLoad(true);
    form->HScroll1->setValue(57);
    QCOMPARE(form->Text2->text(), QString("#57 / 120"));
    form->Option1[100]->click();

    QCOMPARE(state->currentChannel, 100);
    QCOMPARE(form->Frame1->title(), QString("AD_INV_PKT_RX"));
    QCOMPARE(form->MSChart1->RowCount(), 40);
    QCOMPARE(form->HScroll1->maximum(), 40);
    QCOMPARE(form->HScroll1->value(), 40);
    QCOMPARE(form->Text2->text(), QString("#40 / 40"));
    QCOMPARE(form->Text1[19]->text(), QString("5.40"));
    QCOMPARE(form->Text1[0]->text(), QString("40"));
    QCOMPARE(form->Text1[100]->text(), QString("1040"));
    QCOMPARE(form->Label3->text(),
             QString("time span: 2016-03-17 10:00:01 -> 2016-03-17 10:00:40"));
    QCOMPARE(form->Label5->text(), QString("RTC: telemetry 40"));
    QVERIFY(form->Option1[100]->isChecked());
    QVERIFY(!form->Option1[19]->isChecked());
    QCOMPARE(BoxColour(form->Text1[100]), kLightYellow);
    QCOMPARE(BoxColour(form->Text1[19]), QColor(Qt::white));
  }

  void frameCaptionCarriesTheUnit() {
    FillStore(state->store, 120, 40);
    form->Option1[0]->click();
    QCOMPARE(form->Frame1->title(), QString("CMD_CNT (count)"));
    form->Option1[77]->click();
    QCOMPARE(form->Frame1->title(), QString("PIC_RES_FLAGS"));
  }

  void checkBoxSwitchesBarsAndLinesAndKeepsTheSelection() {
    FillStore(state->store, 120, 40);
    form->FinishLoad(true);
    form->HScroll1->setValue(30);
    form->Check1->click();
    QVERIFY(!form->Check1->isChecked());
    QVERIFY(!form->MSChart1->ShowsBars());
    QCOMPARE(form->MSChart1->RowCount(), 120);
    QCOMPARE(form->HScroll1->value(), 30);
    QCOMPARE(form->Frame1->title(), QString("SA2_V (V)"));
    form->Check1->click();
    QVERIFY(form->MSChart1->ShowsBars());
  }

  void checkBoxBeforeAnySelectionPlotsChannelZero() {
    FillStore(state->store, 12, 4);
    form->Check1->click();
    QCOMPARE(form->MSChart1->RowCount(), 12);
    QCOMPARE(form->MSChart1->RowValue(3), 3.0);
    QVERIFY(form->Frame1->title().isEmpty());
  }

  void anEmptySetGivesPositionZeroAndTheNextCountBringsBackOne() {
    FillStore(state->store, 120, 40);
    form->FinishLoad(true);
    form->HScroll1->setValue(57);
    const QString span = form->Label3->text();
    state->store.telemetryCount = 0;
    form->Option1[100]->click();
    QCOMPARE(form->MSChart1->RowCount(), 0);
    QCOMPARE(form->HScroll1->maximum(), 0);
    QCOMPARE(form->HScroll1->value(), 0);
    QCOMPARE(form->Text2->text(), QString("#0 / 0"));
    QCOMPARE(form->Label3->text(), span);  // no record 0: the caption keeps its text
    QCOMPARE(form->Text1[19]->text(), QString("5.57"));

    form->Option1[19]->click();
    QCOMPARE(form->HScroll1->minimum(), 1);
    QCOMPARE(form->HScroll1->maximum(), 120);
    QCOMPARE(form->HScroll1->value(), 1);
    QCOMPARE(form->Text2->text(), QString("#1 / 120"));
    QCOMPARE(form->Text1[19]->text(), QString("5.01"));
  }

  void settingAButtonFromTheProgramRunsNoClick() {
    FillStore(state->store, 120, 40);
    form->Option1[3]->click();
    form->MarkOption(19);
    QVERIFY(form->Option1[19]->isChecked());
    QVERIFY(!form->Option1[3]->isChecked());
    QCOMPARE(state->currentChannel, 3);
    QCOMPARE(form->MSChart1->RowValue(5), 5.0);  // still channel 3's plot
  }

  void scrollingBeforeAnyLoad() {
    form->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(form->Text2->text(), QString("#2 / 32767"));
    QCOMPARE(form->Text1[0]->text(), QString("0"));
    QCOMPARE(form->Text1[19]->text(), QString("0.00"));
    QVERIFY(form->Label3->text().isEmpty());
    QVERIFY(form->Label5->text().isEmpty());

    form->Text1[0]->setText("typed");
    form->HScroll1->setSliderDown(true);
    form->HScroll1->setSliderPosition(20000);
    QCOMPARE(form->Text2->text(), QString("#2 / 32767"));  // no change while dragging
    form->HScroll1->setSliderDown(false);
    QCOMPARE(form->Text2->text(), QString("#20000 / 32767"));
    QCOMPARE(form->Text1[0]->text(), QString("typed"));  // no record 20000: only the counter
  }

  void keyboardMovesTheScrollBar_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("Right") << int(Qt::Key_Right) << 11;
    QTest::newRow("Left") << int(Qt::Key_Left) << 9;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 11;
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << 9;
    QTest::newRow("Home") << int(Qt::Key_Home) << 1;
    QTest::newRow("End") << int(Qt::Key_End) << 120;
  }
  void keyboardMovesTheScrollBar() {
    QFETCH(int, key);
    QFETCH(int, expected);
    FillStore(state->store, 120, 40);
    form->FinishLoad(true);
    form->HScroll1->setValue(10);
    QTest::keyClick(form->HScroll1, static_cast<Qt::Key>(key));
    QCOMPARE(form->HScroll1->value(), expected);
    QCOMPARE(form->Text2->text(), QString("#%1 / 120").arg(expected));
  }

  void gridRoundsHalvesToEvenAndKeepsLongNumbers() {
    FillStore(state->store, 120, 40);
    state->store.Record(RecordSet::kTelemetry, 1).values[98] = 2.5;  // SYS_SOHRATE
    state->store.Record(RecordSet::kTelemetry, 2).values[98] = 3.5;
    state->store.Record(RecordSet::kPower, 2).values[3] = 4294967295.0;  // CDH_BYTES_TX
    form->FinishLoad(true);
    QCOMPARE(form->Text1[98]->text(), QString("2"));
    form->HScroll1->setValue(2);
    QCOMPARE(form->Text1[98]->text(), QString("4"));
    QCOMPARE(form->Text1[3]->text(), QString("4294967295"));
  }

  void chartLabelsFollowTheTimeText() {
    FillStore(state->store, 20, 0);
    state->store.Record(RecordSet::kPower, 7).timeText.clear();
    state->store.Record(RecordSet::kPower, 8).timeText = "2016-03-17 ";
    state->store.Record(RecordSet::kPower, 9).timeText = "2016-03-17 23:59:58";
    form->FinishLoad(true);
    QCOMPARE(form->MSChart1->RowLabel(7), QString("7"));
    QCOMPARE(form->MSChart1->RowLabel(8), QString());
    QCOMPARE(form->MSChart1->RowLabel(9), QString("23:59:58"));
  }

  // Time texts hold the capture's bytes one a character: a byte above 127 is its Latin-1 letter.
  void recordTextsShowTheirBytesAsLatin1() {
    FillStore(state->store, 3, 0);
    state->store.Record(RecordSet::kPower, 1).timeText = "2016-03-17 \xe9t\xe9 12";
    state->store.Record(RecordSet::kPower, 3).timeText = "2016-03-17 09:00:0\xb0";
    state->store.Record(RecordSet::kPower, 1).clockText = "RTC: \xb5";
    form->FinishLoad(true);
    QCOMPARE(form->MSChart1->RowLabel(1), QString::fromUtf8("\u00e9t\u00e9 12"));
    QCOMPARE(
        form->Label3->text(),
        QString::fromUtf8("time span: 2016-03-17 \u00e9t\u00e9 12 -> 2016-03-17 09:00:0\u00b0"));
    form->HScroll1->setValue(1);
    form->HScroll1_Change();
    QCOMPARE(form->Label5->text(), QString::fromUtf8("RTC: \u00b5"));
  }

  void manyRowsGetAReadableSubsetOfAxisLabels() {
    FillStore(state->store, 10000, 0);
    form->FinishLoad(true);
    QCOMPARE(form->MSChart1->RowCount(), 10000);
    const QStringList labels = form->MSChart1->AxisLabels();
    QVERIFY(labels.size() >= 2);
    QVERIFY2(labels.size() <= 15, qPrintable(QString::number(labels.size())));
    QCOMPARE(labels.first(), form->MSChart1->RowLabel(1));
  }

  void hoverDescribesTheRowUnderThePointer() {
    FillStore(state->store, 10, 0);
    form->show();
    form->FinishLoad(true);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    ChannelChart* chart = form->MSChart1;
    const int x = chart->xAxis->coordToPixel(4);
    const int y = chart->axisRect()->center().y();
    QCOMPARE(chart->RowAt(QPoint(x, y)), 4);
    QVERIFY(chart->RowDescription(4).startsWith("record 4  09:00:04:  5.04"));
    QCOMPARE(chart->RowAt(QPoint(2, 2)), 0);
  }

  void dumpShowsEachLoadsNewLinesOnce() {
    state->view.dump = "AA BB\r\nCC DD\r\n";
    form->FinishLoad(true);
    QCOMPARE(form->Text3->toPlainText(), QString("AA BB\nCC DD"));
    state->view.dump += "EE FF\r\n";
    form->FinishLoad(true);
    QCOMPARE(form->Text3->toPlainText(), QString("AA BB\nCC DD\nEE FF"));
    state->view.dump = "11 22\r\n";  // a server log starts the dump afresh
    form->FinishLoad(false);
    QCOMPARE(form->Text3->toPlainText(), QString("11 22"));
  }

  void flightUnitAndRtcCaptionComeFromTheDecoder() {
    FillStore(state->store, 0, 0);
    state->view.flightUnitLabel = "FU4";
    state->view.rtcCaption = "RTC: 16/03/17 09:05:00";
    form->FinishLoad(true);
    QCOMPARE(form->Label4->text(), QString("FU4"));
    // Position 0 of an empty set shows no record, so the decoder's caption stays.
    QCOMPARE(form->Label5->text(), QString("RTC: 16/03/17 09:05:00"));
  }

 private:
  std::unique_ptr<ProgramState> state;
  std::unique_ptr<FakeDialogs> dialogs;
  std::unique_ptr<Form1> form;
};

}  // namespace korvenix

QTEST_MAIN(korvenix::Form1Test)
#include "form1_test.moc"
