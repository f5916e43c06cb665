/*
 * Checks ParseTncAddress against host:port texts as users type them, and checks how TncAddressText
 * writes the result back.
 */
#include "session/tnc_address.h"

#include <gtest/gtest.h>

namespace korvenix {
namespace {

// A missing port defaults to 8001. IPv6 hosts need brackets, which the parsed host drops and the
// text puts back. Ports outside 1 to 65535, signs, trailing characters, spaces, control bytes and
// non-ASCII bytes all give no address.
TEST(TncAddressTest, ReadsHostAndPortAsUsersWriteThem) {
  struct Case {
    const char* text;
    std::optional<TncAddress> address;
    const char* shown;  // TncAddressText of it
  };
  const Case kCases[] = {
      {"localhost:8001", TncAddress{"localhost", 8001}, "localhost:8001"},
      {"tnc.example.org:8100", TncAddress{"tnc.example.org", 8100}, "tnc.example.org:8100"},
      {"192.168.1.20:1", TncAddress{"192.168.1.20", 1}, "192.168.1.20:1"},
      {"radio-pi", TncAddress{"radio-pi", 8001}, "radio-pi:8001"},
      {"[::1]:8001", TncAddress{"::1", 8001}, "[::1]:8001"},
      {"[fe80::1%eth0]:65535", TncAddress{"fe80::1%eth0", 65535}, "[fe80::1%eth0]:65535"},
      {"[::1]", TncAddress{"::1", 8001}, "[::1]:8001"},
      {"", std::nullopt, ""},
      {":8001", std::nullopt, ""},
      {"host:", std::nullopt, ""},
      {"host:0", std::nullopt, ""},
      {"host:65536", std::nullopt, ""},
      {"host:+80", std::nullopt, ""},
      {"host:80x", std::nullopt, ""},
      {"host:99999999999999999999", std::nullopt, ""},
      {"::1", std::nullopt, ""},
      {"::1:8001", std::nullopt, ""},
      {"[::1", std::nullopt, ""},
      {"[::1]8001", std::nullopt, ""},
      {"[]:8001", std::nullopt, ""},
      {"two words:8001", std::nullopt, ""},
      {"tab\there", std::nullopt, ""},
      {"esc\x1B[31m:8001", std::nullopt, ""},
      {"caf\xC3\xA9:8001", std::nullopt, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const auto address = ParseTncAddress(c.text);
    EXPECT_EQ(address, c.address);
    // Only a parsed address has a text to compare; failing cases end at the nullopt check.
    if (address) {
      EXPECT_EQ(TncAddressText(*address), c.shown);
    }
  }
}

}  // namespace
}  // namespace korvenix
