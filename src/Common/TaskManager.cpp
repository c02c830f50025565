#include "src/Common/TaskManager.h"

#include <algorithm>
#include <bit>
#include <new>

#include "platform/Kernel/Sync.h"
#include "src/Common/TaskProfiler.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Common {
namespace {

constexpr Memory::AllocationTag kTaskTag{16, TaskManager::kCategory};

TaskManager* g_instance = nullptr;

void* AllocateFrom(Memory::MemorySpace* space, std::size_t size) {
  void* block = space ? space->Allocate(size, kTaskTag) : Memory::AllocateFromCurrentSpace(size, kTaskTag);
  if (!block) throw std::bad_alloc();
  return block;
}

// Takes a head out of its ring, leaving the tasks of the ring linked among
// themselves.
void DetachHead(TaskLink& head) {
  if (!head.IsEmpty()) head.Detach();
}

constexpr std::int32_t kBitsPerWord = 64;

std::size_t PendingWords(std::int32_t priorityCount) {
  return std::max<std::size_t>(1,
                               (static_cast<std::size_t>(priorityCount) + kBitsPerWord - 1) / kBitsPerWord);
}

}  // namespace

struct TaskManager::SlotTable {
  Memory::MemorySpace* space;
  std::int32_t reserved = 0;
  std::int32_t priorityCount;
  TaskLink* heads;  // 2 x priority count; (p, s) at 2p + s + 1
  TaskLink* work;   // a pair; the second is the work list
  // One bit a priority, set when its list may hold tasks: GetList sets it
  // (every link goes through it) and Run clears it on finding the list
  // empty, so a frame skips the empty priorities a word at a time.
  std::uint64_t* pending = nullptr;
  // One call-order memo a priority (see RunList).
  CallOrder* orders = nullptr;
  bool frameFlag = false;
};

// The order in which a priority's tasks were called last time, so that the
// next run can predict each task from an array instead of the list.
// Walking the ring is a chain of dependent loads: the next task's address is
// only known once the current task's link has been read, one cache latency a
// task. With the predicted address the processor goes on speculatively and
// only checks it against the ring afterwards; a wrong prediction costs one
// missed branch and the run goes on from the ring. Nothing is ever taken on
// trust: every task called is the one the ring holds.
struct TaskManager::CallOrder {
  FrameTask** tasks = nullptr;
  std::int32_t count = 0;
  std::int32_t capacity = 0;
  // The next run calls tasks[count-1] down to tasks[0] when set, else
  // tasks[0] up: a run re-appends every task, reversing the ring, so an
  // unchanged list only flips this flag.
  bool backwards = false;
  bool valid = false;

  FrameTask* Predict(std::int32_t step) const {
    if (step >= count) return nullptr;
    return tasks[backwards ? count - 1 - step : step];
  }
};

TaskManager::TaskManager(std::int32_t priorityCount, Memory::MemorySpace* tableSpace,
                         Memory::MemorySpace* debugSpace)
    : tableSpace_(tableSpace), debugSpace_(debugSpace), priorityCount_(std::max(priorityCount, 0)) {
  void* slotMemory = AllocateFrom(nullptr, sizeof(SlotTable));
  slots_ = new (slotMemory) SlotTable{Memory::CurrentSpaceStack::Top(), 0, priorityCount_, nullptr, nullptr};
  slots_->orders = static_cast<CallOrder*>(
      AllocateFrom(tableSpace_, std::max<std::size_t>(priorityCount_, 1) * sizeof(CallOrder)));
  for (std::int32_t i = 0; i < priorityCount_; ++i) new (&slots_->orders[i]) CallOrder();
  std::size_t headCount = 2 * static_cast<std::size_t>(priorityCount_);
  slots_->heads = static_cast<TaskLink*>(
      AllocateFrom(tableSpace_, std::max<std::size_t>(headCount, 1) * sizeof(TaskLink)));
  for (std::size_t i = 0; i < headCount; ++i) new (&slots_->heads[i]) TaskLink();
  slots_->work = static_cast<TaskLink*>(AllocateFrom(tableSpace_, 2 * sizeof(TaskLink)));
  const std::size_t words = PendingWords(priorityCount_);
  slots_->pending = static_cast<std::uint64_t*>(AllocateFrom(tableSpace_, words * sizeof(std::uint64_t)));
  std::fill_n(slots_->pending, words, std::uint64_t{0});
  new (&slots_->work[0]) TaskLink();
  new (&slots_->work[1]) TaskLink();
  workerEvent_ = Platform::CreateEvent(false, false);
  g_instance = this;
}

