// Sends and closes from another thread while a stepping thread runs the
// context, as the channel connections do.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "SocketHarness.h"

namespace Yorb::Socket::concurrent_test {

using harness::InstallHandlers;
using harness::Recorder;

// Runs Update on its own thread until stopped (at most kDeadline).
class SteppingThread {
 public:
  explicit SteppingThread(SocketContext& context)
      : thread_([this, &context] {
          const auto end = std::chrono::steady_clock::now() + harness::kDeadline;
          while (!stop_.load() && std::chrono::steady_clock::now() < end) {
            if (context.Update() == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
          }
        }) {}
  ~SteppingThread() { Stop(); }
  void Stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Waits on the calling thread, bounded, for a condition another thread makes true.
template <typename Done>
bool WaitFor(Done done) {
  const auto end = std::chrono::steady_clock::now() + harness::kDeadline;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

std::size_t ReceivedSize(Recorder& recorder) {
  std::lock_guard<std::mutex> guard(recorder.lock);
  return recorder.received.size();
}

int Closes(Recorder& recorder) {
  std::lock_guard<std::mutex> guard(recorder.lock);
  return recorder.closes;
}

TEST(ConcurrentTest, SendsAndCloseFromAnotherThreadWhileStepping) {
  SocketContext context;
  harness::Listener listener;
  ASSERT_TRUE(listener.Start(context));
  Recorder recorder;
  Socket client(kKindTcp);
  ASSERT_EQ(client.Open(), 0);
  InstallHandlers(client, recorder);
  ASSERT_EQ(client.Attach(&context), 0);
  ASSERT_EQ(client.Connect(InetAddr("127.0.0.1", listener.port)), 0);
  SteppingThread stepper(context);
  ASSERT_TRUE(WaitFor([&] { return client.GetState() == kStateConnected; }));
  // Small messages from this thread; the accepted side echoes them on the stepping thread.
  constexpr int kMessages = 2000;
  const std::string message = "0123456789abcdef";
  std::size_t sent = 0;
  for (int i = 0; i < kMessages; ++i) {
    for (int attempt = 0; attempt < 10000; ++attempt) {
      const int now = client.Send(message.data(), static_cast<int>(message.size()));
      if (now > 0) {
        sent += static_cast<std::size_t>(now);
        if (now == static_cast<int>(message.size())) break;
      }
      std::this_thread::yield();
    }
  }
  EXPECT_GE(sent, message.size() * kMessages);
  ASSERT_TRUE(WaitFor([&] { return ReceivedSize(recorder) >= sent; }));
  // Close from this thread: the handler runs once, here; the peer then reads the orderly close.
  EXPECT_EQ(client.Close(), 0);
  EXPECT_EQ(Closes(recorder), 1);
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> guard(listener.recorder.lock);
    return !listener.recorder.children.empty() && Closes(*listener.recorder.children[0]) == 1;
  }));
  stepper.Stop();
  EXPECT_EQ(Closes(recorder), 1);
  const std::vector<std::string> expected = {"receive:0", "close"};
  EXPECT_EQ(listener.recorder.children[0]->Events(), expected);
  listener.socket.Close();
  for (Socket* accepted : listener.recorder.accepted) delete accepted;
}

TEST(ConcurrentTest, ClosingAnAcceptedConnectionFromAnotherThread) {
  SocketContext context;
  harness::Listener listener;
  ASSERT_TRUE(listener.Start(context));
  constexpr int kClients = 8;
  std::deque<Recorder> recorders(kClients);
  std::deque<Socket> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back(kKindTcp);
    ASSERT_EQ(clients[i].Open(), 0);
    InstallHandlers(clients[i], recorders[i]);
    ASSERT_EQ(clients[i].Attach(&context), 0);
    ASSERT_EQ(clients[i].Connect(InetAddr("127.0.0.1", listener.port)), 0);
  }
  SteppingThread stepper(context);
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> guard(listener.recorder.lock);
    return listener.recorder.accepted.size() == kClients;
  }));
  std::vector<Socket*> accepted;
  {
    std::lock_guard<std::mutex> guard(listener.recorder.lock);
    accepted = listener.recorder.accepted;
  }
  for (Socket* socket : accepted) EXPECT_EQ(socket->Close(), 0);
  // Every client reads the orderly close on the stepping thread.
  ASSERT_TRUE(WaitFor([&] {
    for (Recorder& recorder : recorders) {
      if (Closes(recorder) != 1) return false;
    }
    return true;
  }));
  stepper.Stop();
  for (Recorder& recorder : recorders) {
    const std::vector<std::string> expected = {"connect:0", "receive:0", "close"};
    EXPECT_EQ(recorder.Events(), expected);
  }
  listener.socket.Close();
  for (Socket* socket : accepted) delete socket;
}

