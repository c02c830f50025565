#pragma once

#include <cstdint>

#include "platform/Kernel/Handle.h"
#include "src/Common/EngineThread.h"
#include "src/Common/FrameTask.h"

namespace YORB::Ulka::Engine::Memory {
class MemorySpace;
}

namespace YORB::Ulka::Engine::Common {

// The engine's frame scheduler: frame tasks linked into one list per
// priority, run in ascending priority ranges once per frame on the scene
// thread. Within one priority a run calls the tasks from the list's tail and
// re-appends each one, so the order alternates from frame to frame. Nothing is
// locked and no task is owned.
class TaskManager {
 public:
  // The framework's count: draw 0-99, update 100-499, interval 500-549.
  static constexpr std::int32_t kDefaultPriorityCount = 550;
  static constexpr const char* kCategory = "Ulka.Engine.Common.Task";

  using TaskInvoker = void (*)(std::int32_t threadIndex, FrameTask* task, void* argument);

  // Without a table space the lists come from the current memory space.
  TaskManager(std::int32_t priorityCount, Memory::MemorySpace* tableSpace, Memory::MemorySpace* debugSpace);
  ~TaskManager();

  TaskManager(const TaskManager&) = delete;
  TaskManager& operator=(const TaskManager&) = delete;

  // The process-wide instance: the most recently constructed manager.
  static TaskManager* GetInstance();

  bool IsValidPriority(std::int32_t priority) const { return priority >= 0 && priority < priorityCount_; }
  // The list head of (priority, sub-list); null outside the range.
  TaskLink* GetList(std::int32_t priority, std::int32_t subList);

  // Runs the lists of priorities first to last inclusive with the current
  // invoker; the range is clipped to the valid priorities.
  void Run(std::int32_t first, std::int32_t last, void* argument);
  // Chooses the plain or the profiled invoker (as the task profiler is on or
  // off), then Run.
  void RunRange(std::int32_t first, std::int32_t last, void* argument);

  static void InvokePlain(std::int32_t threadIndex, FrameTask* task, void* argument);
  static void InvokeProfiled(std::int32_t threadIndex, FrameTask* task, void* argument);
  static void InvokeProfiledCpu(std::int32_t threadIndex, FrameTask* task, void* argument);

  std::int32_t GetPriorityCount() const { return priorityCount_; }
  Memory::MemorySpace* GetTableSpace() const { return tableSpace_; }
  Memory::MemorySpace* GetDebugSpace() const { return debugSpace_; }
  TaskInvoker GetCurrentInvoker() const { return currentInvoker_; }
  // A flag the framework sets every frame; nothing reads it.
  void SetFrameFlag(bool flag);

 private:
  struct SlotTable;
  struct CallOrder;

  void RunList(std::int32_t priority, TaskInvoker invoke, void* argument);
  void RememberOrder(const TaskLink& list, CallOrder& order);

  Memory::MemorySpace* tableSpace_;
  Memory::MemorySpace* debugSpace_;
  std::int32_t priorityCount_;
  SlotTable* slots_ = nullptr;
  // A worker record with its event, kept for the tools; never started.
  EngineThread worker_;
  Platform::HANDLE workerEvent_ = nullptr;
  TaskInvoker currentInvoker_ = nullptr;
  TaskInvoker secondInvoker_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Common
