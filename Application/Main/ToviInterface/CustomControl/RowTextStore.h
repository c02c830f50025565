#pragma once

// Bytes for the texts and attribute records of the rows a data-sheet reader
// writes into its document: cut one after the other from large blocks and
// given back all at once when the document is emptied, instead of three
// heap blocks per cell made and freed one by one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Application::Main::ToviInterface::CustomControl {

class RowTextStore {
 public:
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  // `bytes` bytes aligned for `alignment` (a power of two, at most that of
  // std::max_align_t); throws std::bad_alloc.
  void* Allocate(std::size_t bytes, std::size_t alignment);
  // A copy of `length` bytes followed by a NUL.
  const char* Copy(const char* bytes, std::uint32_t length);
  // Gives every block back; what was handed out must no longer be used.
  void Clear();
  std::size_t GetBlockCount() const { return blocks_.size(); }

 private:
  std::vector<std::unique_ptr<std::max_align_t[]>> blocks_;
  std::size_t used_ = 0;
  // Bytes of the last block (a request larger than kBlockBytes gets a block
  // of its own size).
  std::size_t capacity_ = 0;
};

}  // namespace Application::Main::ToviInterface::CustomControl
