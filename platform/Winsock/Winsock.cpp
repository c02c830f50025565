#include "platform/Winsock/Winsock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <netinet/udp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace Platform {

namespace {

thread_local int t_wsaLastError = 0;
std::atomic<int> g_wsaStartCount{0};

// Records errno as the thread's Winsock error and answers SOCKET_ERROR.
int FailFromErrno() {
  t_wsaLastError = WsaErrorFromErrno(errno);
  return SOCKET_ERROR;
}

int Fail(int wsaError) {
  t_wsaLastError = wsaError;
  return SOCKET_ERROR;
}

int Succeed(int result) {
  t_wsaLastError = 0;
  return result;
}

// A Winsock option (level, name) as the Linux pair; false when Linux has none.
bool MapOption(int level, int name, int* linuxLevel, int* linuxName) {
  struct Entry {
    int level;
    int name;
    int linuxLevel;
    int linuxName;
  };
  static constexpr Entry kOptions[] = {
      {WS_SOL_SOCKET, WS_SO_DEBUG, SOL_SOCKET, SO_DEBUG},
      {WS_SOL_SOCKET, WS_SO_REUSEADDR, SOL_SOCKET, SO_REUSEADDR},
      {WS_SOL_SOCKET, WS_SO_KEEPALIVE, SOL_SOCKET, SO_KEEPALIVE},
      {WS_SOL_SOCKET, WS_SO_DONTROUTE, SOL_SOCKET, SO_DONTROUTE},
      {WS_SOL_SOCKET, WS_SO_BROADCAST, SOL_SOCKET, SO_BROADCAST},
      {WS_SOL_SOCKET, WS_SO_LINGER, SOL_SOCKET, SO_LINGER},
      {WS_SOL_SOCKET, WS_SO_OOBINLINE, SOL_SOCKET, SO_OOBINLINE},
      {WS_SOL_SOCKET, WS_SO_SNDBUF, SOL_SOCKET, SO_SNDBUF},
      {WS_SOL_SOCKET, WS_SO_RCVBUF, SOL_SOCKET, SO_RCVBUF},
      {WS_SOL_SOCKET, WS_SO_SNDTIMEO, SOL_SOCKET, SO_SNDTIMEO},
      {WS_SOL_SOCKET, WS_SO_RCVTIMEO, SOL_SOCKET, SO_RCVTIMEO},
      {WS_SOL_SOCKET, WS_SO_ERROR, SOL_SOCKET, SO_ERROR},
      {WS_SOL_SOCKET, WS_SO_TYPE, SOL_SOCKET, SO_TYPE},
      {WS_IPPROTO_IP, WS_IP_TTL, IPPROTO_IP, IP_TTL},
      {WS_IPPROTO_IP, WS_IP_MULTICAST_IF, IPPROTO_IP, IP_MULTICAST_IF},
      {WS_IPPROTO_IP, WS_IP_MULTICAST_TTL, IPPROTO_IP, IP_MULTICAST_TTL},
      {WS_IPPROTO_IP, WS_IP_MULTICAST_LOOP, IPPROTO_IP, IP_MULTICAST_LOOP},
      {WS_IPPROTO_IP, WS_IP_ADD_MEMBERSHIP, IPPROTO_IP, IP_ADD_MEMBERSHIP},
      {WS_IPPROTO_IP, WS_IP_DROP_MEMBERSHIP, IPPROTO_IP, IP_DROP_MEMBERSHIP},
      {WS_IPPROTO_TCP, WS_TCP_NODELAY, IPPROTO_TCP, TCP_NODELAY},
  };
  for (const Entry& entry : kOptions) {
    if (entry.level == level && entry.name == name) {
      *linuxLevel = entry.linuxLevel;
      *linuxName = entry.linuxName;
      return true;
    }
  }
  return false;
}

constexpr int kMillisecondsPerSecond = 1000;
constexpr int kMicrosecondsPerMillisecond = 1000;

}  // namespace

int WsaErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return 0;
    case EINTR:
      return WSAEINTR;
    case EBADF:
      return WSAENOTSOCK;
    case ENOTSOCK:
      return WSAENOTSOCK;
    case EACCES:
      return WSAEACCES;
    case EPERM:
      return WSAEACCES;
    case EFAULT:
      return WSAEFAULT;
    case EINVAL:
      return WSAEINVAL;
    case EMFILE:
      return WSAEMFILE;
    case ENFILE:
      return WSAEMFILE;
    case EAGAIN:
      return WSAEWOULDBLOCK;
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
      return WSAEWOULDBLOCK;
#endif
    case EINPROGRESS:
      return WSAEWOULDBLOCK;
    case EALREADY:
      return WSAEALREADY;
    case EDESTADDRREQ:
      return WSAEDESTADDRREQ;
    case EMSGSIZE:
      return WSAEMSGSIZE;
    case EPROTOTYPE:
      return WSAEPROTOTYPE;
    case ENOPROTOOPT:
      return WSAENOPROTOOPT;
    case EPROTONOSUPPORT:
      return WSAEPROTONOSUPPORT;
    case EOPNOTSUPP:
      return WSAEOPNOTSUPP;
    case EAFNOSUPPORT:
      return WSAEAFNOSUPPORT;
    case EADDRINUSE:
      return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
      return WSAEADDRNOTAVAIL;
    case ENETDOWN:
      return WSAENETDOWN;
    case ENETUNREACH:
      return WSAENETUNREACH;
    case ENETRESET:
      return WSAENETRESET;
    case ECONNABORTED:
      return WSAECONNABORTED;
    case ECONNRESET:
      return WSAECONNRESET;
    case EPIPE:
      return WSAECONNRESET;
    case ENOBUFS:
      return WSAENOBUFS;
    case ENOMEM:
      return WSAENOBUFS;
    case EISCONN:
      return WSAEISCONN;
    case ENOTCONN:
      return WSAENOTCONN;
    case ESHUTDOWN:
      return WSAESHUTDOWN;
    case ETIMEDOUT:
      return WSAETIMEDOUT;
    case ECONNREFUSED:
      return WSAECONNREFUSED;
    case EHOSTDOWN:
      return WSAEHOSTDOWN;
    case EHOSTUNREACH:
      return WSAEHOSTUNREACH;
    default:
      return WSASYSCALLFAILURE;
  }
}

int WSAStartup(std::uint16_t versionRequested, WSADATA* data) {
  const int major = versionRequested & 0xff;
  const int minor = (versionRequested >> 8) & 0xff;
  constexpr int kHighMinor = 2;
  if (data != nullptr) data->wHighVersion = MAKEWORD(2, kHighMinor);
  if (major < 2) return WSAVERNOTSUPPORTED;
  if (data != nullptr)
    data->wVersion = major == 2 && minor <= kHighMinor ? versionRequested : MAKEWORD(2, kHighMinor);
  g_wsaStartCount.fetch_add(1);
  return 0;
}

int WSACleanup() {
  int count = g_wsaStartCount.load();
  while (count > 0) {
    if (g_wsaStartCount.compare_exchange_weak(count, count - 1)) return Succeed(0);
  }
  return Fail(WSANOTINITIALISED);
}

int WSAGetStartCount() {
  return g_wsaStartCount.load();
}

int WSAGetLastError() {
  return t_wsaLastError;
}

void WSASetLastError(int error) {
  t_wsaLastError = error;
}

SOCKET socket(int family, int type, int protocol) {
  const int s = ::socket(family, type | SOCK_CLOEXEC, protocol);
  if (s < 0) return FailFromErrno();
  return Succeed(s);
}

int closesocket(SOCKET s) {
  if (s < 0) return Fail(WSAENOTSOCK);
  // Linux releases the descriptor even when close reports EINTR: never retry.
  if (::close(s) != 0 && errno != EINTR) return FailFromErrno();
  return Succeed(0);
}

