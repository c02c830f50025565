#include "src/Memory/ComplexLink.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Memory {

namespace {

constexpr std::uint32_t kSizeMask = ~ComplexLink::kUsedBit;
constexpr unsigned char kFillByte = 0xAA;

std::size_t RoundUp(std::size_t value, std::size_t alignment) {
  return (value + alignment - 1) & ~(alignment - 1);
}

}  // namespace

int ComplexLink::BinOf(std::size_t size) {
  return static_cast<int>(std::bit_width(size));
}

ComplexLink::ComplexLink(void* region, std::size_t regionSize)
    : region_(static_cast<char*>(region)), regionSize_(regionSize & ~std::size_t{15}) {
  for (int i = 0; i < kBinCount; ++i) {
    BlockHeader& sentinel = bins_[i];
    sentinel.size = 0;
    sentinel.previousAndState = kUsedBit;  // a walk over the free list skips sentinels
    sentinel.reserved = 0;
    sentinel.next = &bins_[(i + 1) % kBinCount];
    sentinel.previous = &bins_[(i + kBinCount - 1) % kBinCount];
  }
  if (region_ == nullptr || regionSize_ < kMinimumRegion) {
    region_ = nullptr;
    regionSize_ = 0;
    return;
  }
  auto* start = reinterpret_cast<BlockHeader*>(region_);
  start->size = 0;
  start->previousAndState = kUsedBit;
  start->reserved = 0;
  start->category = nullptr;
  start->owner = nullptr;

  auto* first = start + 1;
  first->size = static_cast<std::uint32_t>(regionSize_ - 3 * kHeaderSize);
  first->previousAndState = 0;
  first->reserved = 0;

  auto* end = reinterpret_cast<BlockHeader*>(region_ + regionSize_ - kHeaderSize);
  end->size = 0;
  end->previousAndState = kUsedBit | first->size;
  end->reserved = 0;
  end->category = nullptr;
  end->owner = nullptr;

  InsertFree(first);
}

ComplexLink::BlockHeader* ComplexLink::HeaderOf(const void* block) {
  return const_cast<BlockHeader*>(static_cast<const BlockHeader*>(block) - 1);
}

ComplexLink::BlockHeader* ComplexLink::Following(BlockHeader* header) {
  return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(header + 1) + header->size);
}

void ComplexLink::InsertFree(BlockHeader* header) {
  const int bin = BinOf(header->size);
  binMask_ |= std::uint64_t{1} << bin;
  binLargest_[bin] = std::max(binLargest_[bin], header->size);
  BlockHeader* sentinel = &bins_[bin];
  header->previous = sentinel;
  header->next = sentinel->next;
  sentinel->next->previous = header;
  sentinel->next = header;
}

void ComplexLink::Unlink(BlockHeader* header) {
  header->previous->next = header->next;
  header->next->previous = header->previous;
  const int bin = BinOf(header->size);
  if (bins_[bin].next == &bins_[(bin + 1) % kBinCount]) {
    binMask_ &= ~(std::uint64_t{1} << bin);
    binLargest_[bin] = 0;
  }
}

void* ComplexLink::Allocate(MemorySpace* space, std::size_t size, const AllocationTag& tag,
                            const char* category) {
  if (size > kMaximumRegion) return nullptr;
  const std::size_t c = RoundUp(size, 16);
  const std::size_t alignment = std::bit_ceil(std::max<std::size_t>(tag.alignment, 16));

  BlockHeader* found = nullptr;
  std::size_t gap = 0;
  if (alignment == 16) {
    // Every data start in the region is 16-aligned, so there is no gap. The
    // bin of c may hold smaller blocks and is searched from its front; every
    // block of a larger bin fits, so the first block of the next non-empty
    // bin is what the walk over the list would reach next.
    const int bin = BinOf(c);
    if (binLargest_[bin] >= c) {
      const BlockHeader* stop = &bins_[(bin + 1) % kBinCount];
      std::uint32_t largest = 0;
      for (BlockHeader* p = bins_[bin].next; p != stop; p = p->next) {
        if (p->size >= c) {
          found = p;
          break;
        }
        largest = std::max(largest, p->size);
      }
      // The whole bin was walked: what it holds is now known exactly.
      if (found == nullptr) binLargest_[bin] = largest;
    }
    if (found == nullptr && bin + 1 < kBinCount) {
      const std::uint64_t larger = binMask_ & (~std::uint64_t{0} << (bin + 1));
      if (larger != 0) found = bins_[std::countr_zero(larger)].next;
    }
  } else {
    for (BlockHeader* p = bins_[BinOf(c)].next; p != &bins_[0]; p = p->next) {
      if (IsUsed(p)) continue;
      const auto data = reinterpret_cast<std::uintptr_t>(p + 1);
      std::size_t d = (0 - data) & (alignment - 1);
      // The bytes skipped for alignment stay a free block, which needs room
      // for its header.
      while (d != 0 && d < kHeaderSize) d += alignment;
      if (p->size >= c + d) {
        found = p;
        gap = d;
        break;
      }
    }
  }
  if (found == nullptr) return nullptr;
  return Take(space, found, gap, c, category);
}

