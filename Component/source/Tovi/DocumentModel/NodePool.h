#pragma once

#include <array>
#include <cstddef>
#include <memory_resource>

namespace Tovi::DocumentModel {

// A memory resource that keeps the blocks given back to it, one free list per
// block size (the few node sizes of one container), and hands them out again
// before it asks its upstream resource. Blocks of further sizes go straight
// to the upstream. Kept blocks go back to the upstream when the pool goes.
// One thread at a time, as its container.
//
// With `maxChunkBlocks` above 1, new blocks of the kept sizes are cut from
// chunks the pool asks its upstream for: the first chunk of a size holds
// two blocks, each further one twice as many as the one before, up to
// `maxChunkBlocks`. A container that grows by thousands of lines then asks
// its upstream a few dozen times instead of once a line (the upstream's
// aligned allocation costs more than the rest of putting a line in), and a
// container of one line holds one spare block. The chunks go back when the
// pool goes.
class NodePool final : public std::pmr::memory_resource {
 public:
  explicit NodePool(std::pmr::memory_resource* upstream = std::pmr::new_delete_resource(),
                    std::size_t maxChunkBlocks = 1)
      : upstream_(upstream), maxChunkBlocks_(maxChunkBlocks < 1 ? 1 : maxChunkBlocks) {}
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;
  ~NodePool() override {
    for (FreeList& list : lists_) {
      if (maxChunkBlocks_ > 1) {
        // Every kept block lies in a chunk.
        while (list.chunks != nullptr) {
          Chunk* const chunk = list.chunks;
          list.chunks = chunk->next;
          upstream_->deallocate(chunk, chunk->bytes, list.alignment);
        }
        continue;
      }
      while (list.head != nullptr) {
        Block* const block = list.head;
        list.head = block->next;
        upstream_->deallocate(block, list.bytes, list.alignment);
      }
    }
  }

  // The number of blocks kept for reuse (for tests).
  std::size_t GetKeptCount() const {
    std::size_t kept = 0;
    for (const FreeList& list : lists_) {
      for (const Block* block = list.head; block != nullptr; block = block->next) {
        ++kept;
      }
    }
    return kept;
  }

 private:
  struct Block {
    Block* next;
  };
  // The head of a chunk: the chunk before it and the chunk's whole size.
  struct Chunk {
    Chunk* next;
    std::size_t bytes;
  };
  struct FreeList {
    std::size_t bytes = 0;
    std::size_t alignment = 0;
    Block* head = nullptr;
    // The newest chunk's blocks not yet handed out: [next, end).
    std::byte* next = nullptr;
    std::byte* end = nullptr;
    std::size_t chunkBlocks = 1;
    Chunk* chunks = nullptr;
    // Blocks are cut at whole alignment steps, so every block keeps the
    // alignment (a node's size is a multiple of it anyway).
    std::size_t stride = 0;
  };

  // A block cut from the list's newest chunk (a new chunk when it is used
  // up).
  void* CutBlock(FreeList& list) {
    const std::size_t stride = list.stride;
    if (static_cast<std::size_t>(list.end - list.next) < stride) {
      list.chunkBlocks = list.chunkBlocks * 2 < maxChunkBlocks_ ? list.chunkBlocks * 2 : maxChunkBlocks_;
      const std::size_t head = (sizeof(Chunk) + list.alignment - 1) / list.alignment * list.alignment;
      const std::size_t bytes = head + list.chunkBlocks * stride;
      auto* const chunk = static_cast<Chunk*>(upstream_->allocate(bytes, list.alignment));
      chunk->next = list.chunks;
      chunk->bytes = bytes;
      list.chunks = chunk;
      list.next = reinterpret_cast<std::byte*>(chunk) + head;
      list.end = reinterpret_cast<std::byte*>(chunk) + bytes;
    }
    void* const block = list.next;
    list.next += stride;
    return block;
  }

  // The list of blocks of this size and alignment; null when all lists serve
  // other sizes. Too small a block to hold the link is never kept.
  FreeList* ListOf(std::size_t bytes, std::size_t alignment) {
    if (bytes < sizeof(Block) || alignment > alignof(std::max_align_t)) {
      return nullptr;
    }
    for (FreeList& list : lists_) {
      if (list.bytes == bytes && list.alignment == alignment) {
        return &list;
      }
      if (list.bytes == 0) {
        list.bytes = bytes;
        list.alignment = alignment;
        list.stride = (bytes + alignment - 1) / alignment * alignment;
        return &list;
      }
    }
    return nullptr;
  }

  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    FreeList* const list = ListOf(bytes, alignment);
    if (list != nullptr && list->head != nullptr) {
      Block* const block = list->head;
      list->head = block->next;
      return block;
    }
    if (list != nullptr && maxChunkBlocks_ > 1) {
      return CutBlock(*list);
    }
    return upstream_->allocate(bytes, alignment);
  }

  void do_deallocate(void* pointer, std::size_t bytes, std::size_t alignment) override {
    FreeList* const list = ListOf(bytes, alignment);
    if (list == nullptr) {
      upstream_->deallocate(pointer, bytes, alignment);
      return;
    }
    auto* const block = static_cast<Block*>(pointer);
    block->next = list->head;
    list->head = block;
  }

  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  std::pmr::memory_resource* upstream_;
  std::size_t maxChunkBlocks_;
  std::array<FreeList, 4> lists_{};
};

}  // namespace Tovi::DocumentModel
