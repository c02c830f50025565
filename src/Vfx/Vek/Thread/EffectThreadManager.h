#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "src/Vfx/Vek/Thread/EffectThread.h"
#include "src/Vfx/Vek/Thread/SyncObject.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Thread {

// Kinds of work a cycle runs (the context's pass bodies).
enum class WorkKind : std::int32_t { Running = 0, Late = 1, DrawData = 2, Graph = 3 };
inline constexpr int kWorkKindCount = 4;

// What the effect threads work on: one pass body per kind, run by every
// participant with its index and the participant count.
class IWorkTarget {
 public:
  virtual ~IWorkTarget() = default;
  virtual std::int32_t RunWork(WorkKind kind, std::int32_t thread, std::int32_t participants,
                               std::int64_t value) = 0;
  // False when the list the kind walks is empty (no cycle is started).
  virtual bool HasWork(WorkKind kind) const = 0;
};

// The effect threads of one context. Threaded mode is off unless the owner
// switches it on (SetThreadMode(kThreaded)); the processor mask handed to
// StartThreads then gives the thread count (one per set bit, at most 16).
// Without threads every cycle runs on the calling thread as participant 0 of
// 1. The context lock is re-entrant and always available.
class ThreadManager {
 public:
  static constexpr std::uint8_t kThreaded = 0x01;
  static constexpr std::uint8_t kSuspended = 0x80;
  static constexpr int kMaxThreads = 16;
  static constexpr std::uint8_t kSyncInUse = 0x01;

  explicit ThreadManager(IWorkTarget& target);
  ~ThreadManager();
  ThreadManager(const ThreadManager&) = delete;
  ThreadManager& operator=(const ThreadManager&) = delete;

  // Requests threads for the set bits of `mask` (a mask of 0 counts as bit
  // 0); they are made only in threaded mode. A later SetThreadMode keeps the
  // request.
  void StartThreads(std::uint32_t mask);
  void StopThreads();
  void SetThreadMode(std::uint8_t mode);
  // Only index 1 means threaded.
  void SetThreadModeIndex(std::int32_t index);
  std::uint8_t GetThreadMode() const { return mode_.load(std::memory_order_relaxed); }
  // Work on the calling thread until Resume (the threads stay).
  void Suspend();
  void Resume();
  // What new effect threads ask for (kept; see BaseThread).
  void SetEffectThreadParameters(std::int32_t priority, std::int32_t stackSize) {
    threadPriority_ = priority;
    threadStackSize_ = stackSize;
  }
  std::int32_t GetEffectThreadPriority() const { return threadPriority_; }
  std::int32_t GetEffectThreadStackSize() const { return threadStackSize_; }

  std::int32_t GetThreadCount() const { return threadCount_.load(std::memory_order_relaxed); }
  // While on, each effect thread times its share of every pass (the debug
  // aids' thread page reads it); off, no clock is read.
  void SetWorkTiming(bool on) { workTiming_.store(on, std::memory_order_relaxed); }
  bool IsWorkTiming() const { return workTiming_.load(std::memory_order_relaxed); }
  bool IsThreaded() const {
    return GetThreadCount() > 0 && (mode_.load(std::memory_order_relaxed) & kSuspended) == 0;
  }
  bool IsStarted() const { return started_; }
  std::uint8_t GetSyncInUse() const { return syncInUse_; }
  EffectThread* GetThread(std::int32_t i) const {
    return i >= 0 && i < kMaxThreads ? threads_[static_cast<std::size_t>(i)].get() : nullptr;
  }

  // Starts a work cycle of `kind` on every effect thread (nothing when the
  // kind's list is empty or the kind is unknown); WaitWork returns when
  // every thread has finished it (at once when none was started).
  void StartWork(WorkKind kind, std::int64_t value);
  void WaitWork();
  // StartWork and WaitWork when threaded, else the pass body here as
  // participant 0 of 1; the sum of the participants' results (0 when the
  // kind's list is empty).
  std::int32_t Run(WorkKind kind, std::int64_t value);
  // Every effect thread back to the state of a new one (between cycles).
  void ResetThreadStates();

  // The barrier the pass bodies use: EnterExclusive elects one participant
  // (true), LeaveExclusive returns when every participant has arrived.
  bool EnterExclusive(std::int32_t participants);
  void LeaveExclusive(std::int32_t participants);

  void LockContext() { contextLock_.lock(); }
  void UnlockContext() { contextLock_.unlock(); }
  void LockIfThreaded() {
    if (IsThreaded()) contextLock_.lock();
  }
  void UnlockIfThreaded() {
    if (IsThreaded()) contextLock_.unlock();
  }
  // Taken only by a unit drawable's release request (re-entrant, as the
  // context lock).
  std::recursive_mutex& DrawLock() { return drawLock_; }

  // Thread names as a debugger would see them.
  static void FormatThreadName(char (&out)[32], const char* name, std::int32_t index);

  // The effect threads' side.
  SyncObject& Sync() { return sync_; }
  WorkKind GetWorkKind() const { return workKind_; }
  std::int32_t RunWorkOn(WorkKind kind, std::int32_t thread, std::int32_t participants) {
    return target_.RunWork(kind, thread, participants, kind == WorkKind::DrawData ? 0 : workValue);
  }

  // The value handed to the current cycle's pass body.
  std::int64_t workValue = 0;

 private:
  // One effect thread per set bit of `mask` (at most 16), in threaded mode.
  void CreateEffectThread_(std::uint32_t mask);
  static void SignalWorkDone(void* self);

  IWorkTarget& target_;
  std::recursive_mutex contextLock_;
  std::recursive_mutex drawLock_;
  std::atomic<std::uint8_t> mode_{0};
  std::atomic<std::int32_t> threadCount_{0};
  std::atomic<bool> workTiming_{false};
  bool started_ = false;
  std::uint8_t syncInUse_ = 0;
  std::uint32_t mask_ = 1;
  std::int32_t threadPriority_ = 0;
  std::int32_t threadStackSize_ = BaseThread::kDefaultStackSize;
  SyncObject sync_{&ThreadManager::SignalWorkDone, this};
  std::array<std::unique_ptr<EffectThread>, kMaxThreads> threads_;

  // Work cycle.
  WorkKind workKind_ = WorkKind::Running;
  bool cyclePending_ = false;
  std::mutex doneMutex_;
  std::condition_variable workDone_;
  bool done_ = false;

  // Barrier.
  std::atomic<std::int32_t> exclusiveTaken_{0};
  std::atomic<std::int32_t> barrierCount_{0};
  std::atomic<std::int32_t> barrierLeave_{0};
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Thread
