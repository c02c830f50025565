#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Application/Network/ZoneClient.h"
#include "Application/Network/ZoneLayouts.h"
#include "platform/Kernel/Time.h"
#include "tests/Application/Network/ChannelClients.h"
#include "tests/Application/Network/ChannelTestServer.h"

namespace Application::Network::zone_channel_test {

using harness::BundleWriter;
using harness::ChannelTestServer;
using harness::Load;
using harness::RunUntil;
using ZoneClient::TalmereChannelManager;
using ZoneProtoChannel::DownHolder;

constexpr std::uint32_t kConnectionId = 0x1234;

// A zone client connected to a test server and granted its id.
class ZoneSession {
 public:
  ZoneSession() : manager(harness::Loopback(server.GetPort())) {}

  bool Grant() {
    if (!server.Accept(step)) return false;
    auto request = server.ReadSegment(1, step);
    if (!request) return false;
    server.Write(BundleWriter().Grant(kConnectionId).Bytes());
    return RunUntil(step, [&] { return manager.GetState() == kClientChannelSetUp; });
  }
  bool SignIn() {
    manager.SetSignInSwitch(true);
    auto signIn = server.ReadSegment(3, step);
    if (!signIn || Load<std::uint16_t>(signIn->body.data() + 2) != 2) return false;
    signInPayload = Load<std::uint32_t>(signIn->body.data() + 16);
    server.Write(BundleWriter().Message(2, std::vector<std::uint8_t>(12, 0), 1, kConnectionId).Bytes());
    DownHolder holder;
    const bool received = RunUntil(step, [&] { return manager.Receive(holder); });
    holder.Release();
    return received && manager.GetState() == kClientSignedIn;
  }

  ChannelTestServer server;
  TalmereChannelManager manager;
  std::function<void()> step = [this] { manager.Update(); };
  std::uint32_t signInPayload = 0;
};

TEST(ZoneChannel, GrantSignInAndMessagesBothWays) {
  ZoneSession session;
  ASSERT_TRUE(session.Grant());
  ASSERT_TRUE(session.SignIn());
  EXPECT_EQ(session.signInPayload, 15467u);

  auto record = harness::Record(6, 24, 0x42);
  ASSERT_TRUE(session.manager.Send(record.record, 7, 1));
  auto message = session.server.ReadSegment(3, session.step);
  ASSERT_TRUE(message);
  EXPECT_EQ(Load<std::uint16_t>(message->body.data() + 2), 6);
  EXPECT_EQ(message->source, kConnectionId);
  EXPECT_EQ(message->target, kConnectionId);
  EXPECT_EQ(message->body.size(), 24u);
  EXPECT_EQ(message->body[16], 0x42);

  session.server.Write(BundleWriter().Message(5, {0x39, 0x30, 0, 0}, 1, kConnectionId).Bytes());
  DownHolder holder;
  ASSERT_TRUE(RunUntil(session.step, [&] { return session.manager.Receive(holder); }));
  ZoneProtoChannel::ZoneMessageReader reader;
  const auto* map = reader.Read<ZoneProtoChannel::ZoneDown5>(holder);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->mapId, 12345u);
  holder.Release();
}

TEST(ZoneChannel, TheStateGatesWhatMaySend) {
  ZoneSession session;
  auto chatLike = harness::Record(200, 304);
  EXPECT_FALSE(session.manager.Send(chatLike.record)) << "state 0 refuses";
  ASSERT_TRUE(session.Grant());
  EXPECT_FALSE(session.manager.Send(chatLike.record)) << "state 1 sends only the sign-in";
  auto signIn = harness::Record(2, 40);
  EXPECT_TRUE(session.manager.Send(signIn.record));
  EXPECT_EQ(session.manager.GetState(), kClientSignInSent);
  auto tooLong = harness::Record(2, 4096);
  EXPECT_FALSE(session.manager.Send(tooLong.record)) << "no bundle could ever hold it";
}

TEST(ZoneChannel, ABurstOf6000BytesArrivesWholeAndInOrder) {
  ZoneSession session;
  ASSERT_TRUE(session.Grant());
  std::vector<std::uint8_t> burst;
  std::uint16_t opcode = 300;
  // 25 bundles of 240 bytes (a 208-byte message each) in one write.
  while (burst.size() < 6000) {
    auto bundle =
        BundleWriter().Message(opcode++, std::vector<std::uint8_t>(192, 0), 1, kConnectionId).Bytes();
    ASSERT_EQ(bundle.size(), 240u);
    burst.insert(burst.end(), bundle.begin(), bundle.end());
  }
  ASSERT_EQ(burst.size(), 6000u);
  const std::uint16_t sent = 25;
  ASSERT_TRUE(session.server.Write(burst));
  std::vector<std::uint16_t> opcodes;
  ASSERT_TRUE(RunUntil(session.step, [&] {
    DownHolder holder;
    while (session.manager.Receive(holder)) {
      opcodes.push_back(Load<std::uint16_t>(holder.Get()->GetBytes() + 2));
      holder.Release();
    }
    return opcodes.size() == sent;
  }));
  for (std::uint16_t i = 0; i < sent; ++i) EXPECT_EQ(opcodes[i], 300 + i);
}

