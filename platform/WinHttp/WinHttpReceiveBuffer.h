#pragma once

// Received body bytes on their way from libcurl to the caller's reads: a
// chain of fixed blocks that one writer fills while one reader empties it,
// with no lock between them. Bytes are copied in once and copied out once,
// straight into the caller's buffer; nothing is moved or zero-filled on the
// way, and emptied blocks are handed back for the writer to fill again.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace Platform::WinHttpDetail {

class ReceiveBuffer {
 public:
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  ReceiveBuffer() = default;
  ~ReceiveBuffer();
  ReceiveBuffer(const ReceiveBuffer&) = delete;
  ReceiveBuffer& operator=(const ReceiveBuffer&) = delete;

  // Bytes written and not yet read. The writer's thread may see bytes that
  // were just read as still held, the reader's may not yet see bytes just
  // written; neither ever sees fewer held bytes than it can read.
  std::size_t Size() const;

  // One writer at a time; the bytes are readable once it returns.
  void Write(const void* data, std::size_t length);
  // One reader at a time: moves up to `length` bytes into `out`; the count moved.
  std::size_t Read(void* out, std::size_t length);

 private:
  struct Block {
    std::atomic<Block*> next{nullptr};
    char bytes[kBlockBytes];
  };

  Block* TakeBlock();
  void GiveBack(Block* block);

  // Published by the writer: the first block, and the count written.
  std::atomic<Block*> first_{nullptr};
  std::atomic<std::size_t> written_{0};
  // Published by the reader: the count read.
  std::atomic<std::size_t> read_{0};

  // The writer's own.
  Block* tail_ = nullptr;
  std::size_t tailFill_ = 0;
  std::size_t writtenCount_ = 0;
  // The reader's own.
  Block* head_ = nullptr;
  std::size_t headOffset_ = 0;
  std::size_t readCount_ = 0;

  // Emptied blocks on their way back to the writer (one round a block).
  std::mutex spareMutex_;
  std::vector<Block*> spare_;  // under spareMutex_
};

}  // namespace Platform::WinHttpDetail
