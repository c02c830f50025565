#include "src/Common/TaskProfiler.h"

#include <algorithm>
#include <array>
#include <new>

#include "platform/Kernel/ThreadClock.h"
#include "src/Common/TaskManager.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"
#include "yorb/Misc/Clock.h"

namespace YORB::Ulka::Engine::Common {
namespace {

constexpr Memory::AllocationTag kDebugTag{16, TaskProfiler::kCategory};

// Back-to-back reads whose gaps give the cost of one read: an odd count of
// gaps, so that the median is one of them; enough that a preemption or a
// page fault in a few of them does not move it.
constexpr int kClockGaps = 63;

std::uint64_t MeasureClockReadNs() {
  std::array<std::uint64_t, kClockGaps> gaps{};
  std::uint64_t previous = Platform::GetThreadCpuNanoseconds();
  for (std::uint64_t& gap : gaps) {
    const std::uint64_t now = Platform::GetThreadCpuNanoseconds();
    gap = now >= previous ? now - previous : 0;
    previous = now;
  }
  std::nth_element(gaps.begin(), gaps.begin() + kClockGaps / 2, gaps.end());
  return gaps[kClockGaps / 2];
}

}  // namespace

TaskProfiler::TaskProfiler() {
  instance_ = this;
}

TaskProfiler::~TaskProfiler() {
  SetEnabled(false);
  if (instance_ == this) instance_ = nullptr;
}

void TaskProfiler::NoGpuTime(std::uint64_t*) {}

void TaskProfiler::Configure(Memory::MemorySpace* space, GpuTimeCallback gpuTime, std::int32_t firstPriority,
                             std::int32_t lastPriority, std::int32_t value1, std::int32_t value2) {
  space_ = space;
  gpuTime_ = gpuTime ? gpuTime : &NoGpuTime;
  firstPriority_ = firstPriority;
  lastPriority_ = lastPriority;
  value1_ = value1;
  value2_ = value2;
}

void TaskProfiler::Reset() {
  value1_ = 0;
  value2_ = 0;
  gpuTime_ = &NoGpuTime;
  space_ = nullptr;
}

void* TaskProfiler::Allocate(std::size_t size) {
  return space_ ? space_->Allocate(size, kDebugTag) : Memory::AllocateFromCurrentSpace(size, kDebugTag);
}

SampleRing* TaskProfiler::CreateRings() {
  auto* rings = static_cast<SampleRing*>(Allocate(kThreadCount * sizeof(SampleRing)));
  if (!rings) return nullptr;
  for (std::int32_t t = 0; t < kThreadCount; ++t) new (&rings[t]) SampleRing();
  for (std::int32_t t = 0; t < kThreadCount; ++t) {
    SampleRing& ring = rings[t];
    ring.space = space_;
    for (SampleBuffer*& buffer : ring.buffers) {
      void* memory = Allocate(sizeof(SampleBuffer));
      if (!memory) {
        DestroyRings(rings);  // what was built so far; the rest is still null
        return nullptr;
      }
      buffer = new (memory) SampleBuffer();
      buffer->space = space_;
      buffer->samples = static_cast<TaskSample*>(Allocate(buffer->capacity * sizeof(TaskSample)));
      if (!buffer->samples) {
        DestroyRings(rings);
        return nullptr;
      }
    }
  }
  return rings;
}

void TaskProfiler::DestroyRings(SampleRing* rings) {
  if (!rings) return;
  for (std::int32_t t = 0; t < kThreadCount; ++t) {
    for (SampleBuffer* buffer : rings[t].buffers) {
      if (!buffer) continue;
      Memory::FreeEngineBlock(buffer->samples);
      buffer->~SampleBuffer();
      Memory::FreeEngineBlock(buffer);
    }
    rings[t].~SampleRing();
  }
  Memory::FreeEngineBlock(rings);
}

void TaskProfiler::SetEnabled(bool on) {
  if (on == enabled_) return;
  if (on) {
    SampleRing* cpuRings = CreateRings();
    SampleRing* gpuRings = cpuRings ? CreateRings() : nullptr;
    if (!cpuRings || !gpuRings) {
      // Without memory for its rings the profiler stays off; the framework
      // asks again next frame.
      DestroyRings(cpuRings);
      return;
    }
    cpuRings_ = cpuRings;
    gpuRings_ = gpuRings;
    // Zero-length blocks: a space that cannot serve them just leaves them null.
    Memory::MemorySpace* space = space_ ? space_ : Memory::CurrentSpaceStack::Top();
    scratch_ = space->Allocate(0, kDebugTag);
    scratch2_ = space->Allocate(0, kDebugTag);
    clockReadNs_ = MeasureClockReadNs();
  } else {
    clockReadNs_ = 0;
    Memory::FreeEngineBlock(scratch_);
    scratch_ = nullptr;
    DestroyRings(cpuRings_);
    DestroyRings(gpuRings_);
    cpuRings_ = nullptr;
    gpuRings_ = nullptr;
    Memory::FreeEngineBlock(scratch2_);
    scratch2_ = nullptr;
  }
  counters_[0] = 0;
  counters_[1] = 0;
  enabled_ = on;
}

void TaskProfiler::ResetBuffer(SampleBuffer& buffer) {
  if (buffer.count == buffer.capacity) {
    // It filled up: grow by doubling, one step each time it comes round. The
    // new array is taken before the old one goes, so that a failed allocation
    // leaves the buffer as it was (it grows on a later round instead).
    const std::uint32_t capacity = buffer.capacity * 2;
    auto* samples = static_cast<TaskSample*>(Allocate(capacity * sizeof(TaskSample)));
    if (samples) {
      Memory::FreeEngineBlock(buffer.samples);
      buffer.samples = samples;
      buffer.capacity = capacity;
    }
  }
  buffer.count = 0;
  buffer.startTime = Yorb::Misc::GetMicrosecondsQpc();
}

void TaskProfiler::BeginFrame() {
  if (!enabled_) return;
  for (SampleRing* ring : {&cpuRings_[0], &gpuRings_[0]}) {
    ring->current = (ring->current + 1) % SampleRing::kBufferCount;
    ResetBuffer(*ring->Current());
  }
}

TaskSample* TaskProfiler::Append(SampleRing* rings, const TaskSample& sample) {
  if (sample.threadIndex < 0 || sample.threadIndex >= kThreadCount) return nullptr;
  SampleBuffer* buffer = rings[sample.threadIndex].Current();
  if (buffer->count >= buffer->capacity) return nullptr;
  TaskSample* slot = &buffer->samples[buffer->count++];
  *slot = sample;
  return slot;
}

TaskSample* TaskProfiler::AddCpuSample(const TaskSample& sample) {
  return enabled_ ? Append(cpuRings_, sample) : nullptr;
}

TaskSample* TaskProfiler::AddGpuSample(const TaskSample& sample) {
  return enabled_ ? Append(gpuRings_, sample) : nullptr;
}

const SampleRing* TaskProfiler::GetCpuRing(std::int32_t threadIndex) const {
  return cpuRings_ && threadIndex >= 0 && threadIndex < kThreadCount ? &cpuRings_[threadIndex] : nullptr;
}

const SampleRing* TaskProfiler::GetGpuRing(std::int32_t threadIndex) const {
  return gpuRings_ && threadIndex >= 0 && threadIndex < kThreadCount ? &gpuRings_[threadIndex] : nullptr;
}

void PhaseCpuScope::Begin(TaskProfiler* profiler) {
  profiler_ = profiler;
  sample_.start = Yorb::Misc::GetMicrosecondsQpc();
  sample_.name = "CPU";
}

void PhaseCpuScope::End() {
  sample_.end = Yorb::Misc::GetMicrosecondsQpc();
  profiler_->AddCpuSample(sample_);
}

void PhaseGpuScope::Begin(TaskProfiler* profiler) {
  profiler_ = profiler;
  TaskSample sample;
  sample.name = "GPU";
  slot_ = profiler_->AddGpuSample(sample);
  if (slot_) profiler_->FillGpuTime(&slot_->start);
}

void PhaseGpuScope::End() {
  profiler_->FillGpuTime(&slot_->end);
}

ProfiledGpuScope::ProfiledGpuScope(TaskProfiler& profiler, const char* name) : profiler_(profiler) {
  TaskSample sample;
  sample.name = name;
  slot_ = profiler_.AddGpuSample(sample);
  if (slot_) profiler_.FillGpuTime(&slot_->start);
}

ProfiledGpuScope::~ProfiledGpuScope() {
  if (slot_) profiler_.FillGpuTime(&slot_->end);
}

void TaskManager::InvokeProfiled(std::int32_t threadIndex, FrameTask* task, FrameTicks elapsed) {
  TaskProfiler* profiler = TaskProfiler::GetInstance();
  if (!profiler) {
    InvokePlain(threadIndex, task, elapsed);
    return;
  }
  TaskSample sample;
  const std::uint64_t cpuStart = Platform::GetThreadCpuNanoseconds();
  sample.start = Yorb::Misc::GetMicrosecondsQpc();
  sample.name = task->GetName();
  sample.threadIndex = threadIndex;
  {
    // The task may destroy itself; its priority is read before the call.
    if (profiler->IsGpuPriority(task->GetPriority())) {
      ProfiledGpuScope gpu(*profiler, sample.name);
      InvokePlain(threadIndex, task, elapsed);
    } else {
      InvokePlain(threadIndex, task, elapsed);
    }
  }
  sample.end = Yorb::Misc::GetMicrosecondsQpc();
  sample.cpuNs = profiler->TaskCpuNs(Platform::GetThreadCpuNanoseconds() - cpuStart);
  profiler->AddCpuSample(sample);
}

void TaskManager::InvokeProfiledCpu(std::int32_t threadIndex, FrameTask* task, FrameTicks elapsed) {
  TaskProfiler* profiler = TaskProfiler::GetInstance();
  if (!profiler) {
    InvokePlain(threadIndex, task, elapsed);
    return;
  }
  TaskSample sample;
  const std::uint64_t cpuStart = Platform::GetThreadCpuNanoseconds();
  sample.start = Yorb::Misc::GetMicrosecondsQpc();
  sample.name = task->GetName();
  sample.threadIndex = threadIndex;
  InvokePlain(threadIndex, task, elapsed);
  sample.end = Yorb::Misc::GetMicrosecondsQpc();
  sample.cpuNs = profiler->TaskCpuNs(Platform::GetThreadCpuNanoseconds() - cpuStart);
  profiler->AddCpuSample(sample);
}

}  // namespace YORB::Ulka::Engine::Common
