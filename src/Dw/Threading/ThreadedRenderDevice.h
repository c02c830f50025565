#pragma once

// The back ends that keep the device off the scene thread. The scene thread
// records each operation as a command in the frame arena; at the end of a
// frame the recorded list is handed to the device thread, which executes it
// while the next frame is recorded. A presented image and occlusion results
// therefore lag one frame behind, and Direct3D objects given up by their
// owners are released two end-of-frame flushes later, when no queued command
// can still use them.
//
// DeferredRenderDevice has the device thread only; ParallelRenderDevice adds
// a pool of task workers for the framework's per-object update work.
// Only one threaded back end may exist at a time: they share the arena.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "src/Dw/Device/IRenderDevice.h"
#include "src/Dw/Threading/DeviceThread.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class FrameArena;
class ReleaseQueue;
class TaskPool;

class ThreadedRenderDevice : public IRenderDevice {
 public:
  ~ThreadedRenderDevice() override;

#define RENDER_DEVICE_CALL(Return, Name, ...) Return Name(RENDER_DEVICE_PARAMETERS(__VA_ARGS__)) override;
#define RENDER_DEVICE_TASK(Return, Name, ...)
#include "src/Dw/Device/RenderDeviceApi.inc"

  // Inspection (tests, statistics).
  std::size_t PendingLocks() const {
    return locks_.size();
  }
  std::size_t RecordedCommands() const {
    return deviceThread_.RecordedCount();
  }
  std::size_t QueriesInCurrentFrame() const {
    return querySets_[currentSet_].size();
  }
  std::size_t QueriesInPreviousFrame() const {
    return querySets_[previousSet_].size();
  }
  std::uint32_t GetDeviceThreadId() const {
    return deviceThread_.GetThreadId();
  }
  // The device thread's CPU time in the batches it ran, and of it the time in
  // the device's GL work (nanoseconds, summed up to the last finished batch).
  std::uint64_t GetDeviceThreadCpuNs() const {
    return deviceThread_.ExecutedCpuNs();
  }
  std::uint64_t GetDeviceThreadDeviceCpuNs() const {
    return deviceThread_.ExecutedDeviceCpuNs();
  }
  // Waits until the device thread has executed everything handed to it.
  void WaitForDeviceThread() {
    deviceThread_.WaitDone();
  }

 protected:
  ThreadedRenderDevice(Platform::D3D9::IDirect3DDevice9* device, std::size_t reservedLocks);

  // Starts the device thread, pinned to the processor when it is 0 or more.
  void StartDeviceThread(int processor);
  // Waits for the device thread, stops it and drops its lists.
  void StopDeviceThread();
  // Called by DiscardPending, device thread idle.
  virtual void DiscardTasks() {}

  Platform::D3D9::IDirect3DDevice9* Device() const {
    return device_;
  }

 private:
  using QuerySet = std::set<OcclusionQueryHolder*, std::less<OcclusionQueryHolder*>,
                            Memory::EngineAllocator<OcclusionQueryHolder*>>;

  template <typename Command, typename... Arguments>
  HRESULT Emit(Arguments&&... arguments);
  bool TakeLockRecord(void* buffer, BufferLockRecord* record);
  template <typename Buffer>
  HRESULT Unlock(Buffer* buffer, const void* shadowBase);

  Platform::D3D9::IDirect3DDevice9* device_;
  DeviceThread deviceThread_;
  std::unique_ptr<ReleaseQueue> releaseQueue_;
  std::vector<BufferLockRecord, Memory::EngineAllocator<BufferLockRecord>> locks_;
  HRESULT presentResult_ = 0;
  std::uint8_t previousSet_ = 0;
  std::uint8_t currentSet_ = 1;
  QuerySet querySets_[2];
  FrameArena* arena_;
};

class DeferredRenderDevice final : public ThreadedRenderDevice {
 public:
  DeferredRenderDevice(Platform::D3D9::IDirect3DDevice9* device, bool useAffinity);
  ~DeferredRenderDevice() override;

  // SubmitTask drops the task: callers ask SupportsTasks first.
#define RENDER_DEVICE_CALL(Return, Name, ...)
#define RENDER_DEVICE_TASK(Return, Name, ...) Return Name(RENDER_DEVICE_PARAMETERS(__VA_ARGS__)) override;
#include "src/Dw/Device/RenderDeviceApi.inc"
};

class ParallelRenderDevice final : public ThreadedRenderDevice {
 public:
  // The pool gets threadCount - reserved workers (the render state cache
  // passes reserved = 1).
  ParallelRenderDevice(Platform::D3D9::IDirect3DDevice9* device, int threadCount, int reserved,
                       bool useAffinity);
  ~ParallelRenderDevice() override;

#define RENDER_DEVICE_CALL(Return, Name, ...)
#define RENDER_DEVICE_TASK(Return, Name, ...) Return Name(RENDER_DEVICE_PARAMETERS(__VA_ARGS__)) override;
#include "src/Dw/Device/RenderDeviceApi.inc"

  int GetThreadCount() const {
    return threadCount_;
  }
  TaskPool& GetTaskPool() {
    return *pool_;
  }

 private:
  void DiscardTasks() override;

  int threadCount_;
  std::unique_ptr<TaskPool> pool_;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
