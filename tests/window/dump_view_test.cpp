// The dump view over a dump of its own: the lines shown are the dump's lines, a line of a 64 KiB
// frame is drawn in part, keys and mouse scroll and select, and copying gives the selected lines.

#include <memory>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QtTest>

#include "decoding/dump_log.h"
#include "qt_test_runner.h"
#include "test_records.h"
#include "window/dump_view.h"
#include "window/window_fonts.h"
#include "window/window_session.h"

namespace korvenix::dump_view_test {
namespace {

// Byte i of the frame is tag + i cut to eight bits, so the values wrap every 256 and Frame(7, 3)
// gives {7, 8, 9}; different tags give the lines different text.
std::vector<std::uint8_t> Frame(int tag, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(tag + i);
  return bytes;
}

}  // namespace

class DumpViewTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test starts on an empty dump. The font and size are set before show() so that the rows
  // and their height are known, and the wait for exposure lets VisibleLines report what was
  // actually laid out.
  void init() {
    dump = std::make_unique<DumpLog>();
    view = std::make_unique<DumpView>();
    view->setFont(FixedFont(8.25));
    view->resize(400, 200);
    view->SetDump(dump.get());
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
  }
  // The view is reset before the dump because SetDump was given the dump's raw pointer, and the
  // view must not outlive what it points at.
  void cleanup() {
    view.reset();
    dump.reset();
  }

  void showsTheDumpLinesStandingAtTheStartOfTheLast() {
    // AddLines ends with ShowEnd, which is why the current line is the last one, 499, and the
    // first column is 0.
    AddLines(500, 30);
    QCOMPARE(view->LineCount(), 500);
    for (int i : {0, 250, 499}) QCOMPARE(view->LineText(i), QString::fromStdString(dump->Line(i)));
    QCOMPARE(view->CurrentLine(), 499);
    QCOMPARE(view->FirstVisibleColumn(), 0);
    const QStringList shown = view->VisibleLines();
    QVERIFY(shown.size() >= 5);
    // The first visible line plus the rows shown, less one, lands on 499: the last line fills the
    // bottom row.
    QCOMPARE(view->FirstVisibleLine() + shown.size() - 1, 499);  // the last line at the bottom
    for (int row = 0; row < shown.size(); ++row) {
      const QString line = view->LineText(view->FirstVisibleLine() + row);
      QVERIFY(!shown[row].isEmpty());
      // A row may be cut at the right edge of the view, so it only has to be a prefix of its
      // line's whole text.
      QCOMPARE(shown[row], line.left(shown[row].size()));
    }
  }

  void aLongLineIsDrawnOnlyInPart() {
    dump->Add(DumpStyle::kCaptureFrame, Frame(1, 3), 0);
    // This frame is five bytes longer than kDumpedFrameBytes, so its line ends by counting those
    // five as "more bytes".
    dump->Add(DumpStyle::kCaptureFrame, Frame(7, kDumpedFrameBytes + 5), 0);
    view->ShowEnd();
    const QString whole = view->LineText(1);
    QCOMPARE(whole.size(), qsizetype(dump->LineLength(1)));
    QVERIFY(whole.endsWith(QString::fromUtf8("\u2026 (5 more bytes)")));
    QVERIFY(whole.size() > 196000);
    // The whole line holds more than 196000 characters, yet the drawn row holds fewer than 200:
    // only the visible part is drawn.
    QStringList shown = view->VisibleLines();
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[1].size() < 200);
    QCOMPARE(shown[1], whole.left(shown[1].size()));

