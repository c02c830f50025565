#include "Component/source/Torrent/Client/LocalAddressSource.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>

namespace Component::Torrent {

namespace {

void AddDotted(const sockaddr* address, std::vector<std::string>& out) {
  if (address == nullptr || address->sa_family != AF_INET) return;
  char text[INET_ADDRSTRLEN] = {};
  const auto* in = reinterpret_cast<const sockaddr_in*>(address);
  if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) == nullptr) return;
  if (std::find(out.begin(), out.end(), text) == out.end()) out.emplace_back(text);
}

}  // namespace

std::vector<std::string> HostLocalAddresses::EnumerateLocalAddresses() const {
  std::vector<std::string> out;
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) == 0 && name[0] != '\0') {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) == 0) {
      for (const addrinfo* at = found; at != nullptr; at = at->ai_next) AddDotted(at->ai_addr, out);
      freeaddrinfo(found);
    }
  }
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) == 0) {
    for (const ifaddrs* at = interfaces; at != nullptr; at = at->ifa_next) AddDotted(at->ifa_addr, out);
    freeifaddrs(interfaces);
  }
  return out;
}

}  // namespace Component::Torrent