int shutdown(SOCKET s, int how) {
  const int linuxHow = how == SD_RECEIVE ? SHUT_RD : how == SD_SEND ? SHUT_WR : SHUT_RDWR;
  if (::shutdown(s, linuxHow) != 0) return FailFromErrno();
  return Succeed(0);
}

int bind(SOCKET s, const sockaddr* address, int length) {
  if (length < 0) return Fail(WSAEFAULT);
  if (::bind(s, address, static_cast<socklen_t>(length)) != 0) return FailFromErrno();
  return Succeed(0);
}

int listen(SOCKET s, int backlog) {
  if (::listen(s, backlog) != 0) return FailFromErrno();
  return Succeed(0);
}

SOCKET accept(SOCKET s, sockaddr* address, int* length) {
  socklen_t size = length != nullptr ? static_cast<socklen_t>(*length) : 0;
  const int accepted = ::accept4(s, address, length != nullptr ? &size : nullptr, SOCK_CLOEXEC);
  if (accepted < 0) return FailFromErrno();
  if (length != nullptr) *length = static_cast<int>(size);
  return Succeed(accepted);
}

int connect(SOCKET s, const sockaddr* address, int length) {
  if (length < 0) return Fail(WSAEFAULT);
  if (::connect(s, address, static_cast<socklen_t>(length)) != 0) return FailFromErrno();
  return Succeed(0);
}

int send(SOCKET s, const char* data, int length, int flags) {
  if (length < 0) return Fail(WSAEINVAL);
  const ssize_t sent = ::send(s, data, static_cast<std::size_t>(length), flags | MSG_NOSIGNAL);
  if (sent < 0) return FailFromErrno();
  return Succeed(static_cast<int>(sent));
}

int sendto(SOCKET s, const char* data, int length, int flags, const sockaddr* to, int toLength) {
  if (length < 0 || toLength < 0) return Fail(WSAEINVAL);
  const ssize_t sent = ::sendto(s, data, static_cast<std::size_t>(length), flags | MSG_NOSIGNAL, to,
                                static_cast<socklen_t>(toLength));
  if (sent < 0) return FailFromErrno();
  return Succeed(static_cast<int>(sent));
}

int recv(SOCKET s, char* buffer, int length, int flags) {
  if (length < 0) return Fail(WSAEINVAL);
  const ssize_t got = ::recv(s, buffer, static_cast<std::size_t>(length), flags);
  if (got < 0) return FailFromErrno();
  return Succeed(static_cast<int>(got));
}

int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromLength) {
  if (length < 0) return Fail(WSAEINVAL);
  socklen_t size = fromLength != nullptr ? static_cast<socklen_t>(*fromLength) : 0;
  const ssize_t got = ::recvfrom(s, buffer, static_cast<std::size_t>(length), flags, from,
                                 fromLength != nullptr ? &size : nullptr);
  if (got < 0) return FailFromErrno();
  if (fromLength != nullptr) *fromLength = static_cast<int>(size);
  return Succeed(static_cast<int>(got));
}

namespace {

#ifndef UDP_SEGMENT
constexpr int UDP_SEGMENT = 103;
#endif
#ifndef UDP_GRO
constexpr int UDP_GRO = 104;
#endif

// Room for one segment-size control message per datagram record.
constexpr std::size_t kSegmentControlSpace = CMSG_SPACE(sizeof(int));

}  // namespace

