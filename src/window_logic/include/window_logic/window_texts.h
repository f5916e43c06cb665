#pragma once
// The texts of the main window, computed from the record store and the channel table without any
// widget: the record counter, the chart frame's caption, the grid's value texts, the time span
// and RTC captions above the chart, and the chart's rows with their labels.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capture/load_result.h"
#include "config/conf_ini.h"
#include "decoding/channel_table.h"
#include "decoding/record_store.h"
#include "export/export_paths.h"

namespace korvenix {

// "#12 / 240": the scroll position and the scroll maximum.
std::string RecordCounterText(int position, int maximum);

// The chart frame's caption: "SA2_V (V)", or the name alone when the unit is empty.
std::string FrameCaption(std::string_view name, std::string_view unit);

// A chart row's label: characters 12 to 19 of the record's time text (fewer or none when the text
// is shorter), or the record number when the time text is empty.
std::string ChartRowLabel(std::string_view timeText, int recordNumber);

// The value text of every channel for record n: channels 0..76 from power record n, 77..152 from
// telemetry record n, each in its display format. Empty when n is no record number (1..capacity).
std::optional<std::array<std::string, kChannelCount>> RecordValueTexts(const RecordStore& store,
                                                                       int recordNumber,
                                                                       char decimalSeparator);

// "time span: <first> -> <last>" of two reception time texts.
std::string TimeSpanText(std::string_view first, std::string_view last);

// The time span over the record set of the channel; empty when the set holds no record, in which
// case the caption keeps what it showed.
std::optional<std::string> TimeSpanCaption(const RecordStore& store, int channel);

// The RTC text of record n of the channel's set; empty when n is no record number.
std::optional<std::string> RtcCaptionOfRecord(const RecordStore& store, int channel,
                                              int recordNumber);

// The scroll range that selecting a channel sets: the count of the channel's record set.
int ScrollMaximumFor(const RecordStore& store, int channel);

// One chart row per record of the channel's set, in record order.
struct ChartSeries {
  std::vector<double> values;
  std::vector<std::string> labels;
};
ChartSeries BuildChartSeries(const RecordStore& store, int channel);

// Rows (1-based) whose labels the chart's axis prints: every row when they fit, otherwise every
// k-th row from row 1 with k chosen so that at most maxLabels are printed.
std::vector<int> LabelledRows(int rowCount, int maxLabels);

// The same within the rows first..last of a zoomed view: every k-th row counted from row 1, so
// that a label stays on its row while the view pans.
std::vector<int> LabelledRowsIn(int first, int last, int maxLabels);

// Of the rows an axis labels, each one whose label differs from the one before it: records that
// arrive within one second (as live ones do) share their time text, which the axis prints once.
// labels holds the label of row r at r - 1.
std::vector<int> RowsWithNewLabels(const std::vector<int>& rows,
                                   const std::vector<std::string>& labels);

// The status line when the time axis leaves records out: "3 records without a readable time are
// left out of the time axis".
std::string LeftOutOfTimeAxisText(int records);

// The most bytes of a status-line text. The line shows some sixty characters; the texts that
// name files could otherwise grow without end (a file name of any length, a load of many files).
inline constexpr std::size_t kStatusTextLimit = 1024;

// text as the status line shows it: control characters escaped ("\x1B"), so that a file name
// cannot send commands to the line; then one of more than kStatusTextLimit bytes keeps its start
// and its end, with "…" between them, and no UTF-8 character is cut in two.
std::string StatusText(std::string_view text);

// A file that could not be read: "<path> is not a regular file" (and other reasons worded with
// "is"), otherwise "<path> could not be read: <reason>".
std::string FileFaultText(const std::string& path, const std::string& error);

// What the start-up made of conf.ini, for the status line: why it was not read (the defaults
// hold) or which keys' values were refused. Empty when it was read whole or does not exist.
std::optional<std::string> ConfIniNote(const std::string& path, const ConfIniOutcome& outcome);

// An export refused because its path is a file of the current load: "not written: <path> is the
// input file".
std::string InputNotReplacedText(const std::string& path);

// An export or screenshot without a file to name it after.
inline constexpr std::string_view kNoInputFileText = "no input file";

// Why an export or save may not be written, for the status line: "no input file" when there is
// none to name it after, InputNotReplacedText when its path is a file of the load; nothing when
// it may be written.
std::optional<std::string> ExportRefusalText(const ExportTarget& target);

// What went wrong while reading one file, for the status line; empty when nothing did.
std::optional<std::string> LoadNote(const std::string& path, const LoadResult& result);

// A file read as a capture that held no record (a server log among captures, say): "<path> gave
// no records (read as a capture)".
std::string NoRecordsNote(const std::string& path);

// The notes of a whole load on one status line.
std::string JoinNotes(const std::vector<std::string>& notes);

// The window's settings file is no regular file (a link to /dev/null, a folder): "settings are
// kept for this session only: <path> is not a regular file".
std::string SettingsNotSavedText(const std::string& path);

// Status lines of a failed export or screenshot; error is "<path>: <reason>".
std::string NotWrittenText(const std::string& error);
std::string NotSavedText(const std::string& error);

}  // namespace korvenix
