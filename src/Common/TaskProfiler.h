#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Memory {
class MemorySpace;
}

namespace YORB::Ulka::Engine::Common {

// One timed piece of work, in microseconds of the performance counter; a
// task's CPU sample also holds the CPU time its thread used meanwhile
// (nanoseconds of the thread's CPU clock: without waits and preemption), less
// what the two clock reads around the task put into it (ClockReadNs).
struct TaskSample {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  const char* name = nullptr;
  std::int32_t threadIndex = 0;
  std::uint64_t cpuNs = 0;
};

// Samples of one frame. A buffer that filled up during its last use doubles
// its capacity when it becomes current again; samples beyond the capacity are
// dropped.
struct SampleBuffer {
  Memory::MemorySpace* space = nullptr;
  TaskSample* samples = nullptr;
  std::uint32_t capacity = 1;
  std::uint32_t count = 0;
  std::uint64_t startTime = 0;
};

// Four buffers used in turn, so the last four frames stay readable.
struct SampleRing {
  static constexpr int kBufferCount = 4;

  Memory::MemorySpace* space = nullptr;
  SampleBuffer* buffers[kBufferCount] = {};
  std::int32_t current = 0;

  SampleBuffer* Current() const { return buffers[current]; }
};

// Records how long frame tasks take while switched on: a CPU sample per task
// and, for the configured priority range, a GPU sample whose time stamps come
// from a callback. In phase mode only per-phase samples are recorded.
// Scene thread only; one thread index (0) is used.
class TaskProfiler {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Common.Task.Debug";
  static constexpr std::int32_t kThreadCount = 1;

  using GpuTimeCallback = void (*)(std::uint64_t* timestamp);

  TaskProfiler();
  ~TaskProfiler();

  TaskProfiler(const TaskProfiler&) = delete;
  TaskProfiler& operator=(const TaskProfiler&) = delete;

  // The most recently constructed profiler; read by every frame range and
  // phase, so it is a plain load.
  static TaskProfiler* GetInstance() { return instance_; }

  // A null callback stands for one that does nothing. Without a memory space
  // the current memory space serves.
  void Configure(Memory::MemorySpace* space, GpuTimeCallback gpuTime, std::int32_t firstPriority,
                 std::int32_t lastPriority, std::int32_t value1, std::int32_t value2);
  void Reset();
  // Builds the rings when switched on and frees them (with every sample)
  // when switched off. Stays off, holding nothing, when the rings cannot be
  // had.
  void SetEnabled(bool on);
  // Turns the rings to their next buffer.
  void BeginFrame();

  // Copies the sample into the current buffer of its thread's ring; null when
  // off or when the buffer is full.
  TaskSample* AddCpuSample(const TaskSample& sample);
  TaskSample* AddGpuSample(const TaskSample& sample);

  bool IsEnabled() const { return enabled_; }
  bool IsPhaseMode() const { return phaseMode_; }
  void SetPhaseMode(bool phaseMode) { phaseMode_ = phaseMode; }
  void SetSpareFlag(bool flag) { spareFlag_ = flag; }
  // Per-task profiling: on and not in phase mode.
  bool IsTaskProfiling() const { return enabled_ && !phaseMode_; }
  bool IsPhaseProfiling() const { return enabled_ && phaseMode_; }
  bool IsGpuPriority(std::int32_t priority) const {
    return priority >= firstPriority_ && priority <= lastPriority_;
  }
  void FillGpuTime(std::uint64_t* timestamp) const { gpuTime_(timestamp); }

  // The thread CPU time one clock read adds to a span it bounds (the part of
  // the read at its start after the time was taken and the part of the one
  // at its end before), measured when the profiler is switched on: the
  // median gap between back-to-back reads. A read is a system call here,
  // dearer than many tasks. 0 while off.
  std::uint64_t ClockReadNs() const { return clockReadNs_; }
  // A task's CPU span without the clock reads' share (never below 0).
  std::uint64_t TaskCpuNs(std::uint64_t spanNs) const {
    return spanNs > clockReadNs_ ? spanNs - clockReadNs_ : 0;
  }

  const SampleRing* GetCpuRing(std::int32_t threadIndex) const;
  const SampleRing* GetGpuRing(std::int32_t threadIndex) const;

 private:
  static void NoGpuTime(std::uint64_t* timestamp);

  static inline TaskProfiler* instance_ = nullptr;

  // Null when the space cannot serve.
  void* Allocate(std::size_t size);
  // Null, and nothing held, when any block of the rings cannot be had.
  SampleRing* CreateRings();
  void DestroyRings(SampleRing* rings);
  void ResetBuffer(SampleBuffer& buffer);
  static TaskSample* Append(SampleRing* rings, const TaskSample& sample);

  Memory::MemorySpace* space_ = nullptr;
  std::int32_t value1_ = 0;
  std::int32_t value2_ = 0;
  std::int32_t counters_[2] = {};
  void* scratch_ = nullptr;
  GpuTimeCallback gpuTime_ = &NoGpuTime;
  std::int32_t firstPriority_ = 0;
  std::int32_t lastPriority_ = 0;
  bool enabled_ = false;
  bool spareFlag_ = false;
  bool phaseMode_ = false;
  SampleRing* cpuRings_ = nullptr;
  SampleRing* gpuRings_ = nullptr;
  void* scratch2_ = nullptr;
  std::uint64_t clockReadNs_ = 0;
};

// One "CPU" sample around a group of frame phases, recorded only while the
// profiler is on and in phase mode.
// Every frame makes several: while the profiler is off they cost a look at it.
class PhaseCpuScope {
 public:
  PhaseCpuScope() {
    TaskProfiler* profiler = TaskProfiler::GetInstance();
    if (profiler && profiler->IsPhaseProfiling()) Begin(profiler);
  }
  ~PhaseCpuScope() {
    if (profiler_) End();
  }
  PhaseCpuScope(const PhaseCpuScope&) = delete;
  PhaseCpuScope& operator=(const PhaseCpuScope&) = delete;

 private:
  void Begin(TaskProfiler* profiler);
  void End();

  TaskProfiler* profiler_ = nullptr;
  TaskSample sample_;
};

// One "GPU" sample around a group of frame phases (phase mode only).
class PhaseGpuScope {
 public:
  PhaseGpuScope() {
    TaskProfiler* profiler = TaskProfiler::GetInstance();
    if (profiler && profiler->IsPhaseProfiling()) Begin(profiler);
  }
  ~PhaseGpuScope() {
    if (slot_) End();
  }
  PhaseGpuScope(const PhaseGpuScope&) = delete;
  PhaseGpuScope& operator=(const PhaseGpuScope&) = delete;

 private:
  void Begin(TaskProfiler* profiler);
  void End();

  TaskProfiler* profiler_ = nullptr;
  TaskSample* slot_ = nullptr;
};

// The GPU sample of one profiled task.
class ProfiledGpuScope {
 public:
  ProfiledGpuScope(TaskProfiler& profiler, const char* name);
  ~ProfiledGpuScope();
  ProfiledGpuScope(const ProfiledGpuScope&) = delete;
  ProfiledGpuScope& operator=(const ProfiledGpuScope&) = delete;

 private:
  TaskProfiler& profiler_;
  TaskSample* slot_;
};

}  // namespace YORB::Ulka::Engine::Common
