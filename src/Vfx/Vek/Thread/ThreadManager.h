#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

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

  std::int32_t GetThreadCount() const { return threadCount_.load(std::memory_order_relaxed); }
  bool IsThreaded() const {
    return GetThreadCount() > 0 && (mode_.load(std::memory_order_relaxed) & kSuspended) == 0;
  }
  bool IsStarted() const { return started_; }

  // Runs one cycle of `kind`: on every effect thread when threaded, else
  // here; returns the sum of the participants' results (0 when the kind's
  // list is empty).
  std::int32_t Run(WorkKind kind, std::int64_t value);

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

 private:
  void CreateThreads(std::uint32_t mask);
  void Body(std::int32_t index, std::uint64_t seen);

  IWorkTarget& target_;
  std::recursive_mutex contextLock_;
  std::recursive_mutex drawLock_;
  std::atomic<std::uint8_t> mode_{0};
  std::atomic<std::int32_t> threadCount_{0};
  bool started_ = false;
  std::uint32_t mask_ = 1;
  std::vector<std::thread> threads_;

  // Work cycle.
  std::mutex cycleMutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::uint64_t generation_ = 0;
  bool quit_ = false;
  WorkKind kind_ = WorkKind::Running;
  std::int64_t value_ = 0;
  std::int32_t remaining_ = 0;
  std::atomic<std::int32_t> result_{0};

  // Barrier.
  std::atomic<std::int32_t> exclusiveTaken_{0};
  std::atomic<std::int32_t> barrierCount_{0};
  std::atomic<std::int32_t> barrierLeave_{0};
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Thread
