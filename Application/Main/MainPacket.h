#pragma once

#include <cstddef>
#include <cstdint>

namespace Application::Main {

// A packet from the scene thread to the main thread: the target element's
// id, a type (kTypeVibration, or an element event kTypeEventFirst + kind) and
// up to kPayloadSize bytes, always inline.
class MainPacket {
 public:
  static constexpr std::size_t kPayloadSize = 64;
  static constexpr std::uint32_t kTypeVibration = 2;
  static constexpr std::uint32_t kTypeEventFirst = 3;
  static constexpr std::uint32_t kTypeEventLast = 259;

  MainPacket() = default;
  // Copies the payload when there is one. A size above kPayloadSize is cut to
  // it, with or without a payload: neither the packet nor a reader of its
  // size goes past its own area.
  MainPacket(std::uint32_t id, std::uint32_t type, const void* payload, std::uint32_t size);
  // A four-byte value as the payload (size 4).
  MainPacket(std::uint32_t id, std::uint32_t type, std::uint32_t value);
  virtual ~MainPacket() = default;
  MainPacket(const MainPacket&) = default;
  MainPacket& operator=(const MainPacket&) = default;

  std::uint32_t GetId() const { return id_; }
  std::uint32_t GetType() const { return type_; }
  std::uint32_t GetSize() const { return size_; }
  const std::uint8_t* GetPayload() const { return payload_; }

 private:
  std::uint32_t id_ = 0;
  std::uint32_t type_ = 0;
  std::uint32_t size_ = 0;
  std::uint8_t payload_[kPayloadSize] = {};
};

}  // namespace Application::Main
