#pragma once

// What the facade forwards to a reliable-UDP implementation (kinds 2 and 3).
// The protocols build on a UDP Socket of their own and keep their shared
// state in the socket context (SocketContext::GetRudpRegistry and
// GetRudp2Connections); each carries the same handler record as the TCP and
// UDP socket. Results follow the facade's conventions.

#include <cstdint>

#include "yorb/Socket/InetAddr.h"
#include "yorb/Socket/SocketCallbackHandler.h"

namespace Yorb::Socket {

class Socket;
class SocketContext;

class ReliableSocket : public SocketCallbackHandler {
 public:
  ~ReliableSocket() override = default;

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
};

}  // namespace Yorb::Socket
