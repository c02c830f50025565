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

}  // namespace Yorb::Socket::concurrent_test
