#pragma once

// Shared helpers of the socket tests: a recorder reached through a socket's
// userData, handlers that write into it, an echo behaviour with an outbox
// that is flushed after every step, and a bounded stepping loop.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "yorb/Socket/InetAddr.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketContext.h"
#include "yorb/Socket/SocketResult.h"

namespace Yorb::Socket::harness {

// What one socket saw. Handlers run on the stepping thread; tests that read
// from another thread take the lock.
struct Recorder {
  std::mutex lock;
  std::vector<std::string> events;
  std::string received;
  std::string outbox;
  std::vector<Socket*> accepted;
  // Accepted connections get a recorder of their own, kept here.
  std::deque<std::unique_ptr<Recorder>> children;
  bool echo = false;
  bool closeAnswer = false;
  // What the close handlers of accepted connections answer.
  bool childCloseAnswer = false;
  int closes = 0;
  int datagrams = 0;
  std::vector<int> datagramLengths;

  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> guard(lock);
    return events;
  }
  void Add(std::string event) {
    std::lock_guard<std::mutex> guard(lock);
    events.push_back(std::move(event));
  }
};

inline Recorder* RecorderOf(Socket* socket) {
  return static_cast<Recorder*>(socket->userData.load());
}

// Sends as much of the outbox as the socket takes now.
inline void Flush(Socket* socket) {
  Recorder* recorder = RecorderOf(socket);
  if (recorder == nullptr || recorder->outbox.empty()) return;
  const int sent = socket->Send(recorder->outbox.data(), static_cast<int>(recorder->outbox.size()));
  if (sent > 0) recorder->outbox.erase(0, static_cast<std::size_t>(sent));
}

inline void OnConnect(Socket* socket, int result) {
  RecorderOf(socket)->Add("connect:" + std::to_string(result));
  Flush(socket);
}

inline void OnError(Socket* socket, int error) {
  RecorderOf(socket)->Add("error:" + std::to_string(error));
}

inline void OnReceive(Socket* socket, const std::uint8_t* data, int length) {
  Recorder* recorder = RecorderOf(socket);
  {
    std::lock_guard<std::mutex> guard(recorder->lock);
    if (length == 0) recorder->events.push_back("receive:0");
    recorder->received.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    if (recorder->echo)
      recorder->outbox.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  }
  if (recorder->echo) Flush(socket);
}

inline void OnReceiveFrom(Socket* socket, const std::uint8_t* data, int length,
                          const sockaddr_in& /*sender*/) {
  Recorder* recorder = RecorderOf(socket);
  std::lock_guard<std::mutex> guard(recorder->lock);
  ++recorder->datagrams;
  recorder->datagramLengths.push_back(length);
  recorder->received.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
}

inline bool OnClose(Socket* socket) {
  Recorder* recorder = RecorderOf(socket);
  std::lock_guard<std::mutex> guard(recorder->lock);
  recorder->events.push_back("close");
  ++recorder->closes;
  return recorder->closeAnswer;
}

inline void InstallHandlers(Socket& socket, Recorder& recorder) {
  socket.userData.store(&recorder);
  socket.SetConnectHandler(&OnConnect);
  socket.SetErrorHandler(&OnError);
  socket.SetReceiveHandler(&OnReceive);
  socket.SetReceiveFromHandler(&OnReceiveFrom);
  socket.SetCloseHandler(&OnClose);
}

// Accepted connections echo what they receive, with a recorder of their own;
// their close handler answers the listener recorder's closeAnswer.
inline void OnAcceptEcho(Socket* listener, Socket* accepted) {
  Recorder* parent = RecorderOf(listener);
  auto child = std::make_unique<Recorder>();
  child->echo = true;
  child->closeAnswer = parent->childCloseAnswer;
  InstallHandlers(*accepted, *child);
  std::lock_guard<std::mutex> guard(parent->lock);
  parent->accepted.push_back(accepted);
  parent->children.push_back(std::move(child));
  parent->events.push_back("accept");
}

inline constexpr auto kDeadline = std::chrono::seconds(8);
inline constexpr int kMaxSteps = 2'000'000;

// Steps the context until done answers true, at most kMaxSteps steps and
// kDeadline of wall-clock time; after each step runs between (flushing
// outboxes). Answers done().
inline bool StepUntil(SocketContext& context, const std::function<bool()>& done,
                      const std::function<void()>& between = {}) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  for (int step = 0; step < kMaxSteps; ++step) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) break;
    if (context.Update() == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
    if (between) between();
  }
  return done();
}

// A TCP listener of the library on an ephemeral loopback port.
struct Listener {
  // Declared first: the socket's destruction still reports its close.
  Recorder recorder;
  Socket socket{kKindTcp};
  std::uint16_t port = 0;

  bool Start(SocketContext& context) {
    if (socket.Open() != 0) return false;
    InstallHandlers(socket, recorder);
    socket.SetAcceptHandler(&OnAcceptEcho);
    if (socket.Attach(&context) != 0) return false;
    if (socket.Listen(0x7f000001U, 0) != 0) return false;
    InetAddr local;
    if (socket.GetLocalAddress(&local) != 0) return false;
    port = local.GetPort();
    return port != 0;
  }
};

// A context of the test's own.
class SocketTest : public ::testing::Test {
 protected:
  SocketContext context_;
};

}  // namespace Yorb::Socket::harness
