// Connect and idle time-outs on the test clock.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "SocketHarness.h"
#include "platform/Kernel/Time.h"

namespace Yorb::Socket::timeout_test {

using harness::InstallHandlers;
using harness::Recorder;
using harness::StepUntil;

constexpr std::int64_t kStart = 1'700'000'000;

void OnIdle(Socket* socket) {
  harness::RecorderOf(socket)->Add("idle");
}

void OnConnectTimeout(Socket* socket) {
  harness::RecorderOf(socket)->Add("connect-timeout");
}

class TimeoutTest : public harness::SocketTest {
 protected:
  void SetUp() override {
    clock_.SetCalendarSeconds(kStart);
    previous_ = Platform::SetClockSource(&clock_);
  }
  void TearDown() override { Platform::SetClockSource(previous_); }

  // A connected pair: the library's client and an accepted connection.
  void Connect(harness::Listener& listener, Socket& client, Recorder& recorder) {
    ASSERT_TRUE(listener.Start(context_));
    ASSERT_EQ(client.Open(), 0);
    InstallHandlers(client, recorder);
    ASSERT_EQ(client.Attach(&context_), 0);
    ASSERT_EQ(client.Connect(InetAddr("127.0.0.1", listener.port)), 0);
    ASSERT_TRUE(StepUntil(context_, [&] {
      return listener.recorder.accepted.size() == 1 && client.GetState() == kStateConnected;
    }));
  }

  Platform::ManualClock clock_;
  Platform::ClockSource* previous_ = nullptr;
};

struct IdleCase {
  const char* name;
  std::int32_t idleSeconds;
  std::int64_t elapsed;
  bool closes;
};

TEST_F(TimeoutTest, IdleCheckClosesAfterTheTimeOut) {
  const IdleCase cases[] = {
      {"default, exactly 1800 s", 1800, 1800, true},
      {"default, 1799 s", 1800, 1799, false},
      {"short", 5, 6, true},
      {"switched off", -1, 100000, false},
  };
  for (const IdleCase& c : cases) {
    clock_.SetCalendarSeconds(kStart);
    harness::Listener listener;
    Recorder recorder;
    Socket client(kKindTcp);
    Connect(listener, client, recorder);
    client.SetIdleTimeout(&OnIdle, c.idleSeconds);
    // The accepted side never times out here.
    listener.recorder.accepted[0]->SetIdleTimeout(nullptr, -1);
    clock_.SetCalendarSeconds(kStart + c.elapsed);
    for (int i = 0; i < 3; ++i) context_.Update();
    std::vector<std::string> expected = {"connect:0"};
    if (c.closes) {
      expected.push_back("idle");
      expected.push_back("close");
    }
    EXPECT_EQ(recorder.Events(), expected) << c.name;
    EXPECT_EQ(client.GetState(), c.closes ? kStateClosed : kStateConnected) << c.name;
    client.Close();
    listener.socket.Close();
    for (Socket* accepted : listener.recorder.accepted) delete accepted;
  }
}

TEST_F(TimeoutTest, ListeningSocketsNeverTimeOut) {
  harness::Listener listener;
  ASSERT_TRUE(listener.Start(context_));
  listener.socket.SetIdleTimeout(&OnIdle, 1);
  clock_.SetCalendarSeconds(kStart + 1'000'000);
  context_.Update();
  EXPECT_EQ(listener.socket.GetState(), kStateListening);
  EXPECT_TRUE(listener.recorder.Events().empty());
}

// A listener whose accept queue is full drops further connection requests,
// so a connect stays in progress until its time-out.
TEST_F(TimeoutTest, PendingConnectEndsAtTheConnectTimeOut) {
  const int full = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(0x7f000001U);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(full, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(full, 0), 0);
  ASSERT_EQ(::getsockname(full, reinterpret_cast<sockaddr*>(&address), &length), 0);
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    // In progress or queued: either way it takes a place in the queue.
    const int started = ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    EXPECT_TRUE(started == 0 || errno == EINPROGRESS || errno == EAGAIN) << errno;
    fillers.push_back(filler);
  }
  Recorder recorder;
  Socket client(kKindTcp);
  ASSERT_EQ(client.Open(), 0);
  InstallHandlers(client, recorder);
  client.SetConnectTimeout(&OnConnectTimeout, 120);
  ASSERT_EQ(client.Attach(&context_), 0);
  ASSERT_EQ(client.Connect(InetAddr(address)), 0);
  for (int i = 0; i < 20; ++i) context_.Update();
  if (client.GetState() != kStateConnecting) {
    for (int filler : fillers) ::close(filler);
    ::close(full);
    GTEST_SKIP() << "the system completed the connect despite the full accept queue";
  }
  EXPECT_EQ(client.GetConnectStartTime(), kStart);
  clock_.SetCalendarSeconds(kStart + 119);
  for (int i = 0; i < 3; ++i) context_.Update();
  EXPECT_EQ(client.GetState(), kStateConnecting);
  clock_.SetCalendarSeconds(kStart + 120);
  ASSERT_TRUE(StepUntil(context_, [&] { return client.GetState() == kStateClosed; }));
  const std::vector<std::string> expected = {"connect-timeout", "close"};
  EXPECT_EQ(recorder.Events(), expected);
  for (int filler : fillers) ::close(filler);
  ::close(full);
}

TEST_F(TimeoutTest, ConnectTimeoutSetAfterConnectingChangesNothing) {
  harness::Listener listener;
  Recorder recorder;
  Socket client(kKindTcp);
  Connect(listener, client, recorder);
  client.SetConnectTimeout(&OnConnectTimeout, 10);
  listener.recorder.accepted[0]->SetIdleTimeout(nullptr, -1);
  client.SetIdleTimeout(nullptr, -1);
  clock_.SetCalendarSeconds(kStart + 3600);
  for (int i = 0; i < 3; ++i) context_.Update();
  EXPECT_EQ(client.GetState(), kStateConnected);
  EXPECT_EQ(recorder.Events(), std::vector<std::string>{"connect:0"});
  client.Close();
  listener.socket.Close();
  for (Socket* accepted : listener.recorder.accepted) delete accepted;
}

}  // namespace Yorb::Socket::timeout_test
