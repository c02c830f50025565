#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Memory/RelocatableBlock.h"
#include "src/Memory/RelocatableDebugView.h"

namespace YORB::Ulka::Engine::Memory::Alternative {

class RemovableHeapSpace;

// Where a removed block's bytes were written in the serializer's storage.
struct StoragePosition {
  Link* chunk = nullptr;
  std::size_t offset = 0;
};

// A block of the removable space: a descriptor over a block of the backing
// space, or, while removed, over bytes kept in the serializer's storage.
class RemovableHeapBlock : public RelocatableBlock {
 public:
  // The space's listener on every backing block: it passes each move on to
  // the removable block (the cookie) and to its children.
  class HandleListener : public IHandleListener {
   public:
    void Moved(IHandle* handle, void* cookie, std::ptrdiff_t distance) override;
  };

  RemovableHeapBlock(RemovableHeapSpace* space, IHandle* backing, std::size_t size, std::uint32_t alignment,
                     const char* category);
  RemovableHeapBlock(RemovableHeapSpace* space, RemovableHeapBlock* parent, std::size_t offset,
                     std::size_t size, std::uint32_t alignment, const char* category);

  // Null while the block is removed.
  void* Address() const override;
  void* Lock() override;
  void Unlock() override;
  IHandle* CreateChild(std::size_t offset, std::size_t size, std::uint32_t alignment,
                       const char* category) override;

  IHandle* Backing() const { return backing_; }
  bool IsRemoved() const { return static_cast<const RemovableHeapBlock*>(parent_)->backing_ == nullptr; }
  // The address the block had when it was removed (0 while present).
  std::uintptr_t RemovedAddress() const { return removedAddress_; }

 private:
  friend class RemovableHeapSpace;

  IHandle* backing_ = nullptr;  // top-level blocks only
  std::uintptr_t removedAddress_ = 0;
  StoragePosition stored_;
};

// Relocatable kind 1: handles over a backing relocatable space whose blocks
// can all be taken out of memory (written through the serializer into storage
// the owner registered) and brought back.
class RemovableHeapSpace : public RelocatableSpaceBase {
 public:
  class Serializer {
   public:
    using CopyFunction = void (*)(void* destination, const void* source, std::size_t bytes);
    using Callback = void (*)(void* context);

    // A registered storage range; from the parent space.
    class Chunk : public Link {
     public:
      Chunk(std::uintptr_t start, std::size_t size) : start(start), size(size) {}
      std::uintptr_t start;
      std::size_t size;
    };

    explicit Serializer(MemorySpace* parent);
    ~Serializer();
    Serializer(const Serializer&) = delete;
    Serializer& operator=(const Serializer&) = delete;

    // Registers a storage range; a range that ends where it starts or starts
    // where it ends is merged with it. False when no chunk record can be had,
    // and while removed blocks are held in the storage.
    bool AddStorage(void* address, std::size_t bytes);
    std::size_t TotalBytes() const { return totalBytes_; }
    std::size_t ChunkCount() const;
    // Null restores the plain copy.
    void SetCopyFunction(CopyFunction copy);
    void SetCallbacks(Callback begin, Callback removed, Callback restored, void* context);

    // The write position goes back to the start of the first chunk.
    void Rewind();
    // Bytes from the write position to the end of the storage.
    std::size_t Remaining() const;
    // Writes the bytes at the write position, chunk after chunk, and reports
    // where they went. False (nothing written) when they do not fit.
    bool Write(const void* source, std::size_t bytes, StoragePosition* where);
    // Reads bytes written at `where` back.
    void Read(const StoragePosition& where, void* destination, std::size_t bytes);

    // Set while removed blocks are kept in the storage.
    void SetHolding(bool holding) { holding_ = holding; }
    bool IsHolding() const { return holding_; }

    void Begin() { Call(begin_); }
    void EndRemoval() { Call(removed_); }
    void EndRestore() { Call(restored_); }

   private:
    void Call(Callback callback) {
      if (callback != nullptr) callback(context_);
    }

    MemorySpace* parent_;
    CopyFunction copy_;
    Callback begin_ = nullptr;
    Callback removed_ = nullptr;
    Callback restored_ = nullptr;
    void* context_ = nullptr;
    Link* current_ = nullptr;  // chunk being filled (null: before the first)
    std::size_t used_ = 0;     // bytes used in it
    std::size_t totalBytes_ = 0;
    bool holding_ = false;
    Link chunks_;
  };

  static RemovableHeapSpace* Create(ISpace* backing, MemorySpace* parent, FixedAllocatorCompound* descriptors,
                                    FixedAllocatorCompound* listeners, const char* name);
  static void Destroy(RemovableHeapSpace* space);

  RelocatableKind Kind() const override { return RelocatableKind::kRemovableHeap; }
  IHandle* Allocate(std::size_t size, std::uint32_t alignment, const char* category) override;
  void Free(IHandle* handle) override;
  std::size_t RegionSize() const override { return backing_ != nullptr ? backing_->RegionSize() : 0; }
  void* RegionMemory() const override { return backing_ != nullptr ? backing_->RegionMemory() : nullptr; }
  void SetHooks(AllocationHook, FreeHook) override {}
  IDebugSpace* DebugView() override { return &debugView_; }

  Serializer& GetSerializer() { return serializer_; }
  ISpace* Backing() const { return backing_; }
  bool IsRemoved() const { return removed_; }

  // Writes every present block into the storage, remembers its address and
  // frees its backing block. False, with nothing removed, when the storage
  // cannot hold them all.
  bool RemoveAll();
  // Brings every removed block back into the backing space and tells its
  // listeners how far it moved. False, with every block still removed, when
  // the backing space cannot take them all.
  bool RestoreAll();

 private:
  RemovableHeapSpace(ISpace* backing, MemorySpace* parent, FixedAllocatorCompound* descriptors,
                     FixedAllocatorCompound* listeners, const char* name);
  ~RemovableHeapSpace() override;

  void Release(RemovableHeapBlock* block);

  ISpace* backing_;
  Serializer serializer_;
  bool removed_ = false;
  Link blocks_;
  RemovableHeapBlock::HandleListener listener_;
  DebugRemovableHeapBlock debugBlock_;
  DebugRemovableHeapSpace debugView_;

  friend class RemovableHeapBlock;
};

}  // namespace YORB::Ulka::Engine::Memory::Alternative
