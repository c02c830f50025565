#pragma once

// The Winsock 2 calls the network library makes, over POSIX sockets. Handles,
// addresses and results keep the Winsock shape: SOCKET is an int descriptor,
// failures answer SOCKET_ERROR or INVALID_SOCKET and leave a Winsock error
// number for WSAGetLastError. Socket option levels and names are Winsock's
// numbers (spelled WS_ here, since the POSIX headers define the plain names
// as macros with other values); the stand-in maps them onto Linux.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstdint>

namespace Platform {

using SOCKET = int;
inline constexpr SOCKET INVALID_SOCKET = -1;
inline constexpr int SOCKET_ERROR = -1;

struct WSADATA {
  std::uint16_t wVersion = 0;
  std::uint16_t wHighVersion = 0;
};

// Version words: low byte major, high byte minor (MAKEWORD(2, 0) is 0x0002).
constexpr std::uint16_t MAKEWORD(std::uint8_t low, std::uint8_t high) {
  return static_cast<std::uint16_t>(low | (high << 8));
}

// Winsock error numbers (WSAGetLastError, SO_ERROR).
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEBADF = 10009;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036;
inline constexpr int WSAEALREADY = 10037;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEDESTADDRREQ = 10039;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEPROTOTYPE = 10041;
inline constexpr int WSAENOPROTOOPT = 10042;
inline constexpr int WSAEPROTONOSUPPORT = 10043;
inline constexpr int WSAEOPNOTSUPP = 10045;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAENETRESET = 10052;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEISCONN = 10056;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAEHOSTDOWN = 10064;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSASYSNOTREADY = 10091;
inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSANOTINITIALISED = 10093;
inline constexpr int WSASYSCALLFAILURE = 10107;
inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSATRY_AGAIN = 11002;
inline constexpr int WSANO_RECOVERY = 11003;
inline constexpr int WSANO_DATA = 11004;

// The Winsock number for a Linux errno value (the table in docs/porting.md);
// a value without a counterpart answers WSASYSCALLFAILURE.
int WsaErrorFromErrno(int error);

// Option levels and names in Winsock's numbering.
inline constexpr int WS_SOL_SOCKET = 0xffff;
inline constexpr int WS_SO_DEBUG = 0x0001;
inline constexpr int WS_SO_REUSEADDR = 0x0004;
inline constexpr int WS_SO_KEEPALIVE = 0x0008;
inline constexpr int WS_SO_DONTROUTE = 0x0010;
inline constexpr int WS_SO_BROADCAST = 0x0020;
inline constexpr int WS_SO_LINGER = 0x0080;
inline constexpr int WS_SO_OOBINLINE = 0x0100;
inline constexpr int WS_SO_SNDBUF = 0x1001;
inline constexpr int WS_SO_RCVBUF = 0x1002;
inline constexpr int WS_SO_SNDTIMEO = 0x1005;
inline constexpr int WS_SO_RCVTIMEO = 0x1006;
inline constexpr int WS_SO_ERROR = 0x1007;
inline constexpr int WS_SO_TYPE = 0x1008;
inline constexpr int WS_IPPROTO_IP = 0;
inline constexpr int WS_IP_TTL = 4;
inline constexpr int WS_IP_MULTICAST_IF = 9;
inline constexpr int WS_IP_MULTICAST_TTL = 10;
inline constexpr int WS_IP_MULTICAST_LOOP = 11;
inline constexpr int WS_IP_ADD_MEMBERSHIP = 12;
inline constexpr int WS_IP_DROP_MEMBERSHIP = 13;
inline constexpr int WS_IPPROTO_TCP = 6;
inline constexpr int WS_TCP_NODELAY = 0x0001;
inline constexpr int WS_IPPROTO_UDP = 17;

// ioctlsocket commands and WSAIoctl control codes.
inline constexpr long WS_FIONBIO = static_cast<long>(0x8004667EU);
inline constexpr long WS_FIONREAD = 0x4004667FL;
inline constexpr std::uint32_t SIO_UDP_CONNRESET = 0x9800000CU;

// Winsock's shutdown directions.
inline constexpr int SD_RECEIVE = 0;
inline constexpr int SD_SEND = 1;
inline constexpr int SD_BOTH = 2;

// Library start-up, counted: every successful WSAStartup needs one WSACleanup.
// Versions 2.0 to 2.2 are accepted (the answer names the version asked for),
// anything below 2.0 fails with WSAVERNOTSUPPORTED. WSACleanup without a start
// fails with WSANOTINITIALISED.
int WSAStartup(std::uint16_t versionRequested, WSADATA* data);
int WSACleanup();
// The number of starts not yet cleaned up (for tests).
int WSAGetStartCount();

// The calling thread's last Winsock error.
int WSAGetLastError();
void WSASetLastError(int error);

SOCKET socket(int family, int type, int protocol);
int closesocket(SOCKET s);
int shutdown(SOCKET s, int how);
int bind(SOCKET s, const sockaddr* address, int length);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* address, int* length);
// A non-blocking connect that has not finished yet fails with WSAEWOULDBLOCK,
// as on Windows (Linux reports EINPROGRESS).
int connect(SOCKET s, const sockaddr* address, int length);
// Sends never raise SIGPIPE: a send on a connection the peer reset fails with
// WSAECONNRESET instead.
int send(SOCKET s, const char* data, int length, int flags);
int sendto(SOCKET s, const char* data, int length, int flags, const sockaddr* to, int toLength);
int recv(SOCKET s, char* buffer, int length, int flags);
int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromLength);
// Several datagrams in one system call (Linux's sendmmsg and recvmmsg; Windows
// has no counterpart, so the names are our own). SendDatagrams answers how
// many of the first datagrams went out, or SOCKET_ERROR with nothing sent.
// ReceiveDatagrams fills the records in order and answers how many arrived,
// or SOCKET_ERROR (WSAEWOULDBLOCK when nothing was waiting).
inline constexpr int kDatagramBatchMax = 64;
// The most one segmented send or one coalesced arrival holds (IPv4's largest
// UDP payload), and the most datagrams one segmented send may carry.
inline constexpr int kCoalescedDatagramMax = 65507;
inline constexpr int kSegmentsMax = 64;
struct DatagramOut {
  const char* data;
  int length;
  const sockaddr* to;
  int toLength;
  // Above 0 and below length: the data is several datagrams of this size one
  // after another (the last may be shorter), handed to the system as one send
  // that it splits (Linux's UDP segmentation offload).
  int segmentSize = 0;
};
struct DatagramIn {
  char* buffer;
  int size;
  sockaddr* from;
  int fromLength;       // in: the room at from; out: the sender's length
  int received;         // out: the bytes received
  int segmentSize = 0;  // out: above 0, received holds datagrams of this size one after another
};
int SendDatagrams(SOCKET s, const DatagramOut* datagrams, int count);
int ReceiveDatagrams(SOCKET s, DatagramIn* datagrams, int count);
// Lets the system hand a UDP socket several datagrams of one sender at once
// (ReceiveDatagrams reports their size; Linux's UDP receive offload). A
// buffer must then hold kCoalescedDatagramMax bytes, or datagrams are cut.
// 0, or SOCKET_ERROR when the system cannot.
int EnableDatagramCoalescing(SOCKET s);
int getpeername(SOCKET s, sockaddr* address, int* length);
int getsockname(SOCKET s, sockaddr* address, int* length);
// Options in Winsock's numbering. SO_SNDTIMEO and SO_RCVTIMEO take a 32-bit
// millisecond count (a timeval on Linux); SO_ERROR answers a Winsock number;
// IP_MULTICAST_IF takes a 4-byte address in network order.
int setsockopt(SOCKET s, int level, int name, const char* value, int length);
int getsockopt(SOCKET s, int level, int name, char* value, int* length);
// FIONBIO (argument non-zero: non-blocking) and FIONREAD (bytes waiting).
int ioctlsocket(SOCKET s, long command, std::uint32_t* argument);
// SIO_UDP_CONNRESET is accepted and changes nothing: Linux never reports an
// ICMP port-unreachable on an unconnected UDP socket. Other codes fail with
// WSAEINVAL.
int WSAIoctl(SOCKET s, std::uint32_t code, const void* in, std::uint32_t inLength, void* out,
             std::uint32_t outLength, std::uint32_t* bytesReturned, void* overlapped, void* completion);

// Readiness of several sockets (WSAPoll): the POSIX record and flags.
using WSAPOLLFD = pollfd;
int WSAPoll(WSAPOLLFD* fds, std::uint32_t count, int timeoutMilliseconds);

// Dotted IPv4 text to an address in network order; INADDR_NONE (all ones)
// when the text is not an address (also for "255.255.255.255" itself, as
// inet_addr does).
std::uint32_t inet_addr(const char* text);
// Dotted IPv4 text (four decimal parts) to an address in network order,
// without any name lookup; false when the text is not one.
bool ParseIPv4(const char* text, std::uint32_t* address);
// The first IPv4 address of a host name or dotted text, in network order;
// false when it does not resolve (WSAGetLastError then tells why).
bool ResolveIPv4(const char* host, std::uint32_t* address);

}  // namespace Platform
