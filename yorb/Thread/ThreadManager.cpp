#include "yorb/Thread/ThreadManager.h"

#include <algorithm>

#include "yorb/Thread/Thread.h"

namespace Yorb::Thread {

ThreadManager::ThreadManager() = default;

ThreadManager::~ThreadManager() {
  for (;;) {
    Thread* newest;
    {
      MutexLock lock(mutex_);
      if (threads_.empty()) break;
      newest = threads_.back();
    }
    newest->Stop();
    MutexLock lock(mutex_);
    auto it = std::find(threads_.begin(), threads_.end(), newest);
    if (it != threads_.end()) threads_.erase(it);
  }
}

bool ThreadManager::Add(Thread* thread, std::uint32_t stackSize) {
  bool listedHere = false;
  {
    MutexLock lock(mutex_);
    if (std::find(threads_.begin(), threads_.end(), thread) == threads_.end()) {
      threads_.push_back(thread);
      listedHere = true;
    }
  }
  if (thread->Start(stackSize)) return true;
  // Only an entry made by this call is taken back out.
  if (listedHere) {
    MutexLock lock(mutex_);
    auto it = std::find(threads_.begin(), threads_.end(), thread);
    if (it != threads_.end()) threads_.erase(it);
  }
  return false;
}

void ThreadManager::Remove(Thread* thread) {
  thread->Stop();
  MutexLock lock(mutex_);
  auto it = std::find(threads_.begin(), threads_.end(), thread);
  if (it != threads_.end()) threads_.erase(it);
}

bool ThreadManager::Contains(const Thread* thread) {
  MutexLock lock(mutex_);
  return std::find(threads_.begin(), threads_.end(), thread) != threads_.end();
}

int ThreadManager::GetCount() {
  MutexLock lock(mutex_);
  return static_cast<int>(threads_.size());
}

}  // namespace Yorb::Thread
