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

void* TryAllocateFrom(Memory::MemorySpace* space, std::size_t size) {
  return space ? space->Allocate(size, kTaskTag) : Memory::AllocateFromCurrentSpace(size, kTaskTag);
}

// Moves the tasks of one ring to the tail of another, leaving the first
// empty.
void MoveRing(TaskLink& from, TaskLink& to) {
  if (from.IsEmpty()) return;
  TaskLink* first = from.next;
  TaskLink* last = from.previous;
  first->previous = to.previous;
  to.previous->next = first;
  last->next = &to;
  to.previous = last;
  from.next = &from;
  from.previous = &from;
}

// What a planned run calls for a task that was never bound.
void CallNothing(void*, FrameTicks) {}

// Reverses a ring in place, its head included: what a run of the list does
// to it when no task changes anything.
void ReverseRing(TaskLink& head) {
  TaskLink* link = &head;
  do {
    TaskLink* next = link->next;
    link->next = link->previous;
    link->previous = next;
    link = next;
  } while (link != &head);
}

// One call of a plan: sixteen bytes, as dense as a plain array of calls. The
// task each call belongs to is kept apart, read only when a plan is settled.
struct PlanEntry {
  FrameTask::MemberCall member;
  void* owner;
};

// The calls of a planned run from `call` on, in a function of their own so
// that the loop keeps its values in registers across the calls (a value
// kept on the stack instead adds a store-to-load delay to every call). The
// cursor is kept up to date for a change, which settles the plan and moves
// the run's end to just after the current call.
[[gnu::noinline]] void RunCalls(const PlanEntry*& cursor, const PlanEntry* const& runEnd,
                                const PlanEntry* call, FrameTicks elapsed) {
  do {
    cursor = call;
    call->member(call->owner, elapsed);
  } while (++call != runEnd);
}

// The calls of one priority within a plan start at `begin`.
struct PlanSegment {
  std::int32_t priority;
  std::int32_t begin;
};

}  // namespace

// The calls of a range, made from its lists when they had not changed since
// the range's last run. Each run of a list reverses it, so the plan holds the
// calls of the next run and of the one after, and its runs alternate between
// them; `flips` counts the runs made from the plan, which the lists (left
// untouched) are behind. Live only while nothing has changed since it was
// made: every change settles the plan first.
struct TaskManager::FramePlan {
  std::int32_t first = 0;
  std::int32_t last = -1;
  bool used = false;
  bool live = false;
  // The manager's generation at the end of the range's last run: a range
  // gets a plan when it comes round again with nothing changed.
  std::uint64_t quietAt = ~std::uint64_t{0};
  std::uint64_t lastUse = 0;
  // The slots (bits) of the other used ranges that meet this one.
  std::uint32_t overlaps = 0;
  // The slot whose range ran after this one last time: frames run their
  // ranges in the same order, so it is looked at first.
  std::int32_t successor = 0;
  std::uint32_t flips = 0;
  // Tasks of the range, and the calls of a run (the tasks not quiet).
  std::int32_t count = 0;
  std::int32_t callCount = 0;
  std::int32_t segmentCount = 0;
  std::int32_t entryCapacity = 0;
  std::int32_t segmentCapacity = 0;
  // 2 x entryCapacity: the calls of an even run, then those of an odd one;
  // after them, in the same block, the range's tasks in the same two orders,
  // then for each call the index of its task (quiet tasks have no call).
  PlanEntry* entries = nullptr;
  // segmentCount + 1, the last one only marking the end.
  PlanSegment* segments = nullptr;

  PlanEntry* Calls(bool odd) const { return entries + (odd ? entryCapacity : 0); }
  FrameTask** Tasks(bool odd) const {
    return reinterpret_cast<FrameTask**>(entries + 2 * entryCapacity) + (odd ? entryCapacity : 0);
  }
  std::int32_t* CallTasks(bool odd) const {
    return reinterpret_cast<std::int32_t*>(reinterpret_cast<FrameTask**>(entries + 2 * entryCapacity) +
                                           2 * entryCapacity) +
           (odd ? entryCapacity : 0);
  }
  static std::size_t BlockSize(std::int32_t capacity) {
    return 2 * static_cast<std::size_t>(capacity) *
           (sizeof(PlanEntry) + sizeof(FrameTask*) + sizeof(std::int32_t));
  }
  bool Meets(std::int32_t from, std::int32_t to) const { return first <= to && from <= last; }
};

