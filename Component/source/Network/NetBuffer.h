#pragma once

// Message buffers, their pools and holders. Every buffer belongs to the pool
// that made it for its whole life; between allocate and release exactly one
// holder owns it (a builder, a send queue, a receive holder or a pending
// list). A direction type Dir gives the default capacity as
// Dir::kDefaultCapacity (message header included).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "yorb/Misc/NonCopyable.h"
#include "yorb/Thread/Mutex.h"

namespace Component::Network::IpcChannel {

template <typename Dir>
class NetBufferFactoryTmpl;

class NetBufferBase : public Yorb::Misc::NonCopyable {
 public:
  NetBufferBase() = default;
  virtual ~NetBufferBase() = default;
  virtual void Reserved1() {}
  virtual void Reserved2() {}
};

template <typename Dir>
class NetBufferTmpl : public NetBufferBase {
 public:
  NetBufferTmpl(std::uint32_t serial, NetBufferFactoryTmpl<Dir>* pool, std::uint32_t capacity)
      : serial_(serial), pool_(pool), capacity_(capacity), bytes_(new std::uint8_t[capacity]()) {}

  std::uint32_t GetSerial() const { return serial_; }
  NetBufferFactoryTmpl<Dir>* GetPool() const { return pool_; }
  std::uint32_t GetCapacity() const { return capacity_; }
  std::uint32_t GetLength() const { return length_; }
  void SetLength(std::uint32_t length) { length_ = length; }
  std::uint8_t* GetBytes() { return bytes_.get(); }
  const std::uint8_t* GetBytes() const { return bytes_.get(); }

  std::uint32_t keyA = 0;
  std::uint32_t keyB = 0;
  std::uint32_t sourceId = 0;
  std::uint32_t targetId = 0;

 private:
  friend class NetBufferFactoryTmpl<Dir>;

  bool inUse_ = false;
  std::uint32_t serial_;
  NetBufferFactoryTmpl<Dir>* pool_;
  std::uint32_t capacity_;
  std::uint32_t length_ = 0;
  std::unique_ptr<std::uint8_t[]> bytes_;
};

// The pool of one direction. Buffers up to the default capacity are reused
// (the lowest free serial first); larger ones are made for one use.
template <typename Dir>
class NetBufferFactoryTmpl {
 public:
  using Buffer = NetBufferTmpl<Dir>;
  static constexpr std::uint32_t kDefaultCapacity = Dir::kDefaultCapacity;

  NetBufferFactoryTmpl() = default;
  virtual ~NetBufferFactoryTmpl() = default;
  NetBufferFactoryTmpl(const NetBufferFactoryTmpl&) = delete;
  NetBufferFactoryTmpl& operator=(const NetBufferFactoryTmpl&) = delete;

  virtual void Lock() { mutex_.Lock(); }
  virtual void Unlock() { mutex_.Unlock(); }

  Buffer* Allocate(std::uint32_t length, std::uint32_t extra) {
    if (locking_) Lock();
    Buffer* buffer = nullptr;
    if (std::uint64_t{length} + extra <= kDefaultCapacity) {
      if (!free_.empty()) {
        std::pop_heap(free_.begin(), free_.end(), LaterSerial);
        buffer = free_.back();
        free_.pop_back();
      } else {
        owned_.push_back(std::make_unique<Buffer>(++serial_, this, kDefaultCapacity));
        buffer = owned_.back().get();
      }
    } else {
      auto large = std::make_unique<Buffer>(++serial_, this, length + extra);
      buffer = large.get();
      large_.emplace(buffer, std::move(large));
    }
    buffer->keyA = 0;
    buffer->keyB = 0;
    buffer->sourceId = 0;
    buffer->targetId = 0;
    buffer->SetLength(0);
    buffer->inUse_ = true;
    ++inUse_;
    if (locking_) Unlock();
    return buffer;
  }

  // A buffer of another pool, or one released twice, is left alone.
  void Release(Buffer* buffer) {
    if (buffer == nullptr || buffer->GetPool() != this || !buffer->inUse_) return;
    if (locking_) Lock();
    buffer->inUse_ = false;
    --inUse_;
    if (buffer->GetCapacity() <= kDefaultCapacity) {
      free_.push_back(buffer);
      std::push_heap(free_.begin(), free_.end(), LaterSerial);
    } else {
      large_.erase(buffer);
    }
    if (locking_) Unlock();
  }

  std::size_t FreeCount() const { return free_.size(); }
  std::size_t InUseCount() const { return inUse_; }

 protected:
  // A pool used from one thread only: Allocate and Release skip the lock
  // calls altogether (two calls through the table each, on every message).
  struct SingleThreaded {};
  explicit NetBufferFactoryTmpl(SingleThreaded) : locking_(false) {}

 private:
  // Heap order: the lowest serial on top.
  static bool LaterSerial(const Buffer* a, const Buffer* b) { return a->GetSerial() > b->GetSerial(); }

  Yorb::Thread::Mutex mutex_;
  bool locking_ = true;
  std::uint32_t serial_ = 0;
  std::size_t inUse_ = 0;
  std::vector<std::unique_ptr<Buffer>> owned_;  // every default-capacity buffer
  std::vector<Buffer*> free_;
  std::unordered_map<const Buffer*, std::unique_ptr<Buffer>> large_;
};

// The variant of the channel managers: used from one thread only.
template <typename Dir>
class NetBufferFactoryTmpl_LF : public NetBufferFactoryTmpl<Dir> {
 public:
  NetBufferFactoryTmpl_LF()
      : NetBufferFactoryTmpl<Dir>(typename NetBufferFactoryTmpl<Dir>::SingleThreaded{}) {}
  void Lock() override {}
  void Unlock() override {}
};

class PacketBufferBase {
 public:
  virtual ~PacketBufferBase() = default;

 protected:
  std::uint32_t lockWord_ = 0;
};

// Holds at most one buffer. Destroying a holder does not release its buffer:
// whoever takes the buffer out returns it to its pool.
template <typename Dir>
class PacketBufferTmpl : public PacketBufferBase {
 public:
  using Buffer = NetBufferTmpl<Dir>;

  Buffer* Get() const { return buffer_; }
  void Set(Buffer* buffer) { buffer_ = buffer; }
  Buffer* Take() {
    Buffer* buffer = buffer_;
    buffer_ = nullptr;
    return buffer;
  }
  // Returns the held buffer to its pool.
  void Release() {
    Buffer* buffer = Take();
    if (buffer != nullptr) buffer->GetPool()->Release(buffer);
  }

 private:
  Buffer* buffer_ = nullptr;
};

}  // namespace Component::Network::IpcChannel
