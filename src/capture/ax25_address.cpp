/*
 * Encodes and decodes AX.25 address callsigns and builds the fixed header that starts the
 * satellites' frames. ShiftedCallsign produces the shifted octets that SatelliteHeader lays out
 * twice around the SSID octets. DecodeCallsign reverses the shift, rounding odd octets, and trims
 * the blanks.
 */
#include "capture/ax25_address.h"

#include <algorithm>

namespace korvenix {

std::array<std::uint8_t, kCallsignOctets> ShiftedCallsign(std::string_view callsign) {
  std::array<std::uint8_t, kCallsignOctets> octets;
  // Unused places hold a shifted blank, 0x40; characters past the sixth are dropped.
  octets.fill(static_cast<std::uint8_t>(' ' << 1));
  const std::size_t length = std::min(callsign.size(), kCallsignOctets);
  for (std::size_t i = 0; i < length; ++i) {
    octets[i] = static_cast<std::uint8_t>(static_cast<unsigned char>(callsign[i]) << 1);
  }
  return octets;
}

std::string DecodeCallsign(std::span<const std::uint8_t, kCallsignOctets> octets) {
  char characters[kCallsignOctets];
  for (std::size_t i = 0; i < kCallsignOctets; ++i) {
    unsigned half = octets[i] >> 1;
    // An odd octet lies halfway between two codes; take the even one.
    if ((octets[i] & 1U) != 0 && (half & 1U) != 0) ++half;
    characters[i] = static_cast<char>(half);
  }
  std::string_view text(characters, kCallsignOctets);
  const auto first = text.find_first_not_of(' ');
  // An address of blanks only gives an empty string.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::array<std::uint8_t, kSatelliteHeaderOctets> SatelliteHeader() {
  std::array<std::uint8_t, kSatelliteHeaderOctets> header{};
  const auto callsign = ShiftedCallsign(kSatelliteCallsign);
  // Six callsign octets, destination SSID, the same six octets, last-source SSID, control: 6 + 1 +
  // 6 + 1 + 1 = 15 octets.
  auto out = std::copy(callsign.begin(), callsign.end(), header.begin());
  *out++ = kDestinationSsidOctet;
  out = std::copy(callsign.begin(), callsign.end(), out);
  *out++ = kLastSourceSsidOctet;
  *out = kUiControl;
  return header;
}

}  // namespace korvenix
