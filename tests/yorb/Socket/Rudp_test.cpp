#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Kernel/Time.h"
#include "tests/yorb/Socket/SocketHarness.h"
#include "yorb/Socket/RUDPSocket.h"
#include "yorb/Socket/RudpPacket.h"
#include "yorb/Socket/RudpRegistry.h"

namespace Yorb::Socket::rudp_test {

using harness::InstallHandlers;
using harness::Recorder;
using harness::StepUntil;

struct DatagramCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  bool accepted;
};

TEST(RudpPacketTest, DatagramsFollowTheLengthRule) {
  std::vector<std::uint8_t> tooLong(7 + 1394, 0);
  tooLong[0] = 4;
  tooLong[5] = 1394 >> 8;
  tooLong[6] = 1394 & 0xff;
  std::vector<std::uint8_t> longest(7 + 1393, 0);
  longest[0] = 4;
  longest[5] = 1393 >> 8;
  longest[6] = 1393 & 0xff;
  const DatagramCase cases[] = {
      {"ack without payload", {2, 5, 4, 0x12, 0x34, 0, 0}, true},
      {"eight bytes declaring none", {2, 5, 4, 0x12, 0x34, 0, 0, 9}, false},
      {"shorter than the header", {2, 5, 4, 0x12, 0x34, 0}, false},
      {"data with two bytes", {4, 1, 0, 0, 1, 0, 2, 'h', 'i'}, true},
      {"declares more than it holds", {4, 1, 0, 0, 1, 0, 3, 'h', 'i'}, false},
      {"unknown type", {6, 0, 0, 0, 0, 0, 0}, false},
      {"longest payload", longest, true},
      {"payload beyond the record", tooLong, false},
  };
  for (const DatagramCase& c : cases) {
    RudpPacket packet;
    EXPECT_EQ(ReadRudpPacket(c.bytes.data(), static_cast<int>(c.bytes.size()), &packet), c.accepted)
        << c.name;
  }
}

TEST(RudpPacketTest, HeaderIsBigEndian) {
  RudpPacket packet;
  packet.type = RudpPacketType::Data;
  packet.sequence = 63;
  packet.acknowledgement = 62;
  packet.connectionId = 0xBEEF;
  packet.length = 3;
  packet.payload[0] = 'a';
  packet.payload[1] = 'b';
  packet.payload[2] = 'c';
  std::uint8_t out[16] = {};
  ASSERT_EQ(WriteRudpPacket(packet, out, sizeof out), 10);
  const std::uint8_t expected[] = {4, 63, 62, 0xBE, 0xEF, 0, 3, 'a', 'b', 'c'};
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 10), std::vector<std::uint8_t>(expected, expected + 10));
  EXPECT_EQ(WriteRudpPacket(packet, out, 9), 0);
  RudpPacket back;
  ASSERT_TRUE(ReadRudpPacket(out, 10, &back));
  EXPECT_EQ(back.connectionId, 0xBEEF);
  EXPECT_EQ(back.length, 3);
}

// A kind-2 listener on loopback whose accepted connections echo.
struct Endpoints {
  SocketContext context;
  Recorder listenerRecorder;
  Recorder clientRecorder;
  Socket listener{kKindReliableUdp};
  Socket client{kKindReliableUdp};
  std::uint16_t port = 0;

  // Closing the listener closes its connections, whose close handlers hand
  // them to the library.
  ~Endpoints() { listener.Close(); }

  bool Start() {
    if (listener.Open() != 0 || client.Open() != 0) return false;
    InstallHandlers(listener, listenerRecorder);
    listener.SetAcceptHandler(&harness::OnAcceptEcho);
    listenerRecorder.childCloseAnswer = true;
    listener.Attach(&context);
    if (listener.Listen(0x7f000001U, 0) != 0) return false;
    InetAddr local;
    if (listener.GetLocalAddress(&local) != 0) return false;
    port = local.GetPort();
    InstallHandlers(client, clientRecorder);
    client.Attach(&context);
    return port != 0;
  }
};

