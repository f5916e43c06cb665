// Fuzz target: the window's texts (window_logic, no Qt) from numbers and texts of any size and
// any bytes: the record counter, the chart frame's caption, the chart's row labels and the rows
// that get one, the captions above the chart, and the status-line notes of a load or an export.
// None may crash; each text stays within a bound of its own, and the status-line texts, which
// may hold file names of any length, within the status line's.
//
// Input layout:
//   bytes 0-7    the counter's position and maximum (two 32-bit numbers)
//   bytes 8-13   the chart's rows (32-bit) and the labels it has room for (16-bit, up to 4096)
//   byte 14      how often the path and the error are repeated (up to 16 KiB each)
//   bytes 15-18  the packets a load skipped (32-bit); the high bit of byte 14 marks the file
//                unreadable
//   the rest     NUL-separated: path, error, channel name, unit, time texts of the records
//                (19 bytes each), then the notes of a load

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "capture/load_result.h"
#include "decoding/record_store.h"
#include "fuzz_support.h"
#include "window_logic/window_texts.h"

namespace korvenix::fuzz_window_texts {

using korvenix::fuzzing::Require;

constexpr std::size_t kHeader = 19;
// Far beyond the status line's limit, small enough to keep the executions fast.
constexpr std::size_t kLongestRepeat = std::size_t{16} << 10;
constexpr std::size_t kLongestNumber = 11;  // "-2147483648"
constexpr int kChartRecords = 4;

template <typename Number>
Number NumberAt(const std::uint8_t* bytes) {
  Number number;
  std::memcpy(&number, bytes, sizeof number);
  return number;
}

std::vector<std::string_view> FieldsOf(std::string_view text) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t end = text.find('\0');
    fields.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return fields;
    text.remove_prefix(end + 1);
  }
}

std::string_view FieldAt(const std::vector<std::string_view>& fields, std::size_t i) {
  return i < fields.size() ? fields[i] : std::string_view{};
}

std::string Repeated(std::string_view text, std::uint8_t code) {
  if (text.empty()) return {};
  const std::size_t times = std::min<std::size_t>(
      1 + (code & 0x7Fu) * 8u, std::max<std::size_t>(1, kLongestRepeat / text.size()));
  std::string repeated;
  repeated.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// Whether text is well-formed UTF-8 as far as the sequence lengths go (overlong forms and
// surrogates are not looked at).
bool IsUtf8(std::string_view text) {
  std::size_t continuations = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool continuation = (byte & 0xC0u) == 0x80u;
    if (continuations > 0) {
      if (!continuation) return false;
      --continuations;
    } else if (byte >= 0xF8u || continuation) {
      return false;
    } else if (byte >= 0xC0u) {
      continuations = byte >= 0xF0u ? 3 : byte >= 0xE0u ? 2 : 1;
    }
  }
  return continuations == 0;
}

void CheckCounter(int position, int maximum) {
  const std::string text = korvenix::RecordCounterText(position, maximum);
  Require(text == "#" + std::to_string(position) + " / " + std::to_string(maximum),
          "the counter shows position and maximum");
}

void CheckLabelledRows(int rows, int room) {
  const std::vector<int> labelled = korvenix::LabelledRows(rows, room);
  Require(labelled.empty() == (rows <= 0), "rows are labelled when there are rows");
  if (labelled.empty()) return;
  Require(labelled.size() <= static_cast<std::size_t>(std::max(room, 1)),
          "no more labels than there is room for");
  Require(labelled.front() == 1 && labelled.back() <= rows, "labelled rows lie in the chart");
  const long long step = labelled.size() > 1 ? labelled[1] - labelled[0] : 1;
  for (std::size_t i = 1; i < labelled.size(); ++i) {
    Require(step > 0 && labelled[i] - labelled[i - 1] == step, "labels at even steps");
  }
  Require(rows - labelled.back() < step || labelled.size() == 1, "labels spread to the end");
}