// A step a run of a learnt sequence visits, and its plan.
struct TaskManager::ProgramVisit {
  FramePlan* plan;
  std::int32_t step;
};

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
  // Counts the changes of the lists (every BeforeChange).
  std::uint64_t generation = 0;
  std::uint64_t runClock = 0;
  FramePlan* plans = nullptr;  // kPlanCount
  // One bit a live plan.
  std::uint32_t livePlans = 0;
  std::int32_t lastSlot = 0;
  // The plan being run, the call it is making and where the run stops: a
  // change during the run settles the plan and ends the run after the
  // current call by moving runEnd, so the loop needs no other check.
  FramePlan* running = nullptr;
  const PlanEntry* cursor = nullptr;
  const PlanEntry* runEnd = nullptr;
  // The tasks marked quiet (SetQuiet); few, read when a plan is made.
  const FrameTask** quiet = nullptr;
  std::int32_t quietCount = 0;
  std::int32_t quietCapacity = 0;
  // The priority a planned run was in when a change settled it.
  std::int32_t splitPriority = -1;
  // The sequence RunSteps learnt (null when none): its array, its length and
  // the plan of each step. Settling any plan forgets it, so while it is set
  // every plan of it is live and nothing has changed since it was learnt.
  const RangeStep* program = nullptr;
  std::int32_t programCount = 0;
  std::int32_t programLastSlot = 0;
  FramePlan* programPlans[kProgramSteps] = {};
  // The steps a run of the program visits: those with calls or a step of
  // the caller's. The others (no call, nothing before) are skipped: their
  // plans only count runs, which programRuns keeps for them until the
  // program is forgotten (ForgetProgram).
  ProgramVisit visits[kProgramSteps] = {};
  std::int32_t visitedCount = 0;
  std::int32_t skipped[kProgramSteps] = {};
  std::int32_t skippedCount = 0;
  std::uint64_t programRuns = 0;
  // While a run of the program is under way, the step it is at.
  bool programRunning = false;
  std::int32_t programStep = 0;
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
  slots_->plans = static_cast<FramePlan*>(AllocateFrom(tableSpace_, kPlanCount * sizeof(FramePlan)));
  for (int i = 0; i < kPlanCount; ++i) new (&slots_->plans[i]) FramePlan();
  workerEvent_ = Platform::CreateEvent(false, false);
  g_instance = this;
}

TaskManager::~TaskManager() {
  worker_.Join();
  if (workerEvent_) Platform::CloseHandle(workerEvent_);
  for (int i = 0; i < kPlanCount; ++i) {
    FramePlan& plan = slots_->plans[i];
    if (plan.live) Settle(plan);
    if (plan.entries) Memory::FreeEngineBlock(plan.entries);
    if (plan.segments) Memory::FreeEngineBlock(plan.segments);
    plan.~FramePlan();
  }
  Memory::FreeEngineBlock(slots_->plans);
  std::size_t headCount = 2 * static_cast<std::size_t>(priorityCount_);
  // The tasks stay linked among themselves but no longer know a manager.
  for (std::size_t i = 0; i < headCount; ++i) {
    TaskLink& head = slots_->heads[i];
    for (TaskLink* link = head.next; link != &head; link = link->next)
      static_cast<FrameTask*>(link)->manager_ = nullptr;
  }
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
  if (slots_->quiet) Memory::FreeEngineBlock(slots_->quiet);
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
  BeforeChange();
  // Only sub-list 0 is run; the caller may be about to link into it.
  if (subList == 0) slots_->pending[priority / kBitsPerWord] |= std::uint64_t{1} << (priority % kBitsPerWord);
  return &slots_->heads[index];
}

void TaskManager::BeforeChange() {
  SettleSlots(slots_->livePlans);
  ++slots_->generation;
}

void TaskManager::SettleSlots(std::uint32_t slots) {
  while (slots != 0) {
    Settle(slots_->plans[std::countr_zero(slots)]);
    slots &= slots - 1;
  }
}

