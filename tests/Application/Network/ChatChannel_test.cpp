#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Application/Network/ChatClient.h"
#include "tests/Application/Network/ChannelClients.h"
#include "tests/Application/Network/ChannelTestServer.h"

namespace Application::Network::chat_channel_test {

using ChatClient::TalmereChannelManager;
using ChatProtoChannel::DownHolder;
namespace IpcChannel = Component::Network::IpcChannel;
using harness::BundleWriter;
using harness::ChannelTestServer;
using harness::Load;
using harness::RunUntil;

constexpr std::uint32_t kConnectionId = 0x77;

TEST(ChatChannel, StateOneSendsAnyOpcodeAndTheSignInAnswerSignsIn) {
  ChannelTestServer server;
  TalmereChannelManager manager(harness::Loopback(server.GetPort()));
  const auto step = [&] { manager.Update(); };
  ASSERT_TRUE(server.Accept(step));
  auto request = server.ReadBundle(step);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->connectionKind, 2);
  EXPECT_EQ(manager.GetConnections()->GetState(), IpcChannel::kChatStateRequestSent);
  server.Write(BundleWriter().Grant(kConnectionId).Bytes());
  ASSERT_TRUE(RunUntil(step, [&] { return manager.GetState() == kClientChannelSetUp; }));
  EXPECT_EQ(manager.GetConnections()->GetState(), IpcChannel::kChatStateGranted);

  auto say = harness::Record(200, 304, 0x61);
  ASSERT_TRUE(manager.Send(say.record));
  EXPECT_EQ(manager.GetState(), kClientChannelSetUp);
  auto message = server.ReadSegment(3, step);
  ASSERT_TRUE(message);
  EXPECT_EQ(Load<std::uint16_t>(message->body.data() + 2), 200);
  EXPECT_EQ(Load<std::uint32_t>(message->body.data() + 8), 10u) << "chat headers carry 10 as their time";

  auto signIn = harness::Record(2, 56);
  ASSERT_TRUE(manager.Send(signIn.record));
  EXPECT_EQ(manager.GetState(), kClientSignInSent);
  server.Write(BundleWriter().Message(2, std::vector<std::uint8_t>(8, 0), 1, kConnectionId).Bytes());
  DownHolder holder;
  ASSERT_TRUE(RunUntil(step, [&] { return manager.Receive(holder); }));
  holder.Release();
  EXPECT_EQ(manager.GetState(), kClientSignedIn);

  // A closed connection keeps the chat state.
  server.CloseClient();
  ASSERT_TRUE(
      RunUntil(step, [&] { return manager.GetConnections()->GetState() == IpcChannel::kChatStateClosed; }));
  manager.Receive(holder);
  EXPECT_EQ(manager.GetState(), kClientSignedIn);
}

TEST(ChatChannel, NoConnectRequestBeforeTheSocketConnects) {
  // Nobody listens on the port any more: the connect fails.
  std::uint16_t port = 0;
  {
    ChannelTestServer closed;
    port = closed.GetPort();
  }
  TalmereChannelManager manager(harness::Loopback(port));
  for (int i = 0; i < 50; ++i) manager.Update();
  EXPECT_EQ(manager.GetConnections()->GetBytesSent(), 0u);
  EXPECT_NE(manager.GetConnections()->GetState(), IpcChannel::kChatStateRequestSent);
}

}  // namespace Application::Network::chat_channel_test
