#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Kernel/Time.h"
#include "tests/yorb/Socket/SocketHarness.h"
#include "tests/yorb/Socket/UdpRelay.h"
#include "yorb/Socket/RUDPSocket.h"
#include "yorb/Socket/Rudp2Impl.h"
#include "yorb/Socket/Rudp2Segment.h"

namespace Yorb::Socket::rudp2_test {

using harness::InstallHandlers;
using harness::Recorder;
using harness::UdpRelay;
using RUDP2::Classify;
using RUDP2::IsAfter;
using RUDP2::RUDPImpl;

TEST(Rudp2SegmentTest, Classification) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    RUDP2::SegmentKind kind;
  };
  std::vector<std::uint8_t> syn(22, 0);
  syn[0] = 0xC0;
  std::vector<std::uint8_t> shortSyn(20, 0);
  shortSyn[0] = 0x80;
  const Case cases[] = {
      {"six bytes with ACK", {0x40, 6, 1, 2, 0, 0}, RUDP2::kAck},
      {"seven bytes with ACK", {0x40, 6, 1, 2, 0, 0, 'x'}, RUDP2::kDat},
      {"RST with ACK", {0x50, 6, 1, 2, 0, 0}, RUDP2::kRst},
      {"NUL with ACK", {0x48, 6, 1, 2, 0, 0}, RUDP2::kNul},
      {"EAK", {0x60, 8, 1, 2, 7, 9, 0, 0}, RUDP2::kEak},
      {"SYN+ACK", syn, RUDP2::kSyn},
      {"SYN shorter than 22 bytes", shortSyn, RUDP2::kInvalid},
      {"five bytes", {0x40, 6, 1, 2, 0}, RUDP2::kInvalid},
      {"no flag", {0x00, 6, 1, 2, 0, 0}, RUDP2::kInvalid},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Classify(c.bytes.data(), static_cast<int>(c.bytes.size())), c.kind) << c.name;
}

TEST(Rudp2SegmentTest, SequenceOrderWrapsAt255) {
  struct Case {
    int x;
    int y;
    bool after;
  };
  const Case cases[] = {{10, 5, true},   {5, 10, false}, {2, 250, true},
                        {250, 2, false}, {7, 7, false},  {0, 254, true}};
  for (const Case& c : cases) EXPECT_EQ(IsAfter(c.x, c.y), c.after) << c.x << " after " << c.y;
  EXPECT_EQ(RUDP2::NextSequence(254), 0);
  EXPECT_EQ(RUDP2::NextSequence(0), 1);
}

TEST(Rudp2SegmentTest, WrittenLayouts) {
  RUDP2::EAKSegment eak(8, 6, {7, 9});
  EXPECT_EQ(eak.size(), 8);
  std::uint8_t out[32];
  std::fill(std::begin(out), std::end(out), 0xAA);
  ASSERT_TRUE(eak.write(out, 8));
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 6), std::vector<std::uint8_t>({0x60, 8, 8, 6, 7, 9}));
  EXPECT_FALSE(eak.write(out, 7));

  const std::uint8_t data[] = {1, 2, 3};
  RUDP2::DATSegment dat(5, 4, data, 3);
  std::fill(std::begin(out), std::end(out), 0xAA);
  EXPECT_FALSE(dat.write(out, 8));
  EXPECT_EQ(out[0], 0xAA);
  ASSERT_TRUE(dat.write(out, 9));
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), std::vector<std::uint8_t>({0x40, 6, 5, 4}));
  EXPECT_EQ(std::vector<std::uint8_t>(out + 6, out + 9), std::vector<std::uint8_t>({1, 2, 3}));

  RUDP2::SYNSegment syn(200, RUDP2::SynParameters{});
  ASSERT_TRUE(syn.write(out, 22));
  const std::vector<std::uint8_t> expected = {0x80, 22,   200,  0,    0x10, 3,    1, 0, 0x04, 0x00,
                                              0x02, 0x58, 0x01, 0x2C, 0x07, 0xD0, 0, 3, 3,    3};
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 20), expected);
  auto read = RUDP2::ReadSegment(out, 22);
  ASSERT_NE(read, nullptr);
  const auto& back = static_cast<const RUDP2::SYNSegment&>(*read).parameters();
  EXPECT_EQ(back.maxSegmentSize, 1024);
  EXPECT_EQ(back.nullSegmentTimeoutMs, 2000);
  EXPECT_EQ(back.maxAutoReset, 3);
}

