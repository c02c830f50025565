#include "src/Vfx/Vek/Thread/EffectThreadManager.h"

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
  CreateEffectThread_(mask_);
}

void ThreadManager::CreateEffectThread_(std::uint32_t mask) {
  started_ = true;
  if (threadCount_.load(std::memory_order_relaxed) != 0) return;
  if ((mode_.load() & kThreaded) == 0 || mask == 0) return;
  sync_.Reopen();
  const int count = std::min(std::popcount(mask), kMaxThreads);
  int made = 0;
  for (int k = 0; k < count; ++k) {
    // A thread joins the cycles from the one after its creation on.
    auto thread = std::make_unique<EffectThread>(*this, made);
    if (!thread->ActivateTrueThread()) continue;  // not counted: detaches as it goes
    threads_[static_cast<std::size_t>(made++)] = std::move(thread);
  }
  syncInUse_ |= kSyncInUse;
  threadCount_.store(made, std::memory_order_relaxed);
}

void ThreadManager::StopThreads() {
  if ((syncInUse_ & kSyncInUse) != 0) sync_.Quit();
  for (auto& thread : threads_) thread.reset();
  syncInUse_ = 0;
  threadCount_.store(0, std::memory_order_relaxed);
  cyclePending_ = false;
}

void ThreadManager::SetThreadMode(std::uint8_t mode) {
  const bool wasStarted = started_;
  StopThreads();
  mode_ = mode;
  if (wasStarted) CreateEffectThread_(mask_);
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

void ThreadManager::SignalWorkDone(void* self) {
  auto* manager = static_cast<ThreadManager*>(self);
  {
    std::lock_guard lock(manager->doneMutex_);
    manager->done_ = true;
  }
  manager->workDone_.notify_all();
}

void ThreadManager::StartWork(WorkKind kind, std::int64_t value) {
  const auto k = static_cast<std::int32_t>(kind);
  if (k < 0 || k >= kWorkKindCount || !target_.HasWork(kind) || GetThreadCount() == 0) return;
  workKind_ = kind;
  workValue = value;
  {
    std::lock_guard lock(doneMutex_);
    done_ = false;
  }
  cyclePending_ = true;
  sync_.StartCycle(0);
}

void ThreadManager::WaitWork() {
  if (!cyclePending_) return;
  cyclePending_ = false;
  std::unique_lock lock(doneMutex_);
  workDone_.wait(lock, [this] { return done_; });
}

std::int32_t ThreadManager::Run(WorkKind kind, std::int64_t value) {
  if (!target_.HasWork(kind)) return 0;
  if (!IsThreaded()) return target_.RunWork(kind, 0, 1, value);
  StartWork(kind, value);
  WaitWork();
  std::int32_t sum = 0;
  for (const auto& thread : threads_)
    if (thread != nullptr) sum += thread->GetResult(static_cast<std::int32_t>(kind));
  return sum;
}

void ThreadManager::ResetThreadStates() {
  for (auto& thread : threads_)
    if (thread != nullptr) thread->ResetState();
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
