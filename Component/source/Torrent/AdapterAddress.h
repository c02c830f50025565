#pragma once

#include <cstdint>

namespace Component::Torrent {

// A network adapter's hardware address as the adapter table reports it.
struct MacAddress {
  static constexpr std::uint32_t kMaxLength = 8;
  std::uint8_t bytes[kMaxLength] = {};
  std::uint32_t length = 0;
};

// The hardware address of the first Ethernet adapter; with an IPv4 address
// text, of the Ethernet adapter that carries that address. False when there
// is none.
bool GetLocalMacAddress(MacAddress& address, const char* ipv4Address = nullptr);

}  // namespace Component::Torrent
