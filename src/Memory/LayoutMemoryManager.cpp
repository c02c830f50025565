#include "src/Memory/LayoutMemoryManager.h"

#include <cstring>
#include <new>

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

namespace {

using Memory::AllocationTag;
using Memory::MemorySpace;
using Memory::ScopedLock;

constexpr AllocationTag kSpaceTag{16, LayoutMemoryManager::kSpaceCategory};

const char* const kTagNames[LayoutMemoryManager::kTagCount] = {
    "- Not Categorized -",
    "Ulka.Engine.Lay.API",
    "Ulka.Engine.Lay.Mem",
    "Ulka.Engine.Lay.Mem.Space",
    "Ulka.Engine.Lay.Common",
    "Ulka.Engine.Lay.Common.STL",
    "Ulka.Engine.Lay.Common.DArray",
    "Ulka.Engine.Lay.Common.PtrMap",
    "Ulka.Engine.Lay.Common.Chrono",
    "Ulka.Engine.Lay.Common.Stats",
    "Ulka.Engine.Lay.Common.QTree",
    "Ulka.Engine.Lay.Common.Iter",
    "Ulka.Engine.Lay.Common.etc",
    "Ulka.Engine.Lay.Layout",
    "Ulka.Engine.Lay.Layout.World",
    "Ulka.Engine.Lay.Layout.Layout",
    "Ulka.Engine.Lay.Layout.Block",
    "Ulka.Engine.Lay.Layout.BaseObj",
    "Ulka.Engine.Lay.Layout.InstObj",
    "Ulka.Engine.Lay.Layout.InstProp",
    "Ulka.Engine.Lay.Layout.InstAct",
    "Ulka.Engine.Lay.Layout.UnitInfo",
    "Ulka.Engine.Lay.Layout.ShrFldr",
    "Ulka.Engine.Lay.Layout.DrawEnv",
    "Ulka.Engine.Lay.Layout.EnvInfo",
    "Ulka.Engine.Lay.Layout.etc",
    "Ulka.Engine.Lay.Factory",
    "Ulka.Engine.Lay.Factory.BaseObjCtr",
    "Ulka.Engine.Lay.Factory.etc",
    "Ulka.Engine.Lay.Disp",
    "Ulka.Engine.Lay.Extrn",
    "Ulka.Engine.Lay.Extrn.Cut",
    "Ulka.Engine.Lay.Extrn.Dramo",
    "Ulka.Engine.Lay.Extrn.Sd",
    "Ulka.Engine.Lay.Extrn.Vfx",
    "Ulka.Engine.Lay.Extrn.Dw",
    "Ulka.Engine.Lay.Resrc",
    "Ulka.Engine.Lay.Resrc.ResNode",
    "Ulka.Engine.Lay.Resrc.Common",
    "Ulka.Engine.Lay.Resrc.BgPlate",
    "Ulka.Engine.Lay.Resrc.BgObj",
    "Ulka.Engine.Lay.Resrc.Physics",
    "Ulka.Engine.Lay.Resrc.Texture",
    "Ulka.Engine.Lay.Resrc.Prt",
    "Ulka.Engine.Lay.Resrc.Effect",
    "Ulka.Engine.Lay.Resrc.Scheduler",
    "Ulka.Engine.Lay.Resrc.Sound",
    "Ulka.Engine.Lay.Resrc.LayTool",
    "(Null)",
    "(Unavailable Type)",
};

// The 16 bytes in front of every block.
struct BlockHeader {
  std::uint32_t total;
  std::uint16_t tag;
  std::uint8_t reserved[10];
};
static_assert(sizeof(BlockHeader) == LayoutMemoryManager::kHeaderSize);

}  // namespace

// ---- counters ----

void LayoutMemoryCounter::Add(std::size_t size) {
  ++allocations;
  bytes += size;
  if (Live() > peakLive) peakLive = Live();
  if (bytes > peakBytes) peakBytes = bytes;
}

void LayoutMemoryCounter::Remove(std::size_t size) {
  ++frees;
  bytes -= size;
}

// ---- bookkeeping records ----

struct LayoutMemoryManager::PageDescriptor {
  Common::FixedMemory pool;  // over the page's elements
  std::uint8_t classIndex = 0;
  PageDescriptor* next = nullptr;
};

