#pragma once
// Where a TNC serves KISS over TCP, as the user writes it: "HOST:PORT", "HOST" alone for the
// usual port, or "[IPv6]:PORT". Dire Wolf listens on port 8001 unless told otherwise.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "io/tcp_client.h"

namespace korvenix {

inline constexpr std::uint16_t kDefaultKissPort = 8001;
inline constexpr int kHighestPort = 65535;

struct TncAddress {
  std::string host;  // a name, an IPv4 address, or an IPv6 address without brackets
  std::uint16_t port = kDefaultKissPort;

  friend bool operator==(const TncAddress&, const TncAddress&) = default;
};

// Nothing for an empty host, a port outside 1..65535 or not all digits, blanks or control
// characters anywhere, or an IPv6 address without its brackets.
std::optional<TncAddress> ParseTncAddress(std::string_view text);

// "HOST:PORT", an IPv6 host in brackets: what the user reads in the link's state.
std::string TncAddressText(const TncAddress& address);

// Whether a TNC at this address is on this host or a private network: unspecified (this host),
// loopback, link-local, 10/8, 172.16/12, 192.168/16 and IPv6 unique-local (fc00::/7), IPv4 ones
// also in their IPv6 form (::ffff:a.b.c.d).
bool IsNearbyAddress(const IpAddress& address);

}  // namespace korvenix
