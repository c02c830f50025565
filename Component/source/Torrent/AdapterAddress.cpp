#include "Component/source/Torrent/AdapterAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>
#include <string>

namespace Component::Torrent {

namespace {

struct InterfaceListDeleter {
  void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

}  // namespace

bool GetLocalMacAddress(MacAddress& address, const char* ipv4Address) {
  ifaddrs* raw = nullptr;
  if (getifaddrs(&raw) != 0) return false;
  const std::unique_ptr<ifaddrs, InterfaceListDeleter> list(raw);

  // With an address: the interface that carries it.
  std::string wanted;
  if (ipv4Address != nullptr) {
    for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
      if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || entry->ifa_name == nullptr)
        continue;
      char text[INET_ADDRSTRLEN] = {};
      const auto* inet = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
      if (inet_ntop(AF_INET, &inet->sin_addr, text, sizeof text) != nullptr &&
          std::strcmp(text, ipv4Address) == 0) {
        wanted = entry->ifa_name;
        break;
      }
    }
    if (wanted.empty()) return false;
  }

  for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET || entry->ifa_name == nullptr)
      continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    if (link->sll_hatype != ARPHRD_ETHER || link->sll_halen == 0 || link->sll_halen > MacAddress::kMaxLength)
      continue;
    if (!wanted.empty() && wanted != entry->ifa_name) continue;
    address = MacAddress{};
    address.length = link->sll_halen;
    std::memcpy(address.bytes, link->sll_addr, link->sll_halen);
    return true;
  }
  return false;
}

}  // namespace Component::Torrent