bool TaskManager::IsQuiet(const FrameTask& task) const {
  const SlotTable& slots = *slots_;
  return std::find(slots.quiet, slots.quiet + slots.quietCount, &task) != slots.quiet + slots.quietCount;
}

void TaskManager::SetQuiet(const FrameTask& task, bool quiet) {
  if (task.manager_ != this || !task.IsLinked() || IsQuiet(task) == quiet) return;
  SlotTable& slots = *slots_;
  if (quiet && slots.quietCount == slots.quietCapacity) {
    const std::int32_t capacity = std::max(8, 2 * slots.quietCapacity);
    void* block = TryAllocateFrom(tableSpace_, static_cast<std::size_t>(capacity) * sizeof(FrameTask*));
    if (!block) return;  // the task is simply called
    auto* list = static_cast<const FrameTask**>(block);
    std::copy_n(slots.quiet, slots.quietCount, list);
    if (slots.quiet) Memory::FreeEngineBlock(slots.quiet);
    slots.quiet = list;
    slots.quietCapacity = capacity;
  }
  // Plans made with the old mark are dropped (lists made exact first).
  BeforeChange();
  if (quiet) {
    slots.quiet[slots.quietCount++] = &task;
  } else {
    ForgetQuiet(task);
  }
}

void TaskManager::ForgetQuiet(const FrameTask& task) {
  SlotTable& slots = *slots_;
  const FrameTask** end = slots.quiet + slots.quietCount;
  const FrameTask** found = std::find(slots.quiet, end, &task);
  if (found == end) return;
  *found = end[-1];
  --slots.quietCount;
}

void TaskManager::Run(std::int32_t first, std::int32_t last, FrameTicks elapsed) {
  first = std::max(first, 0);
  last = std::min(last, priorityCount_ - 1);
  if (first > last) return;
  TaskInvoker invoke = currentInvoker_ ? currentInvoker_ : &InvokePlain;
  if (invoke != &InvokePlain) {
    // Every call goes through the profiling invoker: along the lists.
    for (int i = 0; i < kPlanCount; ++i) {
      FramePlan& plan = slots_->plans[i];
      if (plan.live && plan.Meets(first, last)) Settle(plan);
    }
    RunExact(first, last, invoke, elapsed);
    return;
  }
  FramePlan& plan = PlanSlot(first, last);
  // Live plans of ranges that meet this one are behind on lists it runs.
  SettleSlots(slots_->livePlans & plan.overlaps);
  if (!plan.live && plan.quietAt == slots_->generation) BuildPlan(plan);
  if (plan.live) {
    RunPlan(plan, elapsed);
  } else {
    RunExact(first, last, invoke, elapsed);
  }
  plan.quietAt = slots_->generation;
}

std::int32_t TaskManager::NextPending(std::int32_t priority, std::int32_t last) const {
  const std::uint64_t* pending = slots_->pending;
  while (priority <= last) {
    const std::uint64_t bits = pending[priority / kBitsPerWord] >> (priority % kBitsPerWord);
    if (bits != 0) return priority + std::countr_zero(bits);
    priority = (priority | (kBitsPerWord - 1)) + 1;  // the rest of this word is empty
  }
  return last + 1;
}

void TaskManager::RunExact(std::int32_t first, std::int32_t last, TaskInvoker invoke, FrameTicks elapsed) {
  std::uint64_t* pending = slots_->pending;
  // Re-read every step: a task run below may link into a later priority.
  for (std::int32_t priority = NextPending(first, last); priority <= last;
       priority = NextPending(priority + 1, last)) {
    if (slots_->heads[2 * priority + 1].IsEmpty()) {
      pending[priority / kBitsPerWord] &= ~(std::uint64_t{1} << (priority % kBitsPerWord));
      continue;
    }
    RunList(priority, invoke, elapsed);
  }
}

