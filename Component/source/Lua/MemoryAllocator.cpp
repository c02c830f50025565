#include "Component/source/Lua/MemoryAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Component/source/Lua/LuaState.h"

namespace Component::Lua::GameEngine {

namespace {
constexpr std::size_t kPlainPageBytes = std::size_t{1} << 20;

SizeClassPools::SlotCounts PlainSlotCounts() {
  SizeClassPools::SlotCounts counts{};
  for (int c = 0; c < SizeClassPools::kClassCount; ++c) {
    counts[c] = static_cast<std::uint32_t>(kPlainPageBytes / SizeClassPools::SlotSizeOf(c));
  }
  return counts;
}

// Slots per page from 8 bytes to 1 MiB: small pages for the classes a
// client state uses little, large ones for its tables and strings.
constexpr SizeClassPools::SlotCounts kSpecialSlotCounts = {32, 1024, 16384, 8192, 8192, 1024, 256, 256, 64,
                                                           32, 8,    8,     8,    1,    1,    1,   1,   1};
}  // namespace

struct SizeClassPools::Page {
  Page* prev;
  Page* next;
  std::uint32_t used;
  std::uint32_t count;
  // Freed slots, last freed first; each holds the next one's address, the
  // last the end of the slots.
  void* freeHead;
  char* untouched;
  char* slotsEnd;
  alignas(16) char slots[];
};

SizeClassPools::SizeClassPools(const SlotCounts& slotsPerPage) : slotsPerPage_(slotsPerPage) {}

SizeClassPools::~SizeClassPools() {
  for (Page*& head : pages_) {
    while (head) {
      Page* next = head->next;
      std::free(head);
      head = next;
    }
  }
}

int SizeClassPools::ClassOf(std::size_t size) {
  if (size <= SlotSizeOf(0)) return 0;
  if (size > kLargestSlot) return kClassCount;
  const int bits = 64 - __builtin_clzll(static_cast<unsigned long long>(size - 1));
  return bits - kSmallestClassShift;
}

void* SizeClassPools::Take(int sizeClass) {
  // The page that served last usually has room: no walk then.
  Page* page = current_[sizeClass];
  if (!page || page->used >= page->count) {
    page = pages_[sizeClass];
    while (page && page->used >= page->count) page = page->next;
  }
  if (!page) {
    const std::size_t slot = SlotSizeOf(sizeClass);
    const std::uint32_t count = slotsPerPage_[sizeClass];
    page = static_cast<Page*>(std::malloc(sizeof(Page) + count * slot));
    if (!page) throw std::bad_alloc();
    page->used = 0;
    page->count = count;
    page->slotsEnd = page->slots + count * slot;
    // Slots never handed out are taken in order from here, so a new page
    // touches no memory before it is used.
    page->untouched = page->slots;
    page->freeHead = page->slotsEnd;
    page->prev = nullptr;
    page->next = pages_[sizeClass];
    if (page->next) page->next->prev = page;
    pages_[sizeClass] = page;
  }
  current_[sizeClass] = page;
  ++page->used;
  void* block = page->freeHead;
  if (block == page->slotsEnd) {
    block = page->untouched;
    page->untouched += SlotSizeOf(sizeClass);
    return block;
  }
  std::memcpy(&page->freeHead, block, sizeof(void*));
  return block;
}

void SizeClassPools::Give(void* block, std::size_t size) {
  const int sizeClass = ClassOf(size);
  if (sizeClass == kClassCount) {
    std::free(block);
    return;
  }
  char* at = static_cast<char*>(block);
  Page* page = current_[sizeClass];
  if (!page || !(page->slots <= at && at < page->slotsEnd)) {
    page = pages_[sizeClass];
    while (page && !(page->slots <= at && at < page->slotsEnd)) page = page->next;
  }
  // A block no page holds was not handed out here: leave it alone rather
  // than corrupt a free list.
  if (!page) return;
  std::memcpy(block, &page->freeHead, sizeof(void*));
  page->freeHead = block;
  if (--page->used != 0) return;
  if (page->prev) {
    page->prev->next = page->next;
  } else {
    pages_[sizeClass] = page->next;
  }
  if (page->next) page->next->prev = page->prev;
  if (current_[sizeClass] == page) current_[sizeClass] = nullptr;
  std::free(page);
}

void* SizeClassPools::Reallocate(void* block, std::size_t oldSize, std::size_t newSize) {
  if (newSize == 0) {
    if (block && oldSize != 0) Give(block, oldSize);
    return nullptr;
  }
  const int sizeClass = ClassOf(newSize);
  std::size_t rounded = newSize;
  void* fresh;
  if (sizeClass == kClassCount) {
    fresh = std::malloc(newSize);
    if (!fresh) throw std::bad_alloc();
  } else {
    rounded = SlotSizeOf(sizeClass);
    fresh = Take(sizeClass);
  }
  std::size_t copied = 0;
  if (block) {
    copied = std::min(rounded, oldSize);
    std::memcpy(fresh, block, copied);
    Give(block, oldSize);
  }
  std::memset(static_cast<char*>(fresh) + copied, 0, rounded - copied);
  return fresh;
}

std::size_t SizeClassPools::GetPageCount(int sizeClass) const {
  std::size_t n = 0;
  for (const Page* p = pages_[sizeClass]; p; p = p->next) ++n;
  return n;
}

std::size_t SizeClassPools::GetUsedSlots(int sizeClass) const {
  std::size_t n = 0;
  for (const Page* p = pages_[sizeClass]; p; p = p->next) n += p->used;
  return n;
}

bool SizeClassPools::IsInFrontPage(const void* block, std::size_t size) const {
  const int sizeClass = ClassOf(size);
  if (sizeClass == kClassCount || !pages_[sizeClass]) return false;
  const char* at = static_cast<const char*>(block);
  return pages_[sizeClass]->slots <= at && at < pages_[sizeClass]->slotsEnd;
}

MemoryAllocator::MemoryAllocator() : pools_(PlainSlotCounts()) {}

SpecialMemoryAllocator::SpecialMemoryAllocator() : pools_(kSpecialSlotCounts) {}

void SpecialMemoryAllocator::OnUpdate(LuaState& state) {
  state.CollectGarbage();
}

std::unique_ptr<MemoryAllocatorInterface> CreateMemoryAllocator(bool special) {
  if (special) return std::make_unique<SpecialMemoryAllocator>();
  return std::make_unique<MemoryAllocator>();
}

}  // namespace Component::Lua::GameEngine
