// The facade without a connection: results before opening, the error names,
// the counted start-up, the address type and the holder.

#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "SocketHarness.h"
#include "platform/Winsock/Winsock.h"
#include "yorb/Socket/SocketHolder.h"

namespace Yorb::Socket::facade_test {

struct UnopenedCase {
  const char* name;
  std::function<int(Socket&)> call;
  int expected;
};

TEST(FacadeTest, UnopenedSocketAnswersMinusOneOrNotForKind) {
  InetAddr address("127.0.0.1", 9);
  sockaddr_in from{};
  char buffer[8];
  const UnopenedCase cases[] = {
      {"Close", [](Socket& s) { return s.Close(); }, -1},
      {"Send", [](Socket& s) { return s.Send("x", 1); }, -1},
      {"Receive", [&](Socket& s) { return s.Receive(buffer, sizeof buffer); }, -1},
      {"Connect", [&](Socket& s) { return s.Connect(address); }, -1},
      {"Listen", [](Socket& s) { return s.Listen(std::uint16_t{0}); }, -1},
      {"Attach",
       [](Socket& s) {
         SocketContext context;
         return s.Attach(&context);
       },
       -1},
      {"SetReceiveHandler", [](Socket& s) { return s.SetReceiveHandler(nullptr); }, -1},
      {"SetCloseHandler", [](Socket& s) { return s.SetCloseHandler(nullptr); }, -1},
      {"GetPeerAddress", [&](Socket& s) { return s.GetPeerAddress(&address); }, -1},
      {"Bind", [](Socket& s) { return s.Bind(std::uint16_t{0}); }, kResultNotForKind},
      {"SendTo", [&](Socket& s) { return s.SendTo("x", 1, address); }, kResultNotForKind},
      {"ReceiveFrom", [&](Socket& s) { return s.ReceiveFrom(buffer, sizeof buffer, &from); },
       kResultNotForKind},
      {"GetHandle", [](Socket& s) { return s.GetHandle(); }, kResultNotForKind},
      {"SetReceiveFromHandler", [](Socket& s) { return s.SetReceiveFromHandler(nullptr); },
       kResultNotForKind},
      {"GetState", [](Socket& s) { return s.GetState(); }, kStateNotOpened},
  };
  for (std::int32_t kind : {kKindTcp, kKindUdp, kKindReliableUdp, kKindReliableUdp2, 4}) {
    for (const UnopenedCase& c : cases) {
      Socket socket(kind);
      EXPECT_EQ(c.call(socket), c.expected) << c.name << " kind " << kind;
    }
  }
}

TEST(FacadeTest, KindsWithoutAnImplementationDoNotOpen) {
  for (std::int32_t kind : {4, -1}) {
    Socket socket(kind);
    EXPECT_EQ(socket.Open(), -1) << kind;
    EXPECT_EQ(socket.GetState(), kStateNotOpened) << kind;
  }
}

TEST(FacadeTest, ReliableKindsOpenTheirProtocol) {
  for (std::int32_t kind : {kKindReliableUdp, kKindReliableUdp2}) {
    Socket socket(kind);
    EXPECT_EQ(socket.Open(), 0) << kind;
    EXPECT_EQ(socket.GetState(), kStateOpened) << kind;
    EXPECT_NE(socket.GetReliable(), nullptr) << kind;
  }
}

TEST(FacadeTest, ErrorNames) {
  const std::pair<int, const char*> cases[] = {
      {10014, "ERR_SOCKET_FAULT"},   {10022, "ERR_SOCKET_INVAL"},    {10038, "ERR_SOCKET_NOTSOCK"},
      {10057, "ERR_SOCKET_NOTCONN"}, {10060, "ERR_SOCKET_TIMEDOUT"}, {10061, "ERR_SOCKET_CONNREFUSED"},
      {0, "ERR_SOCKET_UNKNOWN"},     {10035, "ERR_SOCKET_UNKNOWN"},  {-1, "ERR_SOCKET_UNKNOWN"},
  };
  for (const auto& [number, name] : cases) EXPECT_STREQ(GetErrorName(number), name) << number;
}

TEST(FacadeTest, StartupIsCountedAndOwnsTheGlobalContext) {
  ASSERT_EQ(GetStartCount(), 0);
  const int winsockStarts = Platform::WSAGetStartCount();
  EXPECT_EQ(UpdateGlobal(), 0);
  EXPECT_EQ(Startup(), 0);
  EXPECT_EQ(Startup(), 0);
  SocketContext* global = GetGlobalContext();
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(Platform::WSAGetStartCount(), winsockStarts + 1);
  // A socket attached without a context joins the global one.
  Socket socket(kKindUdp);
  ASSERT_EQ(socket.Open(), 0);
  ASSERT_EQ(socket.Attach(), 0);
  EXPECT_EQ(socket.GetContext(), global);
  EXPECT_EQ(Cleanup(), 0);
  EXPECT_EQ(GetGlobalContext(), global);
  EXPECT_EQ(Platform::WSAGetStartCount(), winsockStarts + 1);
  EXPECT_EQ(Cleanup(), 0);
  EXPECT_EQ(GetGlobalContext(), nullptr);
  EXPECT_EQ(Platform::WSAGetStartCount(), winsockStarts);
  // The last clean-up closed what was still attached.
  EXPECT_EQ(socket.GetState(), kStateClosed);
  // A context's own start-up starts the library once.
  SocketContext context;
  context.EnsureStarted();
  context.EnsureStarted();
  EXPECT_EQ(GetStartCount(), 1);
  EXPECT_EQ(Cleanup(), 0);
  EXPECT_EQ(GetStartCount(), 0);
}

TEST(FacadeTest, UpdateWithoutSocketsAnswersZero) {
  SocketContext context;
  EXPECT_EQ(context.Update(), 0);
  EXPECT_FALSE(context.HasPoller());
  EXPECT_EQ(context.GetPoller()->wait(), 0);
  EXPECT_EQ(context.Update(), 0);
}

TEST(InetAddrTest, ResolvesDottedTextAndKeepsPortInNetworkOrder) {
  InetAddr address("192.168.10.20", 8080);
  ASSERT_TRUE(address.IsValid());
  EXPECT_EQ(address.GetPort(), 8080);
  EXPECT_EQ(address.GetSockAddr().sin_port, htons(8080));
  EXPECT_EQ(address.GetSockAddr().sin_family, AF_INET);
  EXPECT_STREQ(address.ToString(), "192.168.10.20");
  EXPECT_EQ(address.GetSubId(), 0);
  InetAddr named("localhost", 1);
  EXPECT_TRUE(named.IsValid());
  EXPECT_STREQ(named.ToString(), "127.0.0.1");
}

TEST(InetAddrTest, UnresolvableHostLeavesTheAddressUnusable) {
  InetAddr address("no-such-host.invalid", 4000);
  EXPECT_FALSE(address.IsValid());
  EXPECT_EQ(address.GetPort(), 4000);
  EXPECT_NE(address.GetAddressValue(), 0xffffffffU);
  // The broadcast address itself still resolves as text.
  InetAddr broadcast("255.255.255.255", 1);
  EXPECT_TRUE(broadcast.IsValid());
  EXPECT_EQ(broadcast.GetAddressValue(), 0xffffffffU);
}

TEST(InetAddrTest, PrivateRanges) {
  const std::pair<const char*, bool> cases[] = {
      {"10.0.0.1", true},       {"10.255.255.255", true}, {"11.0.0.1", false},    {"172.16.0.1", true},
      {"172.31.255.255", true}, {"172.32.0.1", false},    {"172.15.0.1", false},  {"192.168.0.1", true},
      {"192.169.0.1", false},   {"169.254.1.1", true},    {"169.255.0.1", false}, {"127.0.0.1", false},
      {"8.8.8.8", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(InetAddr(text, 1).IsPrivate(), expected) << text;
}

TEST(InetAddrTest, KeyHoldsAddressPortAndSubId) {
  InetAddr a("10.1.2.3", 0x1234);
  InetAddr b("10.1.2.4", 0x1234);
  EXPECT_NE(a.GetKey(), b.GetKey());
  EXPECT_NE(InetAddr("10.1.2.3", 1).GetKey(), InetAddr("10.1.2.4", 2).GetKey());
  const std::uint64_t key = InetAddr(a, 0x00ab).GetKey();
  EXPECT_EQ(key >> 32, a.GetAddressValue());
  EXPECT_EQ((key >> 16) & 0xffff, htons(0x1234));
  EXPECT_EQ(key & 0xffff, 0xabU);
}

TEST(InetAddrTest, EqualityTreatsALeftSubIdOfZeroAsAny) {
  InetAddr plain("10.0.0.1", 5000);
  InetAddr withId(plain, 7);
  InetAddr otherId(plain, 8);
  EXPECT_TRUE(plain == withId);
  EXPECT_FALSE(withId == plain);
  EXPECT_FALSE(withId == otherId);
  EXPECT_TRUE(withId == InetAddr(plain, 7));
  EXPECT_FALSE(plain == InetAddr("10.0.0.1", 5001));
  EXPECT_FALSE(plain == InetAddr("10.0.0.2", 5000));
}

TEST(InetAddrTest, DumpPrintsPointerTextAndPort) {
  InetAddr address("1.2.3.4", 80);
  ::testing::internal::CaptureStdout();
  address.Dump();
  const std::string text = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find("addr = 1.2.3.4 , port = 80\n"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("InetAddr(", 0), 0U) << text;
}

struct Counted {
  explicit Counted(int* deaths) : deaths_(deaths) {}
  virtual ~Counted() { ++*deaths_; }
  int* deaths_;
};

TEST(SocketHolderTest, ResetReleasesTheOldObjectAndCountsCopies) {
  int deaths = 0;
  SocketHolder<Counted> holder;
  EXPECT_EQ(holder.UseCount(), 0);
  holder.Reset(new Counted(&deaths));
  EXPECT_EQ(holder.UseCount(), 1);
  {
    SocketHolder<Counted> copy = holder;
    EXPECT_EQ(holder.UseCount(), 2);
    holder.Reset(new Counted(&deaths));
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(copy.UseCount(), 1);
  }
  EXPECT_EQ(deaths, 1);
  holder.Reset();
  EXPECT_EQ(deaths, 2);
  EXPECT_FALSE(holder);
}

}  // namespace Yorb::Socket::facade_test
