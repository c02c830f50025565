// The Winsock stand-in: error numbers, counted start-up, the option mapping
// (millisecond time-outs, the multicast interface, SO_ERROR) and the no-op
// connection-reset control and batched datagrams, on loopback sockets.

#include "platform/Winsock/Winsock.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace Platform::winsock_test {

constexpr int kLoopbackHost = 0x7f000001;

TEST(WinsockTest, ErrnoValuesMapToWinsockNumbers) {
  const std::pair<int, int> cases[] = {
      {0, 0},
      {EWOULDBLOCK, 10035},
      {EAGAIN, 10035},
      {EINPROGRESS, 10035},
      {ECONNREFUSED, 10061},
      {ENOTCONN, 10057},
      {ENOTSOCK, 10038},
      {EBADF, 10038},
      {EINVAL, 10022},
      {EFAULT, 10014},
      {EINTR, 10004},
      {ECONNABORTED, 10053},
      {ECONNRESET, 10054},
      {EPIPE, 10054},
      {ETIMEDOUT, 10060},
      {EADDRINUSE, 10048},
      {EADDRNOTAVAIL, 10049},
      {EHOSTUNREACH, 10065},
      {ENETUNREACH, 10051},
      {EMSGSIZE, 10040},
      {EISCONN, 10056},
      {EALREADY, 10037},
      {ENOBUFS, 10055},
      {EMFILE, 10024},
      {ENOPROTOOPT, 10042},
      {EDOM, WSASYSCALLFAILURE},
  };
  for (const auto& [error, expected] : cases) EXPECT_EQ(WsaErrorFromErrno(error), expected) << error;
}