// Kinds 2 and 3 keep their protocol state on the stepping thread: sends from
// this thread while it steps are carried out there, every byte once and in
// the order sent, and a close from here ends the connection on both sides.
TEST(ConcurrentTest, ReliableSendsAndCloseFromAnotherThreadKeepTheirOrder) {
  struct Case {
    const char* name;
    std::int32_t kind;
    // The second protocol's peer takes a reset into its closing state and
    // reports nothing until its own timers end it.
    bool peerReportsClose;
  };
  const Case cases[] = {{"kind 2", kKindReliableUdp, true}, {"kind 3", kKindReliableUdp2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocketContext context;
    Recorder listenerRecorder;
    Recorder clientRecorder;
    Socket listener(c.kind);
    Socket client(c.kind);
    ASSERT_EQ(listener.Open(), 0);
    ASSERT_EQ(client.Open(), 0);
    InstallHandlers(listener, listenerRecorder);
    listener.SetAcceptHandler(&harness::OnAcceptEcho);
    // The library deletes accepted connections once their close is reported.
    listenerRecorder.childCloseAnswer = true;
    ASSERT_EQ(listener.Attach(&context), 0);
    ASSERT_EQ(listener.Listen(0x7f000001U, 0), 0);
    InetAddr local;
    ASSERT_EQ(listener.GetLocalAddress(&local), 0);
    InstallHandlers(client, clientRecorder);
    ASSERT_EQ(client.Attach(&context), 0);
    // Connecting belongs to the stepping thread's side too: before it starts.
    client.Connect("127.0.0.1", local.GetPort());
    SteppingThread stepper(context);
    ASSERT_TRUE(WaitFor([&] { return client.GetState() == kStateConnected; }));

    // Numbered messages, so a lost, repeated or reordered one shows.
    std::string sent;
    constexpr int kMessages = 3000;
    for (int i = 0; i < kMessages; ++i) {
      const std::string message = "message " + std::to_string(i) + ";";
      std::size_t offset = 0;
      for (int attempt = 0; attempt < 100000 && offset < message.size(); ++attempt) {
        const int now = client.Send(message.data() + offset, static_cast<int>(message.size() - offset));
        ASSERT_GE(now, 0);
        offset += static_cast<std::size_t>(now);
        if (offset < message.size()) std::this_thread::yield();
      }
      ASSERT_EQ(offset, message.size());
      sent += message;
    }
    ASSERT_TRUE(WaitFor([&] { return ReceivedSize(clientRecorder) >= sent.size(); }));
    {
      std::lock_guard<std::mutex> guard(clientRecorder.lock);
      EXPECT_TRUE(clientRecorder.received == sent) << clientRecorder.received.size() << " of " << sent.size();
    }
    EXPECT_EQ(client.Close(), 0);
    ASSERT_TRUE(WaitFor([&] { return Closes(clientRecorder) == 1; }));
    if (c.peerReportsClose) {
      ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> guard(listenerRecorder.lock);
        return !listenerRecorder.children.empty() && Closes(*listenerRecorder.children[0]) == 1;
      }));
    }
    EXPECT_TRUE(WaitFor([&] { return client.GetState() == kStateClosed; }));
    stepper.Stop();
    EXPECT_EQ(Closes(clientRecorder), 1);
    listener.Close();
  }
}

}  // namespace Yorb::Socket::concurrent_test
