#pragma once

// An IPv4 address and port, with a sub-id that tells several reliable-UDP
// connections of one address and port apart.

#include <cstdint>

#include "platform/Winsock/Winsock.h"

namespace Yorb::Socket {

class InetAddr {
 public:
  static constexpr int kTextSize = 16;

  // All zero (not a usable address).
  InetAddr();
  // Resolve(host, port).
  InetAddr(const char* host, std::uint16_t port);
  // The address as given, sub-id 0.
  explicit InetAddr(const sockaddr_in& address);
  // A copy with another sub-id.
  InetAddr(const InetAddr& other, std::uint16_t subId);

  // Dotted IPv4 text, else the first IPv4 address of the host name. A host
  // that does not resolve leaves the address unusable (IsValid false, port
  // kept) so that nothing is ever sent to a made-up address. Answers IsValid.
  bool Resolve(const char* host, std::uint16_t port);
  // Dotted IPv4 text only, without a name lookup; otherwise as Resolve.
  bool ResolveDotted(const char* text, std::uint16_t port);

  // Family AF_INET: an address that came from text that resolved, a
  // sockaddr_in or the system.
  bool IsValid() const;
  std::uint16_t GetPort() const;
  std::uint16_t GetSubId() const { return subId_; }
  // The address in network order, as stored.
  std::uint32_t GetAddressValue() const { return address_.sin_addr.s_addr; }
  const sockaddr_in& GetSockAddr() const { return address_; }
  // The dotted text, written into the address's own text field.
  const char* ToString();
  // 10/8, 172.16/12, 192.168/16 and 169.254/16.
  bool IsPrivate() const;
  // Address (network order) in bits 32-63, port as stored in 16-31, sub-id in 0-15.
  std::uint64_t GetKey() const;
  // Prints "InetAddr(<pointer>) addr = <dotted> , port = <port>" on the standard output.
  void Dump() const;

  // Ports and addresses equal, and the left sub-id 0 (any) or equal to the
  // right one: a left address without a sub-id matches every connection of
  // its address and port, so the relation is not symmetric.
  friend bool operator==(const InetAddr& left, const InetAddr& right);

 private:
  sockaddr_in address_;
  std::uint16_t subId_;
  char text_[kTextSize];
};

}  // namespace Yorb::Socket