// A store whose records carry the time texts and RTC bytes of the input: the captions and row
// labels of the chart read them.
void CheckChartTexts(std::string_view times) {
  korvenix::RecordStore store(kChartRecords);
  for (int n = 0; n < kChartRecords && !times.empty(); ++n) {
    const std::string_view time = times.substr(0, korvenix::kTimeTextCapacity);
    korvenix::RtcBytes clock{};
    std::copy_n(time.begin(), std::min(time.size(), clock.size()), clock.begin());
    korvenix::PacketRecord packet;
    packet.timeText = time;
    packet.clock = &clock;
    store.Append(n % 2 == 0 ? korvenix::RecordSet::kPower : korvenix::RecordSet::kTelemetry,
                 packet);
    times.remove_prefix(time.size());
  }
  for (const int channel : {0, korvenix::kChannelCount - 1}) {
    if (const auto span = korvenix::TimeSpanCaption(store, channel)) {
      Require(span->size() <= 11 + 2 * korvenix::kTimeTextCapacity + 4,
              "a time span caption of two time texts");
    }
    const auto rtc = korvenix::RtcCaptionOfRecord(store, channel, 1);
    Require(rtc.has_value() && rtc->size() <= 5 + 6 * 3 + 5, "an RTC caption of six numbers");
    const korvenix::ChartSeries series = korvenix::BuildChartSeries(store, channel);
    Require(
        series.labels.size() == series.values.size() &&
            static_cast<int>(series.labels.size()) == korvenix::ScrollMaximumFor(store, channel),
        "a labelled row per record");
    for (const std::string& label : series.labels) {
      Require(label.size() <= std::max<std::size_t>(8, kLongestNumber), "a short row label");
    }
  }
}

void CheckStatusText(std::string_view text) {
  Require(text.size() <= korvenix::kStatusTextLimit, "a status-line text has a bounded length");
  Require(IsUtf8(text), "a status-line text is UTF-8, whatever bytes the names hold");
}

void CheckNotes(const std::string& path, const std::string& error, int skipped, bool unreadable,
                const std::vector<std::string_view>& noteFields) {
  korvenix::LoadResult result;
  result.readable = !unreadable;
  result.error = error;
  result.skippedBeyondCapacity = skipped;
  const auto note = korvenix::LoadNote(path, result);
  Require(note.has_value() == (unreadable || skipped > 0), "a note when something went wrong");
  if (note) CheckStatusText(*note);

  std::vector<std::string> notes(noteFields.begin(), noteFields.end());
  if (note) notes.push_back(*note);
  CheckStatusText(korvenix::JoinNotes(notes));
  CheckStatusText(korvenix::NotWrittenText(path + ": " + error));
  CheckStatusText(korvenix::NotSavedText(path + ": " + error));
}

int TestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  CheckCounter(NumberAt<std::int32_t>(data), NumberAt<std::int32_t>(data + 4));
  CheckLabelledRows(NumberAt<std::int32_t>(data + 8), NumberAt<std::uint16_t>(data + 12) % 4097);

  const auto fields =
      FieldsOf(std::string_view(reinterpret_cast<const char*>(data) + kHeader, size - kHeader));
  const std::string name(FieldAt(fields, 2));
  const std::string unit(FieldAt(fields, 3));
  const std::string caption = korvenix::FrameCaption(name, unit);
  Require(caption == (unit.empty() ? name : name + " (" + unit + ")"),
          "a caption of the name and the unit");
  const std::string_view times = FieldAt(fields, 4);
  CheckChartTexts(times);
  for (std::size_t i = 0; i < times.size(); i += korvenix::kTimeTextCapacity) {
    const std::string label = korvenix::ChartRowLabel(times.substr(i), 1 + static_cast<int>(i));
    Require(label.size() <= kLongestNumber, "a row label of at most eleven characters");
  }

  const std::vector<std::string_view> noteFields(
      fields.begin() + std::min<std::size_t>(5, fields.size()), fields.end());
  CheckNotes(Repeated(FieldAt(fields, 0), data[14]), Repeated(FieldAt(fields, 1), data[14]),
             NumberAt<std::int32_t>(data + 15), (data[14] & 0x80u) != 0, noteFields);
  return 0;
}

}  // namespace korvenix::fuzz_window_texts
