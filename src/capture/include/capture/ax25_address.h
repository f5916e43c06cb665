#pragma once
// AX.25 address fields as the satellites send them. An address is seven octets: six callsign
// characters, blank-padded, each shifted left by one bit (so bit 0 of every character octet is
// 0), then the SSID octet:
//
//   bit   7   6   5   4   3   2   1   0
//         C   R   R   S   S   S   S   E     C command/response, R reserved (1), S SSID,
//                                           E 1 on the last address of the field
//
// The satellites' frames start with destination "D7IZE" SSID 0 (octet 0x60), source "D7IZE"
// SSID 0 as the last address (0xE1), and the UI control byte 0x03.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvenix {

inline constexpr std::string_view kSatelliteCallsign = "D7IZE";
inline constexpr std::size_t kCallsignOctets = 6;
inline constexpr std::uint8_t kDestinationSsidOctet = 0x60;
inline constexpr std::uint8_t kLastSourceSsidOctet = 0xE1;
inline constexpr std::uint8_t kUiControl = 0x03;
inline constexpr std::uint8_t kNoLayer3Pid = 0xF0;
inline constexpr std::size_t kSatelliteHeaderOctets = 2 * (kCallsignOctets + 1) + 1;

// The six address octets of a callsign of at most six characters.
std::array<std::uint8_t, kCallsignOctets> ShiftedCallsign(std::string_view callsign);

// The callsign in six address octets: each octet halved, an exact half rounded to the even
// neighbour (150 -> 75, 65 -> 32, 63 -> 32), then blanks removed from both ends.
std::string DecodeCallsign(std::span<const std::uint8_t, kCallsignOctets> octets);

// Destination address, source address and control byte of every satellite frame.
std::array<std::uint8_t, kSatelliteHeaderOctets> SatelliteHeader();

}  // namespace korvenix
