#include "src/Memory/BlockPool.h"

#include <limits>

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Memory {

namespace {

class GlobalSpaceRendererAllocator final : public BlockPoolAllocator {
 public:
  void* Allocate(std::size_t bytes) override {
    return AllocateFromGlobalSpace(bytes, {16, BlockPool::kRendererCategory});
  }
  void Free(void* memory) override { FreeEngineBlock(memory); }
};

std::size_t RoundUp16(std::size_t value) {
  return (value + 15) / 16 * 16;
}

}  // namespace

BlockPoolAllocator& RendererAllocator() {
  static GlobalSpaceRendererAllocator allocator;
  return allocator;
}

BlockPool::BlockPool(std::size_t blockSize, std::size_t blocksPerPage, BlockPoolAllocator* allocator)
    : blockSize_(RoundUp16(blockSize < sizeof(FreeBlock) ? sizeof(FreeBlock) : blockSize)),
      blocksPerPage_(blocksPerPage == 0 ? 1 : blocksPerPage),
      allocator_(allocator != nullptr ? allocator : &RendererAllocator()) {}

BlockPool::~BlockPool() {
  while (pages_ != nullptr) {
    Page* next = pages_->next;
    allocator_->Free(pages_);
    pages_ = next;
  }
}

bool BlockPool::AddPage() {
  const std::size_t limit = std::numeric_limits<std::size_t>::max() - kPageHeader;
  if (blocksPerPage_ > limit / blockSize_) return false;
  auto* memory = static_cast<unsigned char*>(allocator_->Allocate(kPageHeader + blocksPerPage_ * blockSize_));
  if (memory == nullptr) return false;
  Page* page = reinterpret_cast<Page*>(memory);
  page->next = pages_;
  pages_ = page;
  ++pageCount_;
  // Thread the new blocks onto the free list so that the first block of the
  // page is handed out first.
  for (std::size_t i = blocksPerPage_; i-- > 0;) {
    auto* block = reinterpret_cast<FreeBlock*>(memory + kPageHeader + i * blockSize_);
    block->next = free_;
    free_ = block;
  }
  return true;
}

void* BlockPool::Allocate() {
  if (free_ == nullptr && !AddPage()) return nullptr;
  FreeBlock* block = free_;
  free_ = block->next;
  ++usedBlocks_;
  return block;
}

void BlockPool::Free(void* block) {
  if (block == nullptr) return;
  auto* entry = static_cast<FreeBlock*>(block);
  entry->next = free_;
  free_ = entry;
  --usedBlocks_;
}

}  // namespace YORB::Ulka::Engine::Memory
