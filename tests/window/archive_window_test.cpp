// The station archive in the window, on real SQLite archives made by the archive's import in a
// temporary folder: the dialog driven as a user drives it (passes chosen in the table, a date
// range typed), the loaded records against what korvenix-decode --archive --from --to writes for
// the same range, the history window's columns against the records, Open Recent and the command
// line, and a server URI whose password must never be shown or stored.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <QDateTimeEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "archive/archive_records.h"
#include "export/dump_text.h"
#include "fake_dialogs.h"
#include "form1_widgets.h"
#include "qt_test_runner.h"
#include "test_archive.h"
#include "window/archive_commands.h"
#include "window/archive_dialog.h"
#include "window/channel_chart.h"
#include "window/history_chart.h"
#include "window/history_window.h"
#include "window/main_window.h"
#include "window_fixture.h"
#include "window_logic/archive_texts.h"
#include "window_logic/history_view.h"

namespace korvenix::archive_window_test {
namespace {

using testing::DecodeArchive;
using testing::IsoTime;
using testing::PassPlan;
using testing::PassStart;

// This is the one timeout given to every wait in this test, so a stuck read fails the test instead
// of hanging it.
constexpr int kWaitMs = 20000;  // a loaded machine reads a small archive well within this

// Three passes two hours apart, then one a day later.
const std::vector<PassPlan> kPasses = {{30, 10, 0}, {40, 12, 2}, {25, 9, 26}};

// A missing or unreadable file yields an empty array, so comparing it with a file that was written
// fails instead of throwing.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// Renders the session's dump through the same WriteDump the files use, so it can be compared byte
// for byte with the decoder's dump file.
std::string DumpText(const Session& session) {
  std::ostringstream out;
  WriteDump(out, session.Dump());
  return out.str();
}

// A channel's records in an archive as (time, value), read through the archive's outputs.
std::vector<std::pair<double, double>> RecordValues(const std::string& archive, int channel) {
  // Reads the channel's record set straight from the archive, apart from the window, and turns
  // each record's time text into Unix seconds so the pairs share the history chart's time axis.
  auto storage = OpenArchive(archive, {});
  ArchiveRecords records(*storage, {});
  std::vector<std::pair<double, double>> values;
  auto reader = records.Read(RecordSetOf(channel), 1);
  while (const auto record = reader->Next()) {
    const auto time = ParseCivilTime(record->TimeText());
    values.emplace_back(static_cast<double>(UnixSecondsFromCivil(*time)), record->Value(channel));
  }
  return values;
}

// The columns a history of the records over the same columns must have.
std::vector<HistoryColumn> ExpectedColumns(const History& shown,
                                           const std::vector<std::pair<double, double>>& records) {
  // Rebuilds every column from raw records: index = floor((t - from) / columnSeconds). For
  // example, with from 1000 and columnSeconds 10, t = 1025 gives column 2. Records before from, or
  // at or past the last column's end, are skipped at the next check. The result has as many
  // columns as the history shown, which CheckColumns relies on when it indexes both by the same i.
  std::vector<HistoryColumn> columns(shown.columns.size());
  for (const auto& [t, value] : records) {
    const double index = std::floor((t - static_cast<double>(shown.from)) / shown.columnSeconds);
    if (index < 0 || index >= static_cast<double>(columns.size())) continue;
    HistoryColumn& column = columns[static_cast<std::size_t>(index)];
    // The first value of a column sets both extremes, so the default min and max of HistoryColumn
    // never take part.
    column.min = column.count == 0 ? value : std::min(column.min, value);
    column.max = column.count == 0 ? value : std::max(column.max, value);
    ++column.count;
  }
  return columns;
}

std::vector<double> Values(const QCPGraph* graph) {
  std::vector<double> values;
  for (auto point = graph->data()->constBegin(); point != graph->data()->constEnd(); ++point) {
    // NaN never compares equal, so gaps are mapped to -1e300 to let QCOMPARE match gaps in the
    // graph against gaps in the band.
    values.push_back(std::isnan(point->value) ? -1e300 : point->value);
  }
  return values;
}

std::vector<double> WithoutNan(const std::vector<double>& values) {
  std::vector<double> kept;
  // This is the same substitution as in Values, so both sides of a band comparison agree on their
  // gaps.
  for (const double value : values) kept.push_back(std::isnan(value) ? -1e300 : value);
  return kept;
}

}  // namespace

// The form, session, dialogs, folder and w() used below come from WindowFixture; each test
// function runs between init and cleanup on a fresh window.
class ArchiveWindowTest : public QObject, private testing::WindowFixture {
  Q_OBJECT

