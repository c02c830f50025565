#pragma once

// The send queue of a primary entity: buffers wait here until the connection
// takes them. Buffers with a non-zero coalescing key pair replace each other:
// at most the oldest and the newest of one pair wait at a time.

#include <cstdint>
#include <deque>

#include "Component/source/Network/NetBuffer.h"
#include "yorb/Thread/Mutex.h"

namespace Component::Network::IpcChannel {

template <typename Up>
class NetBufferQueueCoreTmpl {
 public:
  using Buffer = NetBufferTmpl<Up>;

  NetBufferQueueCoreTmpl() = default;
  virtual ~NetBufferQueueCoreTmpl() {
    for (Buffer* buffer : buffers_) buffer->GetPool()->Release(buffer);
  }
  NetBufferQueueCoreTmpl(const NetBufferQueueCoreTmpl&) = delete;
  NetBufferQueueCoreTmpl& operator=(const NetBufferQueueCoreTmpl&) = delete;

  virtual void Lock() { mutex_.Lock(); }
  virtual void Unlock() { mutex_.Unlock(); }

  // Appends at the back; a buffer with key A set first drops the second
  // queued buffer of the same key pair (the first one keeps its place).
  void Push(Buffer* buffer) {
    if (buffer->keyA != 0) {
      bool seenFirst = false;
      for (auto it = buffers_.begin(); it != buffers_.end(); ++it) {
        if ((*it)->keyA != buffer->keyA || (*it)->keyB != buffer->keyB) continue;
        if (!seenFirst) {
          seenFirst = true;
          continue;
        }
        Buffer* replaced = *it;
        buffers_.erase(it);
        replaced->GetPool()->Release(replaced);
        break;
      }
    }
    buffers_.push_back(buffer);
  }
  Buffer* PopFront() {
    if (buffers_.empty()) return nullptr;
    Buffer* buffer = buffers_.front();
    buffers_.pop_front();
    return buffer;
  }
  void PushFront(Buffer* buffer) { buffers_.push_front(buffer); }
  bool IsEmpty() const { return buffers_.empty(); }
  std::size_t Size() const { return buffers_.size(); }
  const std::deque<Buffer*>& Buffers() const { return buffers_; }

 private:
  // The buffers first: a send looks at the queue's table and whether it is
  // empty, which then usually share one cache line.
  std::deque<Buffer*> buffers_;
  Yorb::Thread::Mutex mutex_;
};

// Final, so that the entity send path calls its empty lock directly.
template <typename Up>
class NetBufferQueueTmpl_LF final : public NetBufferQueueCoreTmpl<Up> {
 public:
  void Lock() override {}
  void Unlock() override {}
};

}  // namespace Component::Network::IpcChannel
