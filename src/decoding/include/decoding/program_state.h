#pragma once
// The program-wide state: one object that the program owns and hands to every procedure that
// reads or changes it. Nothing in the core keeps state of its own.

#include <cstdint>
#include <string>

#include "decoding/frame_buffer.h"
#include "decoding/tlm_store.h"

namespace korvenix {

// The three texts the decoder writes for the window to show; the window reads them after each
// decoding step it cares about.
struct ViewTexts {
  std::string dump;             // the tab "Dump": one hex line plus CR LF per decoded packet
  std::string flightUnitLabel;  // "FU3" or "FU4" of the last decoded packet
  std::string rtcCaption;       // RTC caption above the chart (the record browser writes it too)
};

struct ProgramState {
  FrameBuffer frameBuffer;
  TlmStore store;

  std::string frameTime;  // reception time applying to the frame being decoded (<= 19 chars)
  std::string dumpLine;   // hex dump of the frame being decoded
  std::int16_t frameLength = 0;

  ViewTexts view;

  // RTC text of the last decoded telemetry packet (either unit, any earlier load; empty before
  // any). Power records take their RTC text from here, not from the caption, which the record
  // browser rewrites with whatever record it shows.
  std::string lastTelemetryRtc;

  // Packets dropped since the last reset because their set already held 10000 records.
  int skippedPower = 0;
  int skippedTelemetry = 0;

  std::string inputPath;
  std::string imagePath;
  int currentChannel = 0;

  Notifier notify;  // where the core's message-box texts go; empty means nowhere
};

// The open commands' reset before a load: counts (and the skip tally) to 0, records kept.
inline void ResetCounts(ProgramState& state) {
  state.store.powerCount = 0;
  state.store.telemetryCount = 0;
  state.skippedPower = 0;
  state.skippedTelemetry = 0;
}

}  // namespace korvenix
