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
class NodePool final : public std::pmr::memory_resource {
 public:
  explicit NodePool(std::pmr::memory_resource* upstream = std::pmr::new_delete_resource())
      : upstream_(upstream) {}
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;
  ~NodePool() override {
    for (FreeList& list : lists_) {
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
  struct FreeList {
    std::size_t bytes = 0;
    std::size_t alignment = 0;
    Block* head = nullptr;
  };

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
  std::array<FreeList, 4> lists_{};
};

}  // namespace Tovi::DocumentModel
