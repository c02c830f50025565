#pragma once

#include <mutex>

namespace Tovi {

// A standard container with the lock its users take around every access
// (the toolkit's process-wide tables). Re-entrant, so an owner may call
// back into the table on the same thread while holding it.
template <class Container>
class MutexContainer : public Container {
 public:
  std::recursive_mutex& GetMutex() const { return mutex_; }

 private:
  mutable std::recursive_mutex mutex_;
};

// Deletes an owned object through its virtual destructor and clears the
// pointer; null is ignored.
template <class T>
void ResetOwned(T*& pointer) {
  T* owned = pointer;
  pointer = nullptr;
  delete owned;
}

}  // namespace Tovi
