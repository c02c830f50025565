#include "src/Vfx/Vek/Thread/ThreadManager.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace YORB::Ulka::Engine::Vfx::Vek::Thread {

ThreadManager::ThreadManager(IWorkTarget& target) : target_(target) {}

ThreadManager::~ThreadManager() {
  StopThreads();
}

void ThreadManager::StartThreads(std::uint32_t mask) {
  StopThreads();
  mask_ = mask == 0 ? 1u : mask;
  started_ = true;
  if ((mode_.load() & kThreaded) != 0) CreateThreads(mask_);
}

void ThreadManager::CreateThreads(std::uint32_t mask) {
  const int count = std::min(std::popcount(mask), kMaxThreads);
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(cycleMutex_);
    quit_ = false;
    generation = generation_;
  }
  threadCount_.store(count, std::memory_order_relaxed);
  // Each thread starts from the generation current now, so that a cycle
  // started before it runs is not missed.
  for (int k = 0; k < count; ++k) threads_.emplace_back([this, k, generation] { Body(k, generation); });
}

void ThreadManager::StopThreads() {
  if (threads_.empty()) return;
  {
    std::lock_guard lock(cycleMutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
  threadCount_.store(0, std::memory_order_relaxed);
}

void ThreadManager::SetThreadMode(std::uint8_t mode) {
  StopThreads();
  mode_ = mode;
  if (started_ && (mode_.load() & kThreaded) != 0) CreateThreads(mask_);
}

void ThreadManager::SetThreadModeIndex(std::int32_t index) {
  SetThreadMode(index == 1 ? kThreaded : 0);
}

void ThreadManager::Suspend() {
  mode_.fetch_or(kSuspended, std::memory_order_relaxed);
}
void ThreadManager::Resume() {
  mode_.fetch_and(static_cast<std::uint8_t>(~kSuspended), std::memory_order_relaxed);
}

void ThreadManager::FormatThreadName(char (&out)[32], const char* name, std::int32_t index) {
  if (name == nullptr || name[0] == '\0') {
    std::snprintf(out, sizeof out, "Vfx-Vek-Thread.%d", index);
    return;
  }
  std::snprintf(out, sizeof out, "%s", name);  // cut to 31 characters
}

std::int32_t ThreadManager::Run(WorkKind kind, std::int64_t value) {
  if (!target_.HasWork(kind)) return 0;
  if (!IsThreaded()) return target_.RunWork(kind, 0, 1, value);
  std::unique_lock lock(cycleMutex_);
  kind_ = kind;
  value_ = value;
  remaining_ = threadCount_.load(std::memory_order_relaxed);
  result_.store(0, std::memory_order_relaxed);
  ++generation_;
  wake_.notify_all();
  done_.wait(lock, [this] { return remaining_ == 0; });
  return result_.load(std::memory_order_relaxed);
}

void ThreadManager::Body(std::int32_t index, std::uint64_t seen) {
  for (;;) {
    WorkKind kind;
    std::int64_t value;
    std::int32_t count;
    {
      std::unique_lock lock(cycleMutex_);
      wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
      kind = kind_;
      value = value_;
      count = threadCount_.load(std::memory_order_relaxed);
    }
    result_.fetch_add(target_.RunWork(kind, index, count, value), std::memory_order_relaxed);
    std::lock_guard lock(cycleMutex_);
    if (--remaining_ == 0) done_.notify_all();
  }
}

bool ThreadManager::EnterExclusive(std::int32_t participants) {
  if (participants <= 1) {
    barrierCount_.store(1, std::memory_order_relaxed);
    return true;
  }
  for (;;) {
    std::int32_t expected = 0;
    if (exclusiveTaken_.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
      barrierCount_.store(participants, std::memory_order_release);
      return true;
    }
    if (barrierCount_.load(std::memory_order_acquire) != 0) return false;
    std::this_thread::yield();
  }
}

void ThreadManager::LeaveExclusive(std::int32_t participants) {
  if (participants <= 1) {
    barrierCount_.store(0, std::memory_order_relaxed);
    return;
  }
  if (barrierCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    barrierLeave_.fetch_add(participants - 1, std::memory_order_acq_rel);
    while (barrierLeave_.load(std::memory_order_acquire) != 0) std::this_thread::yield();
    exclusiveTaken_.store(0, std::memory_order_release);
    return;
  }
  while (barrierCount_.load(std::memory_order_acquire) != 0) std::this_thread::yield();
  barrierLeave_.fetch_sub(1, std::memory_order_acq_rel);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Thread