int SendDatagrams(SOCKET s, const DatagramOut* datagrams, int count) {
  if (count <= 0 || count > kDatagramBatchMax) return Fail(WSAEINVAL);
  // Only the records in use are filled in.
  std::array<mmsghdr, kDatagramBatchMax> headers;
  std::array<iovec, kDatagramBatchMax> parts;
  alignas(cmsghdr) std::array<std::array<char, kSegmentControlSpace>, kDatagramBatchMax> controls;
  for (int i = 0; i < count; ++i) {
    headers[i] = mmsghdr{};
    const DatagramOut& out = datagrams[i];
    if (out.length < 0 || out.toLength < 0 || out.segmentSize < 0) return Fail(WSAEINVAL);
    parts[i].iov_base = const_cast<char*>(out.data);
    parts[i].iov_len = static_cast<std::size_t>(out.length);
    headers[i].msg_hdr.msg_name = const_cast<sockaddr*>(out.to);
    headers[i].msg_hdr.msg_namelen = static_cast<socklen_t>(out.toLength);
    headers[i].msg_hdr.msg_iov = &parts[i];
    headers[i].msg_hdr.msg_iovlen = 1;
    if (out.segmentSize > 0 && out.segmentSize < out.length) {
      if (out.length > kCoalescedDatagramMax ||
          (out.length + out.segmentSize - 1) / out.segmentSize > kSegmentsMax)
        return Fail(WSAEMSGSIZE);
      controls[i].fill(0);
      headers[i].msg_hdr.msg_control = controls[i].data();
      headers[i].msg_hdr.msg_controllen = kSegmentControlSpace;
      cmsghdr* control = CMSG_FIRSTHDR(&headers[i].msg_hdr);
      control->cmsg_level = SOL_UDP;
      control->cmsg_type = UDP_SEGMENT;
      control->cmsg_len = CMSG_LEN(sizeof(std::uint16_t));
      const auto size = static_cast<std::uint16_t>(out.segmentSize);
      std::memcpy(CMSG_DATA(control), &size, sizeof size);
    }
  }
  const int sent = ::sendmmsg(s, headers.data(), static_cast<unsigned>(count), MSG_NOSIGNAL);
  if (sent < 0) return FailFromErrno();
  return Succeed(sent);
}

int ReceiveDatagrams(SOCKET s, DatagramIn* datagrams, int count) {
  if (count <= 0 || count > kDatagramBatchMax) return Fail(WSAEINVAL);
  std::array<mmsghdr, kDatagramBatchMax> headers;
  std::array<iovec, kDatagramBatchMax> parts;
  alignas(cmsghdr) std::array<std::array<char, kSegmentControlSpace>, kDatagramBatchMax> controls;
  for (int i = 0; i < count; ++i) {
    headers[i] = mmsghdr{};
    DatagramIn& in = datagrams[i];
    if (in.size < 0 || in.fromLength < 0) return Fail(WSAEINVAL);
    parts[i].iov_base = in.buffer;
    parts[i].iov_len = static_cast<std::size_t>(in.size);
    headers[i].msg_hdr.msg_name = in.from;
    headers[i].msg_hdr.msg_namelen = static_cast<socklen_t>(in.fromLength);
    headers[i].msg_hdr.msg_iov = &parts[i];
    headers[i].msg_hdr.msg_iovlen = 1;
    headers[i].msg_hdr.msg_control = controls[i].data();
    headers[i].msg_hdr.msg_controllen = kSegmentControlSpace;
  }
  const int got = ::recvmmsg(s, headers.data(), static_cast<unsigned>(count), 0, nullptr);
  if (got < 0) return FailFromErrno();
  for (int i = 0; i < got; ++i) {
    datagrams[i].fromLength = static_cast<int>(headers[i].msg_hdr.msg_namelen);
    datagrams[i].received = static_cast<int>(headers[i].msg_len);
    datagrams[i].segmentSize = 0;
    for (cmsghdr* control = CMSG_FIRSTHDR(&headers[i].msg_hdr); control != nullptr;
         control = CMSG_NXTHDR(&headers[i].msg_hdr, control)) {
      if (control->cmsg_level != SOL_UDP || control->cmsg_type != UDP_GRO) continue;
      int size = 0;
      std::memcpy(&size, CMSG_DATA(control), sizeof size);
      if (size > 0 && size < datagrams[i].received) datagrams[i].segmentSize = size;
    }
  }
  return Succeed(got);
}

