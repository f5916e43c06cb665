/*
 * Formats the window's texts: record counters, captions, chart series and labels, and status notes
 * about files, settings and exports. Every status note passes through StatusText. That function
 * escapes control characters and, when the result is too long, keeps the start and the end around
 * an ellipsis. Escaped text is cut only between whole UTF-8 characters and whole "\xHH" escapes.
 */
#include "window_logic/window_texts.h"

#include <algorithm>

#include "decoding/value_format.h"
#include "io/message_text.h"

namespace korvenix {
namespace {

// Three bytes long, and those bytes count against the status limit.
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

bool IsUtf8Continuation(char c) {
  // UTF-8 continuation bytes have the bit pattern 10xxxxxx in their top two bits.
  return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

// The start of the character at position at of text: at, or up to three continuation bytes back.
std::size_t CharacterStart(std::string_view text, std::size_t at) {
  // At most three steps back, because a UTF-8 character has at most three continuation bytes. An
  // index at or past the end, or at 0, is returned unchanged.
  for (int back = 0; back < 3 && at > 0 && at < text.size() && IsUtf8Continuation(text[at]);
       ++back) {
    --at;
  }
  return at;
}

// Where an escaped text may be cut at or before end: not inside a character or a "\xHH" escape.
std::size_t WholeEnd(std::string_view escaped, std::size_t end) {
  end = CharacterStart(escaped, std::min(end, escaped.size()));
  // Searching from end - 1 finds an escape that starts before the cut. For example, in "ab\x01cd"
  // with end 4, the escape at 2 runs to 6, which is past 4, so the cut moves back to 2.
  const std::size_t escape = escaped.rfind("\\x", end == 0 ? 0 : end - 1);
  if (escape != std::string_view::npos && escape + 4 > end) end = escape;
  return end;
}

// Where an escaped text may be cut at or after start. A backslash and an "x" of the text itself
// look like an escape too: passing them may land inside the character after them, so the
// character is passed after the escape.
std::size_t WholeStart(std::string_view escaped, std::size_t start) {
  const std::size_t escape = escaped.rfind("\\x", start == 0 ? 0 : start - 1);
  // A cut that falls inside a four-byte escape moves to the escape's end.
  if (escape != std::string_view::npos && escape < start && escape + 4 > start) start = escape + 4;
  while (start < escaped.size() && IsUtf8Continuation(escaped[start])) ++start;
  return std::min(start, escaped.size());
}

}  // namespace

std::string RecordCounterText(int position, int maximum) {
  return "#" + std::to_string(position) + " / " + std::to_string(maximum);
}

std::string FrameCaption(std::string_view name, std::string_view unit) {
  std::string caption(name);
  if (!unit.empty()) {
    caption += " (";
    caption += unit;
    caption += ")";
  }
  return caption;
}

std::string ChartRowLabel(std::string_view timeText, int recordNumber) {
  if (timeText.empty()) return std::to_string(recordNumber);
  // For a time such as "2024-01-01 00:00:01", this takes 8 characters from index 11, giving
  // "00:00:01".
  constexpr std::size_t kFirst = 11;  // character 12, counted from 1
  constexpr std::size_t kLength = 8;
  // A time too short to reach the clock part gives an empty label, while a missing time gives the
  // record number instead.
  if (timeText.size() <= kFirst) return {};
  return std::string(timeText.substr(kFirst, kLength));
}

std::optional<std::array<std::string, kChannelCount>> RecordValueTexts(const RecordStore& store,
                                                                       int recordNumber,
                                                                       char decimalSeparator) {
  if (!store.IsRecordNumber(recordNumber)) return std::nullopt;
  std::array<std::string, kChannelCount> texts;
  const Record power = store.At(RecordSet::kPower, recordNumber);
  const Record telemetry = store.At(RecordSet::kTelemetry, recordNumber);
  for (int i = 0; i < kChannelCount; ++i) {
    // Each channel reads from the power or the telemetry record of the same number, depending on
    // which set it belongs to.
    const Record& record = RecordSetOf(i) == RecordSet::kPower ? power : telemetry;
    texts[static_cast<std::size_t>(i)] =
        FormatValue(record.Value(i), ChannelAt(i).display, decimalSeparator);
  }
  return texts;
}

std::string TimeSpanText(std::string_view first, std::string_view last) {
  std::string caption = "time span: ";
  caption += first;
  caption += " -> ";
  caption += last;
  return caption;
}

std::optional<std::string> TimeSpanCaption(const RecordStore& store, int channel) {
  const RecordSet set = RecordSetOf(channel);
  const int count = store.Count(set);
  // Checking the count as a record number rejects an empty set, where the count is 0.
  if (!store.IsRecordNumber(count)) return std::nullopt;
  return TimeSpanText(store.At(set, 1).TimeText(), store.At(set, count).TimeText());
}

std::optional<std::string> RtcCaptionOfRecord(const RecordStore& store, int channel,
                                              int recordNumber) {
  if (!store.IsRecordNumber(recordNumber)) return std::nullopt;
  return store.At(RecordSetOf(channel), recordNumber).ClockText();
}

int ScrollMaximumFor(const RecordStore& store, int channel) {
  return store.Count(RecordSetOf(channel));
}

ChartSeries BuildChartSeries(const RecordStore& store, int channel) {
  const RecordSet set = RecordSetOf(channel);
  const int count = store.Count(set);
  ChartSeries series;
  series.values.reserve(static_cast<std::size_t>(count));
  series.labels.reserve(static_cast<std::size_t>(count));
  for (int r = 1; r <= count; ++r) {
    const Record record = store.At(set, r);
    series.values.push_back(record.Value(channel));
    // Records are numbered from 1, so r serves both as the store index and as the fallback label.
    series.labels.push_back(ChartRowLabel(record.TimeText(), r));
  }
  return series;
}

// Labels rows counted from 1.
std::vector<int> LabelledRows(int rowCount, int maxLabels) {
  return LabelledRowsIn(1, rowCount, maxLabels);
}

std::vector<int> LabelledRowsIn(int first, int last, int maxLabels) {
  std::vector<int> rows;
  // Rows start at 1, so a lower first is raised to 1.
  first = std::max(first, 1);
  if (last < first) return rows;
  if (maxLabels < 1) maxLabels = 1;
  // Counted in labels rather than stepped through rows: near the largest int, a row number plus
  // a step would overflow.
  const long long count = static_cast<long long>(last) - first + 1;
  // The step is the smallest that keeps the label count at or under maxLabels. For first = 1, last
  // = 10 and maxLabels = 3, the step is 1 + 9 / 3 = 4, giving rows 1, 5 and 9.
  const long long step = 1 + (count - 1) / maxLabels;
  // Labelled rows are those where (row - 1) is a multiple of step, whatever first is. With first =
  // 3 and step 4, this gives 3 + (4 - 2) % 4 = 5.
  const long long firstLabelled = first + (step - (first - 1) % step) % step;
  if (firstLabelled > last) return rows;
  const long long labels = 1 + (last - firstLabelled) / step;
  rows.reserve(static_cast<std::size_t>(labels));
  for (long long i = 0; i < labels; ++i) rows.push_back(static_cast<int>(firstLabelled + i * step));
  return rows;
}

std::vector<int> RowsWithNewLabels(const std::vector<int>& rows,
                                   const std::vector<std::string>& labels) {
  std::vector<int> kept;
  const std::string* previous = nullptr;
  for (const int row : rows) {
    // Rows with no label are skipped and do not reset the comparison.
    if (row < 1 || static_cast<std::size_t>(row) > labels.size()) continue;
    const std::string& label = labels[static_cast<std::size_t>(row) - 1];
    // A label equal to the last kept one is dropped, so a run of equal times shows only once.
    if (previous != nullptr && *previous == label) continue;
    kept.push_back(row);
    previous = &label;
  }
  return kept;
}

std::string LeftOutOfTimeAxisText(int records) {
  return std::to_string(records) + (records == 1 ? " record" : " records") +
         " without a readable time " + (records == 1 ? "is" : "are") + " left out of the time axis";
}

std::string StatusText(std::string_view raw) {
  // A short raw text is escaped whole. If escaping makes it too long, it falls through to the cut
  // below.
  if (raw.size() <= kStatusTextLimit) {
    std::string escaped = EscapeControlCharacters(raw);
    if (escaped.size() <= kStatusTextLimit) return escaped;
  }
  // A byte escapes to one byte or to four, so the start and the end that are shown come from as
  // many bytes of raw at most: a text of megabytes is not escaped whole to show a kilobyte.
  const std::size_t kept = (kStatusTextLimit - kEllipsis.size()) / 2;
  const std::string head = EscapeControlCharacters(raw.substr(0, CharacterStart(raw, kept)));
  const std::size_t tailFrom = raw.size() - std::min(kept, raw.size());
  const std::string tail = EscapeControlCharacters(raw.substr(CharacterStart(raw, tailFrom)));
  // The escaped head can be up to four times longer than kept, so it is cut back to kept bytes at
  // a whole boundary.
  std::string shown(head, 0, WholeEnd(head, kept));
  shown += kEllipsis;
  // The tail keeps its last kept bytes, with the cut moved forward onto a whole boundary.
  shown.append(tail, WholeStart(tail, tail.size() - std::min(kept, tail.size())));
  return shown;
}

std::string FileFaultText(const std::string& path, const std::string& error) {
  // An error starting "is " reads as a description of the path, such as a path that "is a folder",
  // so no "could not be read" is added.
  if (error.starts_with("is ")) return path + " " + error;
  if (error.empty()) return path + " could not be read";
  return path + " could not be read: " + error;
}

std::optional<std::string> ConfIniNote(const std::string& path, const ConfIniOutcome& outcome) {
  if (!outcome.read.ok) {
    // A missing settings file is normal and gets no note.
    if (outcome.read.missing) return std::nullopt;
    return StatusText(FileFaultText(path, outcome.read.error) + "; the defaults hold");
  }
  if (outcome.refusedKeys.empty()) return std::nullopt;
  std::string keys;
  for (const std::string& key : outcome.refusedKeys) {
    if (!keys.empty()) keys += ", ";
    keys += key;
  }
  // The key first: a long path in the middle is what the status line shortens.
  return StatusText(keys + " refused in " + path + ": a control character in the value; the " +
                    "default holds");
}

std::string InputNotReplacedText(const std::string& path) {
  return StatusText("not written: " + path + " is the input file");
}

std::optional<std::string> ExportRefusalText(const ExportTarget& target) {
  switch (target.refusal) {
    case ExportTarget::Refusal::kNoInputFile:
      return std::string(kNoInputFileText);
    case ExportTarget::Refusal::kInputFile:
      return InputNotReplacedText(target.path);
    case ExportTarget::Refusal::kNone:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> LoadNote(const std::string& path, const LoadResult& result) {
  std::string note;
  // An unreadable file and skipped packets can both appear in one note. The path is named only
  // once.
  if (!result.readable) note = FileFaultText(path, result.error);
  if (result.skippedBeyondCapacity > 0) {
    if (note.empty()) note = path;
    note += " - " + std::to_string(result.skippedBeyondCapacity) +
            " packets skipped, a record set holds at most " + std::to_string(kRecordCapacity) +
            " records";
  }
  if (note.empty()) return std::nullopt;
  return StatusText(note);
}

std::string NoRecordsNote(const std::string& path) {
  return StatusText(path + " gave no records (read as a capture)");
}

// Notes are joined before shortening, so one long note cannot push the others out except through
// the middle cut.
std::string JoinNotes(const std::vector<std::string>& notes) {
  std::string line;
  for (const std::string& note : notes) {
    if (!line.empty()) line += "; ";
    line += note;
  }
  return StatusText(line);
}

std::string SettingsNotSavedText(const std::string& path) {
  return StatusText("settings are kept for this session only: " + path + " is not a regular file");
}

std::string NotWrittenText(const std::string& error) {
  return StatusText("could not be written: " + error);
}

std::string NotSavedText(const std::string& error) {
  return StatusText("could not be saved: " + error);
}

}  // namespace korvenix