 private slots:
  // Test mode sends QSettings and the standard paths to test locations, so clearing settings here
  // never touches the user's own.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  // Settings are cleared before the window is made, so Open Recent starts empty. The commands
  // object is made after MakeWindow because it needs the form, session and dialogs.
  void init() {
    QSettings().clear();
    MakeWindow();
    commands = new ArchiveCommands(*form, *session, *dialogs);
    ReadStartupFiles();
  }
  // Closing the window saves Open Recent, so settings are cleared after it; otherwise one test's
  // entries would reach the next.
  void cleanup() {
    CloseWindow();
    QSettings().clear();
  }

  void passesAreListedInTheDialog() {
    const QString archive = Archive("station.kvxa", kPasses);
    ArchiveDialog* dialog = OpenedDialog(archive);
    QCOMPARE(dialog->Passes().size(), std::size_t{3});
    const QTableView* table = testing::Find<QTableView>(*dialog, "ArchivePasses");
    QCOMPARE(table->model()->rowCount(), 3);
    const auto cell = [&](int row, int column) {
      return table->model()->index(row, column).data().toString();
    };
    // Row 1 is the second plan, {40, 12, 2}. Columns 2 and 3 carry its 40 power and 12 telemetry
    // records, the same counts the choice label reports.
    QCOMPARE(cell(1, 0), Text(FormatCivilTime(CivilFromUnixSeconds(PassStart(kPasses[1])))));
    QCOMPARE(cell(1, 2), QString("40"));
    QCOMPARE(cell(1, 3), QString("12"));
    QCOMPARE(cell(1, 4), QString("DL0ABC=52"));
    QVERIFY2(Label(*dialog, "ArchiveState").startsWith(archive + ": 3 passes from "),
             qPrintable(Label(*dialog, "ArchiveState")));
  }

  // One pass, two passes next to each other, and a date range: the window's grid (through its
  // report), CSV and dump equal korvenix-decode's outputs of the same range.
  void chosenRecordsEqualTheDecodersOutputs_data() {
    // An empty rows list selects the date range path. From and to are always passed to the
    // decoder, so for pass rows they must equal the chosen passes' span: one pass runs from its
    // own start to the next pass's start.
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<QString>("choice");
    const qint64 first = PassStart(kPasses[0]);
    const qint64 second = PassStart(kPasses[1]);
    const qint64 third = PassStart(kPasses[2]);
    QTest::newRow("one pass") << QList<int>{1} << second << third
                              << "1 pass: 40 power and 12 telemetry records";
    QTest::newRow("two passes") << QList<int>{0, 1} << first << third
                                << "2 passes: 70 power and 22 telemetry records";
    QTest::newRow("a date range") << QList<int>{} << qint64{second + 95} << qint64{second + 395}
                                  << Text(DateRangeText(second + 95, second + 395)) +
                                         ": 22 power and 8 telemetry records";
  }
  // The whole load is compared in one go: the choice label, the hidden dialog, the status text,
  // the CSV, the report and the dump, each against the decoder run over the same range with the
  // same record number.
  void chosenRecordsEqualTheDecodersOutputs() {
    QFETCH(QList<int>, rows);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(QString, choice);
    const QString archive = Archive("station.kvxa", kPasses);
    ArchiveDialog* dialog = OpenedDialog(archive);
    if (rows.isEmpty()) {
      ChooseRange(*dialog, from, to);
    } else {
      ChooseRows(*dialog, rows);
    }
    QCOMPARE(Label(*dialog, "ArchiveChoice"), choice);
    QVERIFY(!testing::Find<QLabel>(*dialog, "ArchiveTooMany")->isVisibleTo(dialog));
    testing::Find<QPushButton>(*dialog, "ArchiveLoad")->click();
    QVERIFY(!dialog->isVisible());

    QVERIFY2(w().Text4()->FullText().startsWith(archive + ": " + choice),
             qPrintable(w().Text4()->FullText()));
    // Position 3 matches the --record 3 given to the decoder, so both reports describe the same
    // record.
    w().HScroll1()->setValue(3);
    form->WriteCsv();
    form->WriteReport();
    const QString decoded = folder->filePath("decoded");
    const std::string error = DecodeArchive(
        {"--archive", archive.toStdString(), "--from", IsoTime(from), "--to", IsoTime(to), "--csv",
         (decoded + ".csv").toStdString(), "--tlm", (decoded + ".tlm").toStdString(), "--record",
         "3", "--dump", (decoded + ".dump").toStdString()});
    QVERIFY2(error.empty(), error.c_str());
    // The window writes its files under the archive's base name in the same folder; the decoder's
    // files are named "decoded".
    QCOMPARE(ReadFile(folder->filePath("station.csv")), ReadFile(decoded + ".csv"));
    QCOMPARE(ReadFile(folder->filePath("station.tlm")), ReadFile(decoded + ".tlm"));
    QCOMPARE(QByteArray::fromStdString(DumpText(*session)), ReadFile(decoded + ".dump"));
    // The chart shows one row for each power record in the store.
    QCOMPARE(form->MSChart1()->RowCount(), session->Store().Count(RecordSet::kPower));
    QVERIFY(session->IsLoadedInput(archive.toStdString()));
  }