void* ComplexLink::Take(MemorySpace* space, BlockHeader* found, std::size_t gap, std::size_t c,
                        const char* category) {
  Unlink(found);
  BlockHeader* block = found;
  if (gap != 0) {
    const std::uint32_t whole = found->size;
    found->size = static_cast<std::uint32_t>(gap - kHeaderSize);
    InsertFree(found);
    block = reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(found) + gap);
    block->size = static_cast<std::uint32_t>(whole - gap);
    block->previousAndState = found->size;
    block->reserved = 0;
  }

  const std::size_t remaining = block->size - c;
  if (remaining >= kHeaderSize) {
    auto* rest = reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(block + 1) + c);
    rest->size = static_cast<std::uint32_t>(remaining - kHeaderSize);
    rest->previousAndState = static_cast<std::uint32_t>(c);
    rest->reserved = 0;
    block->size = static_cast<std::uint32_t>(c);
    BlockHeader* after = Following(rest);
    after->previousAndState = (after->previousAndState & kUsedBit) | rest->size;
    InsertFree(rest);
  } else {
    // Too little left for a header: the block keeps the spare bytes.
    BlockHeader* after = Following(block);
    after->previousAndState = (after->previousAndState & kUsedBit) | block->size;
  }

  block->previousAndState = kUsedBit | (block->previousAndState & kSizeMask);
  block->category = category;
  block->owner = space;
  if (space != nullptr && space->FillEnabled()) std::memset(block + 1, kFillByte, block->size);
  return block + 1;
}

std::size_t ComplexLink::AllocateRun(MemorySpace* space, std::size_t size, const char* category, void** out,
                                     std::size_t count) {
  if (count == 0 || size > kMaximumRegion / count) return 0;
  const std::size_t c = RoundUp(size, 16);
  const std::size_t whole = count * (c + kHeaderSize) - kHeaderSize;
  // Every block of a bin above the run's own holds the run: the first of the
  // next non-empty one serves without walking the run's bin, which in a
  // fragmented region is long and full of blocks just too small.
  const int bin = BinOf(whole);
  const std::uint64_t larger = bin + 1 < kBinCount ? binMask_ & (~std::uint64_t{0} << (bin + 1)) : 0;
  void* run = larger != 0 ? Take(space, bins_[std::countr_zero(larger)].next, 0, whole, category)
                          : Allocate(space, whole, AllocationTag{16, category}, category);
  if (run == nullptr) return 0;
  BlockHeader* block = HeaderOf(run);
  std::size_t rest = block->size;  // at least `whole`
  for (std::size_t i = 0; i + 1 < count; ++i) {
    block->size = static_cast<std::uint32_t>(c);
    rest -= c + kHeaderSize;
    BlockHeader* next = Following(block);
    next->size = static_cast<std::uint32_t>(rest);
    next->previousAndState = kUsedBit | static_cast<std::uint32_t>(c);
    next->reserved = 0;
    next->category = category;
    next->owner = space;
    out[i] = block + 1;
    block = next;
  }
  out[count - 1] = block + 1;
  // The run ends where the one allocation ended; the header there now
  // follows the run's last block.
  BlockHeader* after = Following(block);
  after->previousAndState = (after->previousAndState & kUsedBit) | block->size;
  return count;
}

