#pragma once

// Internal to platform/Kernel: the waitable objects behind handles.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Kernel/Handle.h"

namespace Platform::Detail {

// One thread blocked in a wait; woken by any object it waits on.
struct Waiter {
  std::condition_variable wake;
  bool woken = false;
};

// Signal state of every object is guarded by one process-wide lock, so that a
// wait on several objects sees and takes them atomically.
std::mutex& DispatcherMutex();

class KernelObject {
 public:
  enum class Kind { kEvent, kSemaphore, kThread };

  explicit KernelObject(Kind kind) : kind_(kind) {}
  virtual ~KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;

  Kind GetKind() const { return kind_; }

  // The following run under DispatcherMutex().
  virtual bool IsSignaled() const = 0;
  // Takes what a satisfied wait consumes.
  virtual void Acquire() {}
  void AddWaiter(Waiter* waiter) { waiters_.push_back(waiter); }
  void RemoveWaiter(Waiter* waiter);
  void WakeWaiters();

 private:
  Kind kind_;
  std::vector<Waiter*> waiters_;
};

HANDLE RegisterObject(std::shared_ptr<KernelObject> object);
// Null for an unknown handle. Resolves the current-thread pseudo handle.
std::shared_ptr<KernelObject> LookupObject(HANDLE handle);

template <class T>
std::shared_ptr<T> LookupAs(HANDLE handle, KernelObject::Kind kind) {
  std::shared_ptr<KernelObject> object = LookupObject(handle);
  if (!object || object->GetKind() != kind) return nullptr;
  return std::static_pointer_cast<T>(object);
}

// The calling thread's object (made on first use for threads we did not start).
std::shared_ptr<KernelObject> CurrentThreadObject();

// Drops the debugger name kept for a thread id, when that thread ends (ids are
// reused by later threads).
void ForgetThreadName(std::uint32_t threadId);

}  // namespace Platform::Detail