void TaskManager::RunList(std::int32_t priority, TaskInvoker invoke, FrameTicks elapsed) {
  TaskLink& list = slots_->heads[2 * priority + 1];
  TaskLink& work = slots_->work[1];
  if (list.next == list.previous) {
    // One task: taking it out and appending it again would leave the list
    // exactly as it is, and no other task waits in the work list for its
    // call to see, so it is simply called.
    auto* task = static_cast<FrameTask*>(list.next);
    if (invoke == &InvokePlain) {
      task->Invoke(elapsed);
    } else {
      invoke(0, task, elapsed);
    }
    return;
  }
  // Move the whole list onto the (empty) work list, keeping its order.
  work.next = list.next;
  work.previous = list.previous;
  work.next->previous = &work;
  work.previous->next = &work;
  list.next = &list;
  list.previous = &list;
  RunWork(priority, slots_->orders[priority].valid, invoke, elapsed);
}

void TaskManager::RunWork(std::int32_t priority, bool predicted, TaskInvoker invoke, FrameTicks elapsed) {
  TaskLink& list = slots_->heads[2 * priority + 1];
  TaskLink& work = slots_->work[1];
  CallOrder& order = slots_->orders[priority];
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
    // It may also run a range itself, whose lists pass through the work
    // list: the tasks still waiting here wait in a ring of their own
    // meanwhile (where they can still be unlinked) and come back after.
    TaskLink waiting;
    MoveRing(work, waiting);
    if (invoke == &InvokePlain) {
      task->Invoke(elapsed);  // the common case, one indirect call fewer
    } else {
      invoke(0, task, elapsed);
    }
    MoveRing(waiting, work);
  }
  if (predicted && step == order.count) {
    order.backwards = !order.backwards;
  } else {
    RememberOrder(list, order);
  }
}

TaskManager::FramePlan& TaskManager::PlanSlot(std::int32_t first, std::int32_t last) {
  SlotTable& slots = *slots_;
  ++slots.runClock;
  std::int32_t index = slots.plans[slots.lastSlot].successor;
  if (!slots.plans[index].used || slots.plans[index].first != first || slots.plans[index].last != last) {
    index = FindSlot(first, last);
    slots.plans[slots.lastSlot].successor = index;
  }
  slots.lastSlot = index;
  FramePlan& plan = slots.plans[index];
  plan.lastUse = slots.runClock;
  return plan;
}

std::int32_t TaskManager::FindSlot(std::int32_t first, std::int32_t last) {
  SlotTable& slots = *slots_;
  // Runs from the learnt sequence do not count their uses: its plans are as
  // recent as it is still learnt.
  if (slots.program) {
    for (std::int32_t i = 0; i < slots.programCount; ++i) slots.programPlans[i]->lastUse = slots.runClock;
  }
  std::int32_t oldest = 0;
  for (std::int32_t i = 0; i < kPlanCount; ++i) {
    const FramePlan& plan = slots.plans[i];
    if (plan.used && plan.first == first && plan.last == last) return i;
    const FramePlan& candidate = slots.plans[oldest];
    if (!plan.used ? candidate.used : candidate.used && plan.lastUse < candidate.lastUse) oldest = i;
  }
  // A range not seen before takes a free slot or the one unused longest.
  FramePlan& plan = slots.plans[oldest];
  if (plan.live) Settle(plan);
  const std::uint32_t bit = std::uint32_t{1} << oldest;
  for (std::int32_t i = 0; i < kPlanCount; ++i) slots.plans[i].overlaps &= ~bit;
  plan.used = true;
  plan.first = first;
  plan.last = last;
  plan.quietAt = ~std::uint64_t{0};
  plan.overlaps = 0;
  for (std::int32_t i = 0; i < kPlanCount; ++i) {
    FramePlan& other = slots.plans[i];
    if (i == oldest || !other.used || !other.Meets(first, last)) continue;
    other.overlaps |= bit;
    plan.overlaps |= std::uint32_t{1} << i;
  }
  return oldest;
}

