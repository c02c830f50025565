#pragma once

#include <cstdint>

#include "platform/Kernel/Handle.h"
#include "src/Common/EngineThread.h"
#include "src/Common/FrameTask.h"
#include "src/Common/FrameTicks.h"

namespace YORB::Ulka::Engine::Memory {
class MemorySpace;
}

namespace YORB::Ulka::Engine::Common {

// The engine's frame scheduler: frame tasks linked into one list per
// priority, run in ascending priority ranges once per frame on the scene
// thread. Within one priority a run calls the tasks from the list's tail and
// re-appends each one, so the order alternates from frame to frame. Nothing is
// locked and no task is owned.
//
// A range whose lists did not change since its last run is run from a plan:
// one array of its calls in order, made once, run straight through while
// nothing changes. The lists are then left as they are and only the plan
// remembers how many runs they are behind; before anything looks at or
// changes a list (GetList, a task's Link, Relink, Unlink, Bind or
// destruction) the lists are made exact again and the plan is dropped. A
// change during a planned run makes them exact as of the call that made it,
// and the run goes on along the lists.
class TaskManager {
 public:
  // The framework's count: draw 0-99, update 100-499, interval 500-549.
  static constexpr std::int32_t kDefaultPriorityCount = 550;
  static constexpr const char* kCategory = "Ulka.Engine.Common.Task";

  using TaskInvoker = void (*)(std::int32_t threadIndex, FrameTask* task, FrameTicks elapsed);

  // Without a table space the lists come from the current memory space.
  TaskManager(std::int32_t priorityCount, Memory::MemorySpace* tableSpace, Memory::MemorySpace* debugSpace);
  ~TaskManager();

  TaskManager(const TaskManager&) = delete;
  TaskManager& operator=(const TaskManager&) = delete;

  // The process-wide instance: the most recently constructed manager.
  static TaskManager* GetInstance();

  bool IsValidPriority(std::int32_t priority) const { return priority >= 0 && priority < priorityCount_; }
  // The list head of (priority, sub-list); null outside the range. The lists
  // are exact afterwards (the caller may read or change them).
  TaskLink* GetList(std::int32_t priority, std::int32_t subList);
  // A linked task calls this before it leaves its list or changes its call:
  // the lists are made exact and every plan is dropped.
  void BeforeChange();

  // Runs the lists of priorities first to last inclusive with the current
  // invoker; the range is clipped to the valid priorities.
  void Run(std::int32_t first, std::int32_t last, FrameTicks elapsed);
  // Chooses the plain or the profiled invoker (as the task profiler is on or
  // off), then Run.
  void RunRange(std::int32_t first, std::int32_t last, FrameTicks elapsed);

  // One range run of a frame's sequence (RunSteps): the caller's own step,
  // when it has one, then the range with the time `elapsed` holds at that
  // moment (none without).
  struct RangeStep {
    std::int32_t first = 0;
    std::int32_t last = -1;
    const FrameTicks* elapsed = nullptr;
    void (*before)(void* context) = nullptr;
    void* context = nullptr;
    // The time the range runs with now.
    FrameTicks GetTicks() const { return elapsed != nullptr ? *elapsed : FrameTicks(); }
  };
  // Exactly as calling each step's `before` and then RunRange, step by
  // step. A caller that runs the same sequence frame after frame (the same
  // array, at most kProgramSteps steps) lets the manager learn it: once every
  // range of it runs from a plan, the sequence runs straight from the plans
  // with none of RunRange's per-range look-ups, until anything changes.
  // The manager reads the array's ranges, times and steps afresh for
  // every run it makes of them, except the steps it found without a call and
  // without a step of the caller's: a caller that changes a step of an array
  // once passed says so with ForgetSteps before passing it again.
  static constexpr std::int32_t kProgramSteps = 12;
  void RunSteps(const RangeStep* steps, std::int32_t count);
  void ForgetSteps(const RangeStep* steps);

  static void InvokePlain(std::int32_t threadIndex, FrameTask* task, FrameTicks elapsed);
  static void InvokeProfiled(std::int32_t threadIndex, FrameTask* task, FrameTicks elapsed);
  static void InvokeProfiledCpu(std::int32_t threadIndex, FrameTask* task, FrameTicks elapsed);

