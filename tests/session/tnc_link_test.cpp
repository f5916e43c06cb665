// The TNC link machine, driven with a clock the test gives: hours of reconnects take no time.

#include "session/tnc_link.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "capture/kiss_encoder.h"
#include "session/session.h"
#include "tools/sample_generator.h"

namespace korvenix {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Wall-clock seconds handed to the session, kept apart from the LinkTime the link's own clock
// uses.
constexpr std::int64_t kUtc = 1'704'164'645;  // 2024-01-02 03:04:05 UTC
// The address every link in this file dials; its text form is tnc:8001.
const TncAddress kTnc{"tnc", 8001};

// Builds a LinkTime counted from its epoch, so At(10) is ten seconds into a test. Fractions are
// kept to the millisecond, so At(0.5) is 500 ms.
LinkTime At(double secondsSinceStart) {
  return LinkTime{} + milliseconds(static_cast<std::int64_t>(secondsSinceStart * 1000));
}

// Fills the first four bytes and marks the address as IPv4 through its size of 4.
IpAddress Ipv4(std::initializer_list<std::uint8_t> bytes) {
  IpAddress address;
  std::copy(bytes.begin(), bytes.end(), address.bytes.begin());
  address.size = 4;
  return address;
}

// Eight groups of 16 bits, as IPv6 is written.
IpAddress Ipv6(std::initializer_list<std::uint16_t> groups) {
  IpAddress address;
  std::size_t i = 0;
  for (const std::uint16_t group : groups) {
    // Each group is stored high byte first, so 0xfe80 becomes 0xFE then 0x80.
    address.bytes[i++] = static_cast<std::uint8_t>(group >> 8);
    address.bytes[i++] = static_cast<std::uint8_t>(group & 0xFF);
  }
  address.size = 16;
  return address;
}

// Builds one KISS data frame holding an FU3 power packet. Seeding the random source with the
// sequence number makes each frame repeatable.
std::vector<std::uint8_t> PowerFrame(int sequence) {
  SampleRandom random(static_cast<std::uint64_t>(sequence));
  std::vector<std::uint8_t> frame;
  AppendKissFrame(frame, kKissDataCommand,
                  MakeUiFrame(MakePowerInformation(FlightUnit::kFu3, sequence, random)));
  return frame;
}

class TncLinkTest : public ::testing::Test {
 protected:
  // Every link here feeds a live session started with an empty path, so nothing is recorded to a
  // file.
  void SetUp() override { ASSERT_TRUE(session.StartLive("", kUtc).ok); }

  std::string Text(const TncLink& link) const { return LinkStatusText(link.Status()); }

  // Refusals one after the other, each retried when the link asks: the delays it chose.
  static std::vector<long> RefusedDelays(TncLink& link, int count) {
    std::vector<long> delays;
    for (int i = 0; i < count; ++i) {
      // Start shows the link waking at the connect deadline, so WakeAt minus kConnectTimeout is
      // when the attempt began. The refusal comes 5 ms after that.
      const LinkTime failedAt = *link.WakeAt() - kConnectTimeout + milliseconds(5);
      const LinkActions refused = link.Failed(LinkFailure::kError, "Connection refused", failedAt);
      // The chosen delay is the gap between the failure and the next wake, in whole seconds.
      delays.push_back(static_cast<long>((*refused.wakeAt - failedAt) / seconds(1)));
      // Reaching that time must start a new attempt, which the next round of the loop then
      // refuses.
      EXPECT_TRUE(link.TimeReached(*refused.wakeAt).connect);
    }
    return delays;
  }

