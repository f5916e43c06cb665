// Fuzz target: several loads into one session, as the open commands make them: captures after
// captures, a log after captures and captures after a log, with the open command's reset between
// some. After every step the session must account for what the step did:
// - a load appends to each set: its count grows by the packets stored, records below the old count
//   stay as they were, and records above the new count keep what earlier loads left there;
// - a capture load adds its lines to the dump, a log load replaces the dump with its own;
// - the skip tallies grow by the packets skipped, only in a full set;
// - the flight unit and the last RTC are those of the last packet stored (of a telemetry packet
//   for the RTC), whichever load stored it;
// - a reset sets counts and tallies to 0 and changes nothing else.
//
// Input layout: steps separated by "|~|". A step's first byte chooses it (its value modulo 4):
// 0 a capture load, 1 a log load, 2 a reset then a capture load, 3 a reset then a log load; the
// rest of the step is the capture or log. The store holds 2 to 5 records per set (the input's
// length modulo 4, plus 2), so that loads fill it and resets leave records above the counts.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "load_checks.h"
#include "session/session.h"

namespace korvenix::fuzz_session_loads {

using korvenix::RecordSet;
using korvenix::Session;
using korvenix::fuzzing::Require;

constexpr std::string_view kStepSeparator = "|~|";

// Digests, so that a view of the whole session costs no more than reading it.
class Digest {
 public:
  KORVENIX_NO_COVERAGE void Add(std::string_view text) {
    for (const char c : text) Mix(static_cast<unsigned char>(c));
    Mix(text.size());
  }
  void Mix(std::uint64_t value) { hash_ = (hash_ ^ value) * 0x100000001b3u; }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325u;
};

// What one record shows: whether it was written, its flight unit, texts and its set's values.
KORVENIX_NO_COVERAGE std::uint64_t DigestOf(const korvenix::Record& record, RecordSet set,
                                            std::string& scratch) {
  Digest digest;
  digest.Mix(record.IsWritten() ? 1 + static_cast<unsigned>(record.Unit()) : 0);
  digest.Add(record.TimeText());
  scratch.clear();
  record.AppendClockText(scratch);
  digest.Add(scratch);
  for (int channel = 0; channel < korvenix::kChannelCount; ++channel) {
    if (korvenix::RecordSetOf(channel) == set) {
      digest.Mix(std::bit_cast<std::uint64_t>(record.Value(channel)));
    }
  }
  return digest.Value();
}

// Everything a step may or may not change.
struct SessionView {
  std::vector<std::uint64_t> records[2];  // every record of the store, power then telemetry
  int counts[2] = {0, 0};
  int skipped[2] = {0, 0};
  std::vector<std::uint64_t> dump;  // a digest per line
  std::string flightUnit;
  std::string lastRtc;
  std::string lastTelemetryClock;  // of the last counted telemetry record
  std::string frameTime;
};

KORVENIX_NO_COVERAGE SessionView ViewOf(const Session& session) {
  SessionView view;
  std::string scratch;
  const korvenix::RecordStore& store = session.Store();
  for (const RecordSet set : korvenix::fuzzing::kSets) {
    const auto i = static_cast<std::size_t>(set == RecordSet::kPower ? 0 : 1);
    view.records[i].reserve(static_cast<std::size_t>(store.Capacity()));
    for (int n = 1; n <= store.Capacity(); ++n) {
      view.records[i].push_back(DigestOf(store.At(set, n), set, scratch));
    }
    view.counts[i] = store.Count(set);
    view.skipped[i] = session.Skipped(set);
  }
  if (view.counts[1] > 0) {
    view.lastTelemetryClock = store.At(RecordSet::kTelemetry, view.counts[1]).ClockText();
  }
  view.dump.reserve(session.Dump().LineCount());
  for (std::size_t i = 0; i < session.Dump().LineCount(); ++i) {
    scratch.clear();
    session.Dump().AppendLine(i, scratch);
    Digest digest;
    digest.Add(scratch);
    view.dump.push_back(digest.Value());
  }
  view.flightUnit = session.FlightUnitLabel();
  view.lastRtc = session.LastTelemetryRtcText();
  view.frameTime = session.DecoderState().FrameTime();
  return view;
}

KORVENIX_NO_COVERAGE void RequireReset(const SessionView& before, const SessionView& after) {
  Require(after.counts[0] == 0 && after.counts[1] == 0, "a reset sets the counts to 0");
  Require(after.skipped[0] == 0 && after.skipped[1] == 0, "a reset sets the skip tallies to 0");
  Require(after.records[0] == before.records[0] && after.records[1] == before.records[1],
          "a reset keeps every record");
  Require(after.dump == before.dump, "a reset keeps the dump");
  Require(after.flightUnit == before.flightUnit && after.lastRtc == before.lastRtc &&
              after.frameTime == before.frameTime,
          "a reset keeps the flight unit, the last RTC and the reception time");
}

KORVENIX_NO_COVERAGE void RequireRecordsAppended(const SessionView& before,
                                                 const SessionView& after,
                                                 const korvenix::LoadResult& result) {
  const int stored[2] = {result.framesDecoded - result.telemetryDecoded, result.telemetryDecoded};
  for (std::size_t set = 0; set < 2; ++set) {
    Require(after.counts[set] == before.counts[set] + stored[set],
            "a load adds the packets it stored to their set's count");
    Require(after.skipped[set] >= before.skipped[set], "skip tallies only grow within an open");
    Require(after.skipped[set] == before.skipped[set] ||
                after.counts[set] == static_cast<int>(after.records[set].size()),
            "packets are skipped only when their set is full");
    for (std::size_t n = 0; n < after.records[set].size(); ++n) {
      const bool appended =
          static_cast<int>(n) >= before.counts[set] && static_cast<int>(n) < after.counts[set];
      if (!appended) {
        Require(after.records[set][n] == before.records[set][n],
                "a load changes no record below the old count or above the new one");
      }
    }
  }
  Require(after.skipped[0] + after.skipped[1] - before.skipped[0] - before.skipped[1] ==
              result.skippedBeyondCapacity,
          "the skip tallies grow by the packets the load skipped");
}

KORVENIX_NO_COVERAGE void RequireLoad(const SessionView& before, const SessionView& after,
                                      const korvenix::LoadResult& result, bool serverLog) {
  RequireRecordsAppended(before, after, result);
  const auto stored = static_cast<std::size_t>(result.framesDecoded);
  if (serverLog) {
    Require(after.dump.size() == stored, "a log load replaces the dump with a line per packet");
  } else {
    Require(after.dump.size() == before.dump.size() + stored,
            "a capture load adds a dump line per packet");
    Require(std::equal(before.dump.begin(), before.dump.end(), after.dump.begin()),
            "a capture load keeps the earlier dump lines");
  }
  const std::string expectedUnit = result.lastUnit
                                       ? std::string(korvenix::FlightUnitLabel(*result.lastUnit))
                                       : before.flightUnit;
  Require(after.flightUnit == expectedUnit, "the flight unit of the last packet stored");
  if (result.telemetryDecoded > 0) {
    Require(after.lastRtc == after.lastTelemetryClock,
            "the last RTC is that of the last telemetry record");
  } else {
    Require(after.lastRtc == before.lastRtc, "the last RTC stays without a telemetry packet");
  }
}

KORVENIX_NO_COVERAGE void RequireAppendedWritten(const Session& session,
                                                 const SessionView& before) {
  for (const RecordSet set : korvenix::fuzzing::kSets) {
    const int first = before.counts[set == RecordSet::kPower ? 0 : 1] + 1;
    for (int n = first; n <= session.Store().Count(set); ++n) {
      Require(session.Store().At(set, n).IsWritten(), "an appended record is written");
    }
  }
}

KORVENIX_NO_COVERAGE std::vector<std::string_view> StepsOf(std::string_view input) {
  std::vector<std::string_view> steps;
  for (;;) {
    const std::size_t end = input.find(kStepSeparator);
    steps.push_back(input.substr(0, end));
    if (end == std::string_view::npos) return steps;
    input.remove_prefix(end + kStepSeparator.size());
  }
}

// Runs one step on a session whose view is before and returns the view after it: nothing else
// touches the session between steps, so each state is viewed once.
KORVENIX_NO_COVERAGE SessionView RunStep(Session& session, std::string_view step,
                                         SessionView before) {
  if (step.empty()) return before;
  const unsigned choice = static_cast<unsigned char>(step[0]) % 4;
  const std::string_view body = step.substr(1);
  if (choice >= 2) {
    session.ResetCounts();
    SessionView afterReset = ViewOf(session);
    RequireReset(before, afterReset);
    before = std::move(afterReset);
  }
  const bool serverLog = choice % 2 == 1;
  const korvenix::LoadResult result =
      serverLog ? session.LoadServerLogText(body)
                : session.LoadKissBytes(
                      std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
  Require(result.readable && result.error.empty(), "input in memory is always readable");
  SessionView after = ViewOf(session);
  RequireLoad(before, after, result, serverLog);
  RequireAppendedWritten(session, before);
  return after;
}

int TestOneInput(const std::uint8_t* data, std::size_t size) {
  korvenix::SessionOptions options;
  options.recordCapacity = 2 + static_cast<int>(size % 4);
  Session session(options);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  SessionView view = ViewOf(session);
  for (const std::string_view step : StepsOf(input)) view = RunStep(session, step, std::move(view));
  return 0;
}

}  // namespace korvenix::fuzz_session_loads