TEST(WinsockTest, StartupIsCountedAndChecksTheVersion) {
  const int before = WSAGetStartCount();
  WSADATA data{};
  EXPECT_EQ(Platform::WSAStartup(MAKEWORD(2, 0), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(2, 0));
  EXPECT_EQ(Platform::WSAStartup(MAKEWORD(2, 2), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
  EXPECT_EQ(Platform::WSAStartup(MAKEWORD(1, 1), &data), WSAVERNOTSUPPORTED);
  EXPECT_EQ(WSAGetStartCount(), before + 2);
  EXPECT_EQ(Platform::WSACleanup(), 0);
  EXPECT_EQ(Platform::WSACleanup(), 0);
  EXPECT_EQ(WSAGetStartCount(), before);
  if (before == 0) {
    EXPECT_EQ(Platform::WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  }
}

TEST(WinsockTest, TimeoutsAreMillisecondsAndReadBack) {
  const SOCKET s = Platform::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_NE(s, INVALID_SOCKET);
  // Whole multiples of the kernel tick, which Linux rounds time-outs to.
  const std::uint32_t cases[] = {1500, 2000, 0, 60000};
  for (std::uint32_t milliseconds : cases) {
    ASSERT_EQ(Platform::setsockopt(s, WS_SOL_SOCKET, WS_SO_RCVTIMEO,
                                   reinterpret_cast<const char*>(&milliseconds), sizeof milliseconds),
              0);
    timeval tv{};
    socklen_t size = sizeof tv;
    ASSERT_EQ(::getsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, &size), 0);
    EXPECT_EQ(tv.tv_sec * 1000 + tv.tv_usec / 1000, static_cast<long>(milliseconds));
    std::uint32_t back = 0;
    int length = sizeof back;
    ASSERT_EQ(Platform::getsockopt(s, WS_SOL_SOCKET, WS_SO_RCVTIMEO, reinterpret_cast<char*>(&back), &length),
              0);
    EXPECT_EQ(back, milliseconds);
  }
  const std::uint32_t send = 2000;
  EXPECT_EQ(Platform::setsockopt(s, WS_SOL_SOCKET, WS_SO_SNDTIMEO, reinterpret_cast<const char*>(&send),
                                 sizeof send),
            0);
  // A Winsock name Linux lacks is refused, not passed through.
  const int on = 1;
  EXPECT_EQ(Platform::setsockopt(s, WS_SOL_SOCKET, 0x7777, reinterpret_cast<const char*>(&on), sizeof on),
            SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOPROTOOPT);
  EXPECT_EQ(
      Platform::setsockopt(s, WS_IPPROTO_TCP, WS_TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on),
      0);
  int nodelay = 0;
  socklen_t size = sizeof nodelay;
  ASSERT_EQ(::getsockopt(s, IPPROTO_TCP, TCP_NODELAY, &nodelay, &size), 0);
  EXPECT_EQ(nodelay, 1);
  EXPECT_EQ(Platform::closesocket(s), 0);
}

TEST(WinsockTest, MulticastInterfaceIsOptionNineOfIp) {
  EXPECT_EQ(WS_IP_MULTICAST_IF, 9);
  const SOCKET s = Platform::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_NE(s, INVALID_SOCKET);
  const std::uint32_t address = Platform::inet_addr("127.0.0.1");
  ASSERT_EQ(Platform::setsockopt(s, WS_IPPROTO_IP, WS_IP_MULTICAST_IF,
                                 reinterpret_cast<const char*>(&address), sizeof address),
            0);
  in_addr set{};
  socklen_t size = sizeof set;
  ASSERT_EQ(::getsockopt(s, IPPROTO_IP, IP_MULTICAST_IF, &set, &size), 0);
  EXPECT_EQ(set.s_addr, address);
  std::uint32_t off = 0;
  std::uint32_t returned = 7;
  EXPECT_EQ(
      Platform::WSAIoctl(s, SIO_UDP_CONNRESET, &off, sizeof off, nullptr, 0, &returned, nullptr, nullptr), 0);
  EXPECT_EQ(returned, 0U);
  EXPECT_EQ(Platform::WSAIoctl(s, 0x12345678U, &off, sizeof off, nullptr, 0, &returned, nullptr, nullptr),
            SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  EXPECT_EQ(Platform::closesocket(s), 0);
}

TEST(WinsockTest, NonBlockingConnectReportsWouldBlockAndRefusalThroughSoError) {
  // A port that was free a moment ago.
  const SOCKET probe = Platform::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(kLoopbackHost);
  int length = sizeof address;
  ASSERT_EQ(Platform::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(Platform::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
  Platform::closesocket(probe);

  const SOCKET s = Platform::socket(AF_INET, SOCK_STREAM, 0);
  std::uint32_t on = 1;
  ASSERT_EQ(Platform::ioctlsocket(s, WS_FIONBIO, &on), 0);
  const int result = Platform::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  if (result == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
    WSAPOLLFD fd{s, POLLOUT, 0};
    ASSERT_EQ(Platform::WSAPoll(&fd, 1, 5000), 1);
    int error = 0;
    int size = sizeof error;
    ASSERT_EQ(Platform::getsockopt(s, WS_SOL_SOCKET, WS_SO_ERROR, reinterpret_cast<char*>(&error), &size), 0);
    EXPECT_EQ(error, WSAECONNREFUSED);
  } else {
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  }
  char byte = 0;
  EXPECT_EQ(Platform::send(s, &byte, 1, 0), SOCKET_ERROR);
  Platform::closesocket(s);
  EXPECT_EQ(Platform::closesocket(s), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST(WinsockTest, SendOnAResetConnectionFailsWithoutASignal) {
  const SOCKET listener = Platform::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(kLoopbackHost);
  int length = sizeof address;
  ASSERT_EQ(Platform::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(Platform::listen(listener, 1), 0);
  ASSERT_EQ(Platform::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const SOCKET client = Platform::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(Platform::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const SOCKET accepted = Platform::accept(listener, nullptr, nullptr);
  ASSERT_NE(accepted, INVALID_SOCKET);
  // Abortive close of the peer: the next sends fail (SIGPIPE would end the test program).
  linger abort{1, 0};
  ASSERT_EQ(::setsockopt(accepted, SOL_SOCKET, SO_LINGER, &abort, sizeof abort), 0);
  Platform::closesocket(accepted);
  const char data[] = "after reset";
  int failures = 0;
  for (int i = 0; i < 100 && failures == 0; ++i) {
    if (Platform::send(client, data, sizeof data, 0) == SOCKET_ERROR) ++failures;
    usleep(1000);
  }
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
  Platform::closesocket(client);
  Platform::closesocket(listener);
}

TEST(WinsockTest, DatagramBatchesKeepOrderLengthsAndSender) {
  const SOCKET receiver = Platform::socket(AF_INET, SOCK_DGRAM, 0);
  const SOCKET sender = Platform::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(kLoopbackHost);
  sockaddr_in from = to;
  int length = sizeof to;
  ASSERT_EQ(Platform::bind(receiver, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  ASSERT_EQ(Platform::getsockname(receiver, reinterpret_cast<sockaddr*>(&to), &length), 0);
  ASSERT_EQ(Platform::bind(sender, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
  length = sizeof from;
  ASSERT_EQ(Platform::getsockname(sender, reinterpret_cast<sockaddr*>(&from), &length), 0);
  std::uint32_t on = 1;
  ASSERT_EQ(Platform::ioctlsocket(receiver, WS_FIONBIO, &on), 0);

  const char* texts[] = {"first", "", "third, longer than its slot"};
  DatagramOut out[3];
  for (int i = 0; i < 3; ++i) {
    out[i] = {texts[i], static_cast<int>(std::strlen(texts[i])), reinterpret_cast<const sockaddr*>(&to),
              static_cast<int>(sizeof to)};
  }
  EXPECT_EQ(SendDatagrams(sender, out, 3), 3);

  // Four records for three datagrams; slots of 8 bytes cut the longer one.
  char buffers[4][8] = {};
  sockaddr_in senders[4] = {};
  DatagramIn in[4];
  for (int i = 0; i < 4; ++i)
    in[i] = {buffers[i], 8, reinterpret_cast<sockaddr*>(&senders[i]), static_cast<int>(sizeof senders[i]),
             -1};
  ASSERT_EQ(ReceiveDatagrams(receiver, in, 4), 3);
  const int lengths[] = {5, 0, 8};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(in[i].received, lengths[i]) << i;
    EXPECT_EQ(std::string(buffers[i], static_cast<std::size_t>(in[i].received)),
              std::string(texts[i]).substr(0, static_cast<std::size_t>(lengths[i])));
    EXPECT_EQ(senders[i].sin_port, from.sin_port) << i;
    EXPECT_EQ(in[i].fromLength, static_cast<int>(sizeof(sockaddr_in))) << i;
  }
  EXPECT_EQ(in[3].received, -1);

  // Nothing waiting; counts outside 1..kDatagramBatchMax are refused.
  EXPECT_EQ(ReceiveDatagrams(receiver, in, 1), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  EXPECT_EQ(SendDatagrams(sender, out, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  EXPECT_EQ(ReceiveDatagrams(receiver, in, kDatagramBatchMax + 1), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  Platform::closesocket(sender);
  Platform::closesocket(receiver);
}

// One segmented send of five datagrams (the last shorter): a plain receiver
// sees five datagrams, a coalescing one may get them in one record that
// names their size, and a segment count above the limit is refused.
TEST(WinsockTest, SegmentedSendArrivesAsItsDatagramsOrCoalesced) {
  const SOCKET plain = Platform::socket(AF_INET, SOCK_DGRAM, 0);
  const SOCKET coalescing = Platform::socket(AF_INET, SOCK_DGRAM, 0);
  const SOCKET sender = Platform::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(kLoopbackHost);
  sockaddr_in toPlain = any;
  sockaddr_in toCoalescing = any;
  int length = sizeof any;
  ASSERT_EQ(Platform::bind(plain, reinterpret_cast<sockaddr*>(&toPlain), sizeof toPlain), 0);
  ASSERT_EQ(Platform::getsockname(plain, reinterpret_cast<sockaddr*>(&toPlain), &length), 0);
  length = sizeof any;
  ASSERT_EQ(Platform::bind(coalescing, reinterpret_cast<sockaddr*>(&toCoalescing), sizeof toCoalescing), 0);
  ASSERT_EQ(Platform::getsockname(coalescing, reinterpret_cast<sockaddr*>(&toCoalescing), &length), 0);
  if (EnableDatagramCoalescing(coalescing) != 0) GTEST_SKIP() << "no UDP receive offload here";
  std::uint32_t on = 1;
  ASSERT_EQ(Platform::ioctlsocket(plain, WS_FIONBIO, &on), 0);
  ASSERT_EQ(Platform::ioctlsocket(coalescing, WS_FIONBIO, &on), 0);

  constexpr int kSegment = 1000;
  std::string data;
  for (int i = 0; i < 4; ++i) data += std::string(kSegment, static_cast<char>('a' + i));
  data += std::string(300, 'e');
  const int total = static_cast<int>(data.size());
  DatagramOut out[2] = {{data.data(), total, reinterpret_cast<const sockaddr*>(&toPlain),
                         static_cast<int>(sizeof toPlain), kSegment},
                        {data.data(), total, reinterpret_cast<const sockaddr*>(&toCoalescing),
                         static_cast<int>(sizeof toCoalescing), kSegment}};
  ASSERT_EQ(SendDatagrams(sender, out, 2), 2);

  std::vector<std::vector<char>> buffers(8, std::vector<char>(kCoalescedDatagramMax));
  sockaddr_in senders[8] = {};
  DatagramIn in[8];
  for (int i = 0; i < 8; ++i)
    in[i] = {buffers[i].data(), kCoalescedDatagramMax, reinterpret_cast<sockaddr*>(&senders[i]),
             static_cast<int>(sizeof senders[i]), -1};
  ASSERT_EQ(ReceiveDatagrams(plain, in, 8), 5);
  std::string seen;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(in[i].received, i < 4 ? kSegment : 300) << i;
    EXPECT_EQ(in[i].segmentSize, 0) << i;
    seen.append(buffers[i].data(), static_cast<std::size_t>(in[i].received));
  }
  EXPECT_EQ(seen, data);

  // However the system grouped them, the records rebuild the same datagrams.
  std::vector<int> lengths;
  seen.clear();
  for (int round = 0; round < 100 && static_cast<int>(seen.size()) < total; ++round) {
    const int got = ReceiveDatagrams(coalescing, in, 8);
    for (int i = 0; i < got; ++i) {
      const int each = in[i].segmentSize > 0 ? in[i].segmentSize : in[i].received;
      for (int offset = 0; offset < in[i].received; offset += each)
        lengths.push_back(std::min(each, in[i].received - offset));
      seen.append(buffers[i].data(), static_cast<std::size_t>(in[i].received));
    }
  }
  EXPECT_EQ(lengths, (std::vector<int>{kSegment, kSegment, kSegment, kSegment, 300}));
  EXPECT_EQ(seen, data);

  // 65 segments of 10 bytes: more than one send may carry.
  const std::string many(10 * (kSegmentsMax + 1), 'x');
  DatagramOut tooMany = {many.data(), static_cast<int>(many.size()),
                         reinterpret_cast<const sockaddr*>(&toPlain), static_cast<int>(sizeof toPlain), 10};
  EXPECT_EQ(SendDatagrams(sender, &tooMany, 1), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
  Platform::closesocket(sender);
  Platform::closesocket(coalescing);
  Platform::closesocket(plain);
}

TEST(WinsockTest, AddressTextAndNames) {
  EXPECT_EQ(Platform::inet_addr("1.2.3.4"), htonl(0x01020304));
  EXPECT_EQ(Platform::inet_addr("not an address"), INADDR_NONE);
  EXPECT_EQ(Platform::inet_addr(nullptr), INADDR_NONE);
  std::uint32_t address = 0;
  EXPECT_TRUE(Platform::ResolveIPv4("127.0.0.1", &address));
  EXPECT_EQ(address, htonl(kLoopbackHost));
  EXPECT_TRUE(Platform::ResolveIPv4("localhost", &address));
  EXPECT_EQ(address, htonl(kLoopbackHost));
  EXPECT_FALSE(Platform::ResolveIPv4("no-such-host.invalid", &address));
  EXPECT_NE(WSAGetLastError(), 0);
}

}  // namespace Platform::winsock_test
