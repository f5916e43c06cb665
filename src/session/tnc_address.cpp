/*
 * Parses and prints the "host[:port]" address of a TNC, and judges whether a resolved address lies
 * on this machine or on a private or link-local network. ParseTncAddress takes either a bracketed
 * host or the text before the first colon, checks the host's characters, and takes the port from
 * ParsePort or else uses kDefaultKissPort. TncAddressText builds the text back, putting brackets
 * around any host that has a colon. IsNearbyAddress sends 4-byte and 16-byte addresses to prefix
 * tables that InRange matches bit by bit.
 */
#include "session/tnc_address.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>

namespace korvenix {
namespace {

std::optional<std::uint16_t> ParsePort(std::string_view text) {
  unsigned value = 0;
  // from_chars must use up the whole text, so "", "80x" and "+80" are refused, as are 0 and
  // anything above kHighestPort.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 1 ||
      value > kHighestPort) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

// Printable ASCII without blanks: what host names and addresses are made of. Anything else is a
// typing slip (or an attempt to smuggle something into a message) and is refused.
bool IsHostText(std::string_view host) {
  return !host.empty() &&
         std::all_of(host.begin(), host.end(), [](char c) { return c > ' ' && c < '\x7F'; });
}

struct AddressRange {
  std::array<std::uint8_t, 4> prefix;
  int bits;
};

// IPv4 ranges of this host and of private networks.
constexpr AddressRange kNearbyIpv4[] = {
    {{0, 0, 0, 0}, 8},     {{127, 0, 0, 0}, 8},    {{10, 0, 0, 0}, 8},
    {{172, 16, 0, 0}, 12}, {{192, 168, 0, 0}, 16}, {{169, 254, 0, 0}, 16},
};

bool InRange(std::span<const std::uint8_t> address, std::span<const std::uint8_t> prefix,
             int bits) {
  for (std::size_t i = 0; bits > 0; ++i, bits -= 8) {
    const auto mask = static_cast<std::uint8_t>(bits >= 8 ? 0xFF : 0xFF << (8 - bits));
    if ((address[i] & mask) != (prefix[i] & mask)) return false;
  }
  return true;
}

bool IsNearbyIpv4(std::span<const std::uint8_t> address) {
  return std::any_of(std::begin(kNearbyIpv4), std::end(kNearbyIpv4),
                     [&](const AddressRange& r) { return InRange(address, r.prefix, r.bits); });
}

bool IsNearbyIpv6(std::span<const std::uint8_t> address) {
  constexpr std::array<std::uint8_t, 12> kMappedIpv4{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  // An IPv4-mapped address (ten zero bytes, then two 0xFF) is judged by its last four bytes as
  // plain IPv4.
  if (InRange(address, kMappedIpv4, 96)) return IsNearbyIpv4(address.subspan(12));
  // Fifteen zero bytes followed by 0 or 1: the unspecified address :: and the loopback ::1.
  const bool unspecifiedOrLoopback =
      std::all_of(address.begin(), address.end() - 1, [](std::uint8_t b) { return b == 0; }) &&
      address.back() <= 1;
  constexpr std::array<std::uint8_t, 2> kLinkLocal{0xFE, 0x80};
  constexpr std::array<std::uint8_t, 1> kUniqueLocal{0xFC};
  // fe80::/10 covers fe80 to febf and fc00::/7 covers fc and fd, since only the top 10 and 7 bits
  // are masked.
  return unspecifiedOrLoopback || InRange(address, kLinkLocal, 10) ||
         InRange(address, kUniqueLocal, 7);
}

}  // namespace

bool IsNearbyAddress(const IpAddress& address) {
  if (address.size == 4) return IsNearbyIpv4(address.Bytes());
  if (address.size == 16) return IsNearbyIpv6(address.Bytes());
  return false;
}

std::optional<TncAddress> ParseTncAddress(std::string_view text) {
  std::string_view host = text;
  std::string_view rest;  // ":PORT" or nothing
  // A bracketed host runs to the first ']', so both "[::1" and "[::1]x" fail, the second because
  // its rest does not start with ':'.
  if (text.starts_with('[')) {
    const auto close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = text.substr(1, close - 1);
    rest = text.substr(close + 1);
  } else if (const auto colon = text.find(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    rest = text.substr(colon);  // a second colon (IPv6 without brackets) fails as the port
  }
  // Brackets left inside the host are refused, as in "a]b:1", and "[]" fails because it leaves an
  // empty host.
  if (!IsHostText(host) || host.find_first_of("[]") != std::string_view::npos) return std::nullopt;
  TncAddress address{std::string(host), kDefaultKissPort};
  if (rest.empty()) return address;
  // A trailing ":" with no digits gives no port, and the whole address is refused rather than
  // given the default.
  const auto port = rest.starts_with(':') ? ParsePort(rest.substr(1)) : std::nullopt;
  if (!port) return std::nullopt;
  address.port = *port;
  return address;
}

std::string TncAddressText(const TncAddress& address) {
  // A host with a colon is taken as IPv6 and put in brackets, so host "::1" with port p prints as
  // "[::1]:p", and that text parses back to the same host and port.
  const bool ipv6 = address.host.find(':') != std::string::npos;
  return (ipv6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

}  // namespace korvenix
