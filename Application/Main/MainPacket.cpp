#include "Application/Main/MainPacket.h"

#include <cstring>

namespace Application::Main {

MainPacket::MainPacket(std::uint32_t id, std::uint32_t type, const void* payload, std::uint32_t size)
    : id_(id), type_(type), size_(size) {
  if (payload == nullptr) return;
  if (size_ > kPayloadSize) size_ = kPayloadSize;
  std::memcpy(payload_, payload, size_);
}

}  // namespace Application::Main
