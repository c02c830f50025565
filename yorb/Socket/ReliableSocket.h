#pragma once

// What the facade forwards to a reliable-UDP implementation (kinds 2 and 3).
// The protocols build on a UDP Socket of their own and keep their shared
// state in the socket context (SocketContext::GetRudpRegistry and
// GetRudp2Connections); each carries the same handler record as the TCP and
// UDP socket. Results follow the facade's conventions.
//
// The protocol's state belongs to the thread stepping its context. Send and
// Close may come from any thread: SendFromAnyThread and CloseFromAnyThread
// run them at once when no other thread is stepping the context (holding the
// step), and otherwise leave them for the stepping thread's next step.

#include <atomic>
#include <cstdint>

#include "yorb/Socket/InetAddr.h"
#include "yorb/Socket/PostedWork.h"
#include "yorb/Socket/SocketCallbackHandler.h"

namespace Yorb::Socket {

class Socket;
class SocketContext;

class ReliableSocket : public SocketCallbackHandler {
 public:
  ReliableSocket() = default;
  ReliableSocket(const ReliableSocket&) = delete;
  ReliableSocket& operator=(const ReliableSocket&) = delete;
  ~ReliableSocket() override;

  virtual int Open(std::int32_t kind) = 0;
  virtual int Close() = 0;
  // A common state number.
  virtual std::int32_t GetState() const = 0;
  virtual int Attach(SocketContext* context) = 0;
  virtual int Listen(const InetAddr& address) = 0;
  virtual int Connect(const InetAddr& address) = 0;
  // Fills the target's implementation with one accepted connection.
  virtual int Accept(Socket* target) = 0;
  virtual int Send(const void* data, int length) = 0;
  virtual int Receive(void* buffer, int size) = 0;
  virtual int GetPeerAddress(InetAddr* address) = 0;
  virtual int GetLocalAddress(InetAddr* address) = 0;
  virtual int SetReceiveBufferSize(int size) = 0;
  // Called by the facade's destructor before the implementation is released.
  virtual void Detach() {}
  // The context whose step serves this connection (null: none yet).
  virtual SocketContext* GetSteppingContext() const = 0;

  // Send and Close for a caller on any thread (what the facade calls).
  int SendFromAnyThread(const void* data, int length);
  int CloseFromAnyThread();
  // Carries out the requests other threads left, oldest first; the caller
  // holds the step. False when a close ran: the connection may be gone then
  // and must not be touched again.
  bool RunPosted();
  // The context that lists this connection's requests is going away.
  void ForgetPostedContext() { postedTo_.store(nullptr); }

 private:
  void postTo(SocketContext* where);

  PostedWork posted_;
  std::atomic<SocketContext*> postedTo_{nullptr};
};

}  // namespace Yorb::Socket
