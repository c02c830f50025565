#pragma once

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Dramo::Solver {

// A stack-like arena over the caller's buffer in 16-byte units. Blocks are
// released in reverse order of allocation. The parent's arena and the world's
// query stack memory carve the same 1,048,576-byte buffer: one allocator.
class ScratchArena {
 public:
  static constexpr std::size_t kUnit = 16;

  ScratchArena(void* base, std::size_t size)
      : base_(static_cast<std::byte*>(base)), cursor_(base_), size_(size) {}

  // n units, or null when they would pass the end of the buffer.
  void* Allocate(std::size_t units);
  // Sets the cursor back to the block's start (a block of this arena).
  void Release(void* block);

  std::size_t Used() const { return static_cast<std::size_t>(cursor_ - base_); }
  std::size_t Size() const { return size_; }

 private:
  std::byte* base_;
  std::byte* cursor_;
  std::size_t size_;
};

}  // namespace YORB::Ulka::Engine::Dramo::Solver