int EnableDatagramCoalescing(SOCKET s) {
  const int on = 1;
  if (::setsockopt(s, IPPROTO_UDP, UDP_GRO, &on, sizeof on) != 0) return FailFromErrno();
  return Succeed(0);
}

int getpeername(SOCKET s, sockaddr* address, int* length) {
  if (length == nullptr || *length < 0) return Fail(WSAEFAULT);
  socklen_t size = static_cast<socklen_t>(*length);
  if (::getpeername(s, address, &size) != 0) return FailFromErrno();
  *length = static_cast<int>(size);
  return Succeed(0);
}

int getsockname(SOCKET s, sockaddr* address, int* length) {
  if (length == nullptr || *length < 0) return Fail(WSAEFAULT);
  socklen_t size = static_cast<socklen_t>(*length);
  if (::getsockname(s, address, &size) != 0) return FailFromErrno();
  *length = static_cast<int>(size);
  return Succeed(0);
}

int setsockopt(SOCKET s, int level, int name, const char* value, int length) {
  int linuxLevel = 0;
  int linuxName = 0;
  if (!MapOption(level, name, &linuxLevel, &linuxName)) return Fail(WSAENOPROTOOPT);
  if (value == nullptr || length < 0) return Fail(WSAEFAULT);
  if (level == WS_SOL_SOCKET && (name == WS_SO_SNDTIMEO || name == WS_SO_RCVTIMEO)) {
    if (length < static_cast<int>(sizeof(std::uint32_t))) return Fail(WSAEFAULT);
    std::uint32_t milliseconds = 0;
    std::memcpy(&milliseconds, value, sizeof milliseconds);
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(milliseconds / kMillisecondsPerSecond);
    tv.tv_usec =
        static_cast<suseconds_t>((milliseconds % kMillisecondsPerSecond) * kMicrosecondsPerMillisecond);
    if (::setsockopt(s, linuxLevel, linuxName, &tv, sizeof tv) != 0) return FailFromErrno();
    return Succeed(0);
  }
  if (level == WS_IPPROTO_IP && (name == WS_IP_MULTICAST_TTL || name == WS_IP_MULTICAST_LOOP)) {
    // Winsock takes a DWORD here, Linux an int or a byte: pass the value as an int.
    if (length < 1) return Fail(WSAEFAULT);
    int option = 0;
    if (length >= static_cast<int>(sizeof(int))) {
      std::memcpy(&option, value, sizeof option);
    } else {
      option = static_cast<unsigned char>(value[0]);
    }
    if (::setsockopt(s, linuxLevel, linuxName, &option, sizeof option) != 0) return FailFromErrno();
    return Succeed(0);
  }
  if (::setsockopt(s, linuxLevel, linuxName, value, static_cast<socklen_t>(length)) != 0)
    return FailFromErrno();
  return Succeed(0);
}

int getsockopt(SOCKET s, int level, int name, char* value, int* length) {
  int linuxLevel = 0;
  int linuxName = 0;
  if (!MapOption(level, name, &linuxLevel, &linuxName)) return Fail(WSAENOPROTOOPT);
  if (value == nullptr || length == nullptr || *length < 0) return Fail(WSAEFAULT);
  if (level == WS_SOL_SOCKET && (name == WS_SO_SNDTIMEO || name == WS_SO_RCVTIMEO)) {
    if (*length < static_cast<int>(sizeof(std::uint32_t))) return Fail(WSAEFAULT);
    timeval tv{};
    socklen_t size = sizeof tv;
    if (::getsockopt(s, linuxLevel, linuxName, &tv, &size) != 0) return FailFromErrno();
    const auto milliseconds = static_cast<std::uint32_t>(tv.tv_sec * kMillisecondsPerSecond +
                                                         tv.tv_usec / kMicrosecondsPerMillisecond);
    std::memcpy(value, &milliseconds, sizeof milliseconds);
    *length = sizeof milliseconds;
    return Succeed(0);
  }
  socklen_t size = static_cast<socklen_t>(*length);
  if (::getsockopt(s, linuxLevel, linuxName, value, &size) != 0) return FailFromErrno();
  *length = static_cast<int>(size);
  if (level == WS_SOL_SOCKET && name == WS_SO_ERROR && size >= sizeof(int)) {
    int error = 0;
    std::memcpy(&error, value, sizeof error);
    error = WsaErrorFromErrno(error);
    std::memcpy(value, &error, sizeof error);
  }
  return Succeed(0);
}

