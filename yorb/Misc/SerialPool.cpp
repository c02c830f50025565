#include "yorb/Misc/SerialPool.h"

namespace Yorb::Misc {

std::uint32_t SerialPool::Allocate() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Every value but kNone is a serial.
  if (inUse_.size() >= 0xFFFFFFFFull) return kNone;
  for (;;) {
    const std::uint32_t serial = next_++;
    if (next_ == kNone) next_ = 1;
    if (serial == kNone) continue;
    if (inUse_.insert(serial).second) return serial;
  }
}

void SerialPool::Release(std::uint32_t serial) {
  std::lock_guard<std::mutex> lock(mutex_);
  inUse_.erase(serial);
}

bool SerialPool::IsInUse(std::uint32_t serial) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inUse_.count(serial) != 0;
}

std::size_t SerialPool::InUseCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inUse_.size();
}

void SerialPool::SetNext(std::uint32_t serial) {
  std::lock_guard<std::mutex> lock(mutex_);
  next_ = serial == kNone ? 1 : serial;
}

}  // namespace Yorb::Misc
