// The poller's bookkeeping and passes: attach and detach refusals, the error
// test, sockets closed inside their own handlers, and queries on sockets in
// every state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SocketHarness.h"
#include "platform/Kernel/Time.h"
#include "platform/Winsock/Winsock.h"
#include "yorb/Socket/Poller.h"

namespace Yorb::Socket::poller_test {

using harness::InstallHandlers;
using harness::Recorder;
using harness::StepUntil;

TEST(PollerTest, AttachAndDetachRefuseWhatTheyCannotTake) {
  PollerImpl poller;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(poller.attach(Platform::INVALID_SOCKET), nullptr);
  EXPECT_NE(poller.attach(1000), nullptr);
  EXPECT_EQ(poller.attach(1000), nullptr);
  EXPECT_EQ(poller.detach(1001), -1);
  EXPECT_EQ(poller.detach(1000), 0);
  EXPECT_EQ(poller.detach(1000), -1);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Warning: PollerWinsock::attach() failed.\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Warning: PollerWinsock::detach() failed.\n"), std::string::npos) << log;
  EXPECT_EQ(poller.GetAttachedCount(), 0U);
  poller.collect();
}

TEST(PollerTest, OnlyInProgressCountsAsNoError) {
  PollerImpl poller;
  Platform::WSASetLastError(Platform::WSAEINPROGRESS);
  EXPECT_EQ(poller.checkError(), 0);
  for (int error : {0, Platform::WSAEWOULDBLOCK, Platform::WSAEINVAL, Platform::WSAENOTSOCK}) {
    Platform::WSASetLastError(error);
    EXPECT_EQ(poller.checkError(), -1) << error;
  }
}

// Closes its socket from the poll-idle handler.
void CloseOnIdle(Socket* socket) {
  harness::RecorderOf(socket)->Add("idle-step");
  socket->Close();
}

void OnIdleTimeout(Socket* socket) {
  harness::RecorderOf(socket)->Add("idle-timeout");
}

TEST(PollerTest, SocketClosedInsideItsHandlerIsSkippedForTheRestOfThePass) {
  Platform::ManualClock clock;
  clock.SetCalendarSeconds(1'000'000);
  Platform::ClockSource* previous = Platform::SetClockSource(&clock);
  SocketContext context;
  harness::Listener listener;
  Recorder recorder;
  Socket client(kKindTcp);
  ASSERT_TRUE(listener.Start(context));
  ASSERT_EQ(client.Open(), 0);
  InstallHandlers(client, recorder);
  ASSERT_EQ(client.Attach(&context), 0);
  ASSERT_EQ(client.Connect(InetAddr("127.0.0.1", listener.port)), 0);
  ASSERT_TRUE(
      StepUntil(context, [&] { return !listener.recorder.accepted.empty() && client.GetState() == 4; }));
  listener.recorder.accepted[0]->SetIdleTimeout(nullptr, -1);
  // The idle time-out would run out in this step, but the idle handler closes the socket first.
  client.SetIdleTimeout(&OnIdleTimeout, 10);
  client.SetPollIdleHandler(&CloseOnIdle);
  clock.SetCalendarSeconds(1'000'100);
  context.Update();
  const std::vector<std::string> expected = {"connect:0", "idle-step", "close"};
  EXPECT_EQ(recorder.Events(), expected);
  EXPECT_EQ(context.GetPoller()->GetAttachedCount(), 2U);
  listener.socket.Close();
  for (Socket* accepted : listener.recorder.accepted) delete accepted;
  Platform::SetClockSource(previous);
}

struct QueryCase {
  const char* name;
  std::int32_t kind;
  bool close;
  int peer;
  int local;
  int timeout;
};

TEST(PollerTest, QueriesAnswerWinsockNumbers) {
  const QueryCase cases[] = {
      {"unconnected TCP", kKindTcp, false, Platform::WSAENOTCONN, 0, 0},
      {"closed TCP", kKindTcp, true, Platform::WSAENOTSOCK, Platform::WSAENOTSOCK, Platform::WSAENOTSOCK},
      {"UDP", kKindUdp, false, Platform::WSAENOTCONN, 0, 0},
  };
  for (const QueryCase& c : cases) {
    Socket socket(c.kind);
    ASSERT_EQ(socket.Open(), 0);
    if (c.close) socket.Close();
    InetAddr address;
    EXPECT_EQ(socket.GetPeerAddress(&address), c.peer) << c.name;
    EXPECT_EQ(socket.GetLocalAddress(&address), c.local) << c.name;
    EXPECT_EQ(socket.SetSendTimeout(100), c.timeout) << c.name;
    EXPECT_EQ(socket.SetReceiveTimeout(100), c.timeout) << c.name;
  }
  EXPECT_STREQ(GetErrorName(Platform::WSAENOTCONN), "ERR_SOCKET_NOTCONN");
}

TEST(PollerTest, ClosedSocketOpensAgain) {
  Socket socket(kKindTcp);
  ASSERT_EQ(socket.Open(), 0);
  const int first = socket.GetHandle();
  EXPECT_GE(first, 0);
  EXPECT_EQ(socket.Close(), 0);
  EXPECT_EQ(socket.GetState(), kStateClosed);
  EXPECT_EQ(socket.GetHandle(), Platform::INVALID_SOCKET);
  ASSERT_EQ(socket.Open(), 0);
  EXPECT_EQ(socket.GetState(), kStateOpened);
  EXPECT_GE(socket.GetHandle(), 0);
  // Attaching again leaves the socket where it is, served once. The context goes
  // first here: the socket, still attached, must not reach its poller afterwards.
  SocketContext context;
  EXPECT_EQ(socket.Attach(&context), 0);
  EXPECT_EQ(socket.Attach(&context), 0);
  EXPECT_EQ(context.GetPoller()->GetAttachedCount(), 1U);
  EXPECT_EQ(socket.GetContext(), &context);
  // A closed socket cannot be served.
  Socket closed(kKindUdp);
  ASSERT_EQ(closed.Open(), 0);
  closed.Close();
  EXPECT_EQ(closed.Attach(&context), -1);
}

}  // namespace Yorb::Socket::poller_test
