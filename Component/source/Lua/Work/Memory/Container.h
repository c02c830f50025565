#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "Component/source/Lua/Work/Memory/Access.h"
#include "Component/source/Lua/Work/Memory/ContainerInterface.h"
#include "Component/source/Lua/Work/Memory/SyncWriterContainerInterface.h"

namespace Component::Lua::GameEngine::Work::Memory {

// What a write in place needs of an area: its bytes and the last offset at
// which kWidest bytes still fit, or kNowhere while every write must take the
// checked path (a shared access decides, or no area at all).
struct InPlaceView {
  static constexpr std::uint32_t kWidest = 8;
  static constexpr std::int64_t kNowhere = std::numeric_limits<std::int64_t>::min();

  // 1 to 8 bytes: one compare of the offset.
  bool Takes(std::uint32_t offset, std::uint16_t size) const {
    return size - 1u < kWidest && std::int64_t{offset} <= last;
  }
  // More bytes: offset + size against the area's end.
  bool TakesSpan(std::uint32_t offset, std::uint16_t size) const {
    return std::int64_t{offset} + size - std::int64_t{kWidest} <= last;
  }

  std::uint8_t* bytes = nullptr;
  std::int64_t last = kNowhere;
};

// A view that takes no write.
inline constexpr InPlaceView kNoInPlaceView{};

// The area bytes and the access that works on them. Every byte and bit
// operation is checked against the area here, in every build.
class ContainerBase : public ContainerInterface {
 public:
  ContainerBase() = default;
  ~ContainerBase() override;

  void Resize(std::uint32_t size) override;
  void Read(void* dest, std::uint32_t offset, std::uint16_t size) override;
  bool Write(std::uint32_t offset, const void* src, std::uint16_t size,
             WorkOperatorInterface* writer) override;
  bool GetBit(std::uint32_t offset, std::uint8_t bit) override;
  bool SetBit(std::uint32_t offset, std::uint8_t bit, bool value, WorkOperatorInterface* writer) override;
  void CopyOut(std::vector<std::uint8_t>& out) override;
  void CopyIn(const std::vector<std::uint8_t>& in) override;
  bool IsEmpty() override;
  bool Equals(ContainerInterface*) override { return false; }
  void Assign(ContainerInterface*) override {}
  void SetSharedAccess(SharedWorkInterface* provider, WorkArea area) override;
  void SetSharedWorkType(std::int16_t type) override;
  void SetChangeListener(ChangeListenerInterface*) override {}
  void NotifyExternalChange(std::uint32_t, const ChangeExtent*, std::uint8_t, const std::uint32_t*,
                            const void*, const std::int16_t*) override {}
  void SetSyncListener(std::unique_ptr<SyncWriterSetListenerInterface> listener) override;
  void PostSyncWriter(std::uint32_t offset, std::unique_ptr<SyncWriterBase> writer, const std::uint8_t* key,
                      const std::int16_t* type) override;
  bool GetSyncListenerMode() override { return true; }

  std::uint32_t GetSize() const { return static_cast<std::uint32_t>(area_.size()); }
  // Accesses refused because they reached outside the area.
  std::uint32_t GetRefusedCount() const { return refused_; }
  std::int16_t GetSharedWorkType() const { return access_->GetSharedWorkType(); }
  // Kept up to date for as long as the container lives.
  const InPlaceView& GetInPlaceView() const { return inPlace_; }

 protected:
  // Byte and bit access after the checks, as the sync writers reach it too.
  void CheckedRead(void* dest, std::uint32_t offset, std::uint16_t size);
  bool CheckedWrite(std::uint32_t offset, const void* src, std::uint16_t size, WorkOperatorInterface* writer);
  bool CheckedSetBit(std::uint32_t offset, std::uint8_t bit, bool value, WorkOperatorInterface* writer);

  // The common write, inline for callers that know the container's type: 1
  // to 8 bytes into the area's own bytes take one compare of the offset
  // against the last place where the widest of them still fits, then the
  // compare-before-copy as one load, compare and store. Anything else (other
  // sizes, the area's last bytes, a shared access) takes the checked path,
  // with the same bytes and the same answer.
  bool WriteInPlace(std::uint32_t offset, const void* src, std::uint16_t size,
                    WorkOperatorInterface* writer) {
    if (inPlace_.Takes(offset, size))
      return detail::SimpleAccess::WriteLocal(inPlace_.bytes + offset, src, size);
    return CheckedWrite(offset, src, size, writer);
  }

