#pragma once

// The worker pool of the parallel back end. Each worker owns a work-stealing
// deque: the scene thread pushes tasks only while the workers are idle, then
// starts a batch; each worker drains its own deque from the bottom and then
// steals from the tops of all deques until a whole pass finds nothing. Only
// the race for a deque's last element needs the compare-and-swap on the age
// word (top index in the high 16 bits, an ABA tag in the low 16).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Kernel/CriticalSection.h"
#include "src/Common/EngineThread.h"

namespace Platform::D3D9 {
class IDirect3DDevice9;
}

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class TaskBase;

class TaskQueue {
 public:
  static constexpr std::uint32_t kCapacity = 5000;

  TaskQueue();
  ~TaskQueue();
  TaskQueue(const TaskQueue&) = delete;
  TaskQueue& operator=(const TaskQueue&) = delete;

  // Owner side while no thief runs; false when the deque is full.
  bool Push(TaskBase* task);
  // Owner only: the most recently pushed task, or null.
  TaskBase* Pop();
  // Anyone: the oldest task, or null when empty or when another thread won it.
  TaskBase* Steal();
  // Empties the deque (no thread may use it meanwhile).
  void Clear();
  // Tasks between top and bottom (exact only while no thread uses the deque).
  std::uint32_t Count();

 private:
  TaskBase** slots_;
  std::atomic<std::uint32_t> age_{0};
  std::uint32_t bottom_ = 0;  // guarded by lock_
  Platform::CriticalSection lock_;
};

class TaskPool {
 public:
  // Starts workerCount threads ("UlkaThread", the caller's priority); worker
  // i is pinned to processors[i] when that is 0 or more.
  TaskPool(Platform::D3D9::IDirect3DDevice9* device, int workerCount, const std::vector<int>& processors);
  // Stops and joins every worker; tasks still queued are dropped.
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // Scene thread. Tasks of one key are queued together; a new key first runs
  // and completes everything queued under the previous one. A key with any
  // bit of its top byte set goes round the workers, others to worker 0.
  void Submit(TaskBase* task);
  // Scene thread: runs what is queued and returns when all of it has run.
  void WaitForTasks();
  // Scene thread, workers idle: drops every queued task.
  void Discard();

  int WorkerCount() const { return static_cast<int>(workers_.size()); }
  std::uint32_t QueuedCount(int worker) { return workers_[worker]->queue.Count(); }
  std::uint32_t PendingCount() const { return pending_; }
  std::uint32_t GetWorkerThreadId(int worker) const { return workers_[worker]->thread.GetThreadId(); }

 private:
  struct TaskWorker {
    TaskPool* pool = nullptr;
    int index = 0;
    Common::EngineThread thread;
    TaskQueue queue;
    void Run();
  };

  // Scene thread: lets the workers run what is queued.
  void StartBatch();
  void WaitBatch();
  bool RunOneBatch(TaskWorker& worker, std::uint64_t* seen);

  Platform::D3D9::IDirect3DDevice9* device_;
  std::vector<std::unique_ptr<TaskWorker>> workers_;
  int started_ = 0;  // workers whose thread runs; a batch waits for each of them
  // The batch hand-shake: a batch number the workers wait to change and the
  // number of workers still busy with the current batch. Every worker takes
  // part in every batch once, so the pool is idle exactly when that count is
  // back to zero.
  std::mutex mutex_;
  std::condition_variable go_;
  std::condition_variable done_;
  std::uint64_t batch_ = 0;
  int busy_ = 0;
  bool stop_ = false;
  // Scene-thread bookkeeping.
  std::uint32_t pending_ = 0;
  int nextWorker_ = 0;
  std::uint32_t currentKey_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