bool TaskManager::BuildPlan(FramePlan& plan) {
  SlotTable& slots = *slots_;
  std::int32_t taskCount = 0;
  std::int32_t segmentCount = 0;
  for (std::int32_t priority = NextPending(plan.first, plan.last); priority <= plan.last;
       priority = NextPending(priority + 1, plan.last)) {
    const TaskLink& list = slots.heads[2 * priority + 1];
    if (list.IsEmpty()) {
      slots.pending[priority / kBitsPerWord] &= ~(std::uint64_t{1} << (priority % kBitsPerWord));
      continue;
    }
    ++segmentCount;
    for (const TaskLink* link = list.next; link != &list; link = link->next) ++taskCount;
  }
  if (taskCount > plan.entryCapacity) {
    const std::int32_t capacity = std::max(taskCount, 2 * plan.entryCapacity);
    void* block = TryAllocateFrom(tableSpace_, FramePlan::BlockSize(capacity));
    if (!block) return false;  // the range simply runs along its lists
    if (plan.entries) Memory::FreeEngineBlock(plan.entries);
    plan.entries = static_cast<PlanEntry*>(block);
    plan.entryCapacity = capacity;
  }
  if (segmentCount + 1 > plan.segmentCapacity) {
    const std::int32_t capacity = std::max(segmentCount + 1, 2 * plan.segmentCapacity);
    void* block = TryAllocateFrom(tableSpace_, static_cast<std::size_t>(capacity) * sizeof(PlanSegment));
    if (!block) return false;
    if (plan.segments) Memory::FreeEngineBlock(plan.segments);
    plan.segments = static_cast<PlanSegment*>(block);
    plan.segmentCapacity = capacity;
  }
  FrameTask** evenTasks = plan.Tasks(false);
  FrameTask** oddTasks = plan.Tasks(true);
  std::int32_t begin = 0;
  std::int32_t segment = 0;
  for (std::int32_t priority = NextPending(plan.first, plan.last); priority <= plan.last;
       priority = NextPending(priority + 1, plan.last)) {
    const TaskLink& list = slots.heads[2 * priority + 1];
    std::int32_t end = begin;
    for (const TaskLink* link = list.next; link != &list; link = link->next) ++end;
    // The next run calls the list from its tail; the run after, whose list
    // is the reverse, from its head again.
    std::int32_t index = 0;
    for (TaskLink* link = list.next; link != &list; link = link->next, ++index) {
      auto* task = static_cast<FrameTask*>(link);
      evenTasks[end - 1 - index] = task;
      oddTasks[begin + index] = task;
    }
    plan.segments[segment++] = PlanSegment{priority, begin};
    begin = end;
  }
  plan.segments[segment] = PlanSegment{plan.last + 1, begin};
  // The calls in task order, quiet tasks left out; each remembers its task's
  // index for Settle.
  std::int32_t callCount = 0;
  for (const bool odd : {false, true}) {
    FrameTask* const* tasks = plan.Tasks(odd);
    PlanEntry* calls = plan.Calls(odd);
    std::int32_t* callTasks = plan.CallTasks(odd);
    callCount = 0;
    for (std::int32_t index = 0; index < begin; ++index) {
      const FrameTask* task = tasks[index];
      if (slots.quietCount != 0 && IsQuiet(*task)) continue;
      calls[callCount] =
          PlanEntry{task->invoker_ && task->member_ ? task->member_ : &CallNothing, task->owner_};
      callTasks[callCount++] = index;
    }
  }
  plan.count = begin;
  plan.callCount = callCount;
  plan.segmentCount = segment;
  plan.flips = 0;
  plan.live = true;
  slots.livePlans |= std::uint32_t{1} << (&plan - slots.plans);
  return true;
}

[[gnu::noinline]] void TaskManager::RunPlan(FramePlan& plan, FrameTicks elapsed) {
  SlotTable& slots = *slots_;
  // A task may run a range itself: the run it is part of is taken up again
  // afterwards, as a change during the inner run may have left it.
  FramePlan* const outerPlan = slots.running;
  const PlanEntry* const outerCursor = slots.cursor;
  const PlanEntry* const outerEnd = slots.runEnd;
  const PlanEntry* call = plan.Calls(plan.flips & 1);
  slots.running = &plan;
  slots.runEnd = call + plan.callCount;
  if (plan.callCount != 0) RunCalls(slots.cursor, slots.runEnd, call, elapsed);
  slots.running = outerPlan;
  slots.cursor = outerCursor;
  // An outer plan settled meanwhile stops after its current call.
  slots.runEnd = outerPlan && !outerPlan->live ? outerCursor + 1 : outerEnd;
  if (plan.live) {
    ++plan.flips;
    return;
  }
  FinishSplitRun(plan.last, elapsed);
}

