// Every text the program writes into the main window and the about window is shown whole in the
// font in use: each control is given the widest text it can ever show and must show all of it.
// CTest runs this with DejaVu Sans as the only font (see dejavu_fonts.conf), the font of a fresh
// Debian machine, which is wider than the design's dialog font.

#include <memory>

#include <QFontInfo>
#include <QStyle>
#include <QtTest>

#include "fake_dialogs.h"
#include "form1_widgets.h"
#include "qt_test_runner.h"
#include "window/channel_chart.h"
#include "window/info_window.h"
#include "window/tnc_dialog.h"
#include "window_fixture.h"
#include "window_logic/widest_texts.h"
#include "window_logic/window_texts.h"

namespace korvenix::text_fit_test {
namespace {

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The text with every digit replaced by digit.
QString WithDigit(const std::string& text, QChar digit) {
  QString shaped = Latin1(text);
  for (QChar& c : shaped) {
    if (c.isDigit()) c = digit;
  }
  return shaped;
}

QStringList EveryDigitForm(const std::vector<std::string>& texts) {
  QStringList forms;
  for (const std::string& text : texts) {
    for (char digit = '0'; digit <= '9'; ++digit) forms << WithDigit(text, QChar(digit));
  }
  return forms;
}

// A line edit shows its whole text when, with the cursor at its end, the first character is
// still at the left edge: a text too long scrolls out at the left.
bool ShowsWhole(QLineEdit* box, const QString& text) {
  box->setText(text);
  box->setCursorPosition(static_cast<int>(text.size()));
  box->grab();  // a line edit scrolls while it paints
  const QRect contents = box->contentsRect();
  const bool whole = box->cursorPositionAt(QPoint(contents.left() + 1, contents.center().y())) == 0;
  if (!whole) qWarning("cut: %s in %s", qPrintable(text), qPrintable(box->objectName()));
  return whole;
}

bool LabelShowsWhole(const QLabel* label, const QString& text) {
  const int needed =
      static_cast<int>(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(text)));
  const bool whole = needed <= label->contentsRect().width();
  if (!whole) {
    qWarning("cut: %s in %s (%d > %d)", qPrintable(text), qPrintable(label->objectName()), needed,
             label->contentsRect().width());
  }
  return whole;
}

}  // namespace

class TextFitTest : public QObject, private testing::WindowFixture {
  Q_OBJECT

 private slots:
  void init() {
    OpenWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }
  void cleanup() { CloseWindow(); }