  std::int32_t GetPriorityCount() const { return priorityCount_; }
  Memory::MemorySpace* GetTableSpace() const { return tableSpace_; }
  Memory::MemorySpace* GetDebugSpace() const { return debugSpace_; }
  TaskInvoker GetCurrentInvoker() const { return currentInvoker_; }
  // A flag the framework sets every frame; nothing reads it.
  void SetFrameFlag(bool flag) { frameFlag_ = flag; }

  // Marks a task linked here whose call does nothing for now, as its owner
  // promises (an empty default hook, a manager with nothing to drive): runs
  // made from a plan leave its call out. It keeps its place in its list and
  // in the alternating order, and runs along the lists (profiling, changes
  // during a run) may still call it. The mark goes when the task leaves this
  // manager (it stays across Bind, Relink and Link within this manager) and
  // is ignored for a task not linked here. Changing it drops the plans, as
  // any other change does.
  void SetQuiet(const FrameTask& task, bool quiet);
  bool IsQuiet(const FrameTask& task) const;

 private:
  friend class FrameTask;
  struct SlotTable;
  struct CallOrder;
  struct FramePlan;
  struct ProgramVisit;

  // Ranges a frame runs: draw (four or five), update, interval, and the
  // reduced frame's two.
  static constexpr int kPlanCount = 8;

  // A task leaving this manager loses its quiet mark.
  void ForgetQuiet(const FrameTask& task);
  void RunExact(std::int32_t first, std::int32_t last, TaskInvoker invoke, FrameTicks elapsed);
  void RunList(std::int32_t priority, TaskInvoker invoke, FrameTicks elapsed);
  // Calls the work list's tasks from its tail, re-appending each to the list
  // of the priority.
  void RunWork(std::int32_t priority, bool predicted, TaskInvoker invoke, FrameTicks elapsed);
  void RememberOrder(const TaskLink& list, CallOrder& order);
  // The first priority from `priority` on whose list may hold tasks, or
  // last + 1.
  std::int32_t NextPending(std::int32_t priority, std::int32_t last) const;

  // The plan slot of a range, claimed for it when it is new.
  FramePlan& PlanSlot(std::int32_t first, std::int32_t last);
  std::int32_t FindSlot(std::int32_t first, std::int32_t last);
  bool BuildPlan(FramePlan& plan);
  void RunPlan(FramePlan& plan, FrameTicks elapsed);
  // The rest of a planned run that a change made during it settled.
  void FinishSplitRun(std::int32_t last, FrameTicks elapsed);
  // Makes the lists of the plan exact and drops it.
  void Settle(FramePlan& plan);
  // Settles the plans of the slots whose bits are set.
  void SettleSlots(std::uint32_t slots);
  // RunSteps' way along RunRange from step `from` on (`before` of that step
  // already called when `beforeDone`); learns the sequence when it is whole.
  void RunStepsSlowly(const RangeStep* steps, std::int32_t count, std::int32_t from, bool beforeDone);
  // Drops the learnt sequence, giving the plans of its skipped steps the
  // runs they were not visited for.
  void ForgetProgram();
  // The rest of a sequence along RunRange from step `step`, whose `before`
  // already ran.
  void LeaveProgramAt(const RangeStep* steps, std::int32_t count, std::int32_t step);
  // The rest of a sequence whose step `step` a change settled.
  void FinishProgramStep(const RangeStep* steps, std::int32_t count, std::int32_t step);
  // Makes the sequence the manager's program when every one of its ranges
  // ran from a plan that is still live and none of them meets another.
  void LearnProgram(const RangeStep* steps, std::int32_t count, const std::int32_t* stepSlots);
  // True when the task profiler wants every call along the lists.
  static bool IsTaskProfiling();

  Memory::MemorySpace* tableSpace_;
  Memory::MemorySpace* debugSpace_;
  std::int32_t priorityCount_;
  SlotTable* slots_ = nullptr;
  // A worker record with its event, kept for the tools; never started.
  EngineThread worker_;
  Platform::HANDLE workerEvent_ = nullptr;
  TaskInvoker currentInvoker_ = nullptr;
  TaskInvoker secondInvoker_ = nullptr;
  bool frameFlag_ = false;
};

}  // namespace YORB::Ulka::Engine::Common
