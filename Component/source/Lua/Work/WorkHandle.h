#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/Work/Memory/WorkArea.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {

class WorkHolder;

// Where a variable lives: its area, its class level's work slot, and its
// position and size in bits inside the slot.
struct WorkPlace {
  Work::WorkArea area = Work::kSaveArea;
  std::uint32_t workSlot = 0;
  std::uint32_t bitOffset = 0;
  std::uint32_t bitSize = 0;
};

// A control's way to its work holder (not owned; may be empty). The value
// operations turn bit positions into bytes (offsets and sizes rounded up,
// single bits at the byte below) and store values in the areas' encodings:
// little-endian, 24-bit values big-endian. Callers test the handle first.
class WorkHandle {
 public:
  WorkHandle() = default;
  explicit WorkHandle(WorkHolder* holder) : holder_(holder) {}

  WorkHolder* GetHolder() const { return holder_; }
  bool HasHolder() const { return holder_ != nullptr; }
  // The handle becomes empty.
  WorkHolder* TakeHolder();
  IndividualIndex GetOwnerIndex() const;

  void AddReference(ControlInstance& instance) const;
  void ReleaseReference(ControlInstance& instance) const;
  bool HasReference(ControlInstance& instance) const;

  static std::uint32_t ByteOffsetOf(std::uint32_t bitOffset) {
    return bitOffset / 8 + (bitOffset % 8 != 0 ? 1 : 0);
  }
  static std::uint32_t ByteSizeOf(std::uint32_t bitSize) { return bitSize / 8 + (bitSize % 8 != 0 ? 1 : 0); }

  bool WriteBit(const WorkPlace& place, bool value) const;
  bool ReadBit(const WorkPlace& place) const;
  bool Write8(const WorkPlace& place, std::uint32_t value) const;
  std::uint8_t Read8(const WorkPlace& place) const;
  bool Write16(const WorkPlace& place, std::uint32_t value) const;
  std::uint16_t Read16(const WorkPlace& place) const;
  bool Write24(const WorkPlace& place, std::uint32_t value) const;
  std::uint32_t Read24(const WorkPlace& place) const;
  bool Write32(const WorkPlace& place, std::uint32_t value) const;
  std::uint32_t Read32(const WorkPlace& place) const;
  bool WriteFloat(const WorkPlace& place, float value) const;
  float ReadFloat(const WorkPlace& place) const;
  bool Write64(const WorkPlace& place, std::uint64_t value) const;
  std::uint64_t Read64(const WorkPlace& place) const;
  // The place's byte size of bytes.
  bool WriteBytes(const WorkPlace& place, const std::vector<std::uint8_t>& bytes) const;
  void ReadBytes(const WorkPlace& place, std::vector<std::uint8_t>& out) const;
  // A fixed-length text: its bytes, cut to the place's size.
  bool WriteText(const WorkPlace& place, const Yorb::Misc::Utf8String& text) const;
  Yorb::Misc::Utf8String ReadText(const WorkPlace& place) const;
  bool Fill(const WorkPlace& place, std::uint8_t byte) const;

 private:
  bool WriteRaw(const WorkPlace& place, const void* src, std::uint32_t size) const;
  void ReadRaw(const WorkPlace& place, void* dest, std::uint32_t size) const;

  WorkHolder* holder_ = nullptr;
};

}  // namespace Component::Lua::GameEngine
