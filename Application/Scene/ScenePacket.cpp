#include "Application/Scene/ScenePacket.h"

#include <cstring>
#include <new>

namespace Application::Scene {

ScenePacket::ScenePacket(std::uint32_t id, std::uint16_t type, const void* payload, std::uint16_t size)
    : id_(id), type_(type), size_(size) {
  if (payload == nullptr) {
    if (size > kInlineSize) size_ = 0;
    return;
  }
  if (size <= kInlineSize) {
    std::memcpy(payload_.bytes, payload, size);
    return;
  }
  payload_.heap = new (std::nothrow) std::uint8_t[size];
  if (payload_.heap == nullptr) {
    size_ = 0;
    return;
  }
  std::memcpy(payload_.heap, payload, size);
}

ScenePacket::ScenePacket(std::uint32_t id, std::uint16_t type, std::uint32_t value)
    : id_(id), type_(type), size_(sizeof value) {
  std::memcpy(payload_.bytes, &value, sizeof value);
}

ScenePacket::~ScenePacket() {
  FreePayload();
}

ScenePacket::ScenePacket(const ScenePacket& other) {
  CopyFrom(other);
}

ScenePacket& ScenePacket::operator=(const ScenePacket& other) {
  if (this != &other) {
    FreePayload();
    CopyFrom(other);
  }
  return *this;
}

ScenePacket::ScenePacket(ScenePacket&& other) noexcept {
  TakeFrom(other);
}

ScenePacket& ScenePacket::operator=(ScenePacket&& other) noexcept {
  if (this != &other) {
    FreePayload();
    TakeFrom(other);
  }
  return *this;
}

void ScenePacket::FreePayload() {
  if (IsOnHeap()) {
    delete[] payload_.heap;
    payload_.heap = nullptr;
  }
  size_ = 0;
}

void ScenePacket::CopyFrom(const ScenePacket& other) {
  id_ = other.id_;
  type_ = other.type_;
  size_ = other.size_;
  if (!other.IsOnHeap()) {
    std::memcpy(payload_.bytes, other.payload_.bytes, kInlineSize);
    return;
  }
  payload_.heap = new (std::nothrow) std::uint8_t[size_];
  if (payload_.heap == nullptr || other.payload_.heap == nullptr) {
    delete[] payload_.heap;
    payload_.heap = nullptr;
    size_ = 0;
    return;
  }
  std::memcpy(payload_.heap, other.payload_.heap, size_);
}

void ScenePacket::TakeFrom(ScenePacket& other) {
  id_ = other.id_;
  type_ = other.type_;
  size_ = other.size_;
  if (other.IsOnHeap()) {
    payload_.heap = other.payload_.heap;
    other.payload_.heap = nullptr;
  } else {
    std::memcpy(payload_.bytes, other.payload_.bytes, other.size_);
  }
  // The sender's packet keeps nothing to free.
  other.size_ = 0;
}

}  // namespace Application::Scene
