#include "yorb/Thread/Mutex.h"

namespace Yorb::Thread {

Mutex::Mutex(std::int32_t spinCount) : spinCount_(spinCount) {}

Mutex::~Mutex() = default;

void Mutex::Lock() {
  // A short spin catches the common case of a lock held for a few
  // instructions without putting the thread to sleep.
  for (std::int32_t i = 0; i < spinCount_; ++i) {
    if (mutex_.try_lock()) return;
  }
  mutex_.lock();
}

bool Mutex::TryLock() {
  return mutex_.try_lock();
}

void Mutex::Unlock() {
  mutex_.unlock();
}

}  // namespace Yorb::Thread