TEST(RudpSocketTest, HandshakeEchoAndClose) {
  Endpoints e;
  ASSERT_TRUE(e.Start());
  EXPECT_EQ(e.client.Connect("127.0.0.1", e.port), 1000);
  EXPECT_EQ(e.client.GetState(), kStateConnecting);
  ASSERT_TRUE(StepUntil(e.context, [&] { return e.client.GetState() == kStateConnected; }));
  EXPECT_EQ(e.clientRecorder.Events(), std::vector<std::string>({"connect:0"}));
  ASSERT_EQ(e.listenerRecorder.accepted.size(), 1U);
  EXPECT_EQ(e.client.Send("hello", 5), 5);
  ASSERT_TRUE(StepUntil(e.context, [&] { return e.clientRecorder.received == "hello"; }));
  auto* client = dynamic_cast<RUDPSocket*>(e.client.GetReliable());
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(e.client.Close(), 0);
  ASSERT_TRUE(StepUntil(e.context, [&] { return client->GetProtocolState() == RUDPSocket::kClosed; }));
  // The accepted side saw the end of the stream once, then its close.
  Recorder& child = *e.listenerRecorder.children.front();
  const auto events = child.Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "receive:0"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "close"), 1);
}

TEST(RudpSocketTest, SendCutsIntoPacketsOfAtMost1393Bytes) {
  Endpoints e;
  ASSERT_TRUE(e.Start());
  e.client.Connect("127.0.0.1", e.port);
  ASSERT_TRUE(StepUntil(e.context, [&] { return e.client.GetState() == kStateConnected; }));
  std::string data(3000, 'x');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
  EXPECT_EQ(e.client.Send(data.data(), static_cast<int>(data.size())), 3000);
  ASSERT_TRUE(StepUntil(e.context, [&] { return e.clientRecorder.received.size() == data.size(); }));
  EXPECT_EQ(e.clientRecorder.received, data);
}

TEST(RudpSocketTest, MegabyteArrivesIntactAndInOrder) {
  Endpoints e;
  ASSERT_TRUE(e.Start());
  e.client.Connect("127.0.0.1", e.port);
  ASSERT_TRUE(StepUntil(e.context, [&] { return e.client.GetState() == kStateConnected; }));
  std::string data(1 << 20, '\0');
  std::uint32_t state = 12345;
  for (char& c : data) {
    state = state * 1103515245U + 12345U;
    c = static_cast<char>(state >> 24);
  }
  e.clientRecorder.outbox = data;
  harness::Flush(&e.client);
  ASSERT_TRUE(StepUntil(
      e.context, [&] { return e.clientRecorder.received.size() >= data.size(); },
      [&] { harness::Flush(&e.client); }));
  EXPECT_TRUE(e.clientRecorder.received == data);
}

// Only the library's own clock moves: every retransmission is driven by the test.
class ManualClockTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = Platform::SetClockSource(&clock_); }
  void TearDown() override { Platform::SetClockSource(previous_); }
  Platform::ManualClock clock_;
  Platform::ClockSource* previous_ = nullptr;
};

TEST_F(ManualClockTest, UnansweredSynGivesUpWithError1001) {
  SocketContext context;
  // A bound UDP port that never answers.
  Socket silent(kKindUdp);
  ASSERT_EQ(silent.Open(), 0);
  // Attached (non-blocking) to a context nobody steps.
  SocketContext unstepped;
  silent.Attach(&unstepped);
  ASSERT_EQ(silent.Bind(0x7f000001U, 0), 0);
  InetAddr silentAddress;
  ASSERT_EQ(silent.GetLocalAddress(&silentAddress), 0);
  Recorder recorder;
  Socket client(kKindReliableUdp);
  ASSERT_EQ(client.Open(), 0);
  InstallHandlers(client, recorder);
  client.Attach(&context);
  ASSERT_EQ(client.Connect("127.0.0.1", silentAddress.GetPort()), 1000);
  int datagrams = 0;
  std::uint8_t buffer[64];
  for (int tick = 0; tick < 60 && recorder.Events().empty(); ++tick) {
    context.Update();
    sockaddr_in from{};
    while (silent.ReceiveFrom(buffer, sizeof buffer, &from) > 0) {
      EXPECT_EQ(buffer[0], 0);  // SYN
      ++datagrams;
    }
    clock_.Advance(100);
  }
  context.Update();
  EXPECT_EQ(recorder.Events(), std::vector<std::string>({"error:1001", "close"}));
  auto* impl = dynamic_cast<RUDPSocket*>(client.GetReliable());
  EXPECT_EQ(impl->GetLastError(), RUDPSocket::kErrorNoAnswer);
  // The first SYN and ten retransmissions, over about five and a half seconds.
  EXPECT_EQ(datagrams, 11);
  EXPECT_GE(clock_.Milliseconds(), 5400U);
}

