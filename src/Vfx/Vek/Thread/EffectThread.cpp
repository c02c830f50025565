#include "src/Vfx/Vek/Thread/EffectThread.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>

#include "src/Vfx/Vek/Thread/EffectThreadManager.h"
#include "src/Vfx/Vek/Thread/SyncObject.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Thread {

BaseThread::~BaseThread() {
  Join();
}

void BaseThread::SetParameters(std::int32_t priority, std::int32_t stackSize, const char* name) {
  priority_ = priority;
  stackSize_ = stackSize;
  char formatted[kNameSize];
  ThreadManager::FormatThreadName(formatted, name, index_);
  std::memcpy(name_.data(), formatted, kNameSize);
}

bool BaseThread::ActivateTrueThread() {
  if (worker_.joinable()) return false;
  worker_ = std::thread([this] { Body(); });
  return true;
}

void BaseThread::Join() {
  if (worker_.joinable()) worker_.join();
}

EffectThread::EffectThread(ThreadManager& owner, std::int32_t index)
    : BaseThread(owner, index), seen_(owner.Sync().GetGeneration()) {
  owner.Sync().Attach();
}

EffectThread::~EffectThread() {
  Join();
  Owner().Sync().Detach();
}

bool EffectThread::ActivateTrueThread() {
  char name[kNameSize];
  std::snprintf(name, sizeof name, "vfx-vek-effect-thread-%d", GetIndex());
  SetParameters(Owner().GetEffectThreadPriority(), Owner().GetEffectThreadStackSize(), name);
  return BaseThread::ActivateTrueThread();
}

void EffectThread::ResetState() {
  currentKind_.store(kNoKind, std::memory_order_relaxed);
  lastKind_.store(kNoKind, std::memory_order_relaxed);
  for (auto& r : results_) r.store(0, std::memory_order_relaxed);
  for (auto& t : times_) t.store(0, std::memory_order_relaxed);
}

std::int32_t EffectThread::Body() {
  SyncObject& sync = Owner().Sync();
  lastKind_.store(currentKind_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  for (;;) {
    currentKind_.store(kWaiting, std::memory_order_relaxed);
    const std::int32_t r = sync.WaitForWork(seen_);
    if (r == SyncObject::kQuit) break;
    if (r == SyncObject::kTicket) {
      const WorkKind kind = Owner().GetWorkKind();
      const auto k = static_cast<std::int32_t>(kind);
      currentKind_.store(k, std::memory_order_relaxed);
      const bool timed = Owner().IsWorkTiming();
      const auto start = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
      results_[k].store(Owner().RunWorkOn(kind, GetIndex(), sync.GetState()), std::memory_order_relaxed);
      if (timed) {
        const auto took =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                .count();
        constexpr std::int64_t kMax = std::numeric_limits<std::uint32_t>::max();
        times_[k].store(static_cast<std::uint32_t>(took > kMax ? kMax : took), std::memory_order_relaxed);
      }
    }
    sync.Done();
    lastKind_.store(currentKind_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  }
  return -1;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Thread