TEST(ZoneChannel, AnUnframableBundleClosesTheConnection) {
  ZoneSession session;
  ASSERT_TRUE(session.Grant());
  std::vector<std::uint8_t> tooLong(16, 0);
  harness::Store<std::uint16_t>(tooLong, 4, 5000);
  ASSERT_TRUE(session.server.Write(tooLong));
  ASSERT_TRUE(RunUntil(session.step, [&] {
    DownHolder holder;
    session.manager.Receive(holder);
    holder.Release();
    return session.manager.GetState() == kClientClosed;
  }));
}

TEST(ZoneChannel, AClosedSocketAfterSetUpMovesToState5) {
  ZoneSession session;
  ASSERT_TRUE(session.Grant());
  session.server.CloseClient();
  EXPECT_TRUE(RunUntil(session.step, [&] {
    DownHolder holder;
    session.manager.Receive(holder);
    holder.Release();
    return session.manager.GetState() == kClientClosed;
  }));
}

TEST(ZoneChannel, MessagesBeforeTheGrantAreReleasedUnread) {
  ZoneSession session;
  ASSERT_TRUE(session.server.Accept(session.step));
  ASSERT_TRUE(session.server.ReadSegment(1, session.step));
  session.server.Write(BundleWriter().Message(5, {1, 0, 0, 0}, 1, kConnectionId).Bytes());
  session.server.Write(BundleWriter().Grant(kConnectionId).Bytes());
  ASSERT_TRUE(RunUntil(session.step, [&] { return session.manager.GetState() == kClientChannelSetUp; }));
  DownHolder holder;
  EXPECT_FALSE(session.manager.Receive(holder));
  EXPECT_EQ(session.manager.GetDownPool().InUseCount(), 0u);
}

TEST(ZoneChannel, ATicketLongerThan36BytesIsRefusedAtSetUp) {
  ChannelTestServer server;
  auto parameters = harness::Loopback(server.GetPort());
  parameters.ticket.assign(37, 0x41);
  TalmereChannelManager refused(parameters);
  EXPECT_EQ(refused.GetConnections()->GetConnection(), nullptr);
  EXPECT_FALSE(server.Accept([&] { refused.Update(); }, 100));

  parameters.ticket.assign(36, 0x41);
  TalmereChannelManager accepted(parameters);
  const auto step = [&] { accepted.Update(); };
  ASSERT_TRUE(server.Accept(step));
  auto request = server.ReadSegment(1, step);
  ASSERT_TRUE(request);
  EXPECT_EQ(std::vector<std::uint8_t>(request->body.begin() + 4, request->body.end()),
            std::vector<std::uint8_t>(36, 0x41));
}

// Periods run on a manual clock; the sockets still run on real time.
class ManualTime {
 public:
  ManualTime() {
    clock_.SetCalendarSeconds(1'000'000);
    previous_ = Platform::SetClockSource(&clock_);
  }
  ~ManualTime() { Platform::SetClockSource(previous_); }
  Platform::ManualClock& Clock() { return clock_; }

 private:
  Platform::ManualClock clock_;
  Platform::ClockSource* previous_ = nullptr;
};

TEST(ZoneChannel, ConnectRequestsRepeatEveryFiveSecondsUntilTheGrant) {
  ManualTime time;
  ZoneSession session;
  ASSERT_TRUE(session.server.Accept(session.step));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto bundle = session.server.ReadBundle(session.step);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->length, 72);
    EXPECT_EQ(bundle->connectionKind, 1);
    ASSERT_EQ(bundle->segments.size(), 1u);
    EXPECT_EQ(bundle->segments[0].type, 1);
    // Nothing more within the five seconds.
    EXPECT_FALSE(session.server.ReadBundle(session.step, 50));
    time.Clock().SetCalendarSeconds(time.Clock().CalendarSeconds() + 5);
  }
}

TEST(ZoneChannel, KeepAlivesAfterHalfThePeriodAndRepliesToTheServer) {
  ManualTime time;
  ZoneSession session;
  ASSERT_TRUE(session.Grant());
  // The first update after the grant: the last keep-alive time starts at 0.
  auto first = session.server.ReadSegment(7, session.step);
  ASSERT_TRUE(first);
  EXPECT_EQ(Load<std::uint32_t>(first->body.data()), kConnectionId);
  time.Clock().SetCalendarSeconds(time.Clock().CalendarSeconds() + 900);
  EXPECT_FALSE(session.server.ReadBundle(session.step, 50)) << "not after exactly half the period";
  time.Clock().SetCalendarSeconds(time.Clock().CalendarSeconds() + 1);
  EXPECT_TRUE(session.server.ReadSegment(7, session.step));

  session.server.Write(BundleWriter().KeepAliveRequest(kConnectionId, 5).Bytes());
  // The request is parsed by the receive step of the main tick.
  const auto tick = [&] {
    session.manager.Update();
    DownHolder holder;
    session.manager.Receive(holder);
    holder.Release();
  };
  auto reply = session.server.ReadSegment(8, tick);
  ASSERT_TRUE(reply);
  EXPECT_EQ(Load<std::uint32_t>(reply->body.data()), kConnectionId);
}

}  // namespace Application::Network::zone_channel_test
