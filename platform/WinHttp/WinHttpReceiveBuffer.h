#pragma once

// Received body bytes on their way from libcurl to the caller's reads, kept
// as the blocks libcurl delivered: appending never moves the bytes already
// held, and a read copies straight from them into the caller's buffer.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace Platform::WinHttpDetail {

class ReceiveBuffer {
 public:
  std::size_t Size() const { return size_; }
  // Appending is two steps, so the bytes can be copied while no lock is
  // held: an emptied block to fill (or an empty one), then the filled block.
  std::string TakeSpare();
  void Append(std::string&& block);
  // Moves up to `length` bytes into `out`; the count moved.
  std::size_t Read(void* out, std::size_t length);

 private:
  std::deque<std::string> blocks_;
  std::size_t frontOffset_ = 0;  // bytes of the front block already read
  std::size_t size_ = 0;
  // Emptied blocks, kept so a long body does not allocate per delivery.
  std::vector<std::string> spare_;
};

}  // namespace Platform::WinHttpDetail