[[gnu::noinline, gnu::cold]] void TaskManager::FinishSplitRun(std::int32_t last, FrameTicks elapsed) {
  // The lists are exact as of the call that changed them: the rest of that
  // priority waits in the work list, and the run goes on along the lists.
  const std::int32_t priority = slots_->splitPriority;
  RunWork(priority, false, &InvokePlain, elapsed);
  RunExact(priority + 1, last, &InvokePlain, elapsed);
}

void TaskManager::ForgetProgram() {
  SlotTable& slots = *slots_;
  // The skipped steps' plans are given the runs they missed: every whole
  // run, and the current one when it is past them.
  for (std::int32_t k = 0; k < slots.skippedCount; ++k) {
    const std::int32_t step = slots.skipped[k];
    const bool passed = slots.programRunning && step < slots.programStep;
    slots.programPlans[step]->flips += static_cast<std::uint32_t>(slots.programRuns) + (passed ? 1 : 0);
  }
  slots.program = nullptr;
  slots.skippedCount = 0;
  slots.programRuns = 0;
  slots.programRunning = false;
}

void TaskManager::ForgetSteps(const RangeStep* steps) {
  if (steps != nullptr && slots_->program == steps) ForgetProgram();
}

void TaskManager::Settle(FramePlan& plan) {
  SlotTable& slots = *slots_;
  if (slots.program) ForgetProgram();
  const bool odd = (plan.flips & 1) != 0;
  const PlanEntry* calls = plan.Calls(odd);
  // In a planned run: the priority being run and the calls made in it (the
  // current one included); the priorities before it have run once more.
  std::int32_t split = -1;
  std::int32_t called = 0;
  if (slots.running == &plan) {
    // Quiet tasks before the current call count as called: their calls do
    // nothing, and a run along the lists would have made them before it.
    const auto position = plan.CallTasks(odd)[slots.cursor - calls];
    slots.runEnd = slots.cursor + 1;
    const PlanSegment* found = std::upper_bound(
        plan.segments, plan.segments + plan.segmentCount, position,
        [](std::int32_t value, const PlanSegment& segment) { return value < segment.begin; });
    split = static_cast<std::int32_t>(found - plan.segments) - 1;
    called = position - plan.segments[split].begin + 1;
  }
  for (std::int32_t i = 0; i < plan.segmentCount; ++i) {
    const PlanSegment& segment = plan.segments[i];
    TaskLink& list = slots.heads[2 * segment.priority + 1];
    CallOrder& order = slots.orders[segment.priority];
    if (i == split) {
      // As the run along the lists leaves them at this call: the tasks
      // called so far re-appended in call order, the others in the work
      // list in their list order.
      const std::int32_t count = plan.segments[i + 1].begin - segment.begin;
      FrameTask* const* tasks = plan.Tasks(odd) + segment.begin;
      TaskLink& work = slots.work[1];
      list.next = list.previous = &list;
      work.next = work.previous = &work;
      for (std::int32_t j = 0; j < called; ++j) list.Append(tasks[j]);
      for (std::int32_t j = count - 1; j >= called; --j) work.Append(tasks[j]);
      order.valid = false;
      slots.splitPriority = segment.priority;
      continue;
    }
    const bool reversed = odd != (i < split);
    if (reversed) {
      ReverseRing(list);
      order.backwards = !order.backwards;
    }
  }
  plan.live = false;
  slots.livePlans &= ~(std::uint32_t{1} << (&plan - slots.plans));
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

void TaskManager::RunRange(std::int32_t first, std::int32_t last, FrameTicks elapsed) {
  TaskProfiler* profiler = TaskProfiler::GetInstance();
  if (profiler && profiler->IsTaskProfiling()) [[unlikely]] {
    currentInvoker_ = &InvokeProfiled;
    secondInvoker_ = &InvokeProfiledCpu;
    Run(first, last, elapsed);
    return;
  }
  currentInvoker_ = &InvokePlain;
  secondInvoker_ = &InvokePlain;
  // Frames run their ranges in the same order: the range that followed the
  // previous one last time comes again with its plan live and no live plan
  // of a meeting range behind on its lists. That is every range of a quiet
  // frame, and it needs nothing of Run's slot search. A range whose calls
  // are all quiet only counts the run its lists are now behind.
  SlotTable& slots = *slots_;
  const std::int32_t expectedSlot = slots.plans[slots.lastSlot].successor;
  FramePlan& expected = slots.plans[expectedSlot];
  if (expected.live && expected.first == first && expected.last == last &&
      (slots.livePlans & expected.overlaps) == 0) [[likely]] {
    slots.lastSlot = expectedSlot;
    expected.lastUse = ++slots.runClock;
    if (expected.callCount == 0) {
      ++expected.flips;
    } else {
      RunPlan(expected, elapsed);
    }
    expected.quietAt = slots.generation;
    return;
  }
  Run(first, last, elapsed);
}

bool TaskManager::IsTaskProfiling() {
  const TaskProfiler* profiler = TaskProfiler::GetInstance();
  return profiler && profiler->IsTaskProfiling();
}

void TaskManager::RunSteps(const RangeStep* steps, std::int32_t count) {
  SlotTable& slots = *slots_;
  // A sequence run from inside a planned run or a run of the program (a
  // task's, a caller's step) goes along RunRange, which takes the outer run
  // up again afterwards.
  if (steps != slots.program || count != slots.programCount || slots.running != nullptr ||
      slots.programRunning || IsTaskProfiling()) {
    RunStepsSlowly(steps, count, 0, false);
    return;
  }
  currentInvoker_ = &InvokePlain;
  secondInvoker_ = &InvokePlain;
  slots.programRunning = true;
  // Few values live across the calls, so that none waits on the stack.
  const ProgramVisit* const end = slots.visits + slots.visitedCount;
  for (const ProgramVisit* visit = slots.visits; visit != end; ++visit) {
    // Forgotten after the last visited step (a task's own run of another
    // range can drop a plan and leave the running one live): the rest, from
    // the step after that one, along RunRange.
    if (slots.program != steps) [[unlikely]] {
      RunStepsSlowly(steps, count, visit == slots.visits ? 0 : visit[-1].step + 1, false);
      return;
    }
    slots.programStep = visit->step;
    if (const RangeStep& step = steps[visit->step]; step.before) step.before(step.context);
    const RangeStep& step = steps[visit->step];
    FramePlan& plan = *visit->plan;
    // A plan dropped by a change the caller's step made forgot the program;
    // a step given another range or a profiler turned on meanwhile also
    // goes back to RunRange, from this step on.
    if (slots.program != steps || plan.first != step.first || plan.last != step.last || IsTaskProfiling())
        [[unlikely]] {
      LeaveProgramAt(steps, count, visit->step);
      return;
    }
    if (plan.callCount != 0) {
      const PlanEntry* call = plan.Calls(plan.flips & 1);
      slots.running = &plan;
      slots.runEnd = call + plan.callCount;
      if (plan.callCount == 1) {
        // Most ranges of a frame hold one task: called right here.
        slots.cursor = call;
        call->member(call->owner, step.GetTicks());
      } else {
        RunCalls(slots.cursor, slots.runEnd, call, step.GetTicks());
      }
      slots.running = nullptr;
      if (!visit->plan->live) [[unlikely]] {
        FinishProgramStep(steps, count, visit->step);
        return;
      }
    }
    ++visit->plan->flips;
  }
  if (slots.program != steps) [[unlikely]] {
    RunStepsSlowly(steps, count, slots.visitedCount == 0 ? 0 : end[-1].step + 1, false);
    return;
  }
  slots.programRunning = false;
  ++slots.programRuns;
  slots.lastSlot = slots.programLastSlot;
}

[[gnu::noinline, gnu::cold]] void TaskManager::LeaveProgramAt(const RangeStep* steps, std::int32_t count,
                                                              std::int32_t step) {
  if (slots_->program == steps) ForgetProgram();
  RunStepsSlowly(steps, count, step, true);
}

[[gnu::noinline, gnu::cold]] void TaskManager::FinishProgramStep(const RangeStep* steps, std::int32_t count,
                                                                 std::int32_t step) {
  // A change during the step's run: the rest of its range along the lists,
  // the rest of the sequence along RunRange.
  FinishSplitRun(steps[step].last, steps[step].GetTicks());
  RunStepsSlowly(steps, count, step + 1, false);
}

[[gnu::noinline]] void TaskManager::RunStepsSlowly(const RangeStep* steps, std::int32_t count,
                                                   std::int32_t from, bool beforeDone) {
  SlotTable& slots = *slots_;
  std::int32_t stepSlots[kProgramSteps];
  bool whole = from == 0 && count > 0 && count <= kProgramSteps;
  for (std::int32_t i = from; i < count; ++i) {
    const RangeStep& step = steps[i];
    if (step.before && !(beforeDone && i == from)) step.before(step.context);
    RunRange(step.first, step.last, step.GetTicks());
    if (!whole) continue;
    // The plan the range ran from, if it did (a task that ran another range
    // meanwhile leaves that one's slot here, and the sequence is not learnt).
    const FramePlan& plan = slots.plans[slots.lastSlot];
    whole = plan.live && plan.first == step.first && plan.last == step.last;
    stepSlots[i] = slots.lastSlot;
  }
  if (whole && !IsTaskProfiling()) LearnProgram(steps, count, stepSlots);
}

void TaskManager::LearnProgram(const RangeStep* steps, std::int32_t count, const std::int32_t* stepSlots) {
  SlotTable& slots = *slots_;
  std::uint32_t mask = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    // A later step may have settled the plan of an earlier one.
    if (!slots.plans[stepSlots[i]].live) return;
    mask |= std::uint32_t{1} << stepSlots[i];
  }
  // Ranges of the sequence that meet each other settle one another's plans
  // on every run: such a sequence keeps going along RunRange.
  for (std::int32_t i = 0; i < count; ++i) {
    if ((slots.plans[stepSlots[i]].overlaps & mask) != 0) return;
  }
  // The program learnt before gives its skipped plans their runs first.
  if (slots.program) ForgetProgram();
  slots.visitedCount = 0;
  slots.skippedCount = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    FramePlan& plan = slots.plans[stepSlots[i]];
    slots.programPlans[i] = &plan;
    if (plan.callCount != 0 || steps[i].before) {
      slots.visits[slots.visitedCount++] = ProgramVisit{&plan, i};
    } else {
      slots.skipped[slots.skippedCount++] = i;
    }
  }
  slots.programRuns = 0;
  slots.programRunning = false;
  slots.programCount = count;
  slots.programLastSlot = stepSlots[count - 1];
  slots.program = steps;
}