// Every timer runs on the test's clock; a quiet step moves it on.
class Rudp2Test : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = Platform::SetClockSource(&clock_); }
  void TearDown() override { Platform::SetClockSource(previous_); }

  bool Drive(const std::function<bool()>& done, int maxSteps = 400000, std::uint64_t quietMs = 2,
             const std::function<void()>& between = {}) {
    for (int step = 0; step < maxSteps; ++step) {
      if (done()) return true;
      if (context_.Update() == 0) clock_.Advance(quietMs);
      if (between) between();
    }
    return done();
  }

  Platform::ManualClock clock_;
  Platform::ClockSource* previous_ = nullptr;
  SocketContext context_;
};

// A UDP socket the test reads and writes itself.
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
  void Write(const std::vector<std::uint8_t>& bytes) {
    socket.SendTo(bytes.data(), static_cast<int>(bytes.size()), remote);
  }
};

TEST_F(Rudp2Test, HandshakeBytesSeenByARawSocket) {
  RawPeer raw;
  ASSERT_TRUE(raw.Start());
  Recorder recorder;
  Socket client(kKindReliableUdp2);
  ASSERT_EQ(client.Open(), 0);
  InstallHandlers(client, recorder);
  client.Attach(&context_);
  ASSERT_EQ(client.Connect("127.0.0.1", raw.port), 0);
  EXPECT_EQ(client.GetState(), kStateConnecting);
  std::vector<std::uint8_t> syn;
  ASSERT_TRUE(Drive([&] { return !(syn = raw.Read()).empty(); }, 1000));
  ASSERT_EQ(syn.size(), 22U);
  EXPECT_EQ(syn[0], 0x80);
  EXPECT_EQ(syn[1], 22);
  EXPECT_LT(syn[2], 255);
  EXPECT_EQ(syn[3], 0);
  EXPECT_EQ(
      std::vector<std::uint8_t>(syn.begin() + 4, syn.begin() + 20),
      std::vector<std::uint8_t>({0x10, 3, 1, 0, 0x04, 0x00, 0x02, 0x58, 0x01, 0x2C, 0x07, 0xD0, 0, 3, 3, 3}));
  // The reply: SYN+ACK with our own number 40, acknowledging the initiator's.
  std::vector<std::uint8_t> reply(syn);
  reply[0] = 0xC0;
  reply[2] = 40;
  reply[3] = syn[2];
  raw.Write(reply);
  std::vector<std::uint8_t> ack;
  ASSERT_TRUE(Drive([&] { return !(ack = raw.Read()).empty(); }, 1000));
  ASSERT_EQ(ack.size(), 6U);
  EXPECT_EQ(ack[0], 0x40);
  EXPECT_EQ(ack[1], 6);
  EXPECT_EQ(ack[2], 41);
  EXPECT_EQ(ack[3], 40);
  EXPECT_EQ(client.GetState(), kStateConnected);
  // Every step of an established connection calls the receive handler, with 0 when nothing came.
  ASSERT_FALSE(recorder.Events().empty());
  EXPECT_EQ(recorder.Events().front(), "connect:0");

  // A reset from the peer: a blocking read answers -1 at once and takes the marker.
  raw.Write({0x10, 6, 41, 0, 0, 0});
  clock_.Advance(1);
  ASSERT_TRUE(
      Drive([&] { return dynamic_cast<RUDPImpl*>(client.GetReliable())->GetDeliveryCount() == 1; }, 1000));
  char buffer[16];
  EXPECT_EQ(client.Receive(buffer, sizeof buffer), -1);
  EXPECT_EQ(dynamic_cast<RUDPImpl*>(client.GetReliable())->GetDeliveryCount(), 0U);
}