 private:
  bool InRange(std::uint32_t offset, std::uint32_t size) {
    if (std::uint64_t{offset} + size <= area_.size()) return true;
    ++refused_;
    return false;
  }
  // After every change of the bytes' size or place, or of the access.
  void RefreshInPlace();

  detail::AreaBytes area_;
  detail::AccessInterface* access_ = &detail::SimpleAccess::Default();
  // The in-place writes' view of area_.
  InPlaceView inPlace_;
  // Whether access_ is a shared access of this container's own (else the default).
  bool sharedAccess_ = false;
  std::uint32_t refused_ = 0;
};

class SingleThreadContainer final : public ContainerBase {
 public:
  // Inline here, so that a caller holding this type writes without a call.
  bool Write(std::uint32_t offset, const void* src, std::uint16_t size,
             WorkOperatorInterface* writer) override {
    return WriteInPlace(offset, src, size, writer);
  }
};

// Reports each change to the change listener: every bit write, and byte
// writes of fewer than kLargeValueBytes bytes.
class MultiThreadContainer : public ContainerBase {
 public:
  bool Write(std::uint32_t offset, const void* src, std::uint16_t size,
             WorkOperatorInterface* writer) override;
  bool SetBit(std::uint32_t offset, std::uint8_t bit, bool value, WorkOperatorInterface* writer) override;
  bool Equals(ContainerInterface* other) override;
  void Assign(ContainerInterface* other) override;
  void SetChangeListener(ChangeListenerInterface* listener) override { listener_ = listener; }
  void NotifyExternalChange(std::uint32_t offset, const ChangeExtent* extent, std::uint8_t value,
                            const std::uint32_t* pathHash, const void* tag,
                            const std::int16_t* type) override;

 private:
  ChangeListenerInterface* listener_ = nullptr;
};

// The sync area: scripts and the engine cannot write it (Write and SetBit
// refuse); values arrive through the sync writers it hands to its listener,
// which reach the bytes through the second base.
class SyncContainer final : public ContainerBase, public SyncWriterContainerInterface {
 public:
  SyncContainer() = default;
  ~SyncContainer() override;

  bool Write(std::uint32_t, const void*, std::uint16_t, WorkOperatorInterface*) override { return false; }
  bool SetBit(std::uint32_t, std::uint8_t, bool, WorkOperatorInterface*) override { return false; }
  void CopyOut(std::vector<std::uint8_t>&) override {}
  bool IsEmpty() override { return false; }
  void SetSyncListener(std::unique_ptr<SyncWriterSetListenerInterface> listener) override;
  void PostSyncWriter(std::uint32_t offset, std::unique_ptr<SyncWriterBase> writer, const std::uint8_t* key,
                      const std::int16_t* type) override;
  bool GetSyncListenerMode() override;

  // The writers' way in: past the refusal above, with no writer named. Read
  // and SetSharedWorkType serve both bases alike.
  // Inline here: writers bound to this type write without a call.
  bool Write(std::uint32_t offset, const void* src, std::uint16_t size) override {
    return WriteInPlace(offset, src, size, nullptr);
  }
  bool SetBit(std::uint32_t offset, std::uint8_t bit, bool value) override;
  void Read(void* dest, std::uint32_t offset, std::uint16_t size) override {
    ContainerBase::Read(dest, offset, size);
  }
  void SetSharedWorkType(std::int16_t type) override { ContainerBase::SetSharedWorkType(type); }
  void OnValueDropped(std::uint32_t offset, std::uint32_t received, std::uint32_t accepted) override;

  // Values the writers of this area dropped because they did not fit.
  std::uint32_t GetDroppedValueCount() const { return dropped_; }

 private:
  std::unique_ptr<SyncWriterSetListenerInterface> listener_;
  std::uint32_t dropped_ = 0;
};

}  // namespace Component::Lua::GameEngine::Work::Memory
