#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Component/source/Lua/Work/Memory/SyncWriterBase.h"

namespace Component::Lua::GameEngine::Work::Memory {

// A Boolean item: one bit of the byte at the offset.
class SyncWriterBoolean : public SyncWriterBase {
 public:
  explicit SyncWriterBoolean(std::uint8_t bitIndex) : bitIndex_(bitIndex) {}

 protected:
  bool Store(const std::uint8_t* data, std::uint16_t size,
             const SyncWriterLargeDataCheckerInterface*) override;
  void Apply() override;

 private:
  std::uint8_t bitIndex_;
  std::uint8_t value_ = 0;
};

// A value of Width bytes (1 to 8): exactly that many, or at least that many
// when AtLeast (the first Width are kept), reversed on a big-endian host when
// Swapped. The listener's three calls land here directly, each keeping or
// storing the value with fixed sizes and without a further call.
template <std::uint8_t Width, bool Swapped, bool AtLeast = false>
class SyncWriterFixedWidth : public SyncWriterBase {
 public:
  static_assert(Width >= 1 && Width <= 8, "a fixed-width value has 1 to 8 bytes");

  void Receive(const std::uint8_t* data, std::uint16_t size,
               const SyncWriterLargeDataCheckerInterface*) final {
    if (Keep(data, size)) MarkDirty();
  }
  bool IsReady() final { return IsDirty(); }
  void Flush() final {
    if (!IsDirty()) return;
    ClearDirty();
    Put(GetOffset(), value_, Width);
  }

 protected:
  bool Store(const std::uint8_t* data, std::uint16_t size, const SyncWriterLargeDataCheckerInterface*) final {
    return Keep(data, size);
  }
  void Apply() final { Put(GetOffset(), value_, Width); }

 private:
  bool Keep(const std::uint8_t* data, std::uint16_t size) {
    if (AtLeast ? size < Width : size != Width) {
      Drop(size, Width);
      return false;
    }
    std::memcpy(value_, data, Width);
    if constexpr (Swapped) {
      if (Swaps()) std::reverse(value_, value_ + Width);
    }
    return true;
  }

  std::uint8_t value_[Width] = {};
};

class SyncWriterInteger8 : public SyncWriterFixedWidth<1, false, true> {};
class SyncWriterInteger16 : public SyncWriterFixedWidth<2, true> {};
// 24-bit values travel big-endian and are never swapped.
class SyncWriterInteger24 : public SyncWriterFixedWidth<3, false> {};
class SyncWriterInteger32 : public SyncWriterFixedWidth<4, true> {};
class SyncWriterFloat : public SyncWriterFixedWidth<4, true> {};
class SyncWriterIndividualIndex : public SyncWriterFixedWidth<8, true> {};

// A fixed-length text item of declaredSize bytes: a shorter value stores
// fewer bytes, a longer one is dropped.
class SyncWriterString : public SyncWriterBase {
 public:
  explicit SyncWriterString(std::uint32_t declaredSize) : declaredSize_(declaredSize) {}

 protected:
  bool Store(const std::uint8_t* data, std::uint16_t size,
             const SyncWriterLargeDataCheckerInterface*) override;
  void Apply() override;

 private:
  std::uint32_t declaredSize_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace Component::Lua::GameEngine::Work::Memory