int ioctlsocket(SOCKET s, long command, std::uint32_t* argument) {
  if (argument == nullptr) return Fail(WSAEFAULT);
  if (command == WS_FIONBIO) {
    const int flags = ::fcntl(s, F_GETFL);
    if (flags < 0) return FailFromErrno();
    const int wanted = *argument != 0 ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (::fcntl(s, F_SETFL, wanted) != 0) return FailFromErrno();
    return Succeed(0);
  }
  if (command == WS_FIONREAD) {
    int waiting = 0;
    if (::ioctl(s, FIONREAD, &waiting) != 0) return FailFromErrno();
    *argument = static_cast<std::uint32_t>(waiting);
    return Succeed(0);
  }
  return Fail(WSAEINVAL);
}

int WSAIoctl(SOCKET s, std::uint32_t code, const void* in, std::uint32_t inLength, void* /*out*/,
             std::uint32_t /*outLength*/, std::uint32_t* bytesReturned, void* /*overlapped*/,
             void* /*completion*/) {
  if (code != SIO_UDP_CONNRESET) return Fail(WSAEINVAL);
  if (in == nullptr || inLength < sizeof(std::uint32_t)) return Fail(WSAEFAULT);
  int type = 0;
  socklen_t size = sizeof type;
  if (::getsockopt(s, SOL_SOCKET, SO_TYPE, &type, &size) != 0) return FailFromErrno();
  if (bytesReturned != nullptr) *bytesReturned = 0;
  return Succeed(0);
}

int WSAPoll(WSAPOLLFD* fds, std::uint32_t count, int timeoutMilliseconds) {
  const int ready = ::poll(fds, static_cast<nfds_t>(count), timeoutMilliseconds);
  if (ready < 0) return FailFromErrno();
  return Succeed(ready);
}

std::uint32_t inet_addr(const char* text) {
  in_addr address{};
  if (text == nullptr || ::inet_pton(AF_INET, text, &address) != 1) return INADDR_NONE;
  return address.s_addr;
}

bool ParseIPv4(const char* text, std::uint32_t* address) {
  in_addr parsed{};
  if (text == nullptr || address == nullptr || ::inet_pton(AF_INET, text, &parsed) != 1) return false;
  *address = parsed.s_addr;
  return true;
}

bool ResolveIPv4(const char* host, std::uint32_t* address) {
  if (host == nullptr || address == nullptr) {
    t_wsaLastError = WSAEFAULT;
    return false;
  }
  if (ParseIPv4(host, address)) {
    t_wsaLastError = 0;
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* result = nullptr;
  const int rc = ::getaddrinfo(host, nullptr, &hints, &result);
  if (rc != 0 || result == nullptr) {
    t_wsaLastError = rc == EAI_AGAIN ? WSATRY_AGAIN : rc == EAI_FAIL ? WSANO_RECOVERY : WSAHOST_NOT_FOUND;
    return false;
  }
  bool found = false;
  for (const addrinfo* entry = result; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
      sockaddr_in first{};
      std::memcpy(&first, entry->ai_addr, sizeof first);
      *address = first.sin_addr.s_addr;
      found = true;
      break;
    }
  }
  ::freeaddrinfo(result);
  t_wsaLastError = found ? 0 : WSANO_DATA;
  return found;
}

}  // namespace Platform
