#pragma once

#include <optional>
#include <string>
#include <utility>

#include "decoding/decoder.h"
#include "decoding/dump_log.h"
#include "decoding/record_store.h"

namespace korvenix {

// Where a reader puts what it decodes: the decoder with its frame state, the store, and the
// dump, when a consumer wants one (nullptr: no dump lines are made).
struct DecodeTarget {
  Decoder& decoder;
  RecordStore& store;
  DumpSink* dump = nullptr;
};

// What one reader call did, for the window's status line and the batch decoder's summary.
struct LoadResult {
  bool readable = true;                // false when the file could not be opened or read
  std::string error;                   // why not, for the user ("No such file or directory", ...)
  bool interrupted = false;            // a stop signal ended the reading
  int framesRead = 0;                  // KISS frames (time stamps included) or log lines processed
  int framesDecoded = 0;               // frames stored as a record
  int telemetryDecoded = 0;            // of them telemetry packets
  int skippedBeyondCapacity = 0;       // accepted packets dropped because their set was full
  std::optional<FlightUnit> lastUnit;  // of the last packet stored

  // Tallies what one decoded frame came to.
  void Count(const DecodeOutcome& outcome) {
    if (outcome.kind == DecodeOutcome::Kind::kNotAPacket) return;
    if (outcome.kind == DecodeOutcome::Kind::kSkipped) {
      ++skippedBeyondCapacity;
      return;
    }
    lastUnit = outcome.unit;
    ++framesDecoded;
    if (outcome.set == RecordSet::kTelemetry) ++telemetryDecoded;
  }
};

// The result of a file that could not be opened or read: no frames, and the reason.
inline LoadResult UnreadableFile(std::string error) {
  LoadResult result;
  result.readable = false;
  result.error = std::move(error);
  return result;
}

}  // namespace korvenix