  // The measurements below hold for the fonts of a fresh Debian only if they are the ones drawn.
  void runsInTheFontOfAFreshDebian() {
    QCOMPARE(QFontInfo(w().Text2()->font()).family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(QFontInfo(w().Text1(0)->font()).family(), QStringLiteral("DejaVu Sans"));
  }

  void valueBoxesShowTheWidestValueOfTheirChannel() {
    for (int i = 0; i < kChannelCount; ++i) {
      for (char separator : {'.', ','}) {
        for (const QString& text : EveryDigitForm(WidestValueTexts(i, separator))) {
          QVERIFY2(ShowsWhole(w().Text1(i), text), qPrintable(QString::number(i)));
        }
      }
    }
  }

  void recordCounterShowsTheLargestPositions() {
    for (const QString& text : EveryDigitForm(WidestCounterTexts())) {
      QVERIFY(ShowsWhole(w().Text2(), text));
    }
  }

  void captionsShowTheirWidestTexts() {
    for (const QString& text : EveryDigitForm({WidestRtcCaption()})) {
      QVERIFY(LabelShowsWhole(w().Label5(), text));
    }
    for (const QString& text : EveryDigitForm({WidestTimeSpanCaption()})) {
      w().Label3()->ShowText(text);
      QCOMPARE(w().Label3()->text(), text);
      QVERIFY(LabelShowsWhole(w().Label3(), text));
      QVERIFY(w().Label3()->toolTip().isEmpty());
    }
    for (const char* unit : {"FU3", "FU4"}) QVERIFY(LabelShowsWhole(w().Label4(), unit));
  }

  void gridCaptionsAndUnitsShowWhole() {
    for (int i = 0; i < kChannelCount; ++i) {
      QRadioButton* option = w().Option1(i);
      QVERIFY2(option->sizeHint().width() <= option->width(), qPrintable(option->text()));
      QVERIFY(LabelShowsWhole(w().Label1(i), Latin1(ChannelAt(i).unit)));
    }
  }

  // The caption of the chart frame ends left of the check box, which covers no part of the
  // chart's axes and labels.
  void chartFrameCaptionAndCheckBox() {
    const QCheckBox* check = w().Check1();
    QVERIFY(check->sizeHint().width() <= check->width());
    // The frame's edge runs under the check box, which paints over it.
    const QPoint onEdge(check->x() + 1, w().Frame1()->fontMetrics().height() / 2);
    const QImage frame = w().Frame1()->grab().toImage();
    QCOMPARE(frame.pixelColor(onEdge), QColor(240, 240, 240));
    QVERIFY(frame.pixelColor(check->x() - 3, onEdge.y()) != QColor(240, 240, 240));
    const QFontMetricsF metrics(w().Frame1()->font());
    for (int i = 0; i < kChannelCount; ++i) {
      const QString caption = Latin1(FrameCaption(ChannelAt(i).name, ChannelAt(i).unit));
      QVERIFY(8 + 2 + metrics.horizontalAdvance(caption) < check->x());
    }
    ChannelChart* chart = form->MSChart1();
    const QRect checkInChart(chart->mapFrom(check->parentWidget(), check->pos()), check->size());
    QVERIFY(checkInChart.bottom() < chart->axisRect()->rect().top());
    QVERIFY(checkInChart.left() > chart->axisRect()->rect().left());
  }

  void buttonShowsItsLetter() {
    const QPushButton* button = w().Command1();
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    QVERIFY(button->fontMetrics().horizontalAdvance("S") + 2 * margin <= button->width());
  }

  void statusLineElidesInTheMiddleAndShowsTheWholeAsToolTip() {
    StatusLine* status = w().Text4();
    const QString shortText = "/home/op/captures/pass.csv has been written";
    status->ShowText(shortText);
    QCOMPARE(status->text(), shortText);
    QVERIFY(status->toolTip().isEmpty());
    QVERIFY(ShowsWhole(status, status->text()));

    const QString longText = "could not be saved: /home/op/captures/" + QString(80, 'x') +
                             "/pass.bmp: No space left on device";
    status->ShowText(longText);
    QCOMPARE(status->FullText(), longText);
    QCOMPARE(status->toolTip(), longText);
    QVERIFY(status->text().startsWith("could not be saved: "));
    QVERIFY(status->text().endsWith("No space left on device"));
    QVERIFY(status->text().contains(QChar(0x2026)));
    QVERIFY(ShowsWhole(status, status->text()));
  }

  // A long path is shortened before what the message says of it.
  void statusLineShortensThePathNotTheVerdict() {
    StatusLine* status = w().Text4();
    const QString path = "/home/operator/captures/" + QString(60, 'p') + "/passes/big.kss";
    const QString verdict = " - 1980000 packets skipped, a record set holds at most 10000 records";
    status->ShowText(path + verdict);
    QVERIFY2(status->text().endsWith("/big.kss" + verdict), qPrintable(status->text()));
    QVERIFY(status->text().contains(QChar(0x2026)));
    QCOMPARE(status->toolTip(), path + verdict);
    QVERIFY(ShowsWhole(status, status->text()));

    // Two paths: the longer gives way first; a file name stays whole.
    status->ShowText("could not be written: " + path + ": the input is /data/in.kss");
    QVERIFY2(status->text().endsWith("/big.kss: the input is /data/in.kss"),
             qPrintable(status->text()));
    QVERIFY(status->text().startsWith("could not be written: /home/"));
    const QString notes = path + " gave no records (read as a capture); /data/l.ini line 2";
    status->ShowText(notes);
    QVERIFY2(status->text().contains("/big.kss gave no records (read as a capture); ") &&
                 status->text().endsWith("; /data/l.ini line 2"),
             qPrintable(status->text()));
    QVERIFY(ShowsWhole(status, status->text()));
  }

  // The TNC dialog's folder and archive location fields show their texts whole.
  void tncDialogShowsItsFolderAndArchiveWhole() {
    const QString recordings = "/home/operator/.local/share/korvenix/recordings/2016-03-17-evening";
    const QString archive =
        "/home/operator/.local/share/korvenix/archives/"
        "korvenix-ii-fu3-and-fu4-station-north.sqlite";
    TncDialog dialog(TncChoice{"127.0.0.1", 8001, recordings, {true, archive, "north"}});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const auto& [name, text] :
         {std::pair{"TncFolder", recordings}, std::pair{"TncArchiveLocation", archive}}) {
      auto* field = testing::Find<QLineEdit>(dialog, name);
      QCOMPARE(field->text(), text);
      QVERIFY2(ShowsWhole(field, text), name);
    }
  }

  void aboutWindowShowsItsTextsWhole() {
    form->ShowAbout();
    Info* info = form->InfoWindow();
    QVERIFY(info != nullptr);
    for (const char* name :
         {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8"}) {
      const QLabel* label = testing::Find<QLabel>(*info, name);
      QVERIFY2(LabelShowsWhole(label, label->text()), name);
      QVERIFY2(label->geometry().right() < label->parentWidget()->width(), name);
    }
    QVERIFY(testing::Find<QWidget>(*info, "Frame1")->geometry().right() <
            testing::Find<QWidget>(*info, "Image1")->x());
  }
};

}  // namespace korvenix::text_fit_test

QTEST_MAIN(korvenix::text_fit_test::TextFitTest)
#include "text_fit_test.moc"
