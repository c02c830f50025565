#include "platform/Kernel/Sync.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <unordered_map>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Kernel/KernelObject.h"

namespace Platform {
namespace Detail {

std::mutex& DispatcherMutex() {
  // Never destroyed: threads may still signal while the process exits.
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

void KernelObject::RemoveWaiter(Waiter* waiter) {
  std::erase(waiters_, waiter);
}

void KernelObject::WakeWaiters() {
  for (Waiter* waiter : waiters_) {
    waiter->woken = true;
    waiter->wake.notify_one();
  }
}

namespace {

struct HandleTable {
  std::mutex mutex;
  std::uintptr_t next = 1;
  std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;
  return *table;
}

}  // namespace

HANDLE RegisterObject(std::shared_ptr<KernelObject> object) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  // Multiples of 4 like Windows; never reused, never the pseudo handles.
  std::uintptr_t value = table.next++ * 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupObject(HANDLE handle) {
  if (handle == kCurrentThreadPseudoHandle) return CurrentThreadObject();
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == table.objects.end() ? nullptr : it->second;
}

bool CloseRegisteredHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> released;  // destroyed after the table lock
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == table.objects.end()) return false;
  released = std::move(it->second);
  table.objects.erase(it);
  return true;
}

}  // namespace Detail

using Detail::KernelObject;

bool CloseHandle(HANDLE handle) {
  // The pseudo handle of the current thread needs no closing.
  if (handle == kCurrentThreadPseudoHandle) return true;
  if (!Detail::CloseRegisteredHandle(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return true;
}

HANDLE DuplicateHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> object = Detail::LookupObject(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return Detail::RegisterObject(std::move(object));
}

namespace {

class EventObject : public KernelObject {
 public:
  EventObject(bool manualReset, bool signaled)
      : KernelObject(Kind::kEvent), manualReset_(manualReset), signaled_(signaled) {}
  bool IsSignaled() const override { return signaled_; }
  void Acquire() override {
    if (!manualReset_) signaled_ = false;
  }
  void Set() {
    signaled_ = true;
    WakeWaiters();
  }
  void Reset() { signaled_ = false; }

 private:
  bool manualReset_;
  bool signaled_;
};

class SemaphoreObject : public KernelObject {
 public:
  SemaphoreObject(std::int32_t count, std::int32_t maximum)
      : KernelObject(Kind::kSemaphore), count_(count), maximum_(maximum) {}
  bool IsSignaled() const override { return count_ > 0; }
  void Acquire() override { --count_; }
  bool Release(std::int32_t count, std::int32_t* previous) {
    if (count <= 0 || count > maximum_ - count_) return false;
    if (previous != nullptr) *previous = count_;
    count_ += count;
    WakeWaiters();
    return true;
  }

 private:
  std::int32_t count_;
  std::int32_t maximum_;
};

}  // namespace

HANDLE CreateEvent(bool manualReset, bool initialState) {
  return Detail::RegisterObject(std::make_shared<EventObject>(manualReset, initialState));
}

bool SetEvent(HANDLE event) {
  auto object = Detail::LookupAs<EventObject>(event, KernelObject::Kind::kEvent);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  std::lock_guard lock(Detail::DispatcherMutex());
  object->Set();
  return true;
}

bool ResetEvent(HANDLE event) {
  auto object = Detail::LookupAs<EventObject>(event, KernelObject::Kind::kEvent);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  std::lock_guard lock(Detail::DispatcherMutex());
  object->Reset();
  return true;
}

HANDLE CreateSemaphore(std::int32_t initialCount, std::int32_t maximumCount) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Detail::RegisterObject(std::make_shared<SemaphoreObject>(initialCount, maximumCount));
}

bool ReleaseSemaphore(HANDLE semaphore, std::int32_t releaseCount, std::int32_t* previousCount) {
  auto object = Detail::LookupAs<SemaphoreObject>(semaphore, KernelObject::Kind::kSemaphore);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (releaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::lock_guard lock(Detail::DispatcherMutex());
  if (!object->Release(releaseCount, previousCount)) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return false;
  }
  return true;
}

std::uint32_t WaitForSingleObject(HANDLE handle, std::uint32_t milliseconds) {
  return WaitForMultipleObjects(1, &handle, false, milliseconds);
}

std::uint32_t WaitForMultipleObjects(std::uint32_t count, const HANDLE* handles, bool waitAll,
                                     std::uint32_t milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<KernelObject>> objects;
  objects.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    objects.push_back(Detail::LookupObject(handles[i]));
    if (!objects.back()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
  }
  if (waitAll) {
    std::vector<KernelObject*> distinct;
    for (const auto& object : objects) distinct.push_back(object.get());
    std::sort(distinct.begin(), distinct.end());
    if (std::adjacent_find(distinct.begin(), distinct.end()) != distinct.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return WAIT_FAILED;
    }
  }

  using Clock = std::chrono::steady_clock;
  const bool forever = milliseconds == INFINITE;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);

  Detail::Waiter waiter;
  bool registered = false;
  std::unique_lock lock(Detail::DispatcherMutex());
  auto finish = [&](std::uint32_t result) {
    if (registered) {
      for (const auto& object : objects) object->RemoveWaiter(&waiter);
    }
    return result;
  };
  for (;;) {
    if (waitAll) {
      if (std::all_of(objects.begin(), objects.end(), [](const auto& o) { return o->IsSignaled(); })) {
        for (const auto& object : objects) object->Acquire();
        return finish(WAIT_OBJECT_0);
      }
    } else {
      for (std::uint32_t i = 0; i < count; ++i) {
        if (objects[i]->IsSignaled()) {
          objects[i]->Acquire();
          return finish(WAIT_OBJECT_0 + i);
        }
      }
    }
    if (!forever && Clock::now() >= deadline) return finish(WAIT_TIMEOUT);
    if (!registered) {
      for (const auto& object : objects) object->AddWaiter(&waiter);
      registered = true;
    }
    waiter.woken = false;
    if (forever) {
      waiter.wake.wait(lock, [&] { return waiter.woken; });
    } else {
      waiter.wake.wait_until(lock, deadline, [&] { return waiter.woken; });
    }
  }
}

}  // namespace Platform
