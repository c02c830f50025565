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

#include "src/Dw/DeviceThread.h"
#include "src/Memory/Object.h"
#include "src/Dw/IRenderDevice.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class FrameArena;
class ReleaseQueue;
class TaskPool;

class ThreadedRenderDevice : public IRenderDevice {
 public:
  ~ThreadedRenderDevice() override;

  HRESULT SetVertexShaderConstantF(D3D::UINT start, D3D::UINT count, const float* data) override;
  HRESULT SetVertexShaderConstantFAlt(D3D::UINT start, D3D::UINT count, const float* data) override;
  HRESULT SetVertexShaderConstantI(D3D::UINT start, D3D::UINT count, const std::int32_t* data) override;
  HRESULT SetVertexShaderConstantB(D3D::UINT start, D3D::UINT count, const D3D::BOOL* data) override;
  HRESULT SetPixelShaderConstantF(D3D::UINT start, D3D::UINT count, const float* data) override;
  HRESULT SetPixelShaderConstantFAlt(D3D::UINT start, D3D::UINT count, const float* data) override;
  HRESULT SetPixelShaderConstantI(D3D::UINT start, D3D::UINT count, const std::int32_t* data) override;
  HRESULT SetPixelShaderConstantB(D3D::UINT start, D3D::UINT count, const D3D::BOOL* data) override;
  HRESULT SetSamplerState(D3D::DWORD sampler, D3D::D3DSAMPLERSTATETYPE type, D3D::DWORD value) override;
  HRESULT SetRenderState(D3D::D3DRENDERSTATETYPE state, D3D::DWORD value) override;
  HRESULT SetScissorRect(const D3D::RECT* rect) override;
  HRESULT SetTexture(D3D::DWORD stage, D3D::IDirect3DBaseTexture9* texture) override;
  HRESULT SetVertexDeclaration(D3D::IDirect3DVertexDeclaration9* declaration) override;
  HRESULT SetStreamSource(D3D::UINT stream, D3D::IDirect3DVertexBuffer9* buffer, D3D::UINT offset,
                          D3D::UINT stride) override;
  HRESULT SetStreamSourceFreq(D3D::UINT stream, D3D::UINT setting) override;
  HRESULT SetIndices(D3D::IDirect3DIndexBuffer9* buffer) override;
  HRESULT SetVertexShader(D3D::IDirect3DVertexShader9* shader) override;
  HRESULT SetPixelShader(D3D::IDirect3DPixelShader9* shader) override;
  HRESULT SetRenderTarget(D3D::DWORD index, D3D::IDirect3DSurface9* surface) override;
  HRESULT SetViewport(const D3D::D3DVIEWPORT9* viewport) override;
  HRESULT SetDepthStencilSurface(D3D::IDirect3DSurface9* surface) override;
  HRESULT Clear(D3D::DWORD flags, D3D::D3DCOLOR color, float z, D3D::DWORD stencil) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT DrawPrimitive(D3D::D3DPRIMITIVETYPE type, D3D::UINT startVertex, D3D::UINT primitiveCount) override;
  HRESULT DrawPrimitiveUP(D3D::D3DPRIMITIVETYPE type, D3D::UINT primitiveCount, const void* vertexData,
                          D3D::UINT stride) override;
  HRESULT DrawIndexedPrimitive(D3D::D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex, D3D::UINT minIndex,
                               D3D::UINT numVertices, D3D::UINT startIndex,
                               D3D::UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitiveUP(D3D::D3DPRIMITIVETYPE type, D3D::UINT minVertexIndex, D3D::UINT numVertices,
                                 D3D::UINT primitiveCount, const void* indexData, D3D::D3DFORMAT indexFormat,
                                 const void* vertexData, D3D::UINT stride) override;
  HRESULT StretchRect(D3D::IDirect3DSurface9* source, const D3D::RECT* sourceRect,
                      D3D::IDirect3DSurface9* target, const D3D::RECT* targetRect,
                      D3D::D3DTEXTUREFILTERTYPE filter) override;
  HRESULT IssueTrackedQuery(OcclusionQueryHolder* record, D3D::DWORD flags) override;
  HRESULT IssueQuery(D3D::IDirect3DQuery9* query, D3D::DWORD flags) override;
  HRESULT LockVertexBuffer(D3D::IDirect3DVertexBuffer9* buffer, std::uint32_t offset, std::uint32_t size,
                           std::uint32_t lockFlags, bool firstFill) override;
  HRESULT UnlockVertexBuffer(D3D::IDirect3DVertexBuffer9* buffer, const void* shadowBase) override;
  HRESULT LockIndexBuffer(D3D::IDirect3DIndexBuffer9* buffer, std::uint32_t offset, std::uint32_t size,
                          std::uint32_t lockFlags, bool firstFill) override;
  HRESULT UnlockIndexBuffer(D3D::IDirect3DIndexBuffer9* buffer, const void* shadowBase) override;
  HRESULT DiscardPending() override;
  HRESULT Present(D3D::IDirect3DSwapChain9* swapChain) override;
  HRESULT EndFrame() override;
  HRESULT PollTrackedQuery(OcclusionQueryHolder* record) override;
  HRESULT WaitForQuery(D3D::IDirect3DQuery9* query) override;
  HRESULT SetPresentResult(HRESULT result) override;

  // Inspection (tests, statistics).
  std::size_t PendingLocks() const { return locks_.size(); }
  std::size_t RecordedCommands() const { return deviceThread_.RecordedCount(); }
  std::size_t QueriesInCurrentFrame() const { return querySets_[currentSet_].size(); }
  std::size_t QueriesInPreviousFrame() const { return querySets_[previousSet_].size(); }
  std::uint32_t GetDeviceThreadId() const { return deviceThread_.GetThreadId(); }
  // Waits until the device thread has executed everything handed to it.
  void WaitForDeviceThread() { deviceThread_.WaitDone(); }

 protected:
  ThreadedRenderDevice(D3D::IDirect3DDevice9* device, std::size_t reservedLocks);

  // Starts the device thread, pinned to the processor when it is 0 or more.
  void StartDeviceThread(int processor);
  // Waits for the device thread, stops it and drops its lists.
  void StopDeviceThread();
  // Called by DiscardPending, device thread idle.
  virtual void DiscardTasks() {}

  D3D::IDirect3DDevice9* Device() const { return device_; }

 private:
  using QuerySet = std::set<OcclusionQueryHolder*, std::less<OcclusionQueryHolder*>,
                            Memory::EngineAllocator<OcclusionQueryHolder*>>;

  template <typename Command, typename... Arguments>
  HRESULT Emit(Arguments&&... arguments);
  bool TakeLockRecord(void* buffer, BufferLockRecord* record);
  template <typename Buffer>
  HRESULT Unlock(Buffer* buffer, const void* shadowBase);

  D3D::IDirect3DDevice9* device_;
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
  DeferredRenderDevice(D3D::IDirect3DDevice9* device, bool useAffinity);
  ~DeferredRenderDevice() override;

  HRESULT WaitForTasks() override;
  bool SupportsTasks() override;
  // Drops the task: callers ask SupportsTasks first.
  HRESULT SubmitTask(TaskBase* task) override;
};

class ParallelRenderDevice final : public ThreadedRenderDevice {
 public:
  // The pool gets threadCount - reserved workers (the render state cache
  // passes reserved = 1).
  ParallelRenderDevice(D3D::IDirect3DDevice9* device, int threadCount, int reserved, bool useAffinity);
  ~ParallelRenderDevice() override;

  HRESULT WaitForTasks() override;
  bool SupportsTasks() override;
  HRESULT SubmitTask(TaskBase* task) override;

  int GetThreadCount() const { return threadCount_; }
  TaskPool& GetTaskPool() { return *pool_; }

 private:
  void DiscardTasks() override;

  int threadCount_;
  std::unique_ptr<TaskPool> pool_;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
