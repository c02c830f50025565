#pragma once

// A listener and a connected client of one reliable-UDP kind on loopback,
// with four plain UDP sockets that send whatever the input says to either of
// them, on a clock that only the input moves. Every handler checks that it
// does not run after the close handler of its socket.
//
// Input: a list of operations, each a selector byte and its arguments:
//   0 sender, target, length, bytes: a datagram from one of the senders to
//     the listener (even target) or the client (odd target)
//   1 n: the clock moves on n x 20 ms
//   2 n: n % 8 + 1 steps of the context
//   3 n: the client sends n x 16 bytes

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/Kernel/Time.h"
#include "yorb/Socket/InetAddr.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketContext.h"
#include "yorb/Socket/SocketResult.h"

namespace Fuzz::ReliableUdpWorld {

using Yorb::Socket::InetAddr;
using Yorb::Socket::Socket;
using Yorb::Socket::SocketContext;

inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

struct Tracker {
  // Accepted connections go to the library when they close; the world's own sockets stay.
  bool handOver = false;
  bool closed = false;
  std::size_t received = 0;
  // A listener's: the trackers of its accepted connections.
  std::deque<std::unique_ptr<Tracker>> children;
};

inline Tracker* TrackerOf(Socket* socket) {
  return static_cast<Tracker*>(socket->userData.load());
}

inline void OnConnect(Socket* socket, int /*result*/) {
  Check(!TrackerOf(socket)->closed);
}
inline void OnError(Socket* socket, int /*error*/) {
  Check(!TrackerOf(socket)->closed);
}
inline void OnReceive(Socket* socket, const std::uint8_t* /*data*/, int length) {
  Tracker* tracker = TrackerOf(socket);
  Check(!tracker->closed);
  Check(length >= 0);
  tracker->received += static_cast<std::size_t>(length);
}
inline bool OnClose(Socket* socket) {
  Tracker* tracker = TrackerOf(socket);
  Check(!tracker->closed);
  tracker->closed = true;
  return tracker->handOver;
}

class World {
 public:
  static constexpr int kSenders = 4;
  static constexpr int kMaxSteps = 4000;

  explicit World(std::int32_t kind) : listener_(kind), client_(kind) {
    previous_ = Platform::SetClockSource(&clock_);
  }
  ~World() {
    listener_.Close();
    Platform::SetClockSource(previous_);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  bool Start() {
    if (listener_.Open() != 0 || client_.Open() != 0) return false;
    Install(listener_, listenerTracker_);
    listener_.SetAcceptHandler(&World::OnAccept);
    listener_.Attach(&context_);
    if (listener_.Listen(0x7f000001U, 0) != 0) return false;
    InetAddr local;
    if (listener_.GetLocalAddress(&local) != 0) return false;
    listenerAddress_ = InetAddr("127.0.0.1", local.GetPort());
    Install(client_, clientTracker_);
    client_.Attach(&context_);
    client_.Connect(listenerAddress_);
    for (int step = 0; step < 200 && client_.GetState() != Yorb::Socket::kStateConnected; ++step) Step();
    if (client_.GetLocalAddress(&local) == 0) clientAddress_ = InetAddr("127.0.0.1", local.GetPort());
    for (auto& sender : senders_) {
      sender = std::make_unique<Socket>(Yorb::Socket::kKindUdp);
      if (sender->Open() != 0 || sender->Attach(&unstepped_) != 0) return false;
    }
    return true;
  }

  // Runs the operations of the input; the invariant is checked after every step.
  template <typename Invariant>
  void Run(const std::uint8_t* data, std::size_t size, Invariant invariant) {
    std::size_t at = 0;
    auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    while (at < size && steps_ < kMaxSteps) {
      switch (next() % 4) {
        case 0: {
          Socket& sender = *senders_[next() % kSenders];
          const bool toClient = (next() & 1) != 0;
          const std::size_t length = std::min<std::size_t>(next(), size - at);
          const InetAddr& to = toClient ? clientAddress_ : listenerAddress_;
          if (to.IsValid()) sender.SendTo(data + at, static_cast<int>(length), to);
          at += length;
          break;
        }
        case 1:
          clock_.Advance(static_cast<std::uint64_t>(next()) * 20);
          break;
        case 2: {
          const int count = next() % 8 + 1;
          for (int i = 0; i < count; ++i) {
            Step();
            invariant();
          }
          break;
        }
        default: {
          const std::string bytes(static_cast<std::size_t>(next()) * 16, 'd');
          if (!bytes.empty() && !clientTracker_.closed)
            client_.Send(bytes.data(), static_cast<int>(bytes.size()));
          break;
        }
      }
    }
    Step();
    invariant();
  }

  Socket& Listener() { return listener_; }
  Socket& Client() { return client_; }

 private:
  static void Install(Socket& socket, Tracker& tracker) {
    socket.userData.store(&tracker);
    socket.SetConnectHandler(&OnConnect);
    socket.SetErrorHandler(&OnError);
    socket.SetReceiveHandler(&OnReceive);
    socket.SetCloseHandler(&OnClose);
  }

  static void OnAccept(Socket* listener, Socket* accepted) {
    Tracker* parent = TrackerOf(listener);
    Check(!parent->closed);
    parent->children.push_back(std::make_unique<Tracker>());
    parent->children.back()->handOver = true;
    Install(*accepted, *parent->children.back());
  }

  void Step() {
    ++steps_;
    context_.Update();
  }

  Platform::ManualClock clock_;
  Platform::ClockSource* previous_ = nullptr;
  // Declared before the sockets: it goes last, deleting the connections handed to it.
  SocketContext context_;
  SocketContext unstepped_;
  Tracker listenerTracker_;
  Tracker clientTracker_;
  Socket listener_;
  Socket client_;
  InetAddr listenerAddress_;
  InetAddr clientAddress_;
  std::unique_ptr<Socket> senders_[kSenders];
  int steps_ = 0;
};

}  // namespace Fuzz::ReliableUdpWorld
