#pragma once

#include <atomic>
#include <cstddef>
#include <memory_resource>

namespace Component::Torrent {

// The memory of one decode: every value the decoder makes, their strings and
// their element arrays come from it, and it goes when the value that holds
// it (the decoded root, or the value a Decode filled) goes. Values inside it
// free nothing on their own.
class BencodeArena {
 public:
  explicit BencodeArena(std::size_t initialSize) : resource_(initialSize) {}
  BencodeArena(const BencodeArena&) = delete;
  BencodeArena& operator=(const BencodeArena&) = delete;

  void* Allocate(std::size_t size, std::size_t alignment) { return resource_.allocate(size, alignment); }
  std::pmr::memory_resource* GetResource() { return &resource_; }
  void AddReference() { references_.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 private:
  ~BencodeArena() = default;

  std::atomic<int> references_{1};
  std::pmr::monotonic_buffer_resource resource_;
};

}  // namespace Component::Torrent
