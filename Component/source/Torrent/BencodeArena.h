#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory_resource>

namespace Component::Torrent {

// The memory of one decode: every value the decoder makes, their strings and
// their element arrays come from it, and it goes when the value that holds
// it (the decoded root, or the value a Decode filled) goes. Values inside it
// free nothing on their own. Memory is handed out from blocks that double in
// size; nothing is given back before the arena goes.
class BencodeArena final : public std::pmr::memory_resource {
 public:
  explicit BencodeArena(std::size_t firstBlockSize) : nextBlockSize_(firstBlockSize) {}
  BencodeArena(const BencodeArena&) = delete;
  BencodeArena& operator=(const BencodeArena&) = delete;

  void* Allocate(std::size_t size, std::size_t alignment) {
    const auto at =
        (reinterpret_cast<std::uintptr_t>(cursor_) + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
    if (cursor_ != nullptr && size <= static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(end_) - at) &&
        at <= reinterpret_cast<std::uintptr_t>(end_)) {
      cursor_ = reinterpret_cast<char*>(at + size);
      return reinterpret_cast<void*>(at);
    }
    return AllocateInNewBlock(size, alignment);
  }
  std::pmr::memory_resource* GetResource() { return this; }
  void AddReference() { references_.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 private:
  struct Block {
    Block* next;
  };

  ~BencodeArena() override;
  void* AllocateInNewBlock(std::size_t size, std::size_t alignment);
  void* do_allocate(std::size_t size, std::size_t alignment) override { return Allocate(size, alignment); }
  void do_deallocate(void* /*memory*/, std::size_t /*size*/, std::size_t /*alignment*/) override {}
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  std::atomic<int> references_{1};
  char* cursor_ = nullptr;
  char* end_ = nullptr;
  Block* blocks_ = nullptr;
  std::size_t nextBlockSize_;
};

}  // namespace Component::Torrent
