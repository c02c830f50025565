#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace YORB::Ulka::Engine::Vfx::Vek::Thread {

// Starts and ends the work cycles of one thread manager's effect threads:
// the threads wait on it between cycles, take one ticket each per cycle and
// report when they are done; the last one wakes the manager. Each manager
// has its own (threads of two contexts never share a cycle).
class SyncObject {
 public:
  // WaitForWork answers: quit, no ticket left, a ticket taken.
  static constexpr std::int32_t kQuit = -1;
  static constexpr std::int32_t kNoTicket = -2;
  static constexpr std::int32_t kTicket = -3;
  static constexpr std::int32_t kQuitState = -1;

  // `workDone` is called (under no lock of this object) by the thread that
  // finishes a cycle last.
  explicit SyncObject(void (*workDone)(void*), void* owner) : workDone_(workDone), owner_(owner) {}
  SyncObject(const SyncObject&) = delete;
  SyncObject& operator=(const SyncObject&) = delete;

  // Counts the threads that take part in cycles. A thread attaches before it
  // runs and detaches after it has seen the quit.
  void Attach();
  void Detach();
  std::int32_t GetThreadCount() const;
  // The cycle count a new thread starts from (it waits for the next one).
  std::uint64_t GetGeneration() const;

  // Starts a cycle for `n` threads (0: all attached threads).
  void StartCycle(std::int32_t n);
  // Waits for the next cycle after `seen` (updated): kQuit once the object
  // quits, else kTicket for a thread that took a ticket, kNoTicket for one
  // that came too late.
  std::int32_t WaitForWork(std::uint64_t& seen);
  // Participants of the current cycle.
  std::int32_t GetState() const;
  void Done();
  // Every waiting thread sees kQuit; returns when all attached threads have.
  void Quit();
  // Ready for new threads after a quit.
  void Reopen();

 private:
  void (*workDone_)(void*);
  void* owner_;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable acks_;
  std::uint64_t generation_ = 0;
  std::int32_t state_ = 0;
  std::int32_t remaining_ = 0;
  std::atomic<std::int32_t> tickets_{0};
  std::int32_t quitAcks_ = 0;
  std::int32_t threadCount_ = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Thread
