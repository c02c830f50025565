#pragma once

// A screen-environment base object seen through its blocks' bytes, found
// once: the blend reads and writes some hundred fields of each object every
// frame, and the object's own accessors find the block (and check it lies in
// the image) for every field. The view answers as those accessors do: 0 or
// false for an absent block or a field past the image's end, setters of an
// absent block or past the end do nothing. The blocks are looked up when the
// view is made; the fog-layer table again whenever the fog count it was
// found with changes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "src/Lay/Library/Kinds/ScreenEnvKind.h"

namespace Application::Scene::Actor::Map::Environment {

class ScreenEnvBlockView {
 public:
  using Object = YORB::Ulka::Engine::Lay::Parvel::Layout::ScreenEnvBaseObject;
  using Block = YORB::Ulka::Engine::Lay::Parvel::Layout::ScreenEnvBlock;

  ScreenEnvBlockView() = default;
  explicit ScreenEnvBlockView(const Object& object) : object_(&object) {
    for (std::size_t i = 0; i < kBlocks; ++i)
      blocks_[i] = object.GetBlockBytes(static_cast<Block>(i), sizes_[i]);
  }

  bool HasBlock(Block block) const { return blocks_[Index(block)] != nullptr; }
  float GetFloat(Block block, std::uint32_t offset) const { return Read<float>(block, offset); }
  void SetFloat(Block block, std::uint32_t offset, float value) { Write(block, offset, value); }
  std::int32_t GetInt(Block block, std::uint32_t offset) const { return Read<std::int32_t>(block, offset); }
  void SetInt(Block block, std::uint32_t offset, std::int32_t value) { Write(block, offset, value); }
  std::uint8_t GetByte(Block block, std::uint32_t offset) const { return Read<std::uint8_t>(block, offset); }
  void SetByte(Block block, std::uint32_t offset, std::uint8_t value) { Write(block, offset, value); }
  bool GetFlag(Block block, std::uint32_t offset, std::uint32_t bit) const {
    return (GetByte(block, offset) >> bit & 1u) != 0;
  }
  void SetFlag(Block block, std::uint32_t offset, std::uint32_t bit, bool on) {
    if (std::uint8_t* at = At(block, offset, 1))
      *at = static_cast<std::uint8_t>(on ? (*at | 1u << bit) : (*at & ~(1u << bit)));
  }
  // The bytes of `count` floats from `offset` of the block when all of
  // them lie in the image; else null.
  std::uint8_t* FloatRun(Block block, std::uint32_t offset, std::uint32_t count) const {
    return At(block, offset, std::size_t(count) * sizeof(float));
  }
  // The bytes of fog-layer entry `index` (all of it lies in the image);
  // null past the count or without a table.
  std::uint8_t* FogEntryBytes(std::int32_t index) const { return FogEntry(index, 0); }
  // Entry `index` of the fog-layer table, as the object's own accessors.
  float GetFogEntryFloat(std::int32_t index, std::uint32_t offset) const {
    float value = 0.0f;
    if (const std::uint8_t* at = FogEntry(index, offset)) std::memcpy(&value, at, sizeof value);
    return value;
  }
  bool SetFogEntryFloat(std::int32_t index, std::uint32_t offset, float value) {
    std::uint8_t* at = FogEntry(index, offset);
    if (at == nullptr) return false;
    std::memcpy(at, &value, sizeof value);
    return true;
  }

 private:
  static constexpr std::size_t kBlocks = YORB::Ulka::Engine::Lay::Parvel::Layout::kScreenEnvBlockCount;
  static constexpr std::uint32_t kFogCountField = 0x14;

  static std::size_t Index(Block block) { return static_cast<std::size_t>(block); }
  std::uint8_t* At(Block block, std::uint32_t offset, std::size_t size) const {
    const std::size_t i = Index(block);
    if (i >= kBlocks || blocks_[i] == nullptr || offset > sizes_[i] || size > sizes_[i] - offset)
      return nullptr;
    return blocks_[i] + offset;
  }
  template <class T>
  T Read(Block block, std::uint32_t offset) const {
    T value{};
    if (const std::uint8_t* at = At(block, offset, sizeof(T))) std::memcpy(&value, at, sizeof(T));
    return value;
  }
  template <class T>
  void Write(Block block, std::uint32_t offset, const T& value) {
    if (std::uint8_t* at = At(block, offset, sizeof(T))) std::memcpy(at, &value, sizeof(T));
  }
  std::uint8_t* FogEntry(std::int32_t index, std::uint32_t offset) const {
    constexpr std::uint32_t kEntrySize =
        YORB::Ulka::Engine::Lay::Parvel::Layout::ScreenEnvRecord::kFogEntrySize;
    if (object_ == nullptr || offset > kEntrySize - sizeof(float)) return nullptr;
    const std::int32_t count = GetInt(Block::kFog, kFogCountField);
    if (index < 0 || index >= count) return nullptr;
    if (count != fogCount_) {
      fogTable_ = object_->GetFogEntryTable(count);
      fogCount_ = count;
    }
    return fogTable_ != nullptr ? fogTable_ + std::size_t(index) * kEntrySize + offset : nullptr;
  }

  const Object* object_ = nullptr;
  std::array<std::uint8_t*, kBlocks> blocks_{};
  std::array<std::size_t, kBlocks> sizes_{};
  mutable std::int32_t fogCount_ = 0;
  mutable std::uint8_t* fogTable_ = nullptr;
};

}  // namespace Application::Scene::Actor::Map::Environment
