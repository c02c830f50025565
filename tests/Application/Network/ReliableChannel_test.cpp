#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Application/Network/ZoneClient.h"
#include "tests/Application/Network/ChannelClients.h"
#include "tests/Application/Network/ChannelTestServer.h"
#include "tests/yorb/Socket/UdpRelay.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketContext.h"

namespace Application::Network::reliable_channel_test {

using harness::BundleWriter;
using harness::Load;

constexpr std::int32_t kKindReliableUdp2 = 3;
constexpr std::uint32_t kConnectionId = 0x4321;

// A zone server over kind 3: one listener on its own context, the accepted
// connection's bytes collected for the test.
class ReliableServer {
 public:
  bool Start() {
    if (listener_.Open() != 0) return false;
    listener_.userData.store(this);
    listener_.SetAcceptHandler(&ReliableServer::OnAccept);
    if (listener_.Attach(&context_) != 0 || listener_.Listen(0x7f000001U, 0) != 0) return false;
    Yorb::Socket::InetAddr local;
    if (listener_.GetLocalAddress(&local) != 0) return false;
    port_ = local.GetPort();
    return port_ != 0;
  }
  // The accepted connection belongs to the server.
  ~ReliableServer() {
    if (client_ != nullptr) {
      client_->Close();
      delete client_;
    }
    listener_.Close();
  }

  void Step() { context_.Update(); }
  Yorb::Socket::SocketContext& Context() { return context_; }
  std::uint16_t GetPort() const { return port_; }
  bool HasClient() const { return client_ != nullptr; }
  bool Write(const std::vector<std::uint8_t>& bytes) {
    return client_ != nullptr && client_->Send(bytes.data(), static_cast<int>(bytes.size())) > 0;
  }

  // The next whole bundle received, if any: its segments' types and bodies.
  std::optional<harness::Bundle> NextBundle() {
    std::lock_guard<std::mutex> guard(lock_);
    if (received_.size() < 16) return std::nullopt;
    const auto length = Load<std::uint16_t>(received_.data() + 4);
    if (length < 16 || received_.size() < length) return std::nullopt;
    harness::Bundle bundle;
    bundle.length = length;
    for (std::size_t at = 16; at + 16 <= length;) {
      const auto size = Load<std::uint16_t>(received_.data() + at);
      if (size < 16 || at + size > length) break;
      harness::Segment segment;
      segment.type = Load<std::uint16_t>(received_.data() + at + 2);
      segment.body.assign(received_.begin() + static_cast<std::ptrdiff_t>(at + 16),
                          received_.begin() + static_cast<std::ptrdiff_t>(at + size));
      bundle.segments.push_back(segment);
      at += size;
    }
    received_.erase(received_.begin(), received_.begin() + length);
    return bundle;
  }

 private:
  static void OnAccept(Yorb::Socket::Socket* listener, Yorb::Socket::Socket* accepted) {
    auto* self = static_cast<ReliableServer*>(listener->userData.load());
    accepted->userData.store(self);
    accepted->SetReceiveHandler(&ReliableServer::OnReceive);
    self->client_ = accepted;
  }
  static void OnReceive(Yorb::Socket::Socket* socket, const std::uint8_t* data, int length) {
    if (length <= 0) return;
    auto* self = static_cast<ReliableServer*>(socket->userData.load());
    std::lock_guard<std::mutex> guard(self->lock_);
    self->received_.insert(self->received_.end(), data, data + length);
  }

  Yorb::Socket::SocketContext context_;
  Yorb::Socket::Socket listener_{kKindReliableUdp2};
  Yorb::Socket::Socket* client_ = nullptr;
  std::uint16_t port_ = 0;
  std::mutex lock_;
  std::vector<std::uint8_t> received_;
};

// The zone channel over kind 3 through a relay that drops, repeats and
// reorders datagrams: the grant, the sign-in and messages both ways arrive.
TEST(ReliableChannel, ZoneChannelOverKind3ThroughALossyRelay) {
  ReliableServer server;
  ASSERT_TRUE(server.Start());
  Yorb::Socket::harness::UdpRelay relay(11, {20, 20, 30});
  ASSERT_TRUE(relay.Start(server.Context(), server.GetPort()));
  auto parameters = harness::Loopback(relay.GetPort());
  parameters.socketKind = kKindReliableUdp2;
  ZoneClient::TalmereChannelManager manager(parameters);
  const auto step = [&] {
    manager.Update();
    server.Step();
  };
  const auto readSegment = [&](std::uint16_t type) -> std::optional<harness::Segment> {
    std::optional<harness::Segment> found;
    harness::RunUntil(
        step,
        [&] {
          while (auto bundle = server.NextBundle()) {
            for (auto& segment : bundle->segments) {
              if (segment.type == type && !found) found = segment;
            }
          }
          return found.has_value();
        },
        8000);
    return found;
  };
  ASSERT_TRUE(readSegment(1)) << "connect request";
  ASSERT_TRUE(server.Write(BundleWriter().Grant(kConnectionId).Bytes()));
  ASSERT_TRUE(harness::RunUntil(
      step, [&] { return manager.GetState() == kClientChannelSetUp; }, 8000));
  manager.SetSignInSwitch(true);
  auto signIn = readSegment(3);
  ASSERT_TRUE(signIn);
  EXPECT_EQ(Load<std::uint32_t>(signIn->body.data() + 16), 15467u);

  ASSERT_TRUE(
      server.Write(BundleWriter().Message(2, std::vector<std::uint8_t>(12, 0), 1, kConnectionId).Bytes()));
  ZoneProtoChannel::DownHolder holder;
  ASSERT_TRUE(harness::RunUntil(
      step, [&] { return manager.Receive(holder); }, 8000));
  holder.Release();
  EXPECT_EQ(manager.GetState(), kClientSignedIn);
  auto record = harness::Record(6, 24, 0x5A);
  ASSERT_TRUE(manager.Send(record.record));
  auto message = readSegment(3);
  ASSERT_TRUE(message);
  EXPECT_EQ(Load<std::uint16_t>(message->body.data() + 2), 6);
  EXPECT_GT(relay.Dropped() + relay.Duplicated() + relay.Reordered(), 0);
}

}  // namespace Application::Network::reliable_channel_test
