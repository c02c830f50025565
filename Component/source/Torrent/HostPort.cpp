#include "Component/source/Torrent/HostPort.h"

#include <arpa/inet.h>

#include <cstring>
#include <string_view>

namespace Component::Torrent {

namespace {

constexpr std::int64_t kLargestPort = 65535;

bool SameText(const Yorb::Misc::Utf8String& a, const Yorb::Misc::Utf8String& b) {
  return a.GetByteLength() == b.GetByteLength() &&
         std::memcmp(a.GetBuffer(), b.GetBuffer(), a.GetByteLength()) == 0;
}

}  // namespace

void HostPort::SetFromSocketAddress(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  host_ = text;
  port_.AssignFormat("%hu", static_cast<unsigned short>(ntohs(address.sin_port)));
}

bool HostPort::SetFromBencode(const BencodeString& host, const BencodeInteger& port) {
  if (port.GetValue() < 0 || port.GetValue() > kLargestPort) return false;
  host_.AssignBytes(host.GetBytes().data(), static_cast<std::uint32_t>(host.GetLength()));
  port_.AssignFormat("%u", static_cast<unsigned>(port.GetValue()));
  return true;
}

void HostPort::SetPort(std::uint16_t port) {
  if (port == 0)
    port_.Clear();
  else
    port_.AssignFormat("%hu", static_cast<unsigned short>(port));
}

bool HostPort::IsAny() const {
  const std::string_view host(host_.GetBuffer(), host_.GetByteLength());
  return host == "0.0.0.0" || host == "::";
}

bool HostPort::Equals(const HostPort& other) const {
  return SameText(host_, other.host_) && SameText(port_, other.port_);
}

}  // namespace Component::Torrent
