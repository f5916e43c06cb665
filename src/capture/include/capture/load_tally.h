#pragma once
// What a reader call added to the store, read from the state's counters before and after it.

#include "capture/load_result.h"
#include "decoding/program_state.h"

namespace korvenix::detail {

class LoadTally {
 public:
  explicit LoadTally(const ProgramState& state)
      : recordsBefore_(Records(state)), skippedBefore_(Skipped(state)) {}

  // Fills in the records stored and the packets dropped beyond capacity since construction.
  void Finish(const ProgramState& state, LoadResult& result) const {
    result.framesDecoded = Records(state) - recordsBefore_;
    result.skippedBeyondCapacity = Skipped(state) - skippedBefore_;
  }

 private:
  static int Records(const ProgramState& state) {
    return state.store.powerCount + state.store.telemetryCount;
  }
  static int Skipped(const ProgramState& state) {
    return state.skippedPower + state.skippedTelemetry;
  }

  int recordsBefore_;
  int skippedBefore_;
};

}  // namespace korvenix::detail