TaskManager::~TaskManager() {
  worker_.Join();
  if (workerEvent_) Platform::CloseHandle(workerEvent_);
  std::size_t headCount = 2 * static_cast<std::size_t>(priorityCount_);
  for (std::size_t i = 0; i < headCount; ++i) {
    DetachHead(slots_->heads[i]);
    slots_->heads[i].~TaskLink();
  }
  for (int i = 0; i < 2; ++i) {
    DetachHead(slots_->work[i]);
    slots_->work[i].~TaskLink();
  }
  Memory::FreeEngineBlock(slots_->heads);
  Memory::FreeEngineBlock(slots_->work);
  Memory::FreeEngineBlock(slots_->pending);
  for (std::int32_t i = 0; i < priorityCount_; ++i) {
    if (slots_->orders[i].tasks) Memory::FreeEngineBlock(slots_->orders[i].tasks);
  }
  Memory::FreeEngineBlock(slots_->orders);
  slots_->~SlotTable();
  Memory::FreeEngineBlock(slots_);
  if (g_instance == this) g_instance = nullptr;
}

TaskManager* TaskManager::GetInstance() {
  return g_instance;
}

TaskLink* TaskManager::GetList(std::int32_t priority, std::int32_t subList) {
  if (!IsValidPriority(priority) || subList < 0) return nullptr;
  std::int64_t index = 2 * std::int64_t{priority} + subList + 1;
  if (index >= 2 * std::int64_t{priorityCount_}) return nullptr;
  // Only sub-list 0 is run; the caller may be about to link into it.
  if (subList == 0) slots_->pending[priority / kBitsPerWord] |= std::uint64_t{1} << (priority % kBitsPerWord);
  return &slots_->heads[index];
}

void TaskManager::SetFrameFlag(bool flag) {
  slots_->frameFlag = flag;
}

void TaskManager::Run(std::int32_t first, std::int32_t last, void* argument) {
  first = std::max(first, 0);
  last = std::min(last, priorityCount_ - 1);
  TaskInvoker invoke = currentInvoker_ ? currentInvoker_ : &InvokePlain;
  std::uint64_t* pending = slots_->pending;
  for (std::int32_t priority = first; priority <= last; ++priority) {
    // Re-read every step: a task run below may link into a later priority.
    const std::uint64_t bits = pending[priority / kBitsPerWord] >> (priority % kBitsPerWord);
    if (bits == 0) {
      priority |= kBitsPerWord - 1;  // the rest of this word is empty
      continue;
    }
    priority += std::countr_zero(bits);
    if (priority > last) break;
    if (slots_->heads[2 * priority + 1].IsEmpty()) {
      pending[priority / kBitsPerWord] &= ~(std::uint64_t{1} << (priority % kBitsPerWord));
      continue;
    }
    RunList(priority, invoke, argument);
  }
}

