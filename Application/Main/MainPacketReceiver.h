#pragma once

#include <cstdint>

namespace Application::Main {

// Where element events go (the element container): `type` is the packet type.
class IMainPacketReceiver {
 public:
  virtual ~IMainPacketReceiver() = default;
  virtual void OnMainPacket(std::uint32_t type, std::uint32_t id, const void* payload,
                            std::uint32_t size) = 0;
};

}  // namespace Application::Main
