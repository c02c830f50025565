#include "src/Memory/SystemHeap.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/Kernel/ProcessHeap.h"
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

// A space without a limit (0) takes anything; a limited one only what leaves
// the bytes in use within the limit.
bool Fits(std::size_t limit, std::size_t inUse, std::size_t total) {
  return limit == 0 || (inUse <= limit && limit - inUse >= total);
}

}  // namespace

SystemHeap::SystemHeap() {
  // Large blocks of this heap (layout tables, resource data) are freed and
  // allocated again all the time: the C library must keep their pages.
  Platform::SettleProcessHeap();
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
  bytesInUse_.store(BytesInUse() + total, std::memory_order_relaxed);
  return block;
}

SystemHeap::RawBlock SystemHeap::Obtain(const MemorySpace* space, std::size_t size,
                                        std::uint32_t requestedAlignment) const {
  RawBlock block;
  const std::uint32_t alignment = EffectiveAlignment(requestedAlignment);
  const std::size_t s = RoundUp(size, alignment);
  if (s < size) return block;  // size so large that rounding wrapped
  const std::size_t total = RoundUp(kHeaderSize, alignment) + s + kTrailerSize;
  if (total < s) return block;
  // The byte count is read only for a limited space: it lives on the cache
  // line that the lock holder writes.
  const std::size_t limit = space->ByteLimit();
  if (limit != 0 && !Fits(limit, BytesInUse(), total)) return block;
  block.free = free_.load(std::memory_order_relaxed);
  block.raw = allocate_.load(std::memory_order_relaxed)(total, alignment);
  block.size = s;
  block.total = total;
  block.alignment = alignment;
  return block;
}

void* SystemHeap::Adopt(MemorySpace* space, const RawBlock& raw, const char* category) {
  const std::size_t limit = space->ByteLimit();
  if (!Fits(limit, BytesInUse(), raw.total)) return nullptr;
  return Place(space, raw.raw, raw.size, raw.total, raw.alignment, category);
}

void SystemHeap::Discard(const RawBlock& raw) {
  if (raw.raw != nullptr) raw.free(raw.raw);
}

SystemHeap::Released SystemHeap::Detach(void* block) {
  BlockHeader* header = HeaderOf(block);
  const BlockTrailer* trailer = TrailerOf(block);
  Released released{trailer->raw, free_.load(std::memory_order_relaxed)};
  Unlink(header);
  bytesInUse_.store(BytesInUse() - trailer->total, std::memory_order_relaxed);
  return released;
}

void* SystemHeap::Allocate(MemorySpace* space, std::size_t size, const AllocationTag& tag,
                           const char* category) {
  const RawBlock raw = Obtain(space, size, tag.alignment);
  if (raw.raw == nullptr) return nullptr;
  void* block = Adopt(space, raw, category);
  if (block == nullptr) Discard(raw);
  return block;
}

void SystemHeap::Free(MemorySpace*, void* block) {
  Detach(block).Return();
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
  if (!Fits(limit, BytesInUse(), total)) return block;
  void* raw = allocate_.load(std::memory_order_relaxed)(total, alignment);
  if (raw == nullptr) return block;

  char* newBlock = static_cast<char*>(raw) + RoundUp(kHeaderSize, alignment);
  std::memcpy(newBlock, block, std::min(oldSize, s));
  Unlink(HeaderOf(block));
  bytesInUse_.store(BytesInUse() - oldTotal, std::memory_order_relaxed);
  free_.load(std::memory_order_relaxed)(oldRaw);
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
  return live_.previous == previous && sum == BytesInUse();
}

void SystemHeap::SetRawAllocator(RawAllocate allocate, RawFree free) {
  allocate_.store(allocate != nullptr ? allocate : &DefaultRawAllocate, std::memory_order_relaxed);
  free_.store(free != nullptr ? free : &DefaultRawFree, std::memory_order_relaxed);
}

ModuleUsage SystemHeap::Usage() const {
  ModuleUsage usage;
  usage.bytesInUse = BytesInUse();
  for (const BlockHeader* h = live_.next; h != &live_; h = h->next) ++usage.liveBlocks;
  return usage;
}

}  // namespace YORB::Ulka::Engine::Memory