void TaskManager::RunList(std::int32_t priority, TaskInvoker invoke, void* argument) {
  TaskLink& list = slots_->heads[2 * priority + 1];
  TaskLink& work = slots_->work[1];
  if (list.next == list.previous) {
    // One task: taking it out and appending it again would leave the list
    // exactly as it is, and no other task waits in the work list for its
    // call to see, so it is simply called.
    auto* task = static_cast<FrameTask*>(list.next);
    if (invoke == &InvokePlain) {
      task->Invoke(argument);
    } else {
      invoke(0, task, argument);
    }
    return;
  }
  CallOrder& order = slots_->orders[priority];
  // Move the whole list onto the (empty) work list, keeping its order.
  work.next = list.next;
  work.previous = list.previous;
  work.next->previous = &work;
  work.previous->next = &work;
  list.next = &list;
  list.previous = &list;
  bool predicted = order.valid;
  std::int32_t step = 0;
  while (!work.IsEmpty()) {
    auto* task = static_cast<FrameTask*>(work.previous);
    if (predicted) {
      FrameTask* guess = order.Predict(step);
      if (guess == task) {
        // Hide the equality from the compiler, so that the code below uses
        // the guessed address and does not wait for the ring's.
        asm("" : "+r"(guess));
        task = guess;
      } else {
        predicted = false;
      }
    }
    ++step;
    task->Detach();
    list.Append(task);
    // The task is back in its list before the call, so it may unlink,
    // relink or destroy itself.
    if (invoke == &InvokePlain) {
      task->Invoke(argument);  // the common case, one indirect call fewer
    } else {
      invoke(0, task, argument);
    }
  }
  if (predicted && step == order.count) {
    order.backwards = !order.backwards;
  } else {
    RememberOrder(list, order);
  }
}

void TaskManager::RememberOrder(const TaskLink& list, CallOrder& order) {
  // The next run calls the ring from its tail.
  std::int32_t count = 0;
  for (const TaskLink* link = list.previous; link != &list; link = link->previous) ++count;
  if (count > order.capacity) {
    const std::int32_t capacity = std::max(count, 2 * order.capacity);
    void* block = tableSpace_ ? tableSpace_->Allocate(capacity * sizeof(FrameTask*), kTaskTag)
                              : Memory::AllocateFromCurrentSpace(capacity * sizeof(FrameTask*), kTaskTag);
    if (!block) {
      // Without a memo every run simply follows the ring.
      order.valid = false;
      return;
    }
    if (order.tasks) Memory::FreeEngineBlock(order.tasks);
    order.tasks = static_cast<FrameTask**>(block);
    order.capacity = capacity;
  }
  std::int32_t index = 0;
  for (TaskLink* link = list.previous; link != &list; link = link->previous)
    order.tasks[index++] = static_cast<FrameTask*>(link);
  order.count = count;
  order.backwards = false;
  order.valid = true;
}

void TaskManager::RunRange(std::int32_t first, std::int32_t last, void* argument) {
  TaskProfiler* profiler = TaskProfiler::GetInstance();
  if (profiler && profiler->IsTaskProfiling()) {
    currentInvoker_ = &InvokeProfiled;
    secondInvoker_ = &InvokeProfiledCpu;
  } else {
    currentInvoker_ = &InvokePlain;
    secondInvoker_ = &InvokePlain;
  }
  Run(first, last, argument);
}

void TaskManager::InvokePlain(std::int32_t, FrameTask* task, void* argument) {
  task->Invoke(argument);
}

bool FrameTask::Link() {
  TaskManager* manager = TaskManager::GetInstance();
  return manager && Link(*manager);
}

bool FrameTask::Link(TaskManager& manager) {
  TaskLink* list = manager.GetList(priority_, subList_);
  if (!list) return false;
  // Appending a task that is still in a list would break both rings.
  Detach();
  list->Append(this);
  return true;
}

bool FrameTask::Relink(std::int32_t priority) {
  TaskManager* manager = TaskManager::GetInstance();
  return manager && Relink(*manager, priority);
}

bool FrameTask::Relink(TaskManager& manager, std::int32_t priority) {
  TaskLink* list = manager.GetList(priority, subList_);
  if (!list) return false;
  Detach();
  priority_ = priority;
  list->Append(this);
  return true;
}

}  // namespace YORB::Ulka::Engine::Common
