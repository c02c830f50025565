#include "src/Memory/RemovableHeapSpace.h"

#include <cstring>

#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Memory::Alternative {

namespace {

void PlainCopy(void* destination, const void* source, std::size_t bytes) {
  std::memcpy(destination, source, bytes);
}

using Chunk = RemovableHeapSpace::Serializer::Chunk;

Chunk* AsChunk(Link* link) {
  return static_cast<Chunk*>(link);
}

}  // namespace

// ---- RemovableHeapBlock ----

void RemovableHeapBlock::HandleListener::Moved(IHandle*, void* cookie, std::ptrdiff_t distance) {
  // Called by the backing space inside its own lock: the removable space's
  // lock is not taken here, so the two are only ever taken removable first.
  static_cast<RemovableHeapBlock*>(cookie)->NotifyMoved(distance, true);
}

RemovableHeapBlock::RemovableHeapBlock(RemovableHeapSpace* space, IHandle* backing, std::size_t size,
                                       std::uint32_t alignment, const char* category)
    : RelocatableBlock(space, nullptr, 0, size, alignment, category), backing_(backing) {}

RemovableHeapBlock::RemovableHeapBlock(RemovableHeapSpace* space, RemovableHeapBlock* parent,
                                       std::size_t offset, std::size_t size, std::uint32_t alignment,
                                       const char* category)
    : RelocatableBlock(space, parent, offset, size, alignment, category) {}

void* RemovableHeapBlock::Address() const {
  ScopedLock lock(space_->Section());
  IHandle* backing = static_cast<const RemovableHeapBlock*>(parent_)->backing_;
  if (backing == nullptr) return nullptr;
  return static_cast<char*>(backing->Address()) + offset_;
}

void* RemovableHeapBlock::Lock() {
  ScopedLock lock(space_->Section());
  CountLock();
  IHandle* backing = static_cast<RemovableHeapBlock*>(parent_)->backing_;
  if (backing == nullptr) return nullptr;  // removed: RestoreAll pins the new block
  return static_cast<char*>(backing->Lock()) + offset_;
}

void RemovableHeapBlock::Unlock() {
  ScopedLock lock(space_->Section());
  if (!CountUnlock()) return;
  IHandle* backing = static_cast<RemovableHeapBlock*>(parent_)->backing_;
  if (backing != nullptr) backing->Unlock();
}

IHandle* RemovableHeapBlock::CreateChild(std::size_t offset, std::size_t size, std::uint32_t alignment,
                                         const char* category) {
  ScopedLock lock(space_->Section());
  auto* top = static_cast<RemovableHeapBlock*>(parent_);
  auto* child =
      space_->NewDescriptor<RemovableHeapBlock>(static_cast<RemovableHeapSpace*>(space_), top,
                                                offset_ + offset, size, BlockAlignment(alignment), category);
  if (child == nullptr) return nullptr;
  top->AdoptChild(child);
  return child;
}

// ---- RemovableHeapSpace::Serializer ----

RemovableHeapSpace::Serializer::Serializer(MemorySpace* parent) : parent_(parent), copy_(&PlainCopy) {}

RemovableHeapSpace::Serializer::~Serializer() {
  while (!chunks_.IsAlone()) {
    Chunk* chunk = AsChunk(chunks_.Next());
    chunk->~Chunk();
    FreeEngineBlock(chunk);
  }
}

bool RemovableHeapSpace::Serializer::AddStorage(void* address, std::size_t bytes) {
  // Removed blocks remember chunk positions: the chunks stay as they are until restored.
  if (address == nullptr || bytes == 0 || holding_) return false;
  const AllocationTag tag{16, kCategory};
  void* memory = parent_ != nullptr ? parent_->Allocate(sizeof(Chunk), tag)
                                    : AllocateFromCurrentSpace(sizeof(Chunk), tag);
  if (memory == nullptr) return false;
  auto* added = ::new (memory) Chunk(reinterpret_cast<std::uintptr_t>(address), bytes);
  // Neighbouring ranges become one chunk; the merged chunks go back.
  for (Link* link = chunks_.Next(); link != &chunks_;) {
    Chunk* chunk = AsChunk(link);
    link = link->Next();
    if (chunk->start + chunk->size == added->start) {
      added->start = chunk->start;
    } else if (added->start + added->size != chunk->start) {
      continue;
    }
    added->size += chunk->size;
    if (current_ == chunk) current_ = nullptr;
    chunk->~Chunk();
    FreeEngineBlock(chunk);
  }
  added->InsertBefore(&chunks_);
  totalBytes_ += bytes;
  Rewind();
  return true;
}

