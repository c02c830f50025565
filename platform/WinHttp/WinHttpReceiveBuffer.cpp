#include "platform/WinHttp/WinHttpReceiveBuffer.h"

#include <algorithm>
#include <cstring>

namespace Platform::WinHttpDetail {
namespace {

// Emptied blocks kept for reuse: in a steady stream each read-out block is
// refilled by the next delivery.
constexpr std::size_t kSpareBlocks = 16;

}  // namespace

std::string ReceiveBuffer::TakeSpare() {
  std::string block;
  if (!spare_.empty()) {
    block = std::move(spare_.back());
    spare_.pop_back();
  }
  return block;
}

void ReceiveBuffer::Append(std::string&& block) {
  if (block.empty()) return;
  size_ += block.size();
  blocks_.push_back(std::move(block));
}

std::size_t ReceiveBuffer::Read(void* out, std::size_t length) {
  auto* target = static_cast<char*>(out);
  std::size_t moved = 0;
  while (moved < length && !blocks_.empty()) {
    std::string& front = blocks_.front();
    const std::size_t n = std::min(length - moved, front.size() - frontOffset_);
    std::memcpy(target + moved, front.data() + frontOffset_, n);
    moved += n;
    frontOffset_ += n;
    if (frontOffset_ == front.size()) {
      if (spare_.size() < kSpareBlocks) spare_.push_back(std::move(front));
      blocks_.pop_front();
      frontOffset_ = 0;
    }
  }
  size_ -= moved;
  return moved;
}

}  // namespace Platform::WinHttpDetail
