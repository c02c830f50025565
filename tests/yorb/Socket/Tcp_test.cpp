// TCP through the library against itself, a thread with blocking POSIX
// sockets and a Python process: data both ways, close orders, refused
// connects, a closing listener and many connections on one poller.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "SocketHarness.h"

namespace Yorb::Socket::tcp_test {

using harness::InstallHandlers;
using harness::Listener;
using harness::Recorder;
using harness::StepUntil;

constexpr std::size_t kMegabyte = 1 << 20;
constexpr std::uint32_t kLoopback = 0x7f000001U;

std::string Pattern(std::size_t size) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  return data;
}

class TcpTest : public harness::SocketTest {};

// Connects a client of the library to the port and echoes a pattern through
// the peer, then closes: the peer sees the data, the client the same data back.
void EchoThrough(SocketContext& context, std::uint16_t port, std::size_t size,
                 const std::function<void()>& between = {}) {
  Recorder recorder;
  Socket client(kKindTcp);
  ASSERT_EQ(client.Open(), 0);
  EXPECT_EQ(client.GetState(), kStateOpened);
  InstallHandlers(client, recorder);
  ASSERT_EQ(client.Attach(&context), 0);
  const std::string data = Pattern(size);
  recorder.outbox = data;
  ASSERT_EQ(client.Connect("127.0.0.1", port), 0);
  const bool echoed = StepUntil(
      context, [&] { return recorder.received.size() >= data.size() || client.GetState() == kStateClosed; },
      [&] {
        harness::Flush(&client);
        if (between) between();
      });
  ASSERT_TRUE(echoed);
  EXPECT_EQ(recorder.received.size(), data.size());
  EXPECT_TRUE(recorder.received == data);
  EXPECT_EQ(recorder.events.front(), "connect:0");
  EXPECT_EQ(client.GetBytesSent(), data.size());
  EXPECT_EQ(client.GetBytesReceived(), data.size());
  EXPECT_EQ(client.Close(), 0);
  EXPECT_EQ(client.GetState(), kStateClosed);
  EXPECT_EQ(recorder.closes, 1);
  EXPECT_EQ(client.Close(), 0);
  EXPECT_EQ(recorder.closes, 1);
}

TEST_F(TcpTest, ServerAndClientOnOneContextEchoAMegabyteAndCloseInOrder) {
  Listener listener;
  ASSERT_TRUE(listener.Start(context_));
  EXPECT_EQ(listener.socket.GetState(), kStateListening);
  EchoThrough(context_, listener.port, kMegabyte, [&] {
    for (Socket* accepted : listener.recorder.accepted) harness::Flush(accepted);
  });
  // The server side ends with exactly one receive of length 0, then one close.
  ASSERT_TRUE(StepUntil(context_, [&] {
    return listener.recorder.children.size() == 1 && listener.recorder.children[0]->closes == 1;
  }));
  Recorder& server = *listener.recorder.children[0];
  const std::vector<std::string> expected = {"receive:0", "close"};
  EXPECT_EQ(server.events, expected);
  EXPECT_EQ(server.received.size(), kMegabyte);
  EXPECT_EQ(listener.recorder.accepted[0]->GetState(), kStateClosed);
  EXPECT_EQ(listener.recorder.closes, 0);
  for (Socket* accepted : listener.recorder.accepted) delete accepted;
  listener.socket.Close();
}

// A blocking POSIX echo peer on its own thread, serving one connection.
class PosixEchoPeer {
 public:
  PosixEchoPeer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(kLoopback);
    socklen_t length = sizeof address;
    ok_ = listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          ::listen(listener_, 1) == 0 &&
          ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    port_ = ntohs(address.sin_port);
    // Blocking calls end through the receive time-out, so the thread cannot hang the test.
    timeval timeout{5, 0};
    ::setsockopt(listener_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    thread_ = std::thread([this, timeout] {
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      char buffer[16384];
      for (int round = 0; round < 100000; ++round) {
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        echoed_ += static_cast<std::size_t>(got);
        for (ssize_t sent = 0; sent < got;) {
          const ssize_t now =
              ::send(connection, buffer + sent, static_cast<std::size_t>(got - sent), MSG_NOSIGNAL);
          if (now <= 0) break;
          sent += now;
        }
      }
      ::close(connection);
    });
  }
  ~PosixEchoPeer() {
    thread_.join();
    ::close(listener_);
  }
  bool ok() const { return ok_; }
  std::uint16_t port() const { return port_; }
  std::size_t echoed() const { return echoed_; }