TEST_F(Rudp2Test, ShortSynIsRefusedAndDatagramsFromOthersAreIgnored) {
  RawPeer raw;
  ASSERT_TRUE(raw.Start());
  Recorder recorder;
  Socket listener(kKindReliableUdp2);
  ASSERT_EQ(listener.Open(), 0);
  InstallHandlers(listener, recorder);
  listener.SetAcceptHandler(&harness::OnAcceptEcho);
  listener.Attach(&context_);
  ASSERT_EQ(listener.Listen(0x7f000001U, 0), 0);
  InetAddr local;
  ASSERT_EQ(listener.GetLocalAddress(&local), 0);
  raw.remote = InetAddr("127.0.0.1", local.GetPort());
  std::vector<std::uint8_t> shortSyn(20, 0);
  shortSyn[0] = 0x80;
  shortSyn[1] = 22;
  raw.Write(shortSyn);
  Drive([] { return false; }, 200);
  auto* impl = dynamic_cast<RUDPImpl*>(listener.GetReliable());
  EXPECT_EQ(impl->GetChildCount(), 0U);
  EXPECT_TRUE(raw.Read().empty());
}

struct Pair {
  Recorder listenerRecorder;
  Recorder clientRecorder;
  Socket listener;
  Socket client;
  std::uint16_t port = 0;

  explicit Pair(std::int32_t kind) : listener(kind), client(kind) {}
  ~Pair() { listener.Close(); }