  void moreThanTheStoreHoldsIsSaid() {
    // A single pass of 10050 power and 20 telemetry records. Only the power set overflows, by
    // 10050 - 10000 = 50, which the status text must report.
    const QString archive = Archive("big.kvxa", {{10050, 20, 0}});
    ArchiveDialog* dialog = OpenedDialog(archive);
    ChooseRows(*dialog, {0});
    const QLabel* tooMany = testing::Find<QLabel>(*dialog, "ArchiveTooMany");
    QVERIFY(tooMany->isVisibleTo(dialog));
    QCOMPARE(tooMany->text(), Text(*TooManyRecordsText(10050, 20, kRecordCapacity)));
    QVERIFY(tooMany->text().contains("History"));
    testing::Find<QPushButton>(*dialog, "ArchiveLoad")->click();
    QCOMPARE(session->Store().Count(RecordSet::kPower), kRecordCapacity);
    QCOMPARE(session->Store().Count(RecordSet::kTelemetry), 20);
    QVERIFY2(w().Text4()->FullText().contains("; 50 records not loaded, a record set holds at "
                                              "most 10000 records: File > History"),
             qPrintable(w().Text4()->FullText()));
  }

  // The history window reads the archive itself. It is first checked over the whole archive, where
  // the 30 + 40 + 25 = 95 power records of channel 19 must all fall in columns, then after a zoom,
  // then on a telemetry channel.
  void historyColumnsAreTheRecordsExtremesAndZoomReadsAgain() {
    const QString archive = Archive("station.kvxa", kPasses);
    constexpr int kChannel = 19;
    HistoryWindow* history = commands->ShowHistory(archive.toStdString(), kChannel);
    QSignalSpy drawn(history, &HistoryWindow::Drawn);
    QTRY_VERIFY_WITH_TIMEOUT(drawn.count() >= 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(history->Reads() >= 1, kWaitMs);
    const auto records = RecordValues(archive.toStdString(), kChannel);
    CheckColumns(*history, records, records.size());
    QCOMPARE(testing::Find<QLabel>(*history, "HistoryInfo")->text(), QString("95 records in view"));

    // Zoom into the second pass, as the wheel does: a moment later the view is read again.
    const int reads = history->Reads();
    const double start = static_cast<double>(PassStart(kPasses[1]));
    // A 200 s view from start + 100 is read three views wide, so the read begins one view earlier,
    // at start - 100, as the next check expects.
    history->Chart()->xAxis->setRange(start + 100, start + 300);
    QTRY_VERIFY_WITH_TIMEOUT(history->Reads() > reads && !history->Chart()->Shown().columns.empty(),
                             kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(history->Chart()->Shown().from, PassStart(kPasses[1]) - 100, kWaitMs);
    CheckColumns(*history, records, 38);  // the second pass's power records within three views

    // Another channel of the other set.
    history->SetChannel(100);
    QTRY_COMPARE_WITH_TIMEOUT(history->Chart()->Channel(), 100, kWaitMs);
    // Zero skips the exact count, but CheckColumns still requires at least one record to be drawn.
    CheckColumns(*history, RecordValues(archive.toStdString(), 100), 0);
  }

  void chartMenuOpensTheHistoryOfItsChannel() {
    const QString archive = Archive("station.kvxa", kPasses);
    ArchiveDialog* dialog = OpenedDialog(archive);
    ChooseRows(*dialog, {0});
    testing::Find<QPushButton>(*dialog, "ArchiveLoad")->click();
    form->PlotChannel(27);
    QMenu* menu = form->MSChart1()->ContextMenu();
    // Emitting aboutToShow lets the menu set up its items as it does before it opens, without a
    // real popup blocking the test.
    emit menu->aboutToShow();
    const QList<QAction*> items = menu->actions();
    const auto found = std::find_if(items.begin(), items.end(), [](const QAction* item) {
      return item->objectName() == "HistoryAction";
    });
    QVERIFY(found != items.end());
    QAction* action = *found;
    // The text is built from channel 27, the channel plotted above, with an ellipsis because the
    // action opens a window.
    QCOMPARE(action->text(), QString("History of VBATT_V\u2026"));
    QVERIFY(action->isEnabled());
    action->trigger();
    QVERIFY(commands->LastHistory() != nullptr);
    QCOMPARE(commands->LastHistory()->Channel(), 27);
    QVERIFY(commands->LastHistory()->windowTitle().contains("station.kvxa"));
  }

  void openRecentAndTheCommandLineOpenArchives() {
    // Named like a capture, the archive is still told by its content.
    const QString archive = Archive("pass.kss", kPasses);
    // OpenFiles is the path the command line takes. The .kss name must not matter, because the
    // archive is recognised by its content.
    form->OpenFiles({archive});
    ArchiveDialog* dialog = commands->Dialog();
    QVERIFY(dialog != nullptr && dialog->isVisible());
    QCOMPARE(Text(dialog->Location()), archive);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->IsReadingPasses(), kWaitMs);
    // Row 2 is the third plan, with 25 power records.
    ChooseRows(*dialog, {2});
    testing::Find<QPushButton>(*dialog, "ArchiveLoad")->click();
    QCOMPARE(session->Store().Count(RecordSet::kPower), 25);

    QMenu* recent = testing::Find<QMenu>(*form, "MnuOpenRecent");
    QCOMPARE(recent->actions().at(0)->text(), "&1 " + archive + " (archive)");
    form.reset();  // Open Recent is saved when the window closes
    // The earlier ArchiveCommands went with the destroyed form, so a new one is attached to the
    // new form before the menu is used.
    form = std::make_unique<Form1>(*session, *dialogs);
    commands = new ArchiveCommands(*form, *session, *dialogs);
    recent = testing::Find<QMenu>(*form, "MnuOpenRecent");
    recent->actions().at(0)->trigger();
    QVERIFY(commands->Dialog() != nullptr && commands->Dialog()->isVisible());
    QCOMPARE(Text(commands->Dialog()->Location()), archive);
    QTRY_COMPARE_WITH_TIMEOUT(commands->Dialog()->Passes().size(), std::size_t{3}, kWaitMs);
  }

  void aServerUriShowsWhyAndNeverItsPassword() {
    // A socket folder where no server listens: the failure is immediate and always the same.
    const QString uri = "postgresql://kim:s3cret@%2Fnonexistent-korvenix-socket/korvenix";
    form->OpenFiles({uri});
    ArchiveDialog* dialog = commands->Dialog();
    QVERIFY(dialog != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->IsReadingPasses(), kWaitMs);
    const QString state = Label(*dialog, "ArchiveState");
    // The shown location keeps the user but drops the password, and Load stays disabled because no
    // passes could be read.
    QVERIFY2(state.startsWith("postgresql://kim@%2Fnonexistent-korvenix-socket/korvenix: the "
                              "server cannot be reached"),
             qPrintable(state));
    QVERIFY(!state.contains("s3cret"));
    QVERIFY(!testing::Find<QPushButton>(*dialog, "ArchiveLoad")->isEnabled());

    // A service name typed into the field is a server too.
    dialog->OpenLocation("ground-station");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->IsReadingPasses(), kWaitMs);
    QVERIFY(Label(*dialog, "ArchiveState").startsWith("postgresql://?service=ground-station: "));

    // What a load remembers of a server is its location without the password.
    form->RememberArchive(uri.toStdString());
    QMenu* recent = testing::Find<QMenu>(*form, "MnuOpenRecent");
    QVERIFY(!recent->actions().at(0)->text().contains("s3cret"));
    form.reset();
    QSettings settings;
    settings.sync();
    // The file must be non-empty, or the check that the password is absent would pass on a file
    // that was never written.
    QVERIFY(!ReadFile(settings.fileName()).isEmpty());
    QVERIFY(!ReadFile(settings.fileName()).contains("s3cret"));
    QVERIFY(ReadFile(settings.fileName()).contains("kim@%2Fnonexistent-korvenix-socket"));
  }

