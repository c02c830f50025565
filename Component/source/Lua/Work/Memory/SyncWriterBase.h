#pragma once

#include <cstdint>
#include <memory>

#include "Component/source/Lua/Work/Memory/Container.h"
#include "Component/source/Lua/Work/Memory/SyncWriterContainerInterface.h"
#include "Component/source/Lua/Work/Memory/SyncWriterInterface.h"

namespace Component::Lua::GameEngine::Work::Memory {

// A sync writer bound to one place of a sync area. Receive keeps a value
// (Store) when it fits the item and marks the writer dirty; Flush stores it
// (Apply) and clears the mark. A value that does not fit is dropped: the
// writer counts it and tells its area, nothing pending is touched.
class SyncWriterBase : public SyncWriterInterface {
 public:
  SyncWriterBase();

  void Receive(const std::uint8_t* data, std::uint16_t size,
               const SyncWriterLargeDataCheckerInterface* checker) override;
  void SetPartial(std::uint32_t, std::uint32_t, const SyncWriterLargeDataCheckerInterface*) override {}
  bool IsReady() override { return dirty_ != 0; }
  void Flush() override;
  // Called once the writer has its place.
  virtual void Bind() {}

  // A sync container as target is recognised here, once, so that stores
  // reach its bytes inline instead of through the interface.
  void BindTo(SyncWriterContainerInterface* target, std::uint32_t offset);
  SyncWriterContainerInterface* GetTarget() const { return target_; }
  std::uint32_t GetOffset() const { return offset_; }
  // The host's byte order decides this; tests set it to see big-endian hosts.
  void SetSwap(bool swap) { swap_ = swap ? 1 : 0; }
  bool Swaps() const { return swap_ != 0; }
  std::uint32_t GetDroppedCount() const { return dropped_; }

 protected:
  // Keeps the value; false (nothing kept) when it does not fit.
  virtual bool Store(const std::uint8_t* data, std::uint16_t size,
                     const SyncWriterLargeDataCheckerInterface* checker) = 0;
  virtual void Apply() = 0;
  bool IsDirty() const { return dirty_ != 0; }
  void MarkDirty() { dirty_ = 1; }
  void ClearDirty() { dirty_ = 0; }
  // Counts a dropped value and tells the area.
  void Drop(std::uint32_t received, std::uint32_t accepted);
  // Stores bytes into the target (nothing without one): in place while the
  // sync container's view takes them, else through the target.
  void Put(std::uint32_t offset, const void* src, std::uint16_t size) const {
    if (view_->Takes(offset, size)) {
      detail::SimpleAccess::WriteLocal(view_->bytes + offset, src, size);
    } else {
      PutThroughTarget(offset, src, size);
    }
  }
  // Writes any number of bytes in pieces the area's 16-bit sizes take.
  void WriteBytes(std::uint32_t offset, const std::uint8_t* bytes, std::size_t count) const {
    if (count == 0) return;
    if (count > kLargestWrite) {
      WritePieces(offset, bytes, count);
    } else if (view_->TakesSpan(offset, static_cast<std::uint16_t>(count))) {
      detail::SimpleAccess::ReplaceBytes(view_->bytes + offset, bytes, static_cast<std::uint16_t>(count));
    } else {
      PutThroughTarget(offset, bytes, static_cast<std::uint16_t>(count));
    }
  }

 private:
  static constexpr std::size_t kLargestWrite = 0xFFFF;

  void PutThroughTarget(std::uint32_t offset, const void* src, std::uint16_t size) const;
  void WritePieces(std::uint32_t offset, const std::uint8_t* bytes, std::size_t count) const;

  SyncWriterContainerInterface* target_ = nullptr;
  // The bytes of target_ when it is a sync container.
  const InPlaceView* view_ = &kNoInPlaceView;
  std::uint32_t offset_ = 0;
  std::uint8_t swap_;
  std::uint8_t dirty_ = 0;
  std::uint32_t dropped_ = 0;
};

// Stores the inner writer's value into the group's shared sync work: the
// area's shared-work type is set for the store and put back to none.
class SyncWriterWithSharedWorkType : public SyncWriterInterface {
 public:
  SyncWriterWithSharedWorkType(std::unique_ptr<SyncWriterBase> inner, std::int16_t type);

  void Receive(const std::uint8_t* data, std::uint16_t size,
               const SyncWriterLargeDataCheckerInterface* checker) override;
  void SetPartial(std::uint32_t, std::uint32_t, const SyncWriterLargeDataCheckerInterface*) override {}
  bool IsReady() override { return inner_->IsReady(); }
  void Flush() override;

  SyncWriterBase& GetInner() const { return *inner_; }

 private:
  std::unique_ptr<SyncWriterBase> inner_;
  std::int16_t type_;
};

}  // namespace Component::Lua::GameEngine::Work::Memory
