#include "src/Memory/SystemHeap.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Memory {

namespace {

std::size_t RoundUp(std::size_t value, std::size_t alignment) {
  return (value + alignment - 1) & ~(alignment - 1);
}

// Blocks are at least 16-aligned so that the trailer's pointers stay aligned
// whatever the tag asks for.
std::uint32_t EffectiveAlignment(std::uint32_t alignment) {
  if (alignment < 16) return 16;
  if ((alignment & (alignment - 1)) != 0) return std::bit_ceil(alignment);
  return alignment;
}

}  // namespace

SystemHeap::SystemHeap() {
  live_.next = &live_;
  live_.previous = &live_;
  live_.size = 0;
  live_.owner = nullptr;
}

void* SystemHeap::DefaultRawAllocate(std::size_t bytes, std::size_t alignment) {
  // malloc already gives the alignment of max_align_t; larger ones need the
  // aligned allocator.
  if (alignment <= alignof(std::max_align_t)) return std::malloc(bytes);
  void* memory = nullptr;
  if (posix_memalign(&memory, alignment, bytes) != 0) return nullptr;
  return memory;
}

void SystemHeap::DefaultRawFree(void* memory) {
  std::free(memory);
}

std::size_t SystemHeap::TotalFor(std::size_t size, std::uint32_t alignment) {
  const std::size_t a = EffectiveAlignment(alignment);
  return RoundUp(kHeaderSize, a) + RoundUp(size, a) + kTrailerSize;
}

SystemHeap::BlockHeader* SystemHeap::HeaderOf(const void* block) {
  return const_cast<BlockHeader*>(static_cast<const BlockHeader*>(block) - 1);
}

const SystemHeap::BlockTrailer* SystemHeap::TrailerOf(const void* block) {
  return reinterpret_cast<const BlockTrailer*>(static_cast<const char*>(block) + HeaderOf(block)->size);
}

void SystemHeap::Link(BlockHeader* header) {
  header->previous = &live_;
  header->next = live_.next;
  live_.next->previous = header;
  live_.next = header;
}

void SystemHeap::Unlink(BlockHeader* header) {
  header->previous->next = header->next;
  header->next->previous = header->previous;
  header->next = header->previous = nullptr;
}

void* SystemHeap::Place(MemorySpace* space, void* raw, std::size_t size, std::size_t total,
                        std::uint32_t alignment, const char* category) {
  char* block = static_cast<char*>(raw) + RoundUp(kHeaderSize, alignment);
  BlockHeader* header = HeaderOf(block);
  header->size = size;
  header->owner = space;
  auto* trailer = reinterpret_cast<BlockTrailer*>(block + size);
  trailer->raw = raw;
  trailer->total = total;
  trailer->alignment = alignment;
  trailer->category = category;
  Link(header);
  bytesInUse_ += total;
  return block;
}

void* SystemHeap::Allocate(MemorySpace* space, std::size_t size, const AllocationTag& tag,
                           const char* category) {
  const std::uint32_t alignment = EffectiveAlignment(tag.alignment);
  const std::size_t s = RoundUp(size, alignment);
  if (s < size) return nullptr;  // size so large that rounding wrapped
  const std::size_t total = RoundUp(kHeaderSize, alignment) + s + kTrailerSize;
  if (total < s) return nullptr;
  const std::size_t limit = space->ByteLimit();
  if (limit != 0 && (bytesInUse_ > limit || limit - bytesInUse_ < total)) return nullptr;
  void* raw = allocate_(total, alignment);
  if (raw == nullptr) return nullptr;
  return Place(space, raw, s, total, alignment, category);
}

void SystemHeap::Free(MemorySpace*, void* block) {
  BlockHeader* header = HeaderOf(block);
  const BlockTrailer* trailer = TrailerOf(block);
  void* raw = trailer->raw;
  Unlink(header);
  bytesInUse_ -= trailer->total;
  free_(raw);
}

void* SystemHeap::Reallocate(MemorySpace* space, void* block, std::size_t size) {
  if (block == nullptr) return nullptr;
  const BlockTrailer* oldTrailer = TrailerOf(block);
  const std::uint32_t alignment = oldTrailer->alignment;
  const char* category = oldTrailer->category;
  const std::size_t oldSize = HeaderOf(block)->size;
  const std::size_t oldTotal = oldTrailer->total;
  void* oldRaw = oldTrailer->raw;

  const std::size_t s = RoundUp(size, alignment);
  if (s < size) return block;
  const std::size_t total = RoundUp(kHeaderSize, alignment) + s + kTrailerSize;
  const std::size_t limit = space->ByteLimit();
  // The old block is still counted while the new one is taken.
  if (limit != 0 && (bytesInUse_ > limit || limit - bytesInUse_ < total)) return block;
  void* raw = allocate_(total, alignment);
  if (raw == nullptr) return block;

  char* newBlock = static_cast<char*>(raw) + RoundUp(kHeaderSize, alignment);
  std::memcpy(newBlock, block, std::min(oldSize, s));
  Unlink(HeaderOf(block));
  bytesInUse_ -= oldTotal;
  free_(oldRaw);
  return Place(space, raw, s, total, alignment, category);
}

std::size_t SystemHeap::TotalSizeOf(const void* block) const {
  return TrailerOf(block)->total;
}

std::size_t SystemHeap::SizeOf(const void* block) const {
  return HeaderOf(block)->size;
}

const char* SystemHeap::CategoryOf(const void* block) const {
  return TrailerOf(block)->category;
}

bool SystemHeap::Check() const {
  std::size_t sum = 0;
  const BlockHeader* previous = &live_;
  for (const BlockHeader* h = live_.next; h != &live_; h = h->next) {
    if (h->previous != previous) return false;
    const BlockTrailer* trailer = TrailerOf(DataOf(h));
    if (static_cast<const char*>(trailer->raw) + RoundUp(kHeaderSize, trailer->alignment) !=
        reinterpret_cast<const char*>(h + 1)) {
      return false;
    }
    sum += trailer->total;
    previous = h;
  }
  return live_.previous == previous && sum == bytesInUse_;
}

void SystemHeap::SetRawAllocator(RawAllocate allocate, RawFree free) {
  allocate_ = allocate != nullptr ? allocate : &DefaultRawAllocate;
  free_ = free != nullptr ? free : &DefaultRawFree;
}

ModuleUsage SystemHeap::Usage() const {
  ModuleUsage usage;
  usage.bytesInUse = bytesInUse_;
  for (const BlockHeader* h = live_.next; h != &live_; h = h->next) ++usage.liveBlocks;
  return usage;
}

}  // namespace YORB::Ulka::Engine::Memory
