#include "Application/Main/MainPacket.h"

#include <cstring>

namespace Application::Main {

MainPacket::MainPacket(std::uint32_t id, std::uint32_t type, const void* payload, std::uint32_t size)
    : id_(id), type_(type), size_(size > kPayloadSize ? static_cast<std::uint32_t>(kPayloadSize) : size) {
  if (payload != nullptr) std::memcpy(payload_, payload, size_);
}

MainPacket::MainPacket(std::uint32_t id, std::uint32_t type, std::uint32_t value)
    : id_(id), type_(type), size_(sizeof value) {
  std::memcpy(payload_, &value, sizeof value);
}

}  // namespace Application::Main