std::size_t RemovableHeapSpace::Serializer::ChunkCount() const {
  std::size_t count = 0;
  for (const Link* link = chunks_.Next(); link != &chunks_; link = link->Next()) ++count;
  return count;
}

void RemovableHeapSpace::Serializer::SetCopyFunction(CopyFunction copy) {
  copy_ = copy != nullptr ? copy : &PlainCopy;
}

void RemovableHeapSpace::Serializer::SetCallbacks(Callback begin, Callback removed, Callback restored,
                                                  void* context) {
  begin_ = begin;
  removed_ = removed;
  restored_ = restored;
  context_ = context;
}

void RemovableHeapSpace::Serializer::Rewind() {
  current_ = chunks_.Next() != &chunks_ ? chunks_.Next() : nullptr;
  used_ = 0;
}

std::size_t RemovableHeapSpace::Serializer::Remaining() const {
  if (current_ == nullptr) return 0;
  std::size_t bytes = AsChunk(current_)->size - used_;
  for (const Link* link = current_->Next(); link != &chunks_; link = link->Next()) {
    bytes += static_cast<const Chunk*>(link)->size;
  }
  return bytes;
}

bool RemovableHeapSpace::Serializer::Write(const void* source, std::size_t bytes, StoragePosition* where) {
  if (bytes > Remaining()) return false;
  if (current_ != nullptr && used_ == AsChunk(current_)->size) {  // the current chunk is full
    current_ = current_->Next();
    used_ = 0;
  }
  where->chunk = current_;
  where->offset = used_;
  const char* from = static_cast<const char*>(source);
  while (bytes > 0) {
    Chunk* chunk = AsChunk(current_);
    if (used_ == chunk->size) {
      current_ = current_->Next();
      used_ = 0;
      continue;
    }
    const std::size_t piece = bytes < chunk->size - used_ ? bytes : chunk->size - used_;
    copy_(reinterpret_cast<void*>(chunk->start + used_), from, piece);
    used_ += piece;
    from += piece;
    bytes -= piece;
  }
  return true;
}

void RemovableHeapSpace::Serializer::Read(const StoragePosition& where, void* destination,
                                          std::size_t bytes) {
  Link* link = where.chunk;
  std::size_t offset = where.offset;
  char* to = static_cast<char*>(destination);
  while (bytes > 0 && link != nullptr && link != &chunks_) {
    Chunk* chunk = AsChunk(link);
    if (offset == chunk->size) {
      link = link->Next();
      offset = 0;
      continue;
    }
    const std::size_t piece = bytes < chunk->size - offset ? bytes : chunk->size - offset;
    copy_(to, reinterpret_cast<const void*>(chunk->start + offset), piece);
    offset += piece;
    to += piece;
    bytes -= piece;
  }
}

// ---- RemovableHeapSpace ----

RemovableHeapSpace* RemovableHeapSpace::Create(ISpace* backing, MemorySpace* parent,
                                               FixedAllocatorCompound* descriptors,
                                               FixedAllocatorCompound* listeners, const char* name) {
  void* object = AllocateObject(parent, sizeof(RemovableHeapSpace));
  if (object == nullptr) return nullptr;
  return ::new (object) RemovableHeapSpace(backing, parent, descriptors, listeners, name);
}

void RemovableHeapSpace::Destroy(RemovableHeapSpace* space) {
  if (space == nullptr) return;
  space->~RemovableHeapSpace();
  FreeObject(space);
}

RemovableHeapSpace::RemovableHeapSpace(ISpace* backing, MemorySpace* parent,
                                       FixedAllocatorCompound* descriptors, FixedAllocatorCompound* listeners,
                                       const char* name)
    : RelocatableSpaceBase(parent, descriptors, listeners, name),
      backing_(backing),
      serializer_(parent),
      debugView_(&blocks_, &debugBlock_) {}

RemovableHeapSpace::~RemovableHeapSpace() {
  while (!blocks_.IsAlone())
    Release(static_cast<RemovableHeapBlock*>(RelocatableBlock::FromLink(blocks_.Next())));
}

IHandle* RemovableHeapSpace::Allocate(std::size_t size, std::uint32_t alignment, const char* category) {
  ScopedLock lock(section_);
  if (backing_ == nullptr) return nullptr;
  IHandle* backing = backing_->Allocate(size, alignment, category);
  if (backing == nullptr) return nullptr;
  auto* block = NewDescriptor<RemovableHeapBlock>(this, backing, size, BlockAlignment(alignment), category);
  if (block == nullptr) {
    backing_->Free(backing);
    return nullptr;
  }
  backing->AddListener(&listener_, block);
  block->InsertAfter(&blocks_);
  return block;
}

