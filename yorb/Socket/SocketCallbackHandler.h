#pragma once

// The handler record every socket implementation carries. Each handler gets
// the owning Socket first and is skipped when null. Owners may set or clear
// handlers from another thread than the stepping one, so each slot is atomic.

#include <atomic>
#include <cstdint>

#include "platform/Winsock/Winsock.h"

namespace Yorb::Socket {

class Socket;

using ConnectHandler = void (*)(Socket* socket, int result);
using ErrorHandler = void (*)(Socket* socket, int error);
using AcceptHandler = void (*)(Socket* socket, Socket* accepted);
using ReceiveHandler = void (*)(Socket* socket, const std::uint8_t* data, int length);
using ReceiveFromHandler = void (*)(Socket* socket, const std::uint8_t* data, int length,
                                    const sockaddr_in& sender);
using PollIdleHandler = void (*)(Socket* socket);
// True hands the Socket to the poller, which deletes it at the end of its next step.
using CloseHandler = bool (*)(Socket* socket);
using TimeoutHandler = void (*)(Socket* socket);

class SocketCallbackHandler {
 public:
  SocketCallbackHandler() = default;
  virtual ~SocketCallbackHandler() = default;
  SocketCallbackHandler(const SocketCallbackHandler&) = delete;
  SocketCallbackHandler& operator=(const SocketCallbackHandler&) = delete;

  static constexpr std::int32_t kDefaultConnectTimeoutSeconds = 120;
  static constexpr std::int32_t kDefaultIdleTimeoutSeconds = 1800;
  // An idle time-out of this value switches the idle check off.
  static constexpr std::int32_t kIdleCheckOff = -1;

  void SetConnectHandler(ConnectHandler handler) { connect_.store(handler); }
  void SetErrorHandler(ErrorHandler handler) { error_.store(handler); }
  void SetAcceptHandler(AcceptHandler handler) { accept_.store(handler); }
  void SetReceiveHandler(ReceiveHandler handler) { receive_.store(handler); }
  void SetReceiveFromHandler(ReceiveFromHandler handler) { receiveFrom_.store(handler); }
  void SetPollIdleHandler(PollIdleHandler handler) { pollIdle_.store(handler); }
  void SetCloseHandler(CloseHandler handler) { close_.store(handler); }
  void SetConnectTimeout(TimeoutHandler handler, std::int32_t seconds) {
    connectTimeout_.store(handler);
    connectTimeoutSeconds_.store(seconds);
  }
  void SetIdleTimeout(TimeoutHandler handler, std::int32_t seconds) {
    idleTimeout_.store(handler);
    idleTimeoutSeconds_.store(seconds);
  }

  bool HasAcceptHandler() const { return accept_.load() != nullptr; }
  std::int32_t GetConnectTimeoutSeconds() const { return connectTimeoutSeconds_.load(); }
  std::int32_t GetIdleTimeoutSeconds() const { return idleTimeoutSeconds_.load(); }

  // Result 0 calls the connect handler, any other value the error handler.
  void notifyConnect(Socket* owner, int result) const;
  void notifyError(Socket* owner, int error) const;
  void notifyAccept(Socket* owner, Socket* accepted) const;
  void notifyReceive(Socket* owner, const std::uint8_t* data, int length) const;
  void notifyReceiveFrom(Socket* owner, const std::uint8_t* data, int length,
                         const sockaddr_in& sender) const;
  void notifyPollIdle(Socket* owner) const;
  // False when there is no close handler.
  bool notifyClose(Socket* owner) const;
  void notifyConnectTimeout(Socket* owner) const;
  void notifyIdleTimeout(Socket* owner) const;

 private:
  std::atomic<ConnectHandler> connect_{nullptr};
  std::atomic<ErrorHandler> error_{nullptr};
  std::atomic<AcceptHandler> accept_{nullptr};
  std::atomic<ReceiveHandler> receive_{nullptr};
  std::atomic<ReceiveFromHandler> receiveFrom_{nullptr};
  std::atomic<PollIdleHandler> pollIdle_{nullptr};
  std::atomic<CloseHandler> close_{nullptr};
  std::atomic<TimeoutHandler> connectTimeout_{nullptr};
  std::atomic<TimeoutHandler> idleTimeout_{nullptr};
  std::atomic<std::int32_t> connectTimeoutSeconds_{kDefaultConnectTimeoutSeconds};
  std::atomic<std::int32_t> idleTimeoutSeconds_{kDefaultIdleTimeoutSeconds};
};

}  // namespace Yorb::Socket
