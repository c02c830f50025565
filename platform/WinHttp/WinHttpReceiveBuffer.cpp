#include "platform/WinHttp/WinHttpReceiveBuffer.h"

#include <algorithm>
#include <cstring>

namespace Platform::WinHttpDetail {
namespace {

// Emptied blocks kept for the writer: as many as the held bytes can fill
// between a pause and its resume, so a long body allocates none per block.
constexpr std::size_t kSpareBlocks = 32;

}  // namespace

ReceiveBuffer::~ReceiveBuffer() {
  Block* block = head_ != nullptr ? head_ : first_.load(std::memory_order_acquire);
  while (block != nullptr) {
    Block* next = block->next.load(std::memory_order_relaxed);
    delete block;
    block = next;
  }
  for (Block* spare : spare_) delete spare;
}

// Sequentially consistent loads: the transfer's pause and resume rely on a
// reader that drained below the mark and a writer that paused seeing at
// least one of the other's changes.
std::size_t ReceiveBuffer::Size() const {
  return written_.load() - read_.load();
}

ReceiveBuffer::Block* ReceiveBuffer::TakeBlock() {
  {
    const std::lock_guard<std::mutex> lock(spareMutex_);
    if (!spare_.empty()) {
      Block* block = spare_.back();
      spare_.pop_back();
      block->next.store(nullptr, std::memory_order_relaxed);
      return block;
    }
  }
  return new Block;  // not value-initialized: no zero-fill of the bytes
}

void ReceiveBuffer::GiveBack(Block* block) {
  {
    const std::lock_guard<std::mutex> lock(spareMutex_);
    if (spare_.size() < kSpareBlocks) {
      spare_.push_back(block);
      return;
    }
  }
  delete block;
}

void ReceiveBuffer::Write(const void* data, std::size_t length) {
  const auto* in = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < length) {
    if (tail_ == nullptr || tailFill_ == kBlockBytes) {
      Block* block = TakeBlock();
      // Linked before any of its bytes are counted as written: a reader
      // that finds bytes beyond a block finds the next block too.
      if (tail_ == nullptr) {
        first_.store(block, std::memory_order_release);
      } else {
        tail_->next.store(block, std::memory_order_release);
      }
      tail_ = block;
      tailFill_ = 0;
    }
    const std::size_t n = std::min(length - done, kBlockBytes - tailFill_);
    std::memcpy(tail_->bytes + tailFill_, in + done, n);
    tailFill_ += n;
    done += n;
  }
  writtenCount_ += length;
  written_.store(writtenCount_, std::memory_order_release);
}

std::size_t ReceiveBuffer::Read(void* out, std::size_t length) {
  const std::size_t held = written_.load(std::memory_order_acquire) - readCount_;
  const std::size_t wanted = std::min(length, held);
  auto* target = static_cast<char*>(out);
  std::size_t moved = 0;
  while (moved < wanted) {
    if (head_ == nullptr) {
      head_ = first_.load(std::memory_order_acquire);
      headOffset_ = 0;
    } else if (headOffset_ == kBlockBytes) {
      // Bytes beyond this block are held, so the writer has moved on from it.
      Block* next = head_->next.load(std::memory_order_acquire);
      GiveBack(head_);
      head_ = next;
      headOffset_ = 0;
    }
    const std::size_t n = std::min(wanted - moved, kBlockBytes - headOffset_);
    std::memcpy(target + moved, head_->bytes + headOffset_, n);
    headOffset_ += n;
    moved += n;
  }
  if (moved != 0) {
    readCount_ += moved;
    read_.store(readCount_);
  }
  return moved;
}

}  // namespace Platform::WinHttpDetail
