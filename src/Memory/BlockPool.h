#pragma once

#include <cstddef>

namespace YORB::Ulka::Engine::Memory {

// Where a BlockPool takes its pages from.
class BlockPoolAllocator {
 public:
  virtual ~BlockPoolAllocator() = default;
  // At least `bytes` bytes aligned to 16, or null.
  virtual void* Allocate(std::size_t bytes) = 0;
  virtual void Free(void* memory) = 0;
};

// The renderer's allocator: the global space under "Ulka.Engine.Dw.Renderer".
BlockPoolAllocator& RendererAllocator();

// Fixed-size blocks carved from pages of `blocksPerPage` blocks. A page is
// taken when no block is free; freed blocks are kept for reuse and the pages
// go back to the allocator only when the pool is destroyed. Blocks are aligned
// to 16. One thread at a time.
class BlockPool {
 public:
  static constexpr const char* kRendererCategory = "Ulka.Engine.Dw.Renderer";

  // Without an allocator the renderer's is used. A block size below a pointer
  // and a page of 0 blocks are raised to the least usable values.
  BlockPool(std::size_t blockSize, std::size_t blocksPerPage, BlockPoolAllocator* allocator = nullptr);
  ~BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // One block, or null when a needed page cannot be had.
  void* Allocate();
  // Gives a block of this pool back; null is ignored.
  void Free(void* block);

  std::size_t BlockSize() const { return blockSize_; }
  std::size_t BlocksPerPage() const { return blocksPerPage_; }
  std::size_t PageCount() const { return pageCount_; }
  std::size_t UsedBlocks() const { return usedBlocks_; }

 private:
  struct Page {
    Page* next;
  };
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::size_t kPageHeader = 16;

  bool AddPage();

  std::size_t blockSize_;
  std::size_t blocksPerPage_;
  BlockPoolAllocator* allocator_;
  Page* pages_ = nullptr;
  FreeBlock* free_ = nullptr;
  std::size_t pageCount_ = 0;
  std::size_t usedBlocks_ = 0;
};

}  // namespace YORB::Ulka::Engine::Memory
