#include "yorb/Socket/InetAddr.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

namespace Yorb::Socket {

namespace {

void FormatDotted(std::uint32_t networkAddress, char (&text)[InetAddr::kTextSize]) {
  const auto bytes = reinterpret_cast<const unsigned char*>(&networkAddress);
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
  text[InetAddr::kTextSize - 1] = '\0';
}

}  // namespace

InetAddr::InetAddr() : address_{}, subId_(0), text_{} {}

InetAddr::InetAddr(const char* host, std::uint16_t port) : InetAddr() {
  Resolve(host, port);
}

InetAddr::InetAddr(const sockaddr_in& address) : address_(address), subId_(0), text_{} {}

InetAddr::InetAddr(const InetAddr& other, std::uint16_t subId) : InetAddr(other) {
  subId_ = subId;
}

bool InetAddr::Resolve(const char* host, std::uint16_t port) {
  address_ = sockaddr_in{};
  subId_ = 0;
  address_.sin_port = htons(port);
  std::uint32_t resolved = 0;
  if (!Platform::ResolveIPv4(host, &resolved)) return false;
  address_.sin_family = AF_INET;
  address_.sin_addr.s_addr = resolved;
  return true;
}

bool InetAddr::ResolveDotted(const char* text, std::uint16_t port) {
  address_ = sockaddr_in{};
  subId_ = 0;
  address_.sin_port = htons(port);
  std::uint32_t parsed = 0;
  if (!Platform::ParseIPv4(text, &parsed)) return false;
  address_.sin_family = AF_INET;
  address_.sin_addr.s_addr = parsed;
  return true;
}

bool InetAddr::IsValid() const {
  return address_.sin_family == AF_INET;
}

std::uint16_t InetAddr::GetPort() const {
  return ntohs(address_.sin_port);
}

const char* InetAddr::ToString() {
  FormatDotted(address_.sin_addr.s_addr, text_);
  return text_;
}

bool InetAddr::IsPrivate() const {
  const std::uint32_t host = ntohl(address_.sin_addr.s_addr);
  constexpr std::uint32_t kMask8 = 0xff000000U;
  constexpr std::uint32_t kMask12 = 0xfff00000U;
  constexpr std::uint32_t kMask16 = 0xffff0000U;
  return (host & kMask8) == 0x0a000000U || (host & kMask12) == 0xac100000U ||
         (host & kMask16) == 0xc0a80000U || (host & kMask16) == 0xa9fe0000U;
}

std::uint64_t InetAddr::GetKey() const {
  constexpr int kAddressShift = 32;
  constexpr int kPortShift = 16;
  return (static_cast<std::uint64_t>(address_.sin_addr.s_addr) << kAddressShift) |
         (static_cast<std::uint64_t>(address_.sin_port) << kPortShift) | subId_;
}

void InetAddr::Dump() const {
  char text[kTextSize];
  FormatDotted(address_.sin_addr.s_addr, text);
  std::printf("InetAddr(%p) addr = %s , port = %d\n", static_cast<const void*>(this), text, GetPort());
}

bool operator==(const InetAddr& left, const InetAddr& right) {
  return left.address_.sin_port == right.address_.sin_port &&
         left.address_.sin_addr.s_addr == right.address_.sin_addr.s_addr &&
         (left.subId_ == 0 || left.subId_ == right.subId_);
}

}  // namespace Yorb::Socket
