#pragma once

// The operations every system-socket implementation offers, in the order the
// TCP and UDP socket implements them.

#include <cstdint>

#include "platform/Winsock/Winsock.h"

namespace Yorb::Socket {

class SocketBase {
 public:
  virtual ~SocketBase() = default;

  virtual int setNonBlocking() = 0;
  virtual int open(std::int32_t kind) = 0;
  virtual int close() = 0;
  virtual int bind(const sockaddr* address, int length) = 0;
  virtual int listen(int backlog) = 0;
  virtual Platform::SOCKET accept() = 0;
  virtual int connect(const sockaddr* address, int length) = 0;
  virtual int send(const void* data, int length) = 0;
  virtual int recv(void* buffer, int size) = 0;
  virtual int sendto(const void* data, int length, const sockaddr* to, int toLength) = 0;
  virtual int recvfrom(void* buffer, int size, sockaddr* from, int* fromLength) = 0;
  virtual int getPeerName(sockaddr* address, int* length) = 0;
  virtual int getSockName(sockaddr* address, int* length) = 0;
  virtual int setSendTimeout(std::uint32_t milliseconds) = 0;
  virtual int setRecvTimeout(std::uint32_t milliseconds) = 0;
  virtual int setMulticastIf(const char* dottedAddress) = 0;
  virtual int pollConnect_() = 0;
};

}  // namespace Yorb::Socket
