/*
 * Builds reproducible sample packets of a pass and writes them as a KISS capture or a server log.
 * MakeSamplePass walks the schedule; for each packet, MakeInformation writes the header bytes and
 * FillFields turns the profile tables into raw channel values through RawValue and PutBigEndian.
 * RawValue inverts each channel's conversion for levels. MakeUiFrame then wraps the information
 * field. One SampleRandom serves the whole pass, so every value depends on the seed and on the
 * exact number and order of draws before it. MakeKissCapture and MakeServerLog each rebuild the
 * pass from the options and differ only in how they frame it.
 */
#include "tools/sample_generator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "capture/ax25_address.h"
#include "capture/hex_digits.h"
#include "capture/utc_time.h"
#include "decoding/decoder.h"

namespace korvenix {
namespace {

// Information field: byte k lies at frame buffer position 18 + k.
//   0        format version        1      flight unit (0xAA FU3, 0x55 FU4)
//   2..3     packet sequence       4      spare, sometimes 0xC0 or 0xDB (escapes in every file)
//   6        packet type           7..8   information length
//   11..     fields: power channels 0..76 up to byte 169; telemetry RTC at 11..16, channels
//            77..152 from byte 22 to byte 151
constexpr int kInformationPosition = 18;
// Power information fills frame positions 18 to 187, so 170 bytes (indexes 0..169). Telemetry ends
// at frame position 169, so it has 152 bytes (indexes 0..151).
constexpr std::size_t kPowerInformationSize = 187 - kInformationPosition + 1;
constexpr std::size_t kTelemetryInformationSize = 169 - kInformationPosition + 1;
constexpr std::size_t kFirstFieldByte = 11;
constexpr std::size_t kSpareByte = 4;
constexpr std::uint8_t kFormatVersion = 0x01;
constexpr std::array<std::uint8_t, 6> kSpareBytes = {0x00, 0x00, 0xC0, 0x00, 0x00, 0xDB};
constexpr int kRtcBehindSeconds = 2;  // the packet is built just before it is sent

// How one run of channels behaves over a pass. For FU4 perUnit is added to base, so that the two
// units' counters and levels differ.
enum class Shape : std::uint8_t {
  kFixed,    // raw value base
  kNoise,    // raw value from base to base + spread
  kCounter,  // raw value base + spread per packet, with a little jitter, wrapping like a register
  kLevel,  // engineering value base +/- spread, turned into the raw value by the channel's formula
};

// A row gives the channels first to last inclusive one shape; FillFields walks the rows in table
// order, which also fixes the order of random draws.
struct FieldProfile {
  int first;
  int last;
  Shape shape;
  double base;
  double spread;
  double perUnit;
};

// clang-format off
constexpr FieldProfile kPowerProfiles[] = {
    {0, 0, Shape::kCounter, 1200, 1.5, 40},            // commands
    {1, 1, Shape::kFixed, 3, 0, 1},
    {2, 2, Shape::kFixed, 33, 0, 0},
    {3, 3, Shape::kCounter, 1'250'000, 3100, 90'000},  // bytes and packets moved
    {4, 4, Shape::kCounter, 96'000, 410, 5000},
    {5, 5, Shape::kCounter, 2400, 1.5, 60},
    {6, 6, Shape::kFixed, 1, 0, 0},
    {7, 7, Shape::kCounter, 2'800'000, 4600, 120'000},
    {8, 8, Shape::kCounter, 150'000, 520, 7000},
    {9, 9, Shape::kCounter, 14'000, 4, 300},
    {10, 10, Shape::kCounter, 2500, 1.5, 60},
    {11, 12, Shape::kFixed, 2, 0, 1},
    {13, 13, Shape::kFixed, 0x13, 0, 0},
    {14, 14, Shape::kFixed, 0, 0, 0},
    {15, 15, Shape::kCounter, 700, 0.25, 35},          // watchdog hours
    {16, 16, Shape::kLevel, 8.2, 0.15, 0},             // solar arrays, V
    {17, 17, Shape::kLevel, 5.3, 0.3, 0},
    {18, 18, Shape::kLevel, 8.2, 0.15, 0},
    {19, 20, Shape::kLevel, 5.3, 0.3, 0},
    {21, 21, Shape::kLevel, 8.2, 0.15, 0},
    {22, 23, Shape::kLevel, 20, 1.5, 1},               // battery temperatures, C
    {24, 24, Shape::kLevel, 5.0, 0.02, 0},             // 5 V bus
    {25, 25, Shape::kLevel, 3.3, 0.015, 0},            // 3.3 V bus
    {26, 28, Shape::kLevel, 8.0, 0.08, 0.05},          // battery voltages
    {29, 30, Shape::kLevel, 22, 1.5, -1},              // bus temperatures
    {31, 31, Shape::kLevel, 3.3, 0.015, 0},
    {32, 34, Shape::kLevel, 120, 40, 0},               // solar array currents, mA
    {35, 35, Shape::kLevel, 60, 20, 0},
    {36, 36, Shape::kLevel, 140, 30, 0},
    {37, 37, Shape::kLevel, 95, 10, 0},
    {38, 38, Shape::kLevel, 70, 15, 0},
    {39, 39, Shape::kLevel, -70, 15, 140},             // FU3's sensor reads this current reversed
    {40, 44, Shape::kLevel, 18, 6, 0},                 // panel temperatures
    {45, 45, Shape::kLevel, 45, 5, 0},
    {46, 46, Shape::kLevel, 150, 20, 0},
    {47, 64, Shape::kLevel, 1.2, 0.5, 0},              // solar power history, W
    {65, 70, Shape::kLevel, 8.0, 0.1, 0.05},           // battery voltage history
    {71, 76, Shape::kLevel, 0, 150, 0},                // battery current history, mA
};

constexpr FieldProfile kTelemetryProfiles[] = {
    {77, 77, Shape::kFixed, 4, 0, 0},
    {78, 78, Shape::kCounter, 5'000'000, 98'000, 250'000},  // idle ticks
    {79, 79, Shape::kNoise, 8, 6, 0},
    {80, 80, Shape::kNoise, 2, 2, 0},
    {81, 81, Shape::kNoise, 1, 2, 0},
    {82, 82, Shape::kFixed, 12, 0, 0},
    {83, 83, Shape::kFixed, 5, 0, 0},                  // monitors, whole volts
    {84, 84, Shape::kNoise, 11, 2, 0},
    {85, 85, Shape::kLevel, 21, 2, 0},
    {86, 87, Shape::kLevel, 20, 2, 1},                 // GPS and radio temperatures, C
    {88, 88, Shape::kLevel, 45, 5, 0},
    {89, 89, Shape::kLevel, 3.3, 0.015, 0},
    {90, 90, Shape::kLevel, 60, 10, 0},
    {91, 91, Shape::kLevel, 18, 2, 0},
    {92, 92, Shape::kLevel, 25, 3, 0},
    {93, 93, Shape::kLevel, 5.0, 0.05, 0},
    {94, 94, Shape::kFixed, 37, 0, 4},                 // boot count
    {95, 95, Shape::kFixed, 3, 0, 1},                  // spacecraft id
    {96, 96, Shape::kCounter, 410, 1, 25},
    {97, 97, Shape::kFixed, 0, 0, 0},
    {98, 98, Shape::kFixed, 200, 0, 0},
    {99, 99, Shape::kFixed, 0x0001A203, 0, 0},
    {100, 102, Shape::kFixed, 0, 0, 1},
    {103, 103, Shape::kFixed, 2, 0, 0},
    {104, 104, Shape::kFixed, 33, 0, 0},
    {105, 105, Shape::kCounter, 3600, 80, 600},        // seconds since the last command
    {106, 106, Shape::kFixed, 0, 0, 0},
    {107, 108, Shape::kFixed, 0x0F0F, 0, 0},
    {109, 109, Shape::kFixed, 4, 0, 1},
    {110, 112, Shape::kFixed, 0, 0, 0},
    {113, 113, Shape::kCounter, 2048, 16, 512},        // GPS file
    {114, 114, Shape::kFixed, 17, 0, 0},
    {115, 115, Shape::kCounter, 12, 0.05, 3},
    {116, 116, Shape::kFixed, 1, 0, 0},
    {117, 119, Shape::kCounter, 40, 0.1, 5},
    {120, 120, Shape::kCounter, 1200, 1.5, 40},
    {121, 121, Shape::kFixed, 3, 0, 1},
    {122, 122, Shape::kCounter, 2400, 1.5, 60},
    {123, 125, Shape::kFixed, 0, 0, 1},
    {126, 127, Shape::kFixed, 33, 0, 0},
    {128, 132, Shape::kFixed, 0, 0, 0},
    {133, 133, Shape::kFixed, 0x0120, 0, 0},           // flash addresses
    {134, 134, Shape::kFixed, 5, 0, 0},
    {135, 135, Shape::kCounter, 0x0200, 0.25, 0x40},
    {136, 136, Shape::kNoise, 0, 63, 0},
    {137, 137, Shape::kFixed, 0x0300, 0, 0},
    {138, 138, Shape::kCounter, 0, 1, 0},
    {139, 139, Shape::kCounter, 0x0400, 0.5, 0x80},
    {140, 140, Shape::kNoise, 0, 63, 0},
    {141, 144, Shape::kFixed, 12, 0, 3},               // file use, %
    {145, 145, Shape::kFixed, 2, 0, 1},
    {146, 146, Shape::kFixed, 0xE0, 0, 0},
    {147, 147, Shape::kFixed, 55, 0, 0},
    {148, 151, Shape::kCounter, 310, 0.1, 20},
    {152, 152, Shape::kFixed, 0x0101, 0, 0},
};
// clang-format on

double FieldMaximum(FieldWidth width) {
  // width counts bytes, so a 2-byte field holds raw values up to 2^16 - 1 = 65535.
  return std::ldexp(1.0, 8 * static_cast<int>(width)) - 1;
}

// The raw value whose conversion gives the engineering value: for a quadratic formula the
// smallest root that is not negative.
double RawForValue(const Conversion& conversion, double value) {
  // The conversion is read as value = k + a*raw + b*raw*raw. With b zero it is inverted directly,
  // e.g. a 0.01 and k 0 turn the value 5.0 into the raw value 500.
  if (conversion.b == 0) return (value - conversion.k) / conversion.a;
  const double a = conversion.b;
  const double b = conversion.a;
  const double c = conversion.k - value;
  const double discriminant = b * b - 4 * a * c;
  // With no real root, the vertex is returned: the raw value at which the quadratic comes closest
  // to the target.
  if (discriminant < 0) return -b / (2 * a);
  const double root = std::sqrt(discriminant);
  const double low = std::min((-b - root) / (2 * a), (-b + root) / (2 * a));
  const double high = std::max((-b - root) / (2 * a), (-b + root) / (2 * a));
  // The local a and b are the conversion's b and a. Example: k 0, a 0, b 1 and value 4 give roots
  // -2 and 2; the low root is negative, so 2 is used.
  return low >= 0 ? low : high;
}

std::uint32_t RawValue(const FieldProfile& profile, const Channel& channel, FlightUnit unit,
                       int sequence, SampleRandom& random) {
  // Only FU4 is shifted, e.g. its battery temperatures centre on 21 C instead of 20, and its
  // spacecraft id field reads 4 instead of 3.
  const double unitShift = unit == FlightUnit::kFu4 ? profile.perUnit : 0;
  const double base = profile.base + unitShift;
  const double maximum = FieldMaximum(channel.width);
  // A fixed field draws no random number. Noise and level fields draw one each. A counter draws
  // only when spread / 2 truncates to at least 1, because Below(0) returns 0 without calling Next.
  switch (profile.shape) {
    case Shape::kFixed:
      return static_cast<std::uint32_t>(std::clamp(base, 0.0, maximum));
    case Shape::kNoise:
      return static_cast<std::uint32_t>(std::clamp(
          base + random.Below(static_cast<std::uint32_t>(profile.spread) + 1), 0.0, maximum));
    case Shape::kCounter: {
      const auto jitter = random.Below(static_cast<std::uint32_t>(profile.spread / 2));
      // Example: channel 0 of FU3 at sequence 4 gives 1200 + floor(4 * 1.5) + 0 = 1206. The bound
      // 1.5 / 2 truncates to 0, so there is no jitter. For FU4 the count starts at 1240.
      const double count = base + std::floor(sequence * profile.spread) + jitter;
      // The count wraps modulo maximum + 1, so in a 2-byte field 70000 becomes 4464.
      return static_cast<std::uint32_t>(std::fmod(count, maximum + 1));
    }
    case Shape::kLevel: {
      // Unit lies in [0, 1), so the target lies in [base - spread, base + spread). It is converted
      // back with the unit's own conversion, then rounded and clamped to the field.
      const double value = base + (2 * random.Unit() - 1) * profile.spread;
      const double raw = std::round(RawForValue(channel.ConversionFor(unit), value));
      return static_cast<std::uint32_t>(std::clamp(raw, 0.0, maximum));
    }
  }
  return 0;
}

void PutBigEndian(std::vector<std::uint8_t>& information, std::size_t at, std::uint32_t value,
                  FieldWidth width) {
  // Writes width bytes, filling the last position with the lowest byte: 0x1234 in 2 bytes gives
  // 0x12 then 0x34. Bits above the width are dropped.
  for (int i = static_cast<int>(width) - 1; i >= 0; --i, value >>= 8) {
    information[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value & 0xFF);
  }
}

std::vector<std::uint8_t> MakeInformation(std::size_t size, FlightUnit unit, std::uint8_t type,
                                          int sequence) {
  std::vector<std::uint8_t> information(size, 0);
  information[0] = kFormatVersion;
  information[kFlightUnitPosition - kInformationPosition] =
      unit == FlightUnit::kFu3 ? kFu3Byte : kFu4Byte;
  // The sequence is stored big-endian in bytes 2..3, so only its low 16 bits survive.
  information[2] = static_cast<std::uint8_t>(sequence >> 8 & 0xFF);
  information[3] = static_cast<std::uint8_t>(sequence & 0xFF);
  // The spare byte cycles with the sequence: sequence 2 gives 0xC0 and sequence 5 gives 0xDB, so
  // every run of six packets of one unit and type holds both.
  information[kSpareByte] = kSpareBytes[static_cast<std::size_t>(sequence) % kSpareBytes.size()];
  information[kPacketTypePosition - kInformationPosition] = type;
  // Bytes 7..8 hold the information size, e.g. 170 for power gives 0x00 and 0xAA.
  information[7] = static_cast<std::uint8_t>(size >> 8);
  information[8] = static_cast<std::uint8_t>(size & 0xFF);
  return information;
}

void FillFields(std::vector<std::uint8_t>& information, std::span<const FieldProfile> profiles,
                FlightUnit unit, int sequence, SampleRandom& random) {
  for (const FieldProfile& profile : profiles) {
    for (int index = profile.first; index <= profile.last; ++index) {
      const Channel& channel = ChannelAt(index);
      // Channel positions count within the frame buffer, so subtracting 18 gives the information
      // index. The channel's width sets how many bytes are written.
      PutBigEndian(information, static_cast<std::size_t>(channel.position - kInformationPosition),
                   RawValue(profile, channel, unit, sequence, random), channel.width);
    }
  }
}

void FillRandom(std::vector<std::uint8_t>& information, SampleRandom& random) {
  // Header bytes 0..10 are kept. Everything from byte 11 on is random, including telemetry's RTC
  // bytes.
  std::generate(information.begin() + kFirstFieldByte, information.end(),
                [&] { return random.Byte(); });
}

std::string TimeText(std::int64_t seconds) {
  return FormatCivilTime(CivilFromUnixSeconds(seconds));
}

}  // namespace

std::uint64_t SampleRandom::Next() {
  // The state only ever grows by a fixed constant, and each output is a scrambled copy of it. The
  // n-th value therefore depends on the seed and n alone.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint32_t SampleRandom::Below(std::uint32_t bound) {
  // A bound of 0 gives 0 and uses up no state, which keeps later draws unchanged.
  return bound == 0 ? 0 : static_cast<std::uint32_t>(Next() % bound);
}

double SampleRandom::Unit() {
  // The top 53 bits are scaled by 2^-53, giving 0 up to (2^53 - 1) / 2^53 and never 1.
  return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

std::int64_t SampleStartSeconds() {
  return UnixSecondsFromCivil({2016, 3, 17, 9, 5, 0});
}

std::vector<std::uint8_t> MakeUiFrame(std::span<const std::uint8_t> information) {
  const auto header = SatelliteHeader();
  std::vector<std::uint8_t> frame(header.begin(), header.end());
  frame.push_back(kNoLayer3Pid);
  // The frame is the satellite header, then the no-layer-3 PID, then the information bytes.
  frame.insert(frame.end(), information.begin(), information.end());
  return frame;
}

std::vector<std::uint8_t> MakePowerInformation(FlightUnit unit, int sequence, SampleRandom& random,
                                               bool randomFields) {
  auto information = MakeInformation(kPowerInformationSize, unit, kPowerPacketType, sequence);
  if (randomFields) {
    FillRandom(information, random);
  } else {
    FillFields(information, kPowerProfiles, unit, sequence, random);
  }
  return information;
}

std::vector<std::uint8_t> MakeTelemetryInformation(FlightUnit unit, int sequence,
                                                   std::int64_t rtcSeconds, SampleRandom& random,
                                                   bool randomFields) {
  auto information =
      MakeInformation(kTelemetryInformationSize, unit, kTelemetryPacketType, sequence);
  if (randomFields) {
    FillRandom(information, random);
    // With random fields the RTC is not written; its bytes stay random.
    return information;
  }
  const CivilTime rtc = CivilFromUnixSeconds(rtcSeconds);
  // The RTC is six bytes: year modulo 100, month, day, hour, minute, second. E.g. the fourth
  // packet of a pass, received at 09:05:30 and built 2 s earlier, carries 16, 3, 17, 9, 5, 28.
  const int rtcBytes[] = {rtc.year % 100, rtc.month, rtc.day, rtc.hour, rtc.minute, rtc.second};
  auto at = static_cast<std::size_t>(kRtcPosition - kInformationPosition);
  for (const int byte : rtcBytes) information[at++] = static_cast<std::uint8_t>(byte);
  FillFields(information, kTelemetryProfiles, unit, sequence, random);
  return information;
}

std::vector<SamplePacket> MakeSamplePass(const SampleOptions& options) {
  SampleRandom random(options.seed);
  std::vector<SamplePacket> pass;
  // Negative counts are treated as zero.
  int powerLeft = std::max(options.powerPackets, 0);
  int telemetryLeft = std::max(options.telemetryPackets, 0);
  pass.reserve(static_cast<std::size_t>(powerLeft + telemetryLeft));

  // Each unit and record set numbers its own packets from 0.
  int sequences[2][2] = {};  // [unit][set]
  int powerInGroup = 0;
  int group = 0;
  for (std::int64_t at = SampleStartSeconds(); powerLeft + telemetryLeft > 0;
       at += kSampleSecondsApart) {
    SamplePacket packet;
    packet.receivedAt = at;
    // The unit follows the group, and the group advances only after a telemetry packet.
    packet.unit = group % 2 == 0 ? FlightUnit::kFu3 : FlightUnit::kFu4;
    // Example: with 2 power and 3 telemetry packets the order is FU3 P, FU3 P, FU3 T, FU4 T, FU3
    // T. Once power runs out, each telemetry packet ends its own group, so the units alternate
    // packet by packet. Once telemetry runs out, the remaining power packets stay with one unit.
    const bool telemetry =
        telemetryLeft > 0 && (powerLeft == 0 || powerInGroup == kSamplePowerPerTelemetry);
    packet.set = telemetry ? RecordSet::kTelemetry : RecordSet::kPower;
    // This is a reference into the table, so incrementing it after the packet is built advances
    // that unit and set's counter.
    int& sequence = sequences[static_cast<int>(packet.unit)][static_cast<int>(packet.set)];
    const auto information =
        telemetry ? MakeTelemetryInformation(packet.unit, sequence, at - kRtcBehindSeconds, random,
                                             options.randomFields)
                  : MakePowerInformation(packet.unit, sequence, random, options.randomFields);
    packet.frame = MakeUiFrame(information);
    ++sequence;
    if (telemetry) {
      --telemetryLeft;
      powerInGroup = 0;
      ++group;
    } else {
      --powerLeft;
      ++powerInGroup;
    }
    pass.push_back(std::move(packet));
  }
  // The default 120 power and 40 telemetry packets make 40 groups of four: 160 packets, the last
  // received 1590 s after the start.
  return pass;
}

std::vector<std::uint8_t> MakeKissCapture(const SampleOptions& options) {
  const auto pass = MakeSamplePass(options);
  std::vector<std::uint8_t> capture;
  // 240 bytes per packet only reserves space; the vector grows past it when needed.
  capture.reserve(pass.size() * 240);
  for (const SamplePacket& packet : pass) {
    const std::string time = TimeText(packet.receivedAt);
    // Each packet gets a time-stamp frame holding its reception time as text, then its data frame,
    // both built by AppendKissFrame with their own command byte.
    AppendKissFrame(capture, kKissTimeStampCommand,
                    std::span(reinterpret_cast<const std::uint8_t*>(time.data()), time.size()));
    AppendKissFrame(capture, kKissDataCommand, packet.frame);
  }
  return capture;
}

std::string MakeServerLog(const SampleOptions& options) {
  const auto pass = MakeSamplePass(options);
  std::string log;
  log.reserve(pass.size() * 440);
  for (const SamplePacket& packet : pass) {
    log += TimeText(packet.receivedAt);
    log += ' ';
    // The frame is KISS-escaped before the hex is written, so any 0xC0 and 0xDB bytes in it appear
    // in the log in escaped form.
    for (const std::uint8_t byte : KissEscape(packet.frame)) {
      const auto& digits = detail::HexPairOf(byte);
      log.append(digits.begin(), digits.end());
    }
    log += "\r\n";
  }
  return log;
}

}  // namespace korvenix
