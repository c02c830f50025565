#pragma once

#include <cstddef>
#include <cstdint>

namespace Application::Scene {

// A packet from the main thread to the scene thread: a target id (the id an
// element shares with its actor; 0 addresses the scene as a whole), a type
// and a payload. Payloads of up to kInlineSize bytes travel inside the packet;
// a larger one lives in a heap block that the packet owns. Moving a packet
// hands the block over (the source keeps size 0), which is how the queue takes
// a large payload without copying it.
class ScenePacket {
 public:
  static constexpr std::size_t kInlineSize = 120;

  // Types the scene module handles itself; the rest go to the world.
  static constexpr std::uint16_t kTypeFrameTick = 3;
  static constexpr std::uint16_t kTypeFlag = 4;
  static constexpr std::uint16_t kTypeIgnored = 5;

  ScenePacket() = default;
  // Copies the payload (inline, or into a new heap block above kInlineSize).
  // Without a payload only id, type and size are kept; a size above
  // kInlineSize without a payload is kept as 0, since there is no block.
  ScenePacket(std::uint32_t id, std::uint16_t type, const void* payload, std::uint16_t size);
  // A 4-byte inline payload holding `value`.
  ScenePacket(std::uint32_t id, std::uint16_t type, std::uint32_t value);
  virtual ~ScenePacket();

  ScenePacket(const ScenePacket& other);
  ScenePacket& operator=(const ScenePacket& other);
  ScenePacket(ScenePacket&& other) noexcept;
  ScenePacket& operator=(ScenePacket&& other) noexcept;

  std::uint32_t GetId() const { return id_; }
  std::uint16_t GetType() const { return type_; }
  std::uint16_t GetSize() const { return size_; }
  bool IsOnHeap() const { return size_ > kInlineSize; }
  // The inline area or the heap block; null for a heap size without block.
  const void* GetPayload() const { return IsOnHeap() ? payload_.heap : payload_.bytes; }

  // Frees a heap payload and sets the size to 0 (the reader's duty once it
  // has processed the packet).
  void FreePayload();

 private:
  void CopyFrom(const ScenePacket& other);
  void TakeFrom(ScenePacket& other);

  // The heap block's address shares the area with the inline bytes; it is a
  // full pointer, never squeezed into the area's first 32 bits.
  union Payload {
    std::uint8_t* heap;
    std::uint8_t bytes[kInlineSize];
  } payload_{};
  std::uint32_t id_ = 0;
  std::uint16_t type_ = 0;
  std::uint16_t size_ = 0;
};

}  // namespace Application::Scene