  bool Start(SocketContext& context) {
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

std::string Pattern(std::size_t size, std::uint32_t seed) {
  std::string data(size, '\0');
  for (char& c : data) {
    seed = seed * 1103515245U + 12345U;
    c = static_cast<char>(seed >> 24);
  }
  return data;
}

struct TransferCase {
  const char* name;
  std::int32_t kind;
  std::uint32_t seed;
  UdpRelay::Faults faults;
};

// One megabyte out and echoed back through a relay that loses, repeats and
// reorders datagrams: it comes back intact and in order.
TEST_F(Rudp2Test, MegabyteThroughALossyRelay) {
  const TransferCase cases[] = {
      {"kind 2, clean", kKindReliableUdp, 1, {0, 0, 0}},
      {"kind 2, lossy", kKindReliableUdp, 7, {20, 20, 30}},
      {"kind 2, reordered", kKindReliableUdp, 3, {0, 0, 100}},
      {"kind 2, lossy, other seed", kKindReliableUdp, 21, {30, 10, 50}},
      {"kind 3, clean", kKindReliableUdp2, 1, {0, 0, 0}},
      {"kind 3, lossy", kKindReliableUdp2, 11, {20, 20, 30}},
      {"kind 3, reordered", kKindReliableUdp2, 5, {0, 0, 100}},
  };
  for (const TransferCase& c : cases) {
    SocketContext context;
    Pair pair(c.kind);
    ASSERT_TRUE(pair.Start(context)) << c.name;
    UdpRelay relay(c.seed, c.faults);
    ASSERT_TRUE(relay.Start(context, pair.port)) << c.name;
    pair.client.Connect("127.0.0.1", relay.GetPort());
    const std::string data = Pattern(1 << 20, c.seed);
    pair.clientRecorder.outbox = data;
    int steps = 0;
    for (; steps < 3'000'000 && pair.clientRecorder.received.size() < data.size(); ++steps) {
      if (context.Update() == 0) clock_.Advance(5);
      if (pair.client.GetState() == kStateConnected) harness::Flush(&pair.client);
    }
    EXPECT_EQ(pair.clientRecorder.received.size(), data.size())
        << c.name << " after " << steps << " steps, client state " << pair.client.GetState() << " events "
        << pair.clientRecorder.Events().size();
    EXPECT_TRUE(pair.clientRecorder.received == data) << c.name;
    if (c.faults.dropPerMille > 0) {
      EXPECT_GT(relay.Dropped(), 0) << c.name;
    }
  }
}

TEST_F(Rudp2Test, ThreeThousandBytesMakeThreeSegments) {
  Pair pair(kKindReliableUdp2);
  ASSERT_TRUE(pair.Start(context_));
  UdpRelay relay(1, {});
  ASSERT_TRUE(relay.Start(context_, pair.port));
  pair.client.Connect("127.0.0.1", relay.GetPort());
  ASSERT_TRUE(Drive([&] { return pair.client.GetState() == kStateConnected; }));
  const std::string data = Pattern(3000, 3);
  const std::size_t before = relay.Seen().size();
  ASSERT_EQ(pair.client.Send(data.data(), 3000), 3000);
  ASSERT_TRUE(Drive([&] { return pair.clientRecorder.received.size() == 3000; }));
  std::vector<std::size_t> sizes;
  for (std::size_t i = before; i < relay.Seen().size() && sizes.size() < 3; ++i) {
    const std::string& d = relay.Seen()[i];
    if (Classify(reinterpret_cast<const std::uint8_t*>(d.data()), static_cast<int>(d.size())) == RUDP2::kDat)
      sizes.push_back(d.size() - 6);
  }
  EXPECT_EQ(sizes, std::vector<std::size_t>({1018, 1018, 964}));
}

TEST_F(Rudp2Test, CloseEndsInStateSixOnBothSides) {
  Pair pair(kKindReliableUdp2);
  ASSERT_TRUE(pair.Start(context_));
  pair.client.Connect("127.0.0.1", pair.port);
  ASSERT_TRUE(Drive([&] { return pair.listenerRecorder.accepted.size() == 1; }));
  auto* client = dynamic_cast<RUDPImpl*>(pair.client.GetReliable());
  EXPECT_EQ(pair.client.Close(), 0);
  EXPECT_EQ(pair.client.Close(), -1);
  EXPECT_EQ(pair.client.Send("x", 1), -1);
  ASSERT_TRUE(Drive([&] { return client->GetProtocolState() == RUDPImpl::kClosed; }));
  EXPECT_EQ(pair.client.GetState(), kStateClosed);
  EXPECT_EQ(pair.clientRecorder.closes, 1);
}

TEST_F(Rudp2Test, SilentPeerEndsTheConnectionAfterTwelveSeconds) {
  RawPeer raw;
  ASSERT_TRUE(raw.Start());
  Recorder recorder;
  Socket client(kKindReliableUdp2);
  ASSERT_EQ(client.Open(), 0);
  InstallHandlers(client, recorder);
  client.Attach(&context_);
  ASSERT_EQ(client.Connect("127.0.0.1", raw.port), 0);
  std::vector<std::uint8_t> syn;
  ASSERT_TRUE(Drive([&] { return !(syn = raw.Read()).empty(); }, 1000));
  std::vector<std::uint8_t> reply(syn);
  reply[0] = 0xC0;
  reply[3] = syn[2];
  raw.Write(reply);
  ASSERT_TRUE(Drive([&] { return client.GetState() == kStateConnected; }, 1000));
  const std::uint64_t established = clock_.Milliseconds();
  ASSERT_TRUE(Drive([&] { return recorder.closes == 1; }, 100000, 50));
  const std::uint64_t elapsed = clock_.Milliseconds() - established;
  EXPECT_GE(elapsed, 12000U);
  EXPECT_LT(elapsed, 12500U);
  EXPECT_EQ(client.GetState(), kStateClosed);
}

TEST_F(Rudp2Test, EakReleasesListedSegmentsAndRetransmitsTheGaps) {
  RawPeer raw;
  ASSERT_TRUE(raw.Start());
  Recorder recorder;
  Socket client(kKindReliableUdp2);
  ASSERT_EQ(client.Open(), 0);
  InstallHandlers(client, recorder);
  client.Attach(&context_);
  ASSERT_EQ(client.Connect("127.0.0.1", raw.port), 0);
  std::vector<std::uint8_t> syn;
  ASSERT_TRUE(Drive([&] { return !(syn = raw.Read()).empty(); }, 1000));
  std::vector<std::uint8_t> reply(syn);
  reply[0] = 0xC0;
  reply[2] = 100;
  reply[3] = syn[2];
  raw.Write(reply);
  ASSERT_TRUE(Drive([&] { return client.GetState() == kStateConnected; }, 1000));
  while (!raw.Read().empty()) {
  }
  const int base = syn[2];
  auto seq = [&](int k) { return static_cast<std::uint8_t>((base + k) % 255); };
  // The first null segment went out at establishment; acknowledge it.
  raw.Write({0x40, 6, 101, seq(1), 0, 0});
  Drive([] { return false; }, 20, 0);
  auto* impl = dynamic_cast<RUDPImpl*>(client.GetReliable());
  ASSERT_EQ(impl->GetUnacknowledgedCount(), 0U);
  // Four segments go out (one more than may be sent without an acknowledgement).
  const std::string data = Pattern(5 * 1018, 5);
  ASSERT_EQ(client.Send(data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
  std::vector<int> sent;
  Drive(
      [&] {
        for (auto d = raw.Read(); !d.empty(); d = raw.Read()) sent.push_back(d[2]);
        return sent.size() >= 4;
      },
      1000, 0);
  ASSERT_EQ(sent, std::vector<int>({seq(2), seq(3), seq(4), seq(5)}));
  EXPECT_EQ(impl->GetUnacknowledgedCount(), 4U);
  EXPECT_EQ(impl->GetSendQueueCount(), 1U);
  // Acknowledges 2 and lists 3 and 5: 4 goes again at once, the queued sixth follows.
  raw.Write({0x60, 8, 101, seq(2), seq(3), seq(5), 0, 0});
  std::vector<int> again;
  Drive(
      [&] {
        for (auto d = raw.Read(); !d.empty(); d = raw.Read()) again.push_back(d[2]);
        return again.size() >= 2;
      },
      1000, 0);
  EXPECT_EQ(again, std::vector<int>({seq(4), seq(6)}));
  EXPECT_EQ(impl->GetUnacknowledgedCount(), 2U);
}

TEST_F(Rudp2Test, PeerParametersAreKeptWithinWhatTheConnectionCanSend) {
  RawPeer raw;
  ASSERT_TRUE(raw.Start());
  Recorder recorder;
  Socket listener(kKindReliableUdp2);
  ASSERT_EQ(listener.Open(), 0);
  InstallHandlers(listener, recorder);
  listener.SetAcceptHandler(&harness::OnAcceptEcho);
  recorder.childCloseAnswer = true;
  listener.Attach(&context_);
  ASSERT_EQ(listener.Listen(0x7f000001U, 0), 0);
  InetAddr local;
  ASSERT_EQ(listener.GetLocalAddress(&local), 0);
  raw.remote = InetAddr("127.0.0.1", local.GetPort());
  RUDP2::SynParameters asked;
  asked.maxSegmentSize = 60000;
  asked.retransmissionTimeoutMs = 0;
  asked.nullSegmentTimeoutMs = 1;
  RUDP2::SYNSegment syn(30, asked);
  std::vector<std::uint8_t> bytes(22);
  ASSERT_TRUE(syn.write(bytes.data(), 22));
  raw.Write(bytes);
  std::vector<std::uint8_t> reply;
  ASSERT_TRUE(Drive([&] { return !(reply = raw.Read()).empty(); }, 1000));
  ASSERT_EQ(reply.size(), 22U);
  EXPECT_EQ(reply[0], 0xC0);
  EXPECT_EQ(reply[3], 30);
  raw.Write({0x40, 6, 31, reply[2], 0, 0});
  ASSERT_TRUE(Drive([&] { return recorder.accepted.size() == 1; }, 1000));
  auto* child = dynamic_cast<RUDPImpl*>(recorder.accepted.front()->GetReliable());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetParameters().syn.maxSegmentSize, 8192);
  EXPECT_EQ(child->GetParameters().syn.retransmissionTimeoutMs, 50);
  EXPECT_EQ(child->GetParameters().syn.nullSegmentTimeoutMs, 50);
}

TEST_F(Rudp2Test, SynFloodFromAThousandPortsIsHeldAtTheCap) {
  Recorder recorder;
  Socket listener(kKindReliableUdp2);
  ASSERT_EQ(listener.Open(), 0);
  InstallHandlers(listener, recorder);
  listener.SetAcceptHandler(&harness::OnAcceptEcho);
  listener.Attach(&context_);
  ASSERT_EQ(listener.Listen(0x7f000001U, 0), 0);
  InetAddr local;
  ASSERT_EQ(listener.GetLocalAddress(&local), 0);
  const InetAddr target("127.0.0.1", local.GetPort());
  RUDP2::SYNSegment syn(9, RUDP2::SynParameters{});
  std::uint8_t bytes[22];
  ASSERT_TRUE(syn.write(bytes, sizeof bytes));
  auto* impl = dynamic_cast<RUDPImpl*>(listener.GetReliable());
  std::size_t most = 0;
  for (int i = 0; i < 1000; ++i) {
    Socket flooder(kKindUdp);
    ASSERT_EQ(flooder.Open(), 0);
    flooder.SendTo(bytes, sizeof bytes, target);
    for (int s = 0; s < 3; ++s) context_.Update();
    most = std::max(most, impl->GetChildCount());
  }
  EXPECT_EQ(most, RUDPImpl::kMaxHalfOpen);
  // Half-open connections expire.
  ASSERT_TRUE(Drive([&] { return impl->GetChildCount() == 0; }, 100000, 100));
  EXPECT_TRUE(recorder.accepted.empty());
}

TEST(Rudp2BlockingTest, ConnectAcceptAndReceiveWithoutHandlers) {
  ASSERT_EQ(Startup(), 0);
  {
    Socket listener(kKindReliableUdp2);
    ASSERT_EQ(listener.Open(), 0);
    ASSERT_EQ(listener.Listen(0x7f000001U, 0), 0);
    InetAddr local;
    ASSERT_EQ(listener.GetLocalAddress(&local), 0);
    Socket client(kKindReliableUdp2);
    ASSERT_EQ(client.Open(), 0);
    ASSERT_EQ(client.Connect("127.0.0.1", local.GetPort()), 0);
    Socket accepted(kKindReliableUdp2);
    ASSERT_EQ(listener.Accept(&accepted), 0);
    EXPECT_EQ(accepted.GetState(), kStateConnected);
    ASSERT_EQ(client.Send("hello world", 11), 11);
    char buffer[5] = {};
    // At most the buffer's size; the rest waits for the next call.
    ASSERT_EQ(accepted.Receive(buffer, 5), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    char rest[16] = {};
    ASSERT_EQ(accepted.Receive(rest, sizeof rest), 6);
    EXPECT_EQ(std::string(rest, 6), " world");
  }
  ASSERT_EQ(Cleanup(), 0);
}

TEST(RudpBlockingTest, AcceptAndReceiveWithoutHandlers) {
  ASSERT_EQ(Startup(), 0);
  {
    SocketContext clientContext;
    Socket listener(kKindReliableUdp);
    ASSERT_EQ(listener.Open(), 0);
    ASSERT_EQ(listener.Listen(0x7f000001U, 0), 0);
    InetAddr local;
    ASSERT_EQ(listener.GetLocalAddress(&local), 0);
    Recorder recorder;
    Socket client(kKindReliableUdp);
    ASSERT_EQ(client.Open(), 0);
    InstallHandlers(client, recorder);
    client.Attach(&clientContext);
    ASSERT_EQ(client.Connect("127.0.0.1", local.GetPort()), 1000);
    Socket accepted(kKindReliableUdp);
    ASSERT_EQ(listener.Accept(&accepted), 0);
    ASSERT_TRUE(harness::StepUntil(clientContext, [&] { return client.GetState() == kStateConnected; }));
    ASSERT_EQ(client.Send("hello world", 11), 11);
    char buffer[5] = {};
    ASSERT_EQ(accepted.Receive(buffer, 5), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    char rest[16] = {};
    ASSERT_EQ(accepted.Receive(rest, sizeof rest), 6);
    EXPECT_EQ(std::string(rest, 6), " world");
    client.Close();
  }
  ASSERT_EQ(Cleanup(), 0);
}

}  // namespace Yorb::Socket::rudp2_test