void TaskManager::InvokePlain(std::int32_t, FrameTask* task, FrameTicks elapsed) {
  task->Invoke(elapsed);
}

void FrameTask::InvokeWithArgument(void* owner, MemberCall member, FrameTicks elapsed) {
  member(owner, elapsed);
}

void FrameTask::InvokeWithoutArgument(void* owner, MemberCall member, FrameTicks) {
  member(owner, FrameTicks());
}

void FrameTask::Unlink() {
  if (manager_) {
    manager_->BeforeChange();
    manager_->ForgetQuiet(*this);
    manager_ = nullptr;
  }
  Detach();
}

void FrameTask::NoteCallChange() {
  if (manager_ && IsLinked()) manager_->BeforeChange();
}

bool FrameTask::Link() {
  TaskManager* manager = TaskManager::GetInstance();
  return manager && Link(*manager);
}

bool FrameTask::Link(TaskManager& manager) {
  TaskLink* list = manager.GetList(priority_, subList_);
  if (!list) return false;
  if (manager_ && manager_ != &manager) {
    manager_->BeforeChange();
    manager_->ForgetQuiet(*this);
  }
  // Appending a task that is still in a list would break both rings.
  Detach();
  list->Append(this);
  manager_ = &manager;
  return true;
}

bool FrameTask::Relink(std::int32_t priority) {
  TaskManager* manager = TaskManager::GetInstance();
  return manager && Relink(*manager, priority);
}

bool FrameTask::Relink(TaskManager& manager, std::int32_t priority) {
  TaskLink* list = manager.GetList(priority, subList_);
  if (!list) return false;
  if (manager_ && manager_ != &manager) {
    manager_->BeforeChange();
    manager_->ForgetQuiet(*this);
  }
  Detach();
  priority_ = priority;
  list->Append(this);
  manager_ = &manager;
  return true;
}

}  // namespace YORB::Ulka::Engine::Common