 private:
  int listener_ = -1;
  bool ok_ = false;
  std::uint16_t port_ = 0;
  std::atomic<std::size_t> echoed_{0};
  std::thread thread_;
};

TEST_F(TcpTest, EchoesAMegabyteThroughAPosixPeerThread) {
  PosixEchoPeer peer;
  ASSERT_TRUE(peer.ok());
  EchoThrough(context_, peer.port(), kMegabyte);
}

TEST_F(TcpTest, EchoesThroughAPythonPeerProcess) {
  // The peer prints its port, serves one connection (or gives up after 5 s) and exits.
  const char* command =
      "python3 -c \""
      "import socketserver,sys\n"
      "class H(socketserver.BaseRequestHandler):\n"
      "  def handle(self):\n"
      "    self.request.settimeout(5)\n"
      "    while True:\n"
      "      d=self.request.recv(65536)\n"
      "      if not d: break\n"
      "      self.request.sendall(d)\n"
      "s=socketserver.TCPServer(('127.0.0.1',0),H)\n"
      "s.timeout=5\n"
      "print(s.server_address[1],flush=True)\n"
      "s.handle_request()\n"
      "\" 2>/dev/null";
  FILE* peer = ::popen(command, "r");
  ASSERT_NE(peer, nullptr);
  unsigned port = 0;
  if (std::fscanf(peer, "%u", &port) != 1 || port == 0) {
    ::pclose(peer);
    GTEST_SKIP() << "python3 is not available";
  }
  EchoThrough(context_, static_cast<std::uint16_t>(port), 256 * 1024);
  EXPECT_EQ(::pclose(peer), 0);
}

TEST_F(TcpTest, ConnectToAClosedPortReportsRefusedThenCloses) {
  // A port that was just free: bind, read it back, close.
  std::uint16_t port = 0;
  {
    Socket probe(kKindTcp);
    ASSERT_EQ(probe.Open(), 0);
    ASSERT_EQ(probe.Bind(kLoopback, 0), 0);
    InetAddr local;
    ASSERT_EQ(probe.GetLocalAddress(&local), 0);
    port = local.GetPort();
  }
  Recorder recorder;
  Socket client(kKindTcp);
  ASSERT_EQ(client.Open(), 0);
  InstallHandlers(client, recorder);
  ASSERT_EQ(client.Attach(&context_), 0);
  ASSERT_EQ(client.Connect("127.0.0.1", port), 0);
  EXPECT_EQ(client.GetState(), kStateConnecting);
  // Sending while connecting fails at once.
  EXPECT_EQ(client.Send("x", 1), -1);
  EXPECT_EQ(client.GetState(), kStateConnecting);
  ASSERT_TRUE(StepUntil(context_, [&] { return recorder.closes > 0; }));
  const std::vector<std::string> expected = {"error:10061", "close"};
  EXPECT_EQ(recorder.events, expected);
  EXPECT_EQ(client.GetState(), kStateClosed);
  EXPECT_STREQ(GetErrorName(10061), "ERR_SOCKET_CONNREFUSED");
}

TEST_F(TcpTest, UnresolvableHostFailsThroughTheErrorHandlerWithoutSending) {
  Recorder recorder;
  Socket client(kKindTcp);
  ASSERT_EQ(client.Open(), 0);
  InstallHandlers(client, recorder);
  ASSERT_EQ(client.Attach(&context_), 0);
  EXPECT_EQ(client.Connect("no-such-host.invalid", 80), -1);
  const std::vector<std::string> expected = {"error:-1", "close"};
  EXPECT_EQ(recorder.events, expected);
  EXPECT_EQ(client.GetState(), kStateClosed);
  EXPECT_EQ(client.GetConnectStartTime(), 0);
}