struct LayoutMemoryManager::DescriptorChunk {
  Common::FixedMemory pool;  // over the descriptors below
  DescriptorChunk* next = nullptr;
  alignas(16) unsigned char descriptors[kDescriptorsPerChunk * sizeof(PageDescriptor)];
  std::uint16_t indices[kDescriptorsPerChunk];
};

struct LayoutMemoryManager::Bookkeeping {
  PageDescriptor* classLists[kClassCount] = {};
  LayoutMemoryCounter classCounters[kClassCount];
  LayoutMemoryCounter classServed;
  LayoutMemoryCounter backingSpace;
  LayoutMemoryCounter allBlocks;
  LayoutMemoryCounter requests;
  LayoutMemoryCounter pages;
  std::uint64_t histogram[LayoutMemoryStatistics::kHistogramSteps] = {};
};

// ---- class and tag tables ----

int LayoutMemoryManager::TagIndex(const char* tag) {
  if (tag == nullptr) return kNullTag;
  for (int i = 0; i < kTagCount; ++i) {
    if (std::strcmp(kTagNames[i], tag) == 0) return i;
  }
  return kUnavailableTag;
}

const char* LayoutMemoryManager::TagName(int index) {
  return index >= 0 && index < kTagCount ? kTagNames[index] : kTagNames[kUnavailableTag];
}

int LayoutMemoryManager::ClassFor(std::size_t total) {
  for (int i = 0; i < kClassCount; ++i) {
    if (kClassSizes[i] >= total) return i;
  }
  return -1;
}

std::size_t LayoutMemoryManager::StrideOf(int classIndex) {
  return (kClassSizes[classIndex] + 15u) / 16u * 16u;
}

std::size_t LayoutMemoryManager::ElementsPerPage(int classIndex) {
  return kPageSize / (StrideOf(classIndex) + sizeof(std::uint16_t));
}

// ---- the manager ----

LayoutMemoryManager& LayoutMemoryManager::Instance() {
  // Never destroyed: blocks may still be freed during static destruction.
  static LayoutMemoryManager* instance = new LayoutMemoryManager;
  return *instance;
}

LayoutMemoryManager::~LayoutMemoryManager() {
  Release();
}

bool LayoutMemoryManager::SetSpace(MemorySpace* space, bool owns) {
  ScopedLock lock(section_);
  Release();
  if (owns_ && space_ != nullptr && space_ != space) MemorySpace::Destroy(space_);
  space_ = space;
  owns_ = space != nullptr && owns;
  if (space == nullptr) return true;
  void* book = space->Allocate(sizeof(Bookkeeping), kSpaceTag);
  void* store = space->Allocate(sizeof(DescriptorChunk*), kSpaceTag);
  void* tags = space->Allocate(kTagCount * sizeof(LayoutMemoryCounter), kSpaceTag);
  if (book == nullptr || store == nullptr || tags == nullptr) {
    space->Free(book);
    space->Free(store);
    space->Free(tags);
    return false;
  }
  book_ = ::new (book) Bookkeeping();
  chunkList_ = ::new (store) DescriptorChunk*(nullptr);
  tagStatistics_ = ::new (tags) LayoutMemoryCounter[kTagCount]();
  return true;
}

void LayoutMemoryManager::Release() {
  ScopedLock lock(section_);
  if (book_ == nullptr) return;
  FreeEverything();
  Memory::FreeEngineBlock(book_);
  Memory::FreeEngineBlock(chunkList_);
  Memory::FreeEngineBlock(tagStatistics_);
  book_ = nullptr;
  chunkList_ = nullptr;
  tagStatistics_ = nullptr;
}

void LayoutMemoryManager::FreeEverything() {
  for (PageDescriptor*& list : book_->classLists) {
    while (list != nullptr) {
      PageDescriptor* page = list;
      list = page->next;
      Memory::FreeEngineBlock(page->pool.Base());
      page->~PageDescriptor();
    }
  }
  while (*chunkList_ != nullptr) {
    DescriptorChunk* chunk = *chunkList_;
    *chunkList_ = chunk->next;
    chunk->~DescriptorChunk();
    Memory::FreeEngineBlock(chunk);
  }
}

