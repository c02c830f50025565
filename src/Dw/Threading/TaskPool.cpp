#include "src/Dw/Threading/TaskPool.h"

#include <mutex>

#include "platform/Kernel/KernelThread.h"
#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Device/TaskBase.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

// ---- TaskQueue ----

TaskQueue::TaskQueue()
    : slots_(static_cast<TaskBase**>(DwAllocate(sizeof(TaskBase*) * kCapacity, kCategoryAllocator))) {}

TaskQueue::~TaskQueue() {
  DwFree(slots_);
}

bool TaskQueue::Push(TaskBase* task) {
  std::uint32_t b;
  {
    std::lock_guard guard(lock_);
    b = bottom_;
  }
  if (!slots_ || b >= kCapacity) return false;
  slots_[b] = task;
  std::lock_guard guard(lock_);
  bottom_ = b + 1;
  return true;
}

TaskBase* TaskQueue::Pop() {
  std::uint32_t b;
  {
    std::lock_guard guard(lock_);
    b = bottom_;
    if (b == 0) return nullptr;
    bottom_ = --b;
  }
  TaskBase* task = slots_[b];
  std::uint32_t age = age_.load(std::memory_order_seq_cst);
  const std::uint32_t top = age >> 16;
  if (b > top) return task;
  // The last element (or none left): reset the deque and race the thieves.
  const std::uint32_t newAge = (age + 1) & 0xFFFFu;
  {
    std::lock_guard guard(lock_);
    bottom_ = 0;
  }
  if (b == top && age_.compare_exchange_strong(age, newAge, std::memory_order_seq_cst)) return task;
  age_.store(newAge, std::memory_order_seq_cst);
  return nullptr;
}

TaskBase* TaskQueue::Steal() {
  std::uint32_t age = age_.load(std::memory_order_seq_cst);
  const std::uint32_t top = age >> 16;
  std::uint32_t b;
  {
    std::lock_guard guard(lock_);
    b = bottom_;
  }
  if (b <= top) return nullptr;
  TaskBase* task = slots_[top];
  const std::uint32_t newAge = ((top + 1) << 16) | (age & 0xFFFFu);
  return age_.compare_exchange_strong(age, newAge, std::memory_order_seq_cst) ? task : nullptr;
}

void TaskQueue::Clear() {
  std::lock_guard guard(lock_);
  bottom_ = 0;
  age_.store(0, std::memory_order_seq_cst);
}

std::uint32_t TaskQueue::Count() {
  const std::uint32_t top = age_.load(std::memory_order_seq_cst) >> 16;
  std::lock_guard guard(lock_);
  return bottom_ > top ? bottom_ - top : 0;
}

// ---- TaskPool ----

TaskPool::TaskPool(Platform::D3D9::IDirect3DDevice9* device, int workerCount,
                   const std::vector<int>& processors)
    : device_(device) {
  for (int i = 0; i < workerCount; ++i) {
    auto worker = std::make_unique<TaskWorker>();
    worker->pool = this;
    worker->index = i;
    workers_.push_back(std::move(worker));
  }
  for (int i = 0; i < workerCount; ++i) {
    TaskWorker& worker = *workers_[i];
    worker.thread.Bind(Common::BoundCall::Member<&TaskWorker::Run>(&worker));
    Common::ThreadParameters parameters;  // "UlkaThread", 64 KiB, the caller's priority
    if (!worker.thread.Start(parameters)) continue;
    ++started_;
    const int processor = i < static_cast<int>(processors.size()) ? processors[i] : -1;
    if (processor >= 0 && processor < 64)
      Platform::SetThreadAffinityMask(worker.thread.GetHandle(), std::uintptr_t{1} << processor);
  }
}

TaskPool::~TaskPool() {
  {
    std::lock_guard guard(mutex_);
    stop_ = true;
  }
  go_.notify_all();
  for (auto& worker : workers_) worker->thread.Join();
}

void TaskPool::StartBatch() {
  {
    std::lock_guard guard(mutex_);
    ++batch_;
    busy_ = started_;
  }
  go_.notify_all();
  pending_ = 0;
}

void TaskPool::WaitBatch() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return busy_ == 0; });
}

void TaskPool::Submit(TaskBase* task) {
  if (!task) return;
  if (started_ == 0) {
    task->Run(device_);  // a pool without workers runs the work itself
    return;
  }
  const std::uint32_t key = task->GetKey();
  if (key != currentKey_) {
    if (pending_) StartBatch();
    WaitBatch();
  }
  currentKey_ = key;
  int target = 0;
  if (key & 0xFF000000u) {
    target = nextWorker_;
    nextWorker_ = nextWorker_ + 1 < WorkerCount() ? nextWorker_ + 1 : 0;
  }
  if (!workers_[target]->queue.Push(task)) {
    // A full deque: run what is queued first, then queue this one.
    StartBatch();
    WaitBatch();
    workers_[target]->queue.Push(task);
  }
  ++pending_;
}

void TaskPool::WaitForTasks() {
  if (pending_) StartBatch();
  WaitBatch();
}

void TaskPool::Discard() {
  WaitBatch();
  for (auto& worker : workers_) worker->queue.Clear();
  pending_ = 0;
}

void TaskPool::TaskWorker::Run() {
  std::uint64_t seen = 0;
  while (pool->RunOneBatch(*this, &seen)) {
  }
}

bool TaskPool::RunOneBatch(TaskWorker& worker, std::uint64_t* seen) {
  {
    std::unique_lock lock(mutex_);
    go_.wait(lock, [&] { return stop_ || batch_ != *seen; });
    if (stop_) return false;
    *seen = batch_;
  }
  while (TaskBase* task = worker.queue.Pop()) task->Run(device_);
  for (bool found = true; found;) {
    found = false;
    for (auto& other : workers_) {
      if (TaskBase* task = other->queue.Steal()) {
        task->Run(device_);
        found = true;
        break;  // start again from the first deque
      }
    }
  }
  bool last;
  {
    std::lock_guard guard(mutex_);
    last = --busy_ == 0;
  }
  if (last) done_.notify_all();
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
