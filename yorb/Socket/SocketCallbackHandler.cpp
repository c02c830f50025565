#include "yorb/Socket/SocketCallbackHandler.h"

namespace Yorb::Socket {

void SocketCallbackHandler::notifyConnect(Socket* owner, int result) const {
  if (result != 0) {
    notifyError(owner, result);
    return;
  }
  if (ConnectHandler handler = connect_.load()) handler(owner, 0);
}

void SocketCallbackHandler::notifyError(Socket* owner, int error) const {
  if (ErrorHandler handler = error_.load()) handler(owner, error);
}

void SocketCallbackHandler::notifyAccept(Socket* owner, Socket* accepted) const {
  if (AcceptHandler handler = accept_.load()) handler(owner, accepted);
}

void SocketCallbackHandler::notifyReceive(Socket* owner, const std::uint8_t* data, int length) const {
  if (ReceiveHandler handler = receive_.load()) handler(owner, data, length);
}

void SocketCallbackHandler::notifyReceiveFrom(Socket* owner, const std::uint8_t* data, int length,
                                              const sockaddr_in& sender) const {
  if (ReceiveFromHandler handler = receiveFrom_.load()) handler(owner, data, length, sender);
}

void SocketCallbackHandler::notifyPollIdle(Socket* owner) const {
  if (PollIdleHandler handler = pollIdle_.load()) handler(owner);
}

bool SocketCallbackHandler::notifyClose(Socket* owner) const {
  if (CloseHandler handler = close_.load()) return handler(owner);
  return false;
}

void SocketCallbackHandler::notifyConnectTimeout(Socket* owner) const {
  if (TimeoutHandler handler = connectTimeout_.load()) handler(owner);
}

void SocketCallbackHandler::notifyIdleTimeout(Socket* owner) const {
  if (TimeoutHandler handler = idleTimeout_.load()) handler(owner);
}

}  // namespace Yorb::Socket