TEST_F(TcpTest, ClosingAListenerClosesItsThreeConnections) {
  Listener listener;
  ASSERT_TRUE(listener.Start(context_));
  constexpr int kClients = 3;
  Recorder recorders[kClients];
  Socket clients[kClients] = {Socket(kKindTcp), Socket(kKindTcp), Socket(kKindTcp)};
  for (int i = 0; i < kClients; ++i) {
    ASSERT_EQ(clients[i].Open(), 0);
    InstallHandlers(clients[i], recorders[i]);
    ASSERT_EQ(clients[i].Attach(&context_), 0);
    ASSERT_EQ(clients[i].Connect(InetAddr("127.0.0.1", listener.port)), 0);
  }
  ASSERT_TRUE(StepUntil(context_, [&] { return listener.recorder.accepted.size() == kClients; }));
  // Accepted connections are handed to the poller once closed.
  for (auto& child : listener.recorder.children) child->closeAnswer = true;
  EXPECT_EQ(listener.socket.Close(), 0);
  EXPECT_EQ(listener.recorder.closes, 1);
  for (auto& child : listener.recorder.children) {
    EXPECT_EQ(child->closes, 1);
    EXPECT_EQ(child->events.back(), "close");
  }
  // The clients see the orderly close; the accepted Sockets are deleted by the poller (the leak check holds
  // it).
  ASSERT_TRUE(StepUntil(context_, [&] {
    return std::all_of(std::begin(recorders), std::end(recorders), [](Recorder& r) { return r.closes == 1; });
  }));
  for (Recorder& recorder : recorders) {
    const std::vector<std::string> expected = {"connect:0", "receive:0", "close"};
    EXPECT_EQ(recorder.events, expected);
  }
  EXPECT_EQ(context_.GetPoller()->GetAttachedCount(), 0U);
}

TEST_F(TcpTest, TwoHundredPairsOnOnePollerAllEcho) {
  Listener listener;
  ASSERT_TRUE(listener.Start(context_));
  constexpr int kPairs = 200;
  std::deque<Recorder> recorders(kPairs);
  std::vector<std::unique_ptr<Socket>> clients;
  for (int i = 0; i < kPairs; ++i) {
    clients.push_back(std::make_unique<Socket>(kKindTcp));
    ASSERT_EQ(clients[i]->Open(), 0);
    InstallHandlers(*clients[i], recorders[i]);
    recorders[i].outbox = "pair " + std::to_string(i);
    ASSERT_EQ(clients[i]->Attach(&context_), 0);
    ASSERT_EQ(clients[i]->Connect(InetAddr("127.0.0.1", listener.port)), 0);
  }
  ASSERT_TRUE(StepUntil(context_, [&] {
    for (int i = 0; i < kPairs; ++i) {
      if (recorders[i].received != "pair " + std::to_string(i)) return false;
    }
    return true;
  }));
  EXPECT_EQ(listener.recorder.accepted.size(), static_cast<std::size_t>(kPairs));
  EXPECT_EQ(context_.GetPoller()->GetAttachedCount(), static_cast<std::size_t>(2 * kPairs + 1));
  context_.CloseAll();
  EXPECT_EQ(context_.GetPoller()->GetAttachedCount(), 0U);
  for (Recorder& recorder : recorders) EXPECT_EQ(recorder.closes, 1);
  for (Socket* accepted : listener.recorder.accepted) delete accepted;
}

TEST_F(TcpTest, CloseHandlerAnsweringTrueHandsTheAcceptedSocketToThePoller) {
  Listener listener;
  listener.recorder.childCloseAnswer = true;
  ASSERT_TRUE(listener.Start(context_));
  Recorder recorder;
  Socket client(kKindTcp);
  ASSERT_EQ(client.Open(), 0);
  InstallHandlers(client, recorder);
  ASSERT_EQ(client.Attach(&context_), 0);
  ASSERT_EQ(client.Connect(InetAddr("127.0.0.1", listener.port)), 0);
  ASSERT_TRUE(StepUntil(context_, [&] { return listener.recorder.accepted.size() == 1; }));
  client.Close();
  // The accepted side reads the orderly close, answers true and is deleted at
  // the end of that step; the sanitizer's leak check would catch it otherwise.
  ASSERT_TRUE(StepUntil(context_, [&] { return listener.recorder.children[0]->closes == 1; }));
  EXPECT_EQ(context_.GetPoller()->GetAttachedCount(), 1U);
  listener.socket.Close();
}