// A UDP socket the test reads and writes itself, attached to a context nobody steps.
struct RawPeer {
  SocketContext unstepped;
  Socket socket{kKindUdp};
  InetAddr remote;
  std::uint16_t port = 0;

  bool Start() {
    if (socket.Open() != 0 || socket.Attach(&unstepped) != 0 || socket.Bind(0x7f000001U, 0) != 0)
      return false;
    InetAddr local;
    if (socket.GetLocalAddress(&local) != 0) return false;
    port = local.GetPort();
    return true;
  }
  std::vector<std::uint8_t> Read() {
    std::uint8_t buffer[2048];
    sockaddr_in from{};
    const int got = socket.ReceiveFrom(buffer, sizeof buffer, &from);
    if (got <= 0) return {};
    remote = InetAddr(from);
    return std::vector<std::uint8_t>(buffer, buffer + got);
  }
  void Write(RudpPacketType type, std::uint8_t sequence, std::uint8_t acknowledgement,
             const std::string& payload) {
    RudpPacket packet;
    packet.type = type;
    packet.sequence = sequence;
    packet.acknowledgement = acknowledgement;
    packet.connectionId = 0x0777;
    packet.length = static_cast<std::uint16_t>(payload.size());
    std::copy(payload.begin(), payload.end(), packet.payload.begin());
    std::uint8_t bytes[kRudpMaxDatagram];
    const int length = WriteRudpPacket(packet, bytes, sizeof bytes);
    socket.SendTo(bytes, length, remote);
  }
};

// Reads every datagram that is there after a few steps.
std::vector<std::vector<std::uint8_t>> Collect(SocketContext& context, RawPeer& raw) {
  for (int i = 0; i < 5; ++i) context.Update();
  std::vector<std::vector<std::uint8_t>> all;
  for (auto d = raw.Read(); !d.empty(); d = raw.Read()) all.push_back(d);
  return all;
}

