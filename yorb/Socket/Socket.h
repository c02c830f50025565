#pragma once

// The one socket type of the program. An owner creates it with a kind, opens
// it, installs handlers, attaches it to a SocketContext and connects, listens
// or sends; results come back through the handlers while the owner's thread
// runs SocketContext::Update. Kinds 0 (TCP) and 1 (UDP) run on SocketImpl,
// kinds 2 and 3 on a reliable-UDP implementation.
//
// Results: 0 or a count on success, negative on failure; -1 without an
// implementation; -4096 for operations that exist only for TCP and UDP.

#include <atomic>
#include <cstdint>

#include "platform/Winsock/Winsock.h"
#include "yorb/Socket/InetAddr.h"
#include "yorb/Socket/ReliableSocket.h"
#include "yorb/Socket/SocketCallbackHandler.h"
#include "yorb/Socket/SocketHolder.h"
#include "yorb/Socket/SocketImpl.h"

namespace Yorb::Socket {

class SocketContext;

class Socket {
 public:
  explicit Socket(std::int32_t kind);
  virtual ~Socket();

  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  std::int32_t GetKind() const { return kind_; }

  // Creates the implementation of the kind and opens it; a closed socket may be opened again.
  int Open();
  int Close();
  std::int32_t GetState() const;
  // The system descriptor of a TCP or UDP socket.
  int GetHandle() const;
  // Stores the context (the global one without an argument), makes the
  // socket non-blocking and registers it with the context's poller.
  int Attach(SocketContext* context);
  int Attach();
  // Address and port in host order; the port alone binds every address.
  int Bind(std::uint32_t address, std::uint16_t port);
  int Bind(std::uint16_t port);
  int Bind(const InetAddr& address);
  int Listen(std::uint32_t address, std::uint16_t port);
  int Listen(std::uint16_t port);
  int Listen(const InetAddr& address);
  int Connect(const InetAddr& address);
  int Connect(const char* host, std::uint16_t port);
  int Accept(Socket* target);
  int Send(const void* data, int length);
  int Receive(void* buffer, int size);
  int SendTo(const void* data, int length, const InetAddr& to);
  int ReceiveFrom(void* buffer, int size, sockaddr_in* from);
  // Kind 1: the datagrams sent between the two go out together (in order) when
  // the outermost batch ends; SendTo answers the length meanwhile. Other kinds
  // ignore them. `DatagramBatch` pairs them.
  void BeginSendBatch();
  void EndSendBatch();
  // Kind 1, once open: the system may hand several datagrams of one sender
  // over at once and a batch's runs of equal datagrams to one address go out
  // as one send the system splits; handlers and peers see the same datagrams,
  // at far fewer passes through the system per datagram. 0, or -1 when the
  // system cannot (nothing changes) or for other kinds.
  int EnableDatagramCoalescing();
  // 0, or a Winsock error number, or 4096.
  int GetPeerAddress(InetAddr* address);
  int GetLocalAddress(InetAddr* address);
  int SetSendTimeout(std::uint32_t milliseconds);
  int SetReceiveTimeout(std::uint32_t milliseconds);
  int SetMulticastInterface(const char* dottedAddress);
  // Bytes read per receive (default 4096), also for every connection accepted later.
  int SetReceiveBufferSize(int size);

  int SetConnectHandler(ConnectHandler handler);
  int SetErrorHandler(ErrorHandler handler);
  int SetAcceptHandler(AcceptHandler handler);
  int SetReceiveHandler(ReceiveHandler handler);
  int SetReceiveFromHandler(ReceiveFromHandler handler);
  int SetPollIdleHandler(PollIdleHandler handler);
  int SetCloseHandler(CloseHandler handler);
  int SetConnectTimeout(TimeoutHandler handler, std::int32_t seconds);
  // -1 seconds switches the idle check off.
  int SetIdleTimeout(TimeoutHandler handler, std::int32_t seconds);

  SocketContext* GetContext() const { return context_.load(); }

  std::uint32_t GetReceiveCount() const;
  std::uint32_t GetSendCount() const;
  std::uint32_t GetBytesReceived() const;
  std::uint32_t GetBytesSent() const;
  std::uint32_t GetLastSendSize() const;
  std::uint32_t GetLastReceiveSize() const;
  std::int64_t GetConnectStartTime() const;
  std::int64_t GetLastReceiveTime() const;
  std::int64_t GetLastSendTime() const;
  std::uint32_t GetSendRate() const;
  std::uint32_t GetReceiveRate() const;

  // The reliable-UDP implementation (kinds 2 and 3), null without one.
  ReliableSocket* GetReliable() const { return reliable(); }
  // Kind 3: makes an accepted connection this socket's implementation (the
  // socket takes it over; whatever it held before is released).
  void AdoptReliable(ReliableSocket* implementation);

  // Free for the owner; owners store their own address after opening and read it in handlers.
  std::atomic<void*> userData{nullptr};

 private:
  friend class SocketImpl;

  // The handler record of the implementation; null without one.
  SocketCallbackHandler* handlers() const;
  ReliableSocket* reliable() const;
  SocketInfomationReport statistics() const;

  std::int32_t kind_;
  SocketHolder<SocketImpl> winsock_;
  SocketHolder<ReliableSocket> rudp_;
  SocketHolder<ReliableSocket> rudp2_;
  std::atomic<SocketContext*> context_{nullptr};
};

}  // namespace Yorb::Socket