void ComplexLink::Free(MemorySpace* space, void* data) {
  BlockHeader* block = HeaderOf(data);
  std::size_t size = block->size;

  auto* before = reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(block) -
                                                (block->previousAndState & kSizeMask) - kHeaderSize);
  if (!IsUsed(before)) {
    Unlink(before);
    size += before->size + kHeaderSize;
    block = before;
  }
  BlockHeader* after = reinterpret_cast<BlockHeader*>(static_cast<char*>(data) + HeaderOf(data)->size);
  if (!IsUsed(after)) {
    Unlink(after);
    size += after->size + kHeaderSize;
  }

  block->size = static_cast<std::uint32_t>(size);
  block->previousAndState &= kSizeMask;
  BlockHeader* following = Following(block);
  following->previousAndState = (following->previousAndState & kUsedBit) | block->size;
  InsertFree(block);
  if (space != nullptr && space->FillEnabled()) {
    // The list links of the merged block stay intact; everything after them is filled.
    std::memset(block + 1, kFillByte, block->size);
  }
}

std::size_t ComplexLink::TotalSizeOf(const void* block) const {
  return HeaderOf(block)->size;
}

std::size_t ComplexLink::SizeOf(const void* block) const {
  return HeaderOf(block)->size;
}

const char* ComplexLink::CategoryOf(const void* block) const {
  return HeaderOf(block)->category;
}

const ComplexLink::BlockHeader* ComplexLink::FirstBlock() const {
  if (region_ == nullptr) return nullptr;
  return reinterpret_cast<const BlockHeader*>(region_) + 1;
}

const ComplexLink::BlockHeader* ComplexLink::NextBlock(const BlockHeader* header) const {
  const auto* next =
      reinterpret_cast<const BlockHeader*>(reinterpret_cast<const char*>(header + 1) + header->size);
  if (reinterpret_cast<const char*>(next) >= region_ + regionSize_ - kHeaderSize) return nullptr;
  return next;
}

bool ComplexLink::Check() const {
  if (region_ == nullptr) return true;
  const char* end = region_ + regionSize_ - kHeaderSize;
  const auto* h = reinterpret_cast<const BlockHeader*>(region_);
  std::size_t freeBlocks = 0;
  std::uint32_t previousSize = 0;
  while (true) {
    if ((h->previousAndState & kSizeMask) != previousSize) return false;
    if (reinterpret_cast<const char*>(h) == end) break;
    if (!IsUsed(h)) ++freeBlocks;
    previousSize = h->size;
    const char* next = reinterpret_cast<const char*>(h + 1) + h->size;
    if (next > end) return false;
    h = reinterpret_cast<const BlockHeader*>(next);
  }
  // Every free block sits in the bin of its size, between its sentinel and the next one.
  std::size_t listed = 0;
  int bin = 0;
  const BlockHeader* p = bins_[0].next;
  for (std::size_t steps = 0; p != &bins_[0]; p = p->next, ++steps) {
    if (steps > freeBlocks + kBinCount) return false;
    if (p->next->previous != p) return false;
    if (p >= &bins_[0] && p < &bins_[kBinCount]) {
      bin = static_cast<int>(p - &bins_[0]);
      continue;
    }
    if (IsUsed(p) || BinOf(p->size) != bin || p->size > binLargest_[bin]) return false;
    ++listed;
  }
  for (int b = 0; b < kBinCount; ++b) {
    const bool empty = bins_[b].next == &bins_[(b + 1) % kBinCount];
    if (empty == (((binMask_ >> b) & 1) != 0)) return false;
  }
  return listed == freeBlocks;
}

ModuleUsage ComplexLink::Usage() const {
  ModuleUsage usage;
  for (const BlockHeader* h = FirstBlock(); h != nullptr; h = NextBlock(h)) {
    if (IsUsed(h)) {
      usage.bytesInUse += h->size;
      ++usage.liveBlocks;
    } else {
      usage.bytesFree += h->size;
    }
  }
  return usage;
}

}  // namespace YORB::Ulka::Engine::Memory