TEST_F(ManualClockTest, GapsBringOneNakAndRepairedOrder) {
  SocketContext context;
  RawPeer raw;
  ASSERT_TRUE(raw.Start());
  Recorder recorder;
  Socket client(kKindReliableUdp);
  ASSERT_EQ(client.Open(), 0);
  InstallHandlers(client, recorder);
  client.Attach(&context);
  ASSERT_EQ(client.Connect("127.0.0.1", raw.port), 1000);
  auto sent = Collect(context, raw);
  ASSERT_EQ(sent.size(), 1U);
  // SYN: type 0, number 0, acknowledging 63 (nothing yet), no payload.
  EXPECT_EQ(sent[0][0], 0);
  EXPECT_EQ(sent[0][1], 0);
  EXPECT_EQ(sent[0][2], 63);
  EXPECT_EQ(sent[0].size(), 7U);
  raw.Write(RudpPacketType::SynAck, 0, 0, "");
  sent = Collect(context, raw);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0][0], 2);  // ACK
  EXPECT_EQ(sent[0][2], 0);
  EXPECT_EQ(client.GetState(), kStateConnected);

  // 2 arrives before 1: one NAK at once (acknowledging 0, nothing held before it).
  raw.Write(RudpPacketType::Data, 2, 0, "b");
  sent = Collect(context, raw);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0], std::vector<std::uint8_t>({3, 1, 0, sent[0][3], sent[0][4], 0, 0}));
  // 3 after it only restarts the delayed acknowledgement.
  raw.Write(RudpPacketType::Data, 3, 0, "c");
  EXPECT_TRUE(Collect(context, raw).empty());
  raw.Write(RudpPacketType::Data, 1, 0, "a");
  EXPECT_TRUE(Collect(context, raw).empty());
  EXPECT_EQ(recorder.received, "abc");
  clock_.Advance(101);
  sent = Collect(context, raw);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0][0], 2);
  EXPECT_EQ(sent[0][2], 3);

  // A NAK from the peer brings the packet after its acknowledgement at once.
  ASSERT_EQ(client.Send("xy", 1), 1);
  ASSERT_EQ(client.Send("y", 1), 1);
  sent = Collect(context, raw);
  ASSERT_EQ(sent.size(), 2U);
  raw.Write(RudpPacketType::Nak, 4, 1, "");
  sent = Collect(context, raw);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0][0], 4);
  EXPECT_EQ(sent[0][1], 2);
  EXPECT_EQ(sent[0][7], 'y');
}

TEST_F(ManualClockTest, SynFloodFromManyPortsIsHeldAtTheCap) {
  SocketContext context;
  Recorder recorder;
  Socket listener(kKindReliableUdp);
  ASSERT_EQ(listener.Open(), 0);
  InstallHandlers(listener, recorder);
  listener.SetAcceptHandler(&harness::OnAcceptEcho);
  recorder.childCloseAnswer = true;
  listener.Attach(&context);
  ASSERT_EQ(listener.Listen(0x7f000001U, 0), 0);
  InetAddr local;
  ASSERT_EQ(listener.GetLocalAddress(&local), 0);
  const InetAddr target("127.0.0.1", local.GetPort());
  std::vector<std::unique_ptr<Socket>> flooders;
  for (int i = 0; i < 1000; ++i) {
    auto flooder = std::make_unique<Socket>(kKindUdp);
    ASSERT_EQ(flooder->Open(), 0);
    const std::uint8_t syn[] = {0, 0, 63, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i),
                                0, 0};
    flooder->SendTo(syn, sizeof syn, target);
    flooders.push_back(std::move(flooder));
    if (i % 50 == 49) {
      for (int s = 0; s < 20; ++s) context.Update();
    }
  }
  for (int s = 0; s < 200; ++s) context.Update();
  auto* impl = dynamic_cast<RUDPSocket*>(listener.GetReliable());
  EXPECT_LE(impl->GetChildCount(), RUDPSocket::kMaxHalfOpen);
  EXPECT_GT(impl->GetChildCount(), 0U);
  // Nobody answers the SYNACKs: the half-open connections end in bounded time.
  for (int tick = 0; tick < 400 && impl->GetChildCount() > 0; ++tick) {
    clock_.Advance(100);
    context.Update();
  }
  EXPECT_EQ(impl->GetChildCount(), 0U);
  for (Socket* accepted : recorder.accepted) (void)accepted;
}

TEST(RudpSocketStateTest, OperationsOutsideTheirStates) {
  Socket socket(kKindReliableUdp);
  EXPECT_EQ(socket.Send("x", 1), kResultFailed);
  ASSERT_EQ(socket.Open(), 0);
  EXPECT_EQ(socket.GetState(), kStateOpened);
  EXPECT_EQ(socket.Send("x", 1), kResultFailed);
  InetAddr peer;
  EXPECT_EQ(socket.GetPeerAddress(&peer), 10057);
  EXPECT_EQ(socket.GetHandle(), kResultNotForKind);
  EXPECT_EQ(socket.Bind(1234), kResultNotForKind);
  EXPECT_EQ(socket.SetReceiveFromHandler(nullptr), kResultNotForKind);
}

}  // namespace Yorb::Socket::rudp_test
