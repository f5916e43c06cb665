/*
 * Exercises TcpConnection against a local TestPeer. Repeated Receive calls gather what the peer
 * sends until it closes. A failed Connect reports its error text, whether a retry may help, and
 * the addresses it tried. Receive returns early on its timeout or when the stop predicate holds,
 * and Never keeps the stop out of the way.
 */
#include "io/tcp_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_peer.h"

namespace korvenix {
namespace {

using std::chrono::milliseconds;
using testing::TestPeer;

// This caps every wait, so a broken connection fails the test instead of hanging it.
constexpr milliseconds kPatience{5000};

bool Never() {
  return false;
}

// Everything until the peer closes; the kinds of the receptions that ended it and came before.
struct Received {
  std::string bytes;
  Reception::Kind end;
};

Received ReceiveAll(TcpConnection& connection) {
  Received received{"", Reception::Kind::kBytes};
  // Seven bytes is shorter than the message, so it arrives over several Receive calls, and the
  // appends must join them in order.
  std::vector<std::uint8_t> buffer(7);
  for (;;) {
    const Reception got = connection.Receive(buffer, kPatience, Never);
    // Any kind other than kBytes ends the loop, and that kind records why it ended.
    if (got.kind != Reception::Kind::kBytes) {
      received.end = got.kind;
      return received;
    }
    // got.size counts only the bytes filled by this call; the rest of the buffer still holds older
    // data.
    received.bytes.append(buffer.begin(), buffer.begin() + static_cast<long>(got.size));
  }
}

TEST(TcpConnectionTest, ReceivesWhatThePeerSendsUntilItCloses) {
  const std::string message = "FEND and all: \xC0\x00\xDB\xDC and more than seven bytes";
  TestPeer peer([&](const TestPeer&, int fd, int) {
    TestPeer::SendAll(
        fd, std::span(reinterpret_cast<const std::uint8_t*>(message.data()), message.size()));
  });
  // A fresh connection to the same peer is made both by numeric address and by a name that needs a
  // lookup.
  for (const char* host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    TcpConnection connection;
    const ConnectOutcome outcome =
        connection.Connect(host, static_cast<std::uint16_t>(peer.Port()), kPatience, Never);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_FALSE(outcome.addresses.empty());
    const Received received = ReceiveAll(connection);
    EXPECT_EQ(received.bytes, message);
    EXPECT_EQ(received.end, Reception::Kind::kClosed);
  }
}

TEST(TcpConnectionTest, SaysWhyItCannotConnectAndWhetherTryingAgainCanHelp) {
  TcpConnection connection;
  const ConnectOutcome refused = connection.Connect(
      "127.0.0.1", static_cast<std::uint16_t>(testing::UnusedPort()), kPatience, Never);
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(refused.permanent);
  EXPECT_EQ(refused.error, "Connection refused");
  EXPECT_FALSE(connection.IsOpen());
  ASSERT_EQ(refused.addresses.size(), 1u);  // the addresses tried, for the retry delays
  const std::span<const std::uint8_t> tried = refused.addresses[0].Bytes();
  EXPECT_EQ(std::vector<std::uint8_t>(tried.begin(), tried.end()),
            (std::vector<std::uint8_t>{127, 0, 0, 1}));

  // ".invalid" never resolves (RFC 2606); without any name service the lookup may only fail
  // for the time being, and is then worth another try.
  const ConnectOutcome unknown = connection.Connect("nosuch.invalid", 8001, kPatience, Never);
  EXPECT_FALSE(unknown.ok);
  EXPECT_FALSE(unknown.error.empty());
  if (unknown.error == "Name or service not known") {
    EXPECT_TRUE(unknown.permanent);
  }
}

TEST(TcpConnectionTest, WaitsNoLongerThanAskedAndGivesWayToAStop) {
  TestPeer silent([](const TestPeer& peer, int fd, int) { peer.WaitForClientToClose(fd); });
  TcpConnection connection;
  ASSERT_TRUE(
      connection.Connect("127.0.0.1", static_cast<std::uint16_t>(silent.Port()), kPatience, Never)
          .ok);
  std::vector<std::uint8_t> buffer(16);
  // The peer never sends, so after 30 ms Receive must give kWaitOver instead of waiting on.
  EXPECT_EQ(connection.Receive(buffer, milliseconds(30), Never).kind, Reception::Kind::kWaitOver);

  int asked = 0;
  // The predicate is false on its first ask and true from the second on, so Receive must keep
  // asking during its wait, not only on entry.
  const auto stopAtSecondAsk = [&asked] { return ++asked >= 2; };
  EXPECT_EQ(connection.Receive(buffer, milliseconds(3'600'000), stopAtSecondAsk).kind,
            Reception::Kind::kStopped);
  // WaitUnlessStopped gives false when the stop cuts the wait short, and true when the whole time
  // has passed.
  EXPECT_FALSE(WaitUnlessStopped(milliseconds(3'600'000), [] { return true; }));
  EXPECT_TRUE(WaitUnlessStopped(milliseconds(1), Never));
}

}  // namespace
}  // namespace korvenix