LayoutMemoryManager::PageDescriptor* LayoutMemoryManager::TakeDescriptor() {
  for (DescriptorChunk* chunk = *chunkList_; chunk != nullptr; chunk = chunk->next) {
    if (void* memory = chunk->pool.Take()) return ::new (memory) PageDescriptor();
  }
  void* memory = space_->Allocate(sizeof(DescriptorChunk), kSpaceTag);
  if (memory == nullptr) return nullptr;
  auto* chunk = ::new (memory) DescriptorChunk();
  chunk->pool.Format(chunk->descriptors, chunk->indices, kDescriptorsPerChunk, sizeof(PageDescriptor));
  // Chunks are kept in address order.
  DescriptorChunk** link = chunkList_;
  while (*link != nullptr && *link < chunk) link = &(*link)->next;
  chunk->next = *link;
  *link = chunk;
  return ::new (chunk->pool.Take()) PageDescriptor();
}

void LayoutMemoryManager::GiveDescriptor(PageDescriptor* descriptor) {
  for (DescriptorChunk* chunk = *chunkList_; chunk != nullptr; chunk = chunk->next) {
    if (!chunk->pool.Contains(descriptor)) continue;
    descriptor->~PageDescriptor();
    chunk->pool.Give(descriptor);
    return;
  }
}

void* LayoutMemoryManager::TakeElement(int classIndex) {
  PageDescriptor*& list = book_->classLists[classIndex];
  for (PageDescriptor* page = list; page != nullptr; page = page->next) {
    if (void* element = page->pool.Take()) return element;
  }
  PageDescriptor* page = TakeDescriptor();
  if (page == nullptr) return nullptr;
  const std::size_t count = ElementsPerPage(classIndex);
  const std::size_t stride = StrideOf(classIndex);
  void* memory = space_->Allocate(count * (stride + sizeof(std::uint16_t)), kSpaceTag);
  if (memory == nullptr) {
    GiveDescriptor(page);
    return nullptr;
  }
  book_->pages.Add(kPageSize);
  auto* indices = reinterpret_cast<std::uint16_t*>(static_cast<char*>(memory) + count * stride);
  page->pool.Format(memory, indices, static_cast<std::uint16_t>(count), static_cast<std::uint32_t>(stride));
  page->classIndex = static_cast<std::uint8_t>(classIndex);
  PageDescriptor** link = &list;
  while (*link != nullptr && (*link)->pool.Base() < memory) link = &(*link)->next;
  page->next = *link;
  *link = page;
  return page->pool.Take();
}

void* LayoutMemoryManager::Allocate(std::size_t size, const AllocationTag& tag) {
  ScopedLock lock(section_);
  if (book_ == nullptr || size > UINT32_MAX - kHeaderSize) return nullptr;
  const std::size_t total = size + kHeaderSize;
  const std::size_t step = total / 16;
  ++book_->histogram[step < LayoutMemoryStatistics::kHistogramSteps
                         ? step
                         : LayoutMemoryStatistics::kHistogramSteps - 1];
  const int classIndex = ClassFor(total);
  void* element = nullptr;
  if (classIndex < 0) {
    element = space_->Allocate(total, kSpaceTag);
    if (element == nullptr) return nullptr;
    book_->backingSpace.Add(total);
  } else {
    element = TakeElement(classIndex);
    if (element == nullptr) return nullptr;
    book_->classCounters[classIndex].Add(total);
    book_->classServed.Add(total);
  }
  const int tagIndex = TagIndex(tag.category);
  book_->allBlocks.Add(total);
  tagStatistics_[tagIndex].Add(total);
  auto* header = static_cast<BlockHeader*>(element);
  header->total = static_cast<std::uint32_t>(total);
  header->tag = static_cast<std::uint16_t>(tagIndex);
  book_->requests.Add(size);
  return static_cast<char*>(element) + kHeaderSize;
}

void LayoutMemoryManager::Free(void* block) {
  if (block == nullptr) return;
  ScopedLock lock(section_);
  if (book_ == nullptr) return;
  auto* header = reinterpret_cast<BlockHeader*>(static_cast<char*>(block) - kHeaderSize);
  const std::size_t total = header->total;
  if (FreeBlock(header, total, TagName(header->tag))) book_->requests.Remove(total - kHeaderSize);
}