TEST_F(TcpTest, AcceptIntoATargetOfTheOwner) {
  // A listener the owner serves itself: not attached, accepting on demand.
  Socket listener(kKindTcp);
  ASSERT_EQ(listener.Open(), 0);
  ASSERT_EQ(listener.Listen(kLoopback, 0), 0);
  EXPECT_EQ(listener.GetState(), kStateListening);
  InetAddr local;
  ASSERT_EQ(listener.GetLocalAddress(&local), 0);
  Recorder recorder;
  Socket client(kKindTcp);
  ASSERT_EQ(client.Open(), 0);
  InstallHandlers(client, recorder);
  ASSERT_EQ(client.Attach(&context_), 0);
  recorder.outbox = "to the target";
  ASSERT_EQ(client.Connect(InetAddr("127.0.0.1", local.GetPort())), 0);
  ASSERT_TRUE(StepUntil(
      context_, [&] { return recorder.outbox.empty(); }, [&] { harness::Flush(&client); }));
  Socket target(kKindTcp);
  EXPECT_GT(listener.Accept(&target), 0);
  EXPECT_EQ(target.GetState(), kStateConnected);
  EXPECT_EQ(target.SetReceiveTimeout(2000), 0);
  char buffer[64] = {};
  const int got = target.Receive(buffer, sizeof buffer);
  ASSERT_EQ(got, 13);
  EXPECT_EQ(std::string(buffer, 13), "to the target");
  InetAddr peer;
  ASSERT_EQ(target.GetPeerAddress(&peer), 0);
  InetAddr clientLocal;
  ASSERT_EQ(client.GetLocalAddress(&clientLocal), 0);
  EXPECT_TRUE(peer == clientLocal);
  EXPECT_EQ(target.Send("back", 4), 4);
  ASSERT_TRUE(StepUntil(context_, [&] { return recorder.received == "back"; }));
  // Closing the listener closes what it accepted.
  listener.Close();
  EXPECT_EQ(target.GetState(), kStateClosed);
  ASSERT_TRUE(StepUntil(context_, [&] { return recorder.closes == 1; }));
}

TEST_F(TcpTest, ReceiveSizeReachesAcceptedConnections) {
  Listener listener;
  ASSERT_TRUE(listener.Start(context_));
  constexpr int kChunk = 16;
  EXPECT_EQ(listener.socket.SetReceiveBufferSize(kChunk), 0);
  EXPECT_EQ(listener.socket.SetReceiveBufferSize(0), -1);
  Recorder recorder;
  Socket client(kKindTcp);
  ASSERT_EQ(client.Open(), 0);
  InstallHandlers(client, recorder);
  ASSERT_EQ(client.Attach(&context_), 0);
  const std::string data = Pattern(1000);
  recorder.outbox = data;
  ASSERT_EQ(client.Connect(InetAddr("127.0.0.1", listener.port)), 0);
  ASSERT_TRUE(StepUntil(
      context_,
      [&] {
        return !listener.recorder.children.empty() && listener.recorder.children[0]->received.size() == 1000;
      },
      [&] { harness::Flush(&client); }));
  Socket* accepted = listener.recorder.accepted[0];
  EXPECT_EQ(listener.recorder.children[0]->received, data);
  // Every receive read at most the listener's size.
  EXPECT_GE(accepted->GetReceiveCount(), 1000U / kChunk);
  EXPECT_LE(accepted->GetLastReceiveSize(), static_cast<std::uint32_t>(kChunk));
  client.Close();
  listener.socket.Close();
  for (Socket* socket : listener.recorder.accepted) delete socket;
}

}  // namespace Yorb::Socket::tcp_test
