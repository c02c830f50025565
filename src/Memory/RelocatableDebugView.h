#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Memory/IDebugSpace.h"
#include "src/Memory/RelocatableBlock.h"

namespace YORB::Ulka::Engine::Memory::Alternative {

// Debug cursor on one descriptor of a pooled relocatable space.
class DebugRelocatableBlock : public IDebugBlock {
 public:
  void SetBlock(RelocatableBlock* block) { block_ = block; }
  RelocatableBlock* Current() const { return block_; }

  void* Address() const override { return block_->Address(); }
  std::size_t Size() const override { return block_->Size(); }
  std::uint32_t Alignment() const override { return block_->Alignment(); }
  const char* Category() const override { return block_->Category(); }
  bool IsUsed() const override { return block_->InUse(); }
  bool IsLocked() const override { return block_->LockCount() != 0; }
  IBlock* Block() const override { return block_; }
  std::size_t ChildCount() const override { return block_->ChildCount(); }
  std::size_t ListenerCount() const override { return block_->ListenerCount(); }

 private:
  RelocatableBlock* block_ = nullptr;
};

// Debug walk over a space's list of descriptors. The walk should run with the
// space locked so that the list does not change under it.
class DebugRelocatableSpace : public IDebugSpace {
 public:
  DebugRelocatableSpace(Link* list, DebugRelocatableBlock* cursor) : list_(list), cursor_(cursor) {}

  IDebugBlock* First() override {
    position_ = list_->Next();
    return Load();
  }
  IDebugBlock* Next() override {
    if (position_ == nullptr || position_ == list_) return nullptr;
    position_ = position_->Next();
    return Load();
  }

 private:
  IDebugBlock* Load() {
    if (position_ == list_) return nullptr;
    cursor_->SetBlock(RelocatableBlock::FromLink(position_));
    return cursor_;
  }

  Link* list_;
  Link* position_ = nullptr;
  DebugRelocatableBlock* cursor_;
};

class DebugSeparateHeapBlock : public DebugRelocatableBlock {};
class DebugSeparateHeapSpace : public DebugRelocatableSpace {
 public:
  using DebugRelocatableSpace::DebugRelocatableSpace;
};
class DebugRemovableHeapBlock : public DebugRelocatableBlock {};
class DebugRemovableHeapSpace : public DebugRelocatableSpace {
 public:
  using DebugRelocatableSpace::DebugRelocatableSpace;
};
class DebugReceivableHeapBlock : public DebugRelocatableBlock {};
class DebugReceivableHeapSpace : public DebugRelocatableSpace {
 public:
  using DebugRelocatableSpace::DebugRelocatableSpace;
};
class DebugDetachableHeapBlock : public DebugRelocatableBlock {};
class DebugDetachableHeapSpace : public DebugRelocatableSpace {
 public:
  using DebugRelocatableSpace::DebugRelocatableSpace;
};

}  // namespace YORB::Ulka::Engine::Memory::Alternative
