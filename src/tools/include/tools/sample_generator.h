#pragma once
// Synthetic but realistic captures of a KORVENIX-II pass, for the examples, the tests, the
// benchmarks and the fuzzers' seed inputs.
//
// A pass is a run of packets 10 s apart from 2016-03-17 09:05:00 UTC on, three power packets to
// one telemetry packet, the flight units taking turns group by group. Power fields are drawn so
// that they decode to plausible values (buses near 5 V and 3.3 V, battery near 8 V, temperatures
// near 20 C), counters rise from packet to packet, telemetry carries a running RTC, and now and
// then a byte 0xC0 or 0xDB makes the KISS and log escapes appear. The output depends on the
// seed alone: the generator uses its own PRNG, not the standard distributions, whose sequences
// differ between library versions.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "capture/kiss_encoder.h"  // KissEscape, AppendKissFrame
#include "decoding/channel_table.h"

namespace korvenix {

struct SampleOptions {
  int powerPackets = 120;
  int telemetryPackets = 40;
  std::uint32_t seed = 1;
  bool randomFields = false;  // true: uniformly random field bytes (so escapes occur a lot)
};

// splitmix64: tiny, fast, and the same sequence on every platform.
class SampleRandom {
 public:
  explicit SampleRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next();
  std::uint32_t Below(std::uint32_t bound);  // 0 to bound - 1; 0 when bound is 0
  double Unit();                             // [0, 1)
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Next() >> 56); }

 private:
  std::uint64_t state_;
};

inline constexpr int kSampleSecondsApart = 10;
inline constexpr int kSamplePowerPerTelemetry = 3;
inline constexpr std::uint8_t kKissDataCommand = 0x00;
inline constexpr std::uint8_t kKissTimeStampCommand = 0x09;

// 2016-03-17 09:05:00 UTC, the reception time of a pass's first packet, in seconds since 1970.
std::int64_t SampleStartSeconds();

// An AX.25 UI frame as the satellites send it: to D7IZE-0 from D7IZE-0, control 0x03, PID 0xF0,
// then the information field.
std::vector<std::uint8_t> MakeUiFrame(std::span<const std::uint8_t> information);

// Information fields. sequence counts the unit's packets of that type from 0 and drives the
// counters; rtcSeconds is the satellite clock (seconds since 1970, UTC) that the packet carries.
std::vector<std::uint8_t> MakePowerInformation(FlightUnit unit, int sequence, SampleRandom& random,
                                               bool randomFields = false);
std::vector<std::uint8_t> MakeTelemetryInformation(FlightUnit unit, int sequence,
                                                   std::int64_t rtcSeconds, SampleRandom& random,
                                                   bool randomFields = false);

struct SamplePacket {
  std::int64_t receivedAt = 0;  // seconds since 1970, UTC
  FlightUnit unit = FlightUnit::kFu3;
  RecordSet set = RecordSet::kPower;
  std::vector<std::uint8_t> frame;  // the AX.25 UI frame
};

// The packets of a pass in reception order.
std::vector<SamplePacket> MakeSamplePass(const SampleOptions& options);

// A KISS capture: a time-stamp frame (text "YYYY-MM-DD HH:MM:SS") before each data frame.
std::vector<std::uint8_t> MakeKissCapture(const SampleOptions& options);

// The same packets as a server log: time, a blank, the escaped frame in upper-case hex, CR LF.
std::string MakeServerLog(const SampleOptions& options);

}  // namespace korvenix
