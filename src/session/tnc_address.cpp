#include "session/tnc_address.h"

#include <algorithm>
#include <charconv>

namespace korvenix {
namespace {

std::optional<std::uint16_t> ParsePort(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > 65535) {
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

}  // namespace

std::optional<TncAddress> ParseTncAddress(std::string_view text) {
  std::string_view host = text;
  std::string_view rest;  // ":PORT" or nothing
  if (text.starts_with('[')) {
    const auto close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = text.substr(1, close - 1);
    rest = text.substr(close + 1);
  } else if (const auto colon = text.find(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    rest = text.substr(colon);  // a second colon (IPv6 without brackets) fails as the port
  }
  if (!IsHostText(host) || host.find_first_of("[]") != std::string_view::npos) return std::nullopt;
  TncAddress address{std::string(host), kDefaultKissPort};
  if (rest.empty()) return address;
  const auto port = rest.starts_with(':') ? ParsePort(rest.substr(1)) : std::nullopt;
  if (!port) return std::nullopt;
  address.port = *port;
  return address;
}

std::string TncAddressText(const TncAddress& address) {
  const bool ipv6 = address.host.find(':') != std::string::npos;
  return (ipv6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

}  // namespace korvenix