    QScrollBar* across = view->horizontalScrollBar();
    across->setValue(across->maximum());
    shown = view->VisibleLines();
    // The horizontal scroll value counts characters, so at the maximum the row shows the line's
    // text from that offset onward, which is its tail.
    QCOMPARE(shown[1], whole.mid(across->maximum(), shown[1].size()));
    QVERIFY(whole.endsWith(shown[1]));
    QVERIFY(shown[0].isEmpty());  // the short line lies left of the view
  }

  // The window's session keeps of each frame what a dump line shows: 200 frames of 60 KiB hold
  // some 200 KiB, not 12 MiB, and a cut line says where the whole frame is found.
  void theWindowsDumpIsBoundedByWhatItsLinesShow() {
    Session session(WindowSessionOptions());
    std::vector<std::uint8_t> information = testing::PacketInformation(RecordSet::kTelemetry, 1);
    information.resize(std::size_t{60} << 10, 0x5A);
    const std::vector<std::uint8_t> frame = MakeUiFrame(information);
    std::vector<std::uint8_t> capture;
    constexpr std::size_t kFrames = 200;
    for (std::size_t i = 0; i < kFrames; ++i) AppendKissFrame(capture, kKissDataCommand, frame);
    session.LoadKissBytes(capture);
    const DumpLog& kept = session.Dump();
    QCOMPARE(kept.LineCount(), kFrames);
    QVERIFY2(kept.HeldBytes() <= 2 * kFrames * (kWindowDumpLineBytes + 32),
             qPrintable(QString::number(kept.HeldBytes())));

    view->SetDump(&kept);
    view->ShowEnd();
    // For a frame of N bytes, more is N + 1 - kWindowDumpLineBytes, so the cut line keeps
    // kWindowDumpLineBytes - 1 of the frame's bytes.
    const QString more = QString::number(frame.size() + 1 - kWindowDumpLineBytes);
    QVERIFY(view->LineText(0).endsWith(QString::fromUtf8("\u2026 (") + more + " more bytes)"));
    QVERIFY(view->LineToolTip(0).contains("korvenix-decode --dump"));
    // Switching back to the test's own dump: a three-byte frame is not cut, so its line gets an
    // empty tooltip.
    view->SetDump(dump.get());
    dump->Add(DumpStyle::kCaptureFrame, Frame(1, 3), 0);
    view->ShowEnd();
    QVERIFY(view->LineToolTip(0).isEmpty());  // a whole line needs none
  }

  void keysMoveAndSelectLines() {
    AddLines(300, 10);
    QTest::keyClick(view.get(), Qt::Key_Home);
    QCOMPARE(view->CurrentLine(), 0);
    QCOMPARE(view->FirstVisibleLine(), 0);
    // Home puts the current and first visible line at 0, and PageDown must then move by more than
    // five lines.
    QTest::keyClick(view.get(), Qt::Key_PageDown);
    const int page = view->CurrentLine();
    QVERIFY(page > 5);
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(view->SelectedText(), Lines(page, page + 2));
    QTest::keyClick(view.get(), Qt::Key_End);
    QCOMPARE(view->CurrentLine(), 299);
    QCOMPARE(view->SelectedText(), Lines(299, 299));
  }

  void mouseSelectsLines() {
    AddLines(300, 10);
    QTest::keyClick(view.get(), Qt::Key_Home);
    const int height = view->fontMetrics().lineSpacing();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, height + 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(20, 3 * height + 2));
    QCOMPARE(view->SelectedText(), Lines(1, 3));
  }

  void copyPutsTheSelectedLinesOnTheClipboard() {
    AddLines(40, 12);
    view->SelectLines(5, 2);
    QTest::keySequence(view.get(), QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), Lines(2, 5));
    QTest::keySequence(view.get(), QKeySequence::SelectAll);
    QTest::keySequence(view.get(), QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), Lines(0, 39));
  }

 private:
  // Line i's frame is Frame(i, bytes), so every line differs from its neighbours.
  void AddLines(int count, std::size_t bytes) {
    for (int i = 0; i < count; ++i) dump->Add(DumpStyle::kCaptureFrame, Frame(i, bytes), 0);
    view->ShowEnd();
  }
  // The lines first..last, both included, are joined with '\n' and no final newline, which is the
  // form SelectedText and the clipboard are compared in.
  QString Lines(int first, int last) const {
    QStringList lines;
    for (int i = first; i <= last; ++i) lines << QString::fromStdString(dump->Line(i));
    return lines.join('\n');
  }

  std::unique_ptr<DumpLog> dump;
  std::unique_ptr<DumpView> view;
};

}  // namespace korvenix::dump_view_test

QTEST_MAIN(korvenix::dump_view_test::DumpViewTest)
#include "dump_view_test.moc"
