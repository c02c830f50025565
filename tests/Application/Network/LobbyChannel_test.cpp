#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Application/Network/LobbyClient.h"
#include "platform/Kernel/Time.h"
#include "tests/Application/Network/ChannelClients.h"
#include "tests/Application/Network/ChannelTestServer.h"

namespace Application::Network::lobby_channel_test {

using harness::BundleWriter;
using harness::ChannelTestServer;
using harness::Load;
using harness::RunUntil;
using LobbyClient::TalmereChannelManager;
using LobbyProtoChannel::DownHolder;

constexpr std::uint32_t kConnectionId = 0x55;

class ManualTicks {
 public:
  ManualTicks() {
    clock_.SetCalendarSeconds(2'000'000);
    clock_.SetMilliseconds(10'000);
    previous_ = Platform::SetClockSource(&clock_);
  }
  ~ManualTicks() { Platform::SetClockSource(previous_); }
  void Advance(std::uint64_t milliseconds) { clock_.SetMilliseconds(clock_.Milliseconds() + milliseconds); }

 private:
  Platform::ManualClock clock_;
  Platform::ClockSource* previous_ = nullptr;
};

LobbyProtoChannel::LobbyConnectionParameters Parameters(std::uint16_t port) {
  LobbyProtoChannel::LobbyConnectionParameters parameters;
  parameters.port = port;
  return parameters;
}

TEST(LobbyChannel, ConnectingUpdatesWorkEvery500MillisecondsUntilTheGrant) {
  ManualTicks ticks;
  ChannelTestServer server;
  TalmereChannelManager manager(Parameters(server.GetPort()));
  EXPECT_EQ(manager.GetState(), LobbyClient::kLobbyConnecting);
  ASSERT_TRUE(server.Accept(nullptr));
  // Within 500 ms nothing is sent.
  for (int i = 0; i < 20; ++i) manager.Update();
  EXPECT_FALSE(server.ReadBundle([&] { manager.Update(); }, 50));
  // The socket is stepped by the update itself: the first working update
  // completes the connect, a later one sends the request.
  const auto step = [&] {
    ticks.Advance(500);
    manager.Update();
  };
  auto request = server.ReadBundle(step);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->connectionKind, 3);
  ASSERT_EQ(request->segments.size(), 1u);
  EXPECT_EQ(request->segments[0].body, std::vector<std::uint8_t>(40, 0)) << "no ticket";

  server.Write(BundleWriter().Grant(kConnectionId).Bytes());
  ASSERT_TRUE(RunUntil(step, [&] { return manager.GetState() == LobbyClient::kLobbyChannelReady; }));
  EXPECT_TRUE(manager.IsChannelReady());
}

TEST(LobbyChannel, ReceiveHandsOverMessagesInArrivalOrder) {
  ChannelTestServer server;
  TalmereChannelManager manager(Parameters(server.GetPort()));
  const auto step = [&] { manager.Update(); };
  ASSERT_TRUE(server.Accept(step));
  ASSERT_TRUE(server.ReadSegment(1, step));
  server.Write(BundleWriter().Grant(kConnectionId).Bytes());
  ASSERT_TRUE(RunUntil(step, [&] { return manager.IsChannelReady(); }));
  DownHolder holder;
  EXPECT_FALSE(manager.Receive(holder));
  EXPECT_EQ(holder.Get(), nullptr);

  server.Write(BundleWriter()
                   .Message(13, std::vector<std::uint8_t>(944, 0), 1, kConnectionId)
                   .Message(501, std::vector<std::uint8_t>(76, 0), 1, kConnectionId)
                   .Bytes());
  std::vector<std::uint32_t> lengths;
  std::vector<std::uint16_t> opcodes;
  ASSERT_TRUE(RunUntil(step, [&] {
    while (manager.Receive(holder)) {
      opcodes.push_back(Load<std::uint16_t>(holder.Get()->GetBytes() + 2));
      lengths.push_back(holder.Get()->GetLength());
      holder.Release();
    }
    return opcodes.size() == 2;
  }));
  EXPECT_EQ(opcodes, (std::vector<std::uint16_t>{13, 501}));
  EXPECT_EQ(lengths[0], 960u) << "a full Down 13 fills a lobby Down buffer exactly";
}

TEST(LobbyChannel, ParametersCopyWhole) {
  LobbyProtoChannel::LobbyConnectionParameters parameters;
  EXPECT_STREQ(parameters.host.GetBuffer(), "127.0.0.1");
  EXPECT_EQ(parameters.port, 29141);
  parameters.host = Yorb::Misc::Utf8String("lobby.example");
  parameters.port = 1000;
  auto& self = parameters;
  parameters = self;
  EXPECT_STREQ(parameters.host.GetBuffer(), "lobby.example");
  EXPECT_EQ(parameters.port, 1000);
}

}  // namespace Application::Network::lobby_channel_test