 private:
  // Builds the archive in the fixture's folder. qFatal ends the whole run, since no test here
  // means anything without its archive.
  QString Archive(const QString& name, const std::vector<PassPlan>& plans) {
    const QString path = folder->filePath(name);
    const std::string failure = testing::MakeArchive(path, plans);
    if (!failure.empty()) qFatal("archive not made: %s", failure.c_str());
    return path;
  }
  // Drives the dialog as a user does: open it, type the location, press Open, then wait until the
  // pass list has been read before returning.
  ArchiveDialog* OpenedDialog(const QString& archive) {
    commands->OpenArchive();
    ArchiveDialog* dialog = commands->Dialog();
    testing::Find<QLineEdit>(*dialog, "ArchiveLocation")->setText(archive);
    testing::Find<QPushButton>(*dialog, "ArchiveOpen")->click();
    if (!QTest::qWaitFor([&] { return !dialog->IsReadingPasses(); }, kWaitMs)) {
      qFatal("the passes were not read");
    }
    return dialog;
  }
  static void ChooseRows(ArchiveDialog& dialog, const QList<int>& rows) {
    QTableView* table = testing::Find<QTableView>(dialog, "ArchivePasses");
    // Clearing first makes the selection exactly the given rows. An empty list leaves nothing
    // selected.
    table->clearSelection();
    for (const int row : rows) {
      table->selectionModel()->select(table->model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  static void ChooseRange(ArchiveDialog& dialog, qint64 from, qint64 to) {
    // The spy exists before the dates change, so it catches the count that the new range triggers.
    QSignalSpy counted(&dialog, &ArchiveDialog::ChoiceCounted);
    testing::Find<QDateTimeEdit>(dialog, "ArchiveFrom")
        ->setDateTime(QDateTime::fromSecsSinceEpoch(from, Qt::UTC));
    testing::Find<QDateTimeEdit>(dialog, "ArchiveTo")
        ->setDateTime(QDateTime::fromSecsSinceEpoch(to, Qt::UTC));
    // Typing a date alone must switch the choice to the date range.
    QVERIFY(testing::Find<QRadioButton>(dialog, "ArchiveByRange")->isChecked());
    QVERIFY(counted.wait(kWaitMs));
  }
  static QString Label(const QWidget& dialog, const char* name) {
    return testing::Find<QLabel>(dialog, name)->text();
  }
  // The history drawn equals the records' extremes per column; the band drawn is the history's.
  static void CheckColumns(const HistoryWindow& window,
                           const std::vector<std::pair<double, double>>& records,
                           std::size_t expectedRecords) {
    // The expected columns are recomputed from raw records, so the history must come from records,
    // not from rollups.
    const History& shown = window.Chart()->Shown();
    QVERIFY(!shown.fromRollups);
    const std::vector<HistoryColumn> expected = ExpectedColumns(shown, records);
    std::size_t counted = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // Counts are compared for every column. Extremes are compared only where a column has
      // records, because an empty column's min and max carry no value to check.
      QCOMPARE(shown.columns[i].count, expected[i].count);
      counted += static_cast<std::size_t>(expected[i].count);
      if (expected[i].count == 0) continue;
      QCOMPARE(shown.columns[i].min, expected[i].min);
      QCOMPARE(shown.columns[i].max, expected[i].max);
    }
    if (expectedRecords > 0) QCOMPARE(counted, expectedRecords);
    QVERIFY(counted > 0);
    const HistoryBand band = BandOf(shown);
    QCOMPARE(Values(window.Chart()->Highs()), WithoutNan(band.highs));
    QCOMPARE(Values(window.Chart()->Lows()), WithoutNan(band.lows));
  }

  // This is a raw pointer, so it is replaced rather than deleted when a test rebuilds the form.
  ArchiveCommands* commands = nullptr;  // owned by the form
};

}  // namespace korvenix::archive_window_test

// QTEST_MAIN runs every private slot as a test function. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(korvenix::archive_window_test::ArchiveWindowTest)
#include "archive_window_test.moc"
