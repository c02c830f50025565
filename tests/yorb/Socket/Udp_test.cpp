// Datagrams between two UDP sockets of the library on one context, with
// statistics and rates.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SocketHarness.h"
#include "platform/Kernel/Time.h"
#include "platform/Winsock/Winsock.h"
#include "yorb/Socket/DatagramBatch.h"

namespace Yorb::Socket::udp_test {

using harness::InstallHandlers;
using harness::Recorder;
using harness::StepUntil;

class UdpTest : public harness::SocketTest {
 protected:
  // Opens, attaches and binds a UDP socket on an ephemeral loopback port.
  void Bind(Socket& socket, Recorder& recorder, InetAddr* local) {
    ASSERT_EQ(socket.Open(), 0);
    EXPECT_EQ(socket.GetState(), kStateDatagram);
    InstallHandlers(socket, recorder);
    ASSERT_EQ(socket.Attach(&context_), 0);
    ASSERT_EQ(socket.Bind(0x7f000001U, 0), 0);
    ASSERT_EQ(socket.GetLocalAddress(local), 0);
    ASSERT_NE(local->GetPort(), 0);
  }
};

TEST_F(UdpTest, DatagramsIncludingAnEmptyOneArriveAndDoNotClose) {
  Recorder ra;
  Recorder rb;
  Socket a(kKindUdp);
  Socket b(kKindUdp);
  InetAddr addressA;
  InetAddr addressB;
  Bind(a, ra, &addressA);
  Bind(b, rb, &addressB);
  const std::vector<std::string> payloads = {"first", "", std::string(1000, 'z'), "last"};
  for (const std::string& payload : payloads) {
    EXPECT_EQ(a.SendTo(payload.data(), static_cast<int>(payload.size()), addressB),
              static_cast<int>(payload.size()));
  }
  ASSERT_TRUE(StepUntil(context_, [&] { return rb.datagrams == static_cast<int>(payloads.size()); }));
  const std::vector<int> lengths = {5, 0, 1000, 4};
  EXPECT_EQ(rb.datagramLengths, lengths);
  EXPECT_EQ(rb.received, "first" + std::string(1000, 'z') + "last");
  EXPECT_EQ(b.GetState(), kStateDatagram);
  EXPECT_EQ(rb.closes, 0);
  EXPECT_EQ(b.GetReceiveCount(), 4U);
  EXPECT_EQ(b.GetBytesReceived(), 1009U);
  EXPECT_EQ(b.GetLastReceiveSize(), 4U);
  // Sends of at least one byte are counted.
  EXPECT_EQ(a.GetSendCount(), 3U);
  EXPECT_EQ(a.GetBytesSent(), 1009U);
  EXPECT_EQ(a.GetLastSendSize(), 4U);
  // A reply by plain receive: nothing waiting yet is -1 for datagrams.
  char buffer[64];
  sockaddr_in from{};
  EXPECT_EQ(a.ReceiveFrom(buffer, sizeof buffer, &from), -1);
  EXPECT_EQ(a.GetState(), kStateDatagram);
  // A datagram read by the owner instead of the poller.
  EXPECT_EQ(b.SendTo("reply", 5, addressA), 5);
  int got = -1;
  for (int i = 0; i < 1000 && got < 0; ++i) got = a.ReceiveFrom(buffer, sizeof buffer, &from);
  ASSERT_EQ(got, 5);
  EXPECT_EQ(std::string(buffer, 5), "reply");
  EXPECT_EQ(InetAddr(from).GetPort(), addressB.GetPort());
  a.Close();
  b.Close();
  EXPECT_EQ(ra.closes, 1);
  EXPECT_EQ(rb.closes, 1);
}

TEST_F(UdpTest, DatagramToAnUnresolvedAddressIsNotSent) {
  Recorder ra;
  Socket a(kKindUdp);
  InetAddr local;
  Bind(a, ra, &local);
  EXPECT_EQ(a.SendTo("x", 1, InetAddr("no-such-host.invalid", 9)), -1);
  EXPECT_EQ(a.GetSendCount(), 0U);
  EXPECT_EQ(a.GetState(), kStateDatagram);
}

TEST_F(UdpTest, MulticastInterfaceOnlyForUdp) {
  Socket udp(kKindUdp);
  Socket tcp(kKindTcp);
  ASSERT_EQ(udp.Open(), 0);
  ASSERT_EQ(tcp.Open(), 0);
  EXPECT_EQ(udp.SetMulticastInterface("127.0.0.1"), 0);
  EXPECT_EQ(tcp.SetMulticastInterface("127.0.0.1"), -1);
  EXPECT_EQ(udp.SetSendTimeout(1500), 0);
  EXPECT_EQ(udp.SetReceiveTimeout(250), 0);
}

TEST_F(UdpTest, RatesDivideByWholeSecondsOfTheHistory) {
  Platform::ManualClock clock;
  clock.SetCalendarSeconds(1'000'000);
  Platform::ClockSource* previous = Platform::SetClockSource(&clock);
  Recorder ra;
  Recorder rb;
  Socket a(kKindUdp);
  Socket b(kKindUdp);
  InetAddr addressA;
  InetAddr addressB;
  Bind(a, ra, &addressA);
  Bind(b, rb, &addressB);
  const std::string payload(100, 'r');
  a.SendTo(payload.data(), 100, addressB);
  // One entry: equal times.
  EXPECT_EQ(a.GetSendRate(), 0U);
  clock.SetCalendarSeconds(1'000'003);
  a.SendTo(payload.data(), 100, addressB);
  a.SendTo(payload.data(), 50, addressB);
  // 250 bytes over 3 whole seconds.
  EXPECT_EQ(a.GetSendRate(), 83U);
  EXPECT_EQ(a.GetLastSendTime(), 1'000'003);
  ASSERT_TRUE(StepUntil(context_, [&] { return rb.datagrams == 3; }));
  EXPECT_EQ(b.GetReceiveRate(), 0U);
  // The history keeps 64 entries: the first two sends fall out.
  for (int i = 0; i < 64; ++i) a.SendTo(payload.data(), 10, addressB);
  EXPECT_EQ(a.GetSendRate(), 0U);
  a.Close();
  b.Close();
  Platform::SetClockSource(previous);
}

// Bytes of the next datagram waiting at a socket, 0 when none.
std::uint32_t WaitingBytes(Socket& socket) {
  std::uint32_t waiting = 0;
  Platform::ioctlsocket(socket.GetHandle(), Platform::WS_FIONREAD, &waiting);
  return waiting;
}

// More datagrams than one system call takes, some empty, each of its own length.
TEST_F(UdpTest, BatchedDatagramsGoOutTogetherInOrderWhenTheOutermostBatchEnds) {
  Recorder ra;
  Recorder rb;
  Socket a(kKindUdp);
  Socket b(kKindUdp);
  InetAddr addressA;
  InetAddr addressB;
  Bind(a, ra, &addressA);
  Bind(b, rb, &addressB);
  constexpr int kCount = 150;
  std::vector<int> lengths;
  std::string expected;
  {
    DatagramBatch outer(&a);
    {
      DatagramBatch inner(&a);
      for (int i = 0; i < kCount; ++i) {
        const std::string payload(static_cast<std::size_t>(i % 7 == 0 ? 0 : i * 3),
                                  static_cast<char>('a' + i % 26));
        EXPECT_EQ(a.SendTo(payload.data(), static_cast<int>(payload.size()), addressB),
                  static_cast<int>(payload.size()));
        lengths.push_back(static_cast<int>(payload.size()));
        expected += payload;
      }
    }
    // The inner end sends nothing: the outer batch is still open.
    EXPECT_EQ(WaitingBytes(b), 0U);
  }
  ASSERT_TRUE(StepUntil(context_, [&] { return rb.datagrams == kCount; }));
  EXPECT_EQ(rb.datagramLengths, lengths);
  EXPECT_EQ(rb.received, expected);
  EXPECT_EQ(b.GetReceiveCount(), static_cast<std::uint32_t>(kCount));
  EXPECT_EQ(a.GetState(), kStateDatagram);
}

TEST_F(UdpTest, ClosingInsideABatchSendsWhatItQueuedFirst) {
  Recorder ra;
  Recorder rb;
  Socket a(kKindUdp);
  Socket b(kKindUdp);
  InetAddr addressA;
  InetAddr addressB;
  Bind(a, ra, &addressA);
  Bind(b, rb, &addressB);
  {
    DatagramBatch batch(&a);
    EXPECT_EQ(a.SendTo("one", 3, addressB), 3);
    EXPECT_EQ(a.SendTo("two", 3, addressB), 3);
    a.Close();
    EXPECT_EQ(ra.closes, 1);
  }
  ASSERT_TRUE(StepUntil(context_, [&] { return rb.datagrams == 2; }));
  EXPECT_EQ(rb.received, "onetwo");
}

// What a coalescing receiver's handler saw: each datagram's length and
// bytes, and whether the byte after it read 0.
struct Arrivals {
  std::vector<int> lengths;
  std::string bytes;
  bool terminated = true;
};

void OnArrival(Socket* socket, const std::uint8_t* data, int length, const sockaddr_in& /*sender*/) {
  auto* arrivals = static_cast<Arrivals*>(socket->userData.load());
  arrivals->lengths.push_back(length);
  arrivals->bytes.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  arrivals->terminated = arrivals->terminated && data[length] == 0;
}

struct CoalescingCase {
  const char* name;
  std::vector<int> lengths;
  int receiveSize;
};

std::vector<int> Repeat(int length, int count) {
  return std::vector<int>(static_cast<std::size_t>(count), length);
}

// A batch from a coalescing socket reaches a plain socket and a coalescing
// one as the same datagrams in the same order: the runs it sends as one and
// the arrivals the system joins are split again, each datagram cut to the
// receive size as before, and the byte after each still reads 0.
TEST_F(UdpTest, CoalescedBatchesArriveAsTheSameDatagrams) {
  const CoalescingCase cases[] = {
      {"a window of equal datagrams", Repeat(1400, 16), 4096},
      {"equal ones, the last shorter", {1000, 1000, 1000, 1000, 300}, 4096},
      {"a longer one after shorter ones starts a new run", {100, 100, 200, 200, 100, 50}, 4096},
      {"an empty one between runs", {500, 500, 0, 500, 500}, 4096},
      {"more datagrams than one send carries", Repeat(100, 150), 4096},
      {"more bytes than one send carries", Repeat(1400, 60), 4096},
      {"datagrams longer than the receive size are cut", Repeat(1400, 8), 1000},
  };
  for (const CoalescingCase& c : cases) {
    // Declared before the sockets: closing them at the end still reports to them.
    Recorder ra;
    Recorder rPlain;
    Recorder unused;
    Arrivals arrivals;
    Socket a(kKindUdp);
    Socket plain(kKindUdp);
    Socket joined(kKindUdp);
    InetAddr addressA;
    InetAddr addressPlain;
    InetAddr addressJoined;
    Bind(a, ra, &addressA);
    Bind(plain, rPlain, &addressPlain);
    Bind(joined, unused, &addressJoined);
    joined.userData.store(&arrivals);
    joined.SetReceiveFromHandler(&OnArrival);
    plain.SetReceiveBufferSize(c.receiveSize);
    joined.SetReceiveBufferSize(c.receiveSize);
    if (a.EnableDatagramCoalescing() != 0 || joined.EnableDatagramCoalescing() != 0)
      GTEST_SKIP() << "no UDP offload here";

    std::vector<int> cut;
    std::string expected;
    std::vector<std::string> payloads;
    for (std::size_t i = 0; i < c.lengths.size(); ++i) {
      std::string payload(static_cast<std::size_t>(c.lengths[i]), static_cast<char>('a' + i % 26));
      if (!payload.empty()) payload[0] = static_cast<char>(i & 0x7f);
      const int kept = std::min(c.lengths[i], c.receiveSize);
      cut.push_back(kept);
      expected += payload.substr(0, static_cast<std::size_t>(kept));
      payloads.push_back(std::move(payload));
    }
    for (const InetAddr& to : {addressPlain, addressJoined}) {
      DatagramBatch batch(&a);
      for (const std::string& payload : payloads)
        EXPECT_EQ(a.SendTo(payload.data(), static_cast<int>(payload.size()), to),
                  static_cast<int>(payload.size()))
            << c.name;
    }
    const auto count = static_cast<int>(c.lengths.size());
    ASSERT_TRUE(StepUntil(context_, [&] {
      return rPlain.datagrams == count && static_cast<int>(arrivals.lengths.size()) == count;
    })) << c.name;
    EXPECT_EQ(rPlain.datagramLengths, cut) << c.name;
    EXPECT_EQ(rPlain.received, expected) << c.name;
    EXPECT_EQ(arrivals.lengths, cut) << c.name;
    EXPECT_EQ(arrivals.bytes, expected) << c.name;
    EXPECT_TRUE(arrivals.terminated) << c.name;
    EXPECT_EQ(joined.GetReceiveCount(), static_cast<std::uint32_t>(count)) << c.name;
    EXPECT_EQ(joined.GetState(), kStateDatagram) << c.name;
    joined.userData.store(&unused);
  }
}

void CountIdle(Socket* socket) {
  ++harness::RecorderOf(socket)->closes;
}

// A socket that had data on several steps in a row is read without a poll;
// the first step that finds nothing is still a quiet step: it answers 0 and
// runs the poll-idle handlers, as when the poll finds nothing.
TEST_F(UdpTest, AStreamThatStopsLeavesAQuietStep) {
  Recorder ra;
  Recorder rb;
  Socket a(kKindUdp);
  Socket b(kKindUdp);
  InetAddr addressA;
  InetAddr addressB;
  Bind(a, ra, &addressA);
  Bind(b, rb, &addressB);
  b.SetPollIdleHandler(&CountIdle);
  rb.closes = 0;
  for (int step = 0; step < 5; ++step) {
    ASSERT_EQ(a.SendTo("tick", 4, addressB), 4);
    EXPECT_EQ(context_.Update(), 1) << step;
    EXPECT_EQ(rb.datagrams, step + 1) << step;
  }
  EXPECT_EQ(rb.closes, 0);
  EXPECT_EQ(context_.Update(), 0);
  EXPECT_EQ(rb.closes, 1);
  // Back to polling: a datagram that comes later is still read.
  ASSERT_EQ(a.SendTo("late", 4, addressB), 4);
  EXPECT_EQ(context_.Update(), 1);
  EXPECT_EQ(rb.received, "ticktickticktickticklate");
  EXPECT_EQ(context_.Update(), 0);
  EXPECT_EQ(rb.closes, 2);
}

}  // namespace Yorb::Socket::udp_test
