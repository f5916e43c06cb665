/*
 * Checks the one-line texts a user sees for a TNC link. LinkStatusText turns each LinkStatus phase
 * into a sentence. LiveStatusText adds a recording failure to that sentence, and DisconnectedText
 * says where a finished session's packets went.
 */
#include "session/link_texts.h"

#include <gtest/gtest.h>

namespace korvenix {
namespace {

// The fields of each LinkStatus are, in order: phase, address, packet count, error text and retry
// seconds. A retry of zero drops the retrying clause, and a closed link gives an empty text even
// when its other fields are set.
TEST(LinkTextsTest, EachPhaseInTheUsersWords) {
  struct Case {
    const char* name;
    LinkStatus status;
    const char* text;
  };
  const Case kCases[] = {
      {"closed", {LinkPhase::kClosed, "localhost:8001", 3, "x", 4}, ""},
      {"connecting",
       {LinkPhase::kConnecting, "localhost:8001", 0, "", 0},
       "connecting to localhost:8001"},
      {"connected, nothing yet",
       {LinkPhase::kConnected, "tnc:8100", 0, "", 0},
       "connected to tnc:8100: 0 packets"},
      {"connected, one",
       {LinkPhase::kConnected, "tnc:8100", 1, "", 0},
       "connected to tnc:8100: 1 packet"},
      {"connected, IPv6",
       {LinkPhase::kConnected, "[::1]:8001", 1234, "", 0},
       "connected to [::1]:8001: 1234 packets"},
      {"lost, retry",
       {LinkPhase::kLost, "tnc:8001", 7, "Connection reset by peer", 4},
       "connection lost: Connection reset by peer; retrying in 4 s"},
      {"lost, no retry",
       {LinkPhase::kLost, "tnc:8001", 7, "closed by the TNC", 0},
       "connection lost: closed by the TNC"},
      {"cannot connect, retry",
       {LinkPhase::kCannotConnect, "tnc:8001", 0, "Connection refused", 30},
       "cannot connect to tnc:8001: Connection refused; retrying in 30 s"},
      {"cannot connect, given up",
       {LinkPhase::kCannotConnect, "nosuch:8001", 0, "Name or service not known", 0},
       "cannot connect to nosuch:8001: Name or service not known"},
  };
  // SCOPED_TRACE tags each failure with the case name, so a failing row is named and the rest
  // still run.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LinkStatusText(c.status), c.text);
  }
}

// An empty failure text adds nothing, and a non-empty one goes after "; recording failed: ". The
// disconnect text names the recording only when there is a path and no failure.
TEST(LinkTextsTest, TheWindowAddsARecordingFailureAndSaysWhatADisconnectLeft) {
  const LinkStatus connected{LinkPhase::kConnected, "tnc:8001", 5, "", 0};
  EXPECT_EQ(LiveStatusText(connected, ""), "connected to tnc:8001: 5 packets");
  EXPECT_EQ(LiveStatusText(connected, "/rec/k.kss: No space left on device"),
            "connected to tnc:8001: 5 packets; recording failed: /rec/k.kss: No space left on "
            "device");
  EXPECT_EQ(DisconnectedText(1, "/rec/korvenix-20240102-030405.kss", ""),
            "disconnected: 1 packet, recorded in /rec/korvenix-20240102-030405.kss");
  // Zero keeps the plural "packets"; only exactly one packet takes the singular.
  EXPECT_EQ(DisconnectedText(0, "", ""), "disconnected: 0 packets");
  EXPECT_EQ(DisconnectedText(3, "/rec/k.kss", "/rec/k.kss: Input/output error"),
            "disconnected: 3 packets; recording failed: /rec/k.kss: Input/output error");
}

}  // namespace
}  // namespace korvenix