bool LayoutMemoryManager::FreeBlock(void* header, std::size_t total, const char* tag) {
  ScopedLock lock(section_);
  if (book_ == nullptr || header == nullptr) return false;
  const int classIndex = ClassFor(total);
  if (classIndex < 0) {
    Memory::FreeEngineBlock(header);
    book_->backingSpace.Remove(total);
  } else {
    PageDescriptor* page = book_->classLists[classIndex];
    while (page != nullptr && !page->pool.Contains(header)) page = page->next;
    if (page == nullptr || !page->pool.Give(header)) return false;
    book_->classCounters[classIndex].Remove(total);
    book_->classServed.Remove(total);
  }
  book_->allBlocks.Remove(total);
  tagStatistics_[TagIndex(tag)].Remove(total);
  return true;
}

void LayoutMemoryManager::Trim() {
  ScopedLock lock(section_);
  if (book_ == nullptr) return;
  for (PageDescriptor*& list : book_->classLists) {
    PageDescriptor** link = &list;
    while (*link != nullptr) {
      PageDescriptor* page = *link;
      if (!page->pool.IsEmpty()) {
        link = &page->next;
        continue;
      }
      *link = page->next;
      Memory::FreeEngineBlock(page->pool.Base());
      book_->pages.Remove(kPageSize);
      GiveDescriptor(page);
    }
  }
  DescriptorChunk** link = chunkList_;
  while (*link != nullptr) {
    DescriptorChunk* chunk = *link;
    if (!chunk->pool.IsEmpty()) {
      link = &chunk->next;
      continue;
    }
    *link = chunk->next;
    chunk->~DescriptorChunk();
    Memory::FreeEngineBlock(chunk);
  }
}

void LayoutMemoryManager::Statistics(LayoutMemoryStatistics* out) {
  ScopedLock lock(section_);
  *out = LayoutMemoryStatistics();
  for (int i = 0; i < kClassCount; ++i) out->classes[i].size = kClassSizes[i];
  if (book_ == nullptr) return;
  out->classServed = book_->classServed;
  out->backingSpace = book_->backingSpace;
  out->allBlocks = book_->allBlocks;
  out->requests = book_->requests;
  out->pages = book_->pages;
  for (int i = 0; i < kClassCount; ++i) {
    out->classes[i].counter = book_->classCounters[i];
    for (PageDescriptor* page = book_->classLists[i]; page != nullptr; page = page->next) {
      ++out->classes[i].pageCount;
      out->classes[i].freeElements += page->pool.FreeCount();
    }
  }
  for (int i = 0; i < kTagCount; ++i) out->tags[i] = tagStatistics_[i];
  std::memcpy(out->histogram, book_->histogram, sizeof(out->histogram));
  out->ownBytes = sizeof(Bookkeeping) + sizeof(DescriptorChunk*) + kTagCount * sizeof(LayoutMemoryCounter);
  for (DescriptorChunk* chunk = *chunkList_; chunk != nullptr; chunk = chunk->next) {
    ++out->descriptorChunks;
    out->descriptorsInUse += kDescriptorsPerChunk - chunk->pool.FreeCount();
    out->ownBytes += sizeof(DescriptorChunk);
  }
}

void BindLayoutMemoryManager(MemorySpace* space, bool owns) {
  LayoutMemoryManager::Instance().SetSpace(space, owns);
}

// ---- LayoutMemoryObject ----

void* LayoutMemoryObject::operator new(std::size_t size, const char* category) noexcept {
  return LayoutMemoryManager::Instance().Allocate(size, category);
}

void* LayoutMemoryObject::operator new(std::size_t size) noexcept {
  return LayoutMemoryManager::Instance().Allocate(size, nullptr);
}

void LayoutMemoryObject::operator delete(void* block) noexcept {
  LayoutMemoryManager::Instance().Free(block);
}

void LayoutMemoryObject::operator delete(void* block, const char*) noexcept {
  LayoutMemoryManager::Instance().Free(block);
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