void RemovableHeapSpace::Free(IHandle* handle) {
  if (handle == nullptr) return;
  ScopedLock lock(section_);
  if (handle->Space() != this) return;
  auto* block = static_cast<RemovableHeapBlock*>(handle);
  if (!block->IsTopLevel()) return;
  Release(block);
}

void RemovableHeapSpace::Release(RemovableHeapBlock* block) {
  if (block->backing_ != nullptr) backing_->Free(block->backing_);
  block->backing_ = nullptr;
  block->ReleaseContents();
  DeleteDescriptor(block);
}

bool RemovableHeapSpace::RemoveAll() {
  ScopedLock lock(section_);
  // Storage still holding removed blocks is kept; otherwise start afresh.
  bool anyRemoved = false;
  std::size_t needed = 0;
  for (Link* link = blocks_.Next(); link != &blocks_; link = link->Next()) {
    auto* block = static_cast<RemovableHeapBlock*>(RelocatableBlock::FromLink(link));
    if (block->backing_ == nullptr) {
      anyRemoved = true;
    } else {
      needed += block->size_;
    }
  }
  if (!anyRemoved) serializer_.Rewind();
  if (needed > serializer_.Remaining()) return false;
  serializer_.Begin();
  for (Link* link = blocks_.Next(); link != &blocks_; link = link->Next()) {
    auto* block = static_cast<RemovableHeapBlock*>(RelocatableBlock::FromLink(link));
    if (block->backing_ == nullptr) continue;
    void* address = block->backing_->Address();
    serializer_.Write(address, block->size_, &block->stored_);
    block->removedAddress_ = reinterpret_cast<std::uintptr_t>(address);
    backing_->Free(block->backing_);
    block->backing_ = nullptr;
  }
  serializer_.EndRemoval();
  serializer_.SetHolding(true);
  removed_ = true;
  return true;
}

bool RemovableHeapSpace::RestoreAll() {
  ScopedLock lock(section_);
  if (backing_ == nullptr) return false;
  // Take every backing block first, so that a failure changes nothing.
  struct Taken {
    RemovableHeapBlock* block;
    IHandle* backing;
  };
  std::size_t count = 0;
  for (Link* link = blocks_.Next(); link != &blocks_; link = link->Next()) {
    if (static_cast<RemovableHeapBlock*>(RelocatableBlock::FromLink(link))->backing_ == nullptr) ++count;
  }
  if (count == 0) {
    serializer_.SetHolding(false);
    removed_ = false;
    return true;
  }
  void* scratch = AllocateObject(parent_, count * sizeof(Taken));
  if (scratch == nullptr) return false;
  auto* taken = static_cast<Taken*>(scratch);
  std::size_t filled = 0;
  for (Link* link = blocks_.Next(); link != &blocks_; link = link->Next()) {
    auto* block = static_cast<RemovableHeapBlock*>(RelocatableBlock::FromLink(link));
    if (block->backing_ != nullptr) continue;
    IHandle* backing = backing_->Allocate(block->size_, block->alignment_, block->category_);
    if (backing == nullptr) {
      for (std::size_t i = 0; i < filled; ++i) backing_->Free(taken[i].backing);
      FreeObject(scratch);
      return false;
    }
    taken[filled++] = {block, backing};
  }
  for (std::size_t i = 0; i < filled; ++i) {
    RemovableHeapBlock* block = taken[i].block;
    IHandle* backing = taken[i].backing;
    backing->AddListener(&listener_, block);
    serializer_.Read(block->stored_, backing->Address(), block->size_);
    block->backing_ = backing;
    block->stored_ = {};
    // Locks taken while the block was out pin the new backing block.
    for (std::uint32_t n = 0; n < block->lockCount_; ++n) backing->Lock();
  }
  serializer_.EndRestore();
  removed_ = false;
  for (std::size_t i = 0; i < filled; ++i) {
    RemovableHeapBlock* block = taken[i].block;
    const auto now = reinterpret_cast<std::uintptr_t>(block->backing_->Address());
    const auto distance = static_cast<std::ptrdiff_t>(now - block->removedAddress_);
    block->removedAddress_ = 0;
    block->NotifyMoved(distance, true);
  }
  serializer_.SetHolding(false);
  serializer_.Rewind();
  FreeObject(scratch);
  return true;
}

}  // namespace YORB::Ulka::Engine::Memory::Alternative
