#include "capture/kiss_reader.h"

#include <algorithm>
#include <optional>

#include "capture/ax25_address.h"
#include "capture/hex_digits.h"
#include "capture/reader_file.h"
#include "capture/utc_time.h"

namespace korvenix {
namespace {

constexpr std::size_t kBinaryStampOctets = 8;
constexpr int kSourceCallsignPosition = 9;
constexpr std::size_t kShortestDataFrame = 14;  // up to the last source callsign octet

// Binary stamps outside [1990-01-01, 2100-01-01) UTC are taken as text: eight text characters
// always read as a time far beyond 2100, and a real reception time lies well within.
constexpr std::uint64_t kEarliestStampMs = 631'152'000'000;
constexpr std::uint64_t kLatestStampMs = 4'102'444'800'000;

std::optional<std::string> BinaryStampText(std::span<const std::uint8_t> stamp) {
  if (stamp.size() != kBinaryStampOctets) return std::nullopt;
  std::uint64_t milliseconds = 0;
  for (const std::uint8_t byte : stamp) milliseconds = milliseconds << 8 | byte;
  if (milliseconds < kEarliestStampMs || milliseconds >= kLatestStampMs) return std::nullopt;
  const auto seconds = static_cast<std::int64_t>(milliseconds / 1000);
  return FormatCivilTime(CivilFromUnixSeconds(seconds));
}

// Each byte is one character; bytes above 127 are kept as they are (read as Latin-1).
std::string_view TextStamp(std::span<const std::uint8_t> stamp) {
  return std::string_view(reinterpret_cast<const char*>(stamp.data()),
                          std::min(stamp.size(), kTimeTextCapacity));
}

void SetTimeFromStamp(Decoder& decoder, std::span<const std::uint8_t> stamp) {
  if (auto binary = BinaryStampText(stamp)) {
    decoder.SetFrameTime(*binary);
    return;
  }
  decoder.SetFrameTime(TextStamp(stamp));
}

// The frame buffer needs the first 512 bytes, a dump line the first kDumpedFrameBytes.
std::size_t KeptBytes(const DecodeTarget& target) {
  return target.dump != nullptr ? std::max<std::size_t>(kDumpedFrameBytes, kFrameBufferSize)
                                : kFrameBufferSize;
}

}  // namespace

std::string ByteToHex(std::uint8_t value) {
  const auto& digits = detail::HexPairOf(value);
  return std::string(digits.begin(), digits.end());
}

bool IsSatelliteDataFrame(const KissFrame& frame) {
  if (frame.length < kShortestDataFrame || frame.bytes[0] == kTimeStampCommand) return false;
  return IsFromSatellite(frame.bytes.subspan(1));
}

bool IsFromSatellite(std::span<const std::uint8_t> ax25) {
  // The source callsign's octets, as far as the frame holds them.
  constexpr std::size_t kSourceOctet = kSourceCallsignPosition - 2;
  if (ax25.size() < kSourceOctet + kCallsignOctets) return false;
  return DecodeCallsign(ax25.subspan(kSourceOctet).first<kCallsignOctets>()) == kSatelliteCallsign;
}

std::string TimeStampText(std::span<const std::uint8_t> stamp) {
  if (auto binary = BinaryStampText(stamp)) return std::move(*binary);
  return std::string(TextStamp(stamp));
}

void ReadKissFrame(DecodeTarget target, const KissFrame& frame, LoadResult& result) {
  ++result.framesRead;
  const std::span<const std::uint8_t> bytes = frame.bytes;
  target.decoder.Buffer().Store(1, bytes);
  if (bytes[0] == kTimeStampCommand) {
    // A cut frame keeps at least 512 bytes: too many for a binary stamp, plenty for the text.
    SetTimeFromStamp(target.decoder, bytes.subspan(1));
    return;
  }
  if (!IsSatelliteDataFrame(frame)) return;
  const DecodeOutcome outcome = target.decoder.Decode(target.store);
  result.Count(outcome);
  if (outcome.Stored() && target.dump != nullptr) {
    target.dump->Add(DumpStyle::kCaptureFrame, bytes, frame.length - bytes.size());
  }
}

KissCaptureReader::KissCaptureReader(DecodeTarget target)
    : target_(target), deframer_(KeptBytes(target)) {}

void KissCaptureReader::Feed(std::span<const std::uint8_t> bytes) {
  deframer_.Feed(bytes, [this](const KissFrame& frame) { ReadKissFrame(target_, frame, result_); });
}

void KissCaptureReader::Finish() {
  deframer_.Finish([this](const KissFrame& frame) { ReadKissFrame(target_, frame, result_); });
}

LoadResult ReadKissBytes(DecodeTarget target, std::span<const std::uint8_t> bytes) {
  KissCaptureReader reader(target);
  reader.Feed(bytes);
  reader.Finish();
  return reader.Result();
}

LoadResult ReadKissFile(DecodeTarget target, const std::string& path, const InputOptions& options) {
  return ReadFileThrough<KissCaptureReader>(target, path, options);
}

}  // namespace korvenix