  Session session;
};

// Loopback, unspecified, private IPv4, link-local and IPv6 unique-local addresses count as nearby.
// An IPv4 address mapped into IPv6 is judged by its IPv4 part, and an empty IpAddress is not
// nearby.
TEST(NearbyAddressTest, ThisHostAndPrivateNetworksAreNearby) {
  struct Case {
    const char* name;
    IpAddress address;
    bool nearby;
  };
  const Case kCases[] = {
      {"127.0.0.1", Ipv4({127, 0, 0, 1}), true},
      {"127.255.0.9", Ipv4({127, 255, 0, 9}), true},
      {"0.0.0.0", Ipv4({0, 0, 0, 0}), true},
      {"10.20.30.40", Ipv4({10, 20, 30, 40}), true},
      {"172.16.0.1", Ipv4({172, 16, 0, 1}), true},
      {"172.31.255.255", Ipv4({172, 31, 255, 255}), true},
      {"172.32.0.1", Ipv4({172, 32, 0, 1}), false},
      {"172.15.255.255", Ipv4({172, 15, 255, 255}), false},
      {"192.168.1.20", Ipv4({192, 168, 1, 20}), true},
      {"192.169.0.1", Ipv4({192, 169, 0, 1}), false},
      {"169.254.7.7", Ipv4({169, 254, 7, 7}), true},
      {"11.0.0.1", Ipv4({11, 0, 0, 1}), false},
      {"8.8.8.8", Ipv4({8, 8, 8, 8}), false},
      {"::1", Ipv6({0, 0, 0, 0, 0, 0, 0, 1}), true},
      {"::", Ipv6({0, 0, 0, 0, 0, 0, 0, 0}), true},
      {"::2", Ipv6({0, 0, 0, 0, 0, 0, 0, 2}), false},
      {"fe80::1", Ipv6({0xfe80, 0, 0, 0, 0, 0, 0, 1}), true},
      {"febf::1", Ipv6({0xfebf, 0, 0, 0, 0, 0, 0, 1}), true},
      {"fec0::1", Ipv6({0xfec0, 0, 0, 0, 0, 0, 0, 1}), false},
      {"fc00::1", Ipv6({0xfc00, 0, 0, 0, 0, 0, 0, 1}), true},
      {"fdff:1::1", Ipv6({0xfdff, 1, 0, 0, 0, 0, 0, 1}), true},
      {"fe00::1", Ipv6({0xfe00, 0, 0, 0, 0, 0, 0, 1}), false},
      {"2001:db8::1", Ipv6({0x2001, 0xdb8, 0, 0, 0, 0, 0, 1}), false},
      {"::ffff:192.168.1.1", Ipv6({0, 0, 0, 0, 0, 0xffff, 0xc0a8, 0x0101}), true},
      {"::ffff:8.8.8.8", Ipv6({0, 0, 0, 0, 0, 0xffff, 0x0808, 0x0808}), false},
      {"no address", IpAddress{}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsNearbyAddress(c.address), c.nearby);
  }
}

TEST_F(TncLinkTest, RefusedAttemptsWaitLongerEachTimeUpToTheCapOfWhereTheTncIs) {
  struct Case {
    const char* name;
    std::vector<IpAddress> addresses;
    std::vector<long> delays;
  };
  // Far targets double up to a 30-second cap; nearby ones stop growing at 2 seconds.
  const std::vector<long> far{1, 2, 4, 8, 16, 30, 30, 30};
  const std::vector<long> nearby{1, 2, 2, 2, 2, 2, 2, 2};
  const Case kCases[] = {
      {"name not resolved yet", {}, far},
      {"public address", {Ipv4({192, 0, 2, 1})}, far},
      {"this host, both families", {Ipv6({0, 0, 0, 0, 0, 0, 0, 1}), Ipv4({127, 0, 0, 1})}, nearby},
      {"private network", {Ipv4({192, 168, 1, 20})}, nearby},
      {"IPv6 unique-local", {Ipv6({0xfd00, 0, 0, 0, 0, 0, 0, 7})}, nearby},
      {"one private, one public", {Ipv4({10, 0, 0, 2}), Ipv4({192, 0, 2, 1})}, far},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh link, so delays from one case never carry into the next.
    TncLink link(session, kTnc);
    const LinkActions started = link.Start(At(0));
    EXPECT_TRUE(started.connect);
    // Start asks to connect and wakes at the connect deadline, 10 s after starting.
    EXPECT_EQ(started.wakeAt, At(10));
    link.AddressesFound(c.addresses);
    EXPECT_EQ(RefusedDelays(link, 8), c.delays);
  }
}

TEST_F(TncLinkTest, AConnectionMadeStartsTheDelaysOverAndALossIsTriedAgainAfterOneSecond) {
  TncLink link(session, kTnc);
  link.Start(At(0));
  EXPECT_EQ(RefusedDelays(link, 4), (std::vector<long>{1, 2, 4, 8}));
  // Connects partway through the attempt that RefusedDelays left open, before its deadline.
  const LinkTime connectedAt = *link.WakeAt() - seconds(9);
  const LinkActions connected = link.Connected(connectedAt);
  EXPECT_TRUE(connected.showStatus);
  EXPECT_FALSE(connected.wakeAt);  // no timer while connected, without an end time
  EXPECT_EQ(Text(link), "connected to tnc:8001: 0 packets");

  const LinkActions lost =
      link.Failed(LinkFailure::kError, "Connection reset by peer", connectedAt + seconds(100));
  EXPECT_TRUE(lost.close);
  // A connection made restarts the delays at 1 s, so the retry after the loss is due 1 s after it.
  EXPECT_EQ(lost.wakeAt, connectedAt + seconds(101));
  EXPECT_EQ(Text(link), "connection lost: Connection reset by peer; retrying in 1 s");
  EXPECT_TRUE(link.TimeReached(connectedAt + seconds(101)).connect);
  // After that first retry the doubling goes on from 2.
  EXPECT_EQ(RefusedDelays(link, 3), (std::vector<long>{2, 4, 8}));
}

TEST_F(TncLinkTest, AnHourOfAnAbsentTncCostsTwoAttemptsAMinuteFarAndOneEveryTwoSecondsNearby) {
  for (const bool nearby : {false, true}) {
    SCOPED_TRACE(nearby ? "nearby" : "far");
    TncLink link(session, kTnc);
    LinkActions actions = link.Start(At(0));
    int attempts = 0;
    // Each refusal is dated at the instant its attempt began, so only the delays use up the hour.
    // Far links settle at one attempt per 30 s, nearby ones at one per 2 s.
    while (*actions.wakeAt < At(3600)) {
      if (actions.connect) {
        ++attempts;
        // The resolved addresses are reported on every attempt, before it fails, so the nearby cap
        // applies from the first delay on.
        link.AddressesFound(std::vector{nearby ? Ipv4({127, 0, 0, 1}) : Ipv4({192, 0, 2, 1})});
        actions = link.Failed(LinkFailure::kError, "Connection refused",
                              *link.WakeAt() - kConnectTimeout);
      } else {
        actions = link.TimeReached(*actions.wakeAt);
      }
    }
    EXPECT_EQ(attempts, nearby ? 1796 : 124);
  }
}

TEST_F(TncLinkTest, WhatHappensOnEachEnd) {
  struct Case {
    const char* name;
    LinkOptions options;
    bool connect;  // whether a connection is made first
    std::function<LinkActions(TncLink&)> event;
    std::string text;
    bool over;
  };
  // The end time given to the cases that have one; it falls after every event here.
  const LinkTime end = At(60);
  // In these cases LinkOptions holds an optional end time and a flag that ends the link on a lost
  // connection, as the "ending on a loss" case shows.
  const Case kCases[] = {
      {"no answer",
       {},
       false,
       [](TncLink& l) { return l.TimeReached(At(10)); },
       "cannot connect to tnc:8001: no answer within 10 s; retrying in 1 s",
       false},
      {"name unknown",
       {},
       false,
       [](TncLink& l) { return l.Failed(LinkFailure::kNameUnknown, "Host not found", At(1)); },
       "cannot connect to tnc:8001: Host not found",
       true},
      {"closed by the TNC",
       {},
       true,
       [](TncLink& l) { return l.Failed(LinkFailure::kPeerClosed, "", At(5)); },
       "connection lost: closed by the TNC; retrying in 1 s",
       false},
      {"closed by the TNC, ending on a loss",
       {std::nullopt, true},
       true,
       [](TncLink& l) { return l.Failed(LinkFailure::kPeerClosed, "", At(5)); },
       "connection lost: closed by the TNC",
       true},
      {"the end time, never connected",
       {end, false},
       false,
       [&](TncLink& l) {
         // A refusal comes first, so at the end the text keeps that last error, with no retry
         // clause.
         l.Failed(LinkFailure::kError, "Connection refused", At(1));
         return l.TimeReached(end);
       },
       "cannot connect to tnc:8001: Connection refused",
       true},
      {"the end time, connected",
       {end, false},
       true,
       [&](TncLink& l) { return l.TimeReached(end); },
       "",
       true},
      {"stopped before an answer",
       {},
       false,
       [](TncLink& l) { return l.Stop(At(3)); },
       "cannot connect to tnc:8001: stopped before an answer",
       true},
      {"stopped while connected", {}, true, [](TncLink& l) { return l.Stop(At(3)); }, "", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TncLink link(session, kTnc, c.options);
    link.Start(At(0));
    if (c.connect) link.Connected(At(0.5));
    const LinkActions actions = c.event(link);
    // Every end closes the socket, shows the status and never starts a new attempt, whether or not
    // the link is over.
    EXPECT_TRUE(actions.close);
    EXPECT_TRUE(actions.showStatus);
    EXPECT_FALSE(actions.connect);
    EXPECT_EQ(Text(link), c.text);
    EXPECT_EQ(link.IsOver(), c.over);
    EXPECT_EQ(link.EverConnected(), c.connect);
    // A socket's second report of the same end changes nothing.
    const LinkActions again = link.Failed(LinkFailure::kPeerClosed, "", At(5.1));
    EXPECT_FALSE(again.showStatus || again.close || again.connect);
    EXPECT_EQ(Text(link), c.text);
  }
}

TEST_F(TncLinkTest, TheTimesTheLinkAsksForAndEarlyWakeUps) {
  // The link has an end time of 25 s and does not end on a loss.
  TncLink link(session, kTnc, LinkOptions{At(25), false});
  EXPECT_EQ(link.Start(At(0)).wakeAt, At(10));  // the answer is due before the end
  // Waking before the deadline changes nothing and asks for the same time again.
  const LinkActions early = link.TimeReached(At(9.9));
  EXPECT_FALSE(early.showStatus || early.close || early.connect);
  EXPECT_EQ(early.wakeAt, At(10));
  // Connecting drops the connect deadline, leaving the end time as the only wake.
  EXPECT_EQ(link.Connected(At(1)).wakeAt, At(25));  // connected: only the end
  link.Failed(LinkFailure::kError, "Broken pipe", At(24.5));
  // The 1-s retry after the break would fall at 25.5 s, past the end, so the link wakes at the end
  // instead.
  EXPECT_EQ(link.WakeAt(), At(25));  // the end comes before the retry
  EXPECT_EQ(link.TimeReached(At(25)).wakeAt, std::nullopt);
  // At the end the link closes and asks for no further wake.
  EXPECT_EQ(link.Phase(), LinkPhase::kClosed);
}

TEST_F(TncLinkTest, ReconnectNowTriesAtOnceWhileWaitingAndOnlyThen) {
  TncLink link(session, kTnc);
  link.Start(At(0));
  // While an attempt is in flight there is no wait to cut short.
  EXPECT_FALSE(link.CanReconnectNow());
  EXPECT_FALSE(link.ReconnectNow(At(0.1)).connect);
  link.Failed(LinkFailure::kError, "Connection refused", At(0.2));
  link.TimeReached(At(1.2));
  link.Failed(LinkFailure::kError, "Connection refused", At(1.3));
  // The second refusal in a row waits 2 s.
  EXPECT_EQ(link.Status().retrySeconds, 2);
  ASSERT_TRUE(link.CanReconnectNow());
  const LinkActions now = link.ReconnectNow(At(1.5));
  EXPECT_TRUE(now.connect);
  // An early attempt still gets a full connect timeout, 10 s from when it starts.
  EXPECT_EQ(now.wakeAt, At(11.5));
  EXPECT_EQ(Text(link), "connecting to tnc:8001");
  link.Failed(LinkFailure::kError, "Connection refused", At(1.6));
  EXPECT_EQ(link.Status().retrySeconds, 4);  // the delays go on growing

  // A name that does not resolve waits for the user alone.
  link.TimeReached(At(5.6));
  link.Failed(LinkFailure::kNameUnknown, "Host not found", At(5.7));
  EXPECT_EQ(link.WakeAt(), std::nullopt);
  EXPECT_TRUE(link.CanReconnectNow());
  EXPECT_TRUE(link.ReconnectNow(At(100)).connect);
  link.Connected(At(100.1));
  // Once connected there is no wait, so reconnecting now is refused.
  EXPECT_FALSE(link.CanReconnectNow());
  EXPECT_FALSE(link.ReconnectNow(At(100.2)).connect);
}

TEST_F(TncLinkTest, BytesReachTheSessionOnlyWhileConnectedAndALossDropsTheFrameCutOff) {
  const std::vector<std::uint8_t> first = PowerFrame(1);
  const std::vector<std::uint8_t> second = PowerFrame(2);
  TncLink link(session, kTnc);
  link.Start(At(0));
  link.Received(first, kUtc);  // not connected yet: nothing could have arrived
  link.Connected(At(1));
  link.Received(first, kUtc);
  // Only the first ten bytes of the second frame arrive before the loss.
  link.Received(std::span(second).first(10), kUtc);
  EXPECT_EQ(Text(link), "connected to tnc:8001: 1 packet");
  link.Failed(LinkFailure::kPeerClosed, "", At(2));
  // The loss drops the half frame rather than keeping it for the next connection.
  EXPECT_EQ(session.Live().framesDropped, 1u);
  link.Received(second, kUtc);  // after the loss: nothing
  link.TimeReached(At(3));
  link.Connected(At(3));
  link.Received(std::span(second).subspan(10), kUtc);  // the rest of the cut frame: no frame
  link.Received(second, kUtc);
  EXPECT_EQ(session.Live().packetsDecoded, 2);
  // Only the two whole frames received while connected count. Bytes sent before connecting, after
  // the loss, and the tail of the cut frame add nothing.
  EXPECT_EQ(session.Live().framesReceived, 2u);
}

}  // namespace
}  // namespace korvenix
