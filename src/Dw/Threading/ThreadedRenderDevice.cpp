#include "src/Dw/Threading/ThreadedRenderDevice.h"

#include <new>
#include <utility>

#include "platform/D3D9/D3D9Device.h"
#include "src/Dw/Device/DeviceCommands.h"
#include "src/Dw/Device/DeviceObjectReleaser.h"
#include "src/Dw/Device/OcclusionQueryHolder.h"
#include "src/Dw/Threading/FrameArena.h"
#include "src/Dw/Threading/ProcessorTopology.h"
#include "src/Dw/Threading/TaskPool.h"
#include "src/Dw/Threading/ThreadPinning.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

using namespace Platform::D3D9;
namespace C = Commands;

namespace {
constexpr std::uint32_t kConstantAlignment = 4;  // 2^4: shader constants start on 16 bytes
constexpr std::uint32_t kCommandAlignment = 3;   // 2^3: commands hold pointers
}  // namespace

// ---- Construction ----

ThreadedRenderDevice::ThreadedRenderDevice(IDirect3DDevice9* device, std::size_t reservedLocks)
    : device_(device), deviceThread_(device) {
  locks_.reserve(reservedLocks);
  arena_ = &FrameArena::Acquire();
  arena_->ResetAll();
  releaseQueue_ = std::make_unique<ReleaseQueue>();  // installs itself as the process-wide releaser
}

ThreadedRenderDevice::~ThreadedRenderDevice() {
  // The device thread may still run the last frame's commands: it must be
  // gone before the objects those commands use are released.
  StopDeviceThread();
  querySets_[0].clear();
  querySets_[1].clear();
  decltype(locks_)().swap(locks_);
  releaseQueue_.reset();
}

void ThreadedRenderDevice::StartDeviceThread(int processor) {
  deviceThread_.Start(processor);
}

void ThreadedRenderDevice::StopDeviceThread() {
  deviceThread_.Stop();
}

template <typename Command, typename... Arguments>
HRESULT ThreadedRenderDevice::Emit(Arguments&&... arguments) {
  void* storage = arena_->AllocateAligned(sizeof(Command), kCommandAlignment);
  if (!storage) return E_OUTOFMEMORY;
  deviceThread_.Record(new (storage) Command(std::forward<Arguments>(arguments)...));
  return S_OK;
}

// ---- Recorded operations ----

// Operations recorded as they are, as the command of the same name.
#define RENDER_DEVICE_CALL(Return, Name, ...)
#define RENDER_DEVICE_FORWARD(Name, ...)                                      \
  HRESULT ThreadedRenderDevice::Name(RENDER_DEVICE_PARAMETERS(__VA_ARGS__)) { \
    return Emit<C::Name>(RENDER_DEVICE_ARGUMENTS(__VA_ARGS__));               \
  }
#include "src/Dw/Device/RenderDeviceApi.inc"

HRESULT ThreadedRenderDevice::SetVertexShaderConstantF(UINT start, UINT count, const float* data) {
  if (count && !data) return D3DERR_INVALIDCALL;
  auto* copy = static_cast<const float*>(arena_->CopyAligned(data, count * 16u, kConstantAlignment));
  return Emit<C::SetConstantF>(C::ConstantTarget::Vertex, start, count, copy);
}
HRESULT ThreadedRenderDevice::SetVertexShaderConstantFAlt(UINT start, UINT count, const float* data) {
  return SetVertexShaderConstantF(start, count, data);
}
HRESULT ThreadedRenderDevice::SetVertexShaderConstantI(UINT start, UINT count, const std::int32_t* data) {
  if (count && !data) return D3DERR_INVALIDCALL;
  auto* copy = static_cast<const std::int32_t*>(arena_->CopyAligned(data, count * 16u, kConstantAlignment));
  return Emit<C::SetConstantI>(C::ConstantTarget::Vertex, start, count, copy);
}
HRESULT ThreadedRenderDevice::SetVertexShaderConstantB(UINT start, UINT count, const BOOL* data) {
  if (count && !data) return D3DERR_INVALIDCALL;
  auto* copy = static_cast<const BOOL*>(arena_->Copy(data, count * sizeof(BOOL)));
  return Emit<C::SetConstantB>(C::ConstantTarget::Vertex, start, count, copy);
}
HRESULT ThreadedRenderDevice::SetPixelShaderConstantF(UINT start, UINT count, const float* data) {
  if (count && !data) return D3DERR_INVALIDCALL;
  auto* copy = static_cast<const float*>(arena_->CopyAligned(data, count * 16u, kConstantAlignment));
  return Emit<C::SetConstantF>(C::ConstantTarget::Pixel, start, count, copy);
}
HRESULT ThreadedRenderDevice::SetPixelShaderConstantFAlt(UINT start, UINT count, const float* data) {
  return SetPixelShaderConstantF(start, count, data);
}
HRESULT ThreadedRenderDevice::SetPixelShaderConstantI(UINT start, UINT count, const std::int32_t* data) {
  if (count && !data) return D3DERR_INVALIDCALL;
  auto* copy = static_cast<const std::int32_t*>(arena_->CopyAligned(data, count * 16u, kConstantAlignment));
  return Emit<C::SetConstantI>(C::ConstantTarget::Pixel, start, count, copy);
}
HRESULT ThreadedRenderDevice::SetPixelShaderConstantB(UINT start, UINT count, const BOOL* data) {
  if (count && !data) return D3DERR_INVALIDCALL;
  auto* copy = static_cast<const BOOL*>(arena_->Copy(data, count * sizeof(BOOL)));
  return Emit<C::SetConstantB>(C::ConstantTarget::Pixel, start, count, copy);
}

HRESULT ThreadedRenderDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  return Emit<C::SetRenderState>(state, value);
}
HRESULT ThreadedRenderDevice::SetScissorRect(const RECT* rect) {
  if (!rect) return D3DERR_INVALIDCALL;
  return Emit<C::SetScissorRect>(*rect);
}
HRESULT ThreadedRenderDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  return Emit<C::SetTexture>(stage, texture);
}
HRESULT ThreadedRenderDevice::SetViewport(const D3DVIEWPORT9* viewport) {
  if (!viewport) return D3DERR_INVALIDCALL;
  return Emit<C::SetViewport>(*viewport);
}
HRESULT ThreadedRenderDevice::Clear(DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  return Emit<C::Clear>(flags, color, stencil, z);
}
HRESULT ThreadedRenderDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount,
                                              const void* vertexData, UINT stride) {
  const std::size_t bytes = std::size_t{C::PrimitiveVertexCount(type, primitiveCount)} * stride;
  if (bytes && !vertexData) return D3DERR_INVALIDCALL;
  const void* copy = arena_->Copy(vertexData, bytes);
  return Emit<C::DrawPrimitiveUP>(type, primitiveCount, stride, copy);
}

HRESULT ThreadedRenderDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex,
                                                     UINT numVertices, UINT primitiveCount,
                                                     const void* indexData, D3DFORMAT indexFormat,
                                                     const void* vertexData, UINT stride) {
  const std::size_t indexBytes =
      std::size_t{C::PrimitiveVertexCount(type, primitiveCount)} * C::IndexSize(indexFormat);
  const std::size_t vertexBytes = (std::size_t{minVertexIndex} + numVertices) * stride;
  if ((indexBytes && !indexData) || (vertexBytes && !vertexData)) return D3DERR_INVALIDCALL;
  const void* indices = arena_->Copy(indexData, indexBytes);
  const void* vertices = arena_->Copy(vertexData, vertexBytes);
  return Emit<C::DrawIndexedPrimitiveUP>(type, indexFormat, minVertexIndex, numVertices, primitiveCount,
                                         stride, indices, vertices);
}

HRESULT ThreadedRenderDevice::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect,
                                          IDirect3DSurface9* target, const RECT* targetRect,
                                          D3DTEXTUREFILTERTYPE filter) {
  return Emit<C::StretchRect>(source, target, sourceRect, targetRect, filter);
}

HRESULT ThreadedRenderDevice::IssueTrackedQuery(OcclusionQueryHolder* record, DWORD flags) {
  if (!record || !record->query) return D3DERR_INVALIDCALL;
  const HRESULT hr = Emit<C::IssueQuery>(record->query, flags);
  querySets_[currentSet_].insert(record);
  return hr;
}

HRESULT ThreadedRenderDevice::IssueQuery(IDirect3DQuery9* query, DWORD flags) {
  if (!query) return D3DERR_INVALIDCALL;
  return Emit<C::IssueQuery>(query, flags);
}

HRESULT ThreadedRenderDevice::WaitForQuery(IDirect3DQuery9* query) {
  if (!query) return D3DERR_INVALIDCALL;
  return Emit<C::WaitForQuery>(query);
}

HRESULT ThreadedRenderDevice::PollTrackedQuery(OcclusionQueryHolder* record) {
  if (!record || !record->query) return D3DERR_INVALIDCALL;
  querySets_[currentSet_].insert(record);
  return S_OK;
}

// ---- Buffer updates ----

HRESULT ThreadedRenderDevice::LockVertexBuffer(IDirect3DVertexBuffer9* buffer, std::uint32_t offset,
                                               std::uint32_t size, std::uint32_t lockFlags, bool firstFill) {
  locks_.push_back(
      BufferLockRecord{buffer, offset, size, lockFlags, static_cast<std::uint8_t>(firstFill ? 1 : 0)});
  return S_OK;
}

HRESULT ThreadedRenderDevice::LockIndexBuffer(IDirect3DIndexBuffer9* buffer, std::uint32_t offset,
                                              std::uint32_t size, std::uint32_t lockFlags, bool firstFill) {
  locks_.push_back(
      BufferLockRecord{buffer, offset, size, lockFlags, static_cast<std::uint8_t>(firstFill ? 1 : 0)});
  return S_OK;
}

bool ThreadedRenderDevice::TakeLockRecord(void* buffer, BufferLockRecord* record) {
  for (auto it = locks_.begin(); it != locks_.end(); ++it) {
    if (it->buffer == buffer) {
      *record = *it;
      locks_.erase(it);  // later records keep their order
      return true;
    }
  }
  return false;
}

template <typename Buffer>
HRESULT ThreadedRenderDevice::Unlock(Buffer* buffer, const void* shadowBase) {
  BufferLockRecord record;
  if (!buffer || !TakeLockRecord(buffer, &record)) return D3DERR_INVALIDCALL;
  if (record.lockFlags & D3DLOCK_READONLY) return S_OK;
  const auto* source = static_cast<const std::uint8_t*>(shadowBase) + record.offset;
  if (record.firstFill) {
    // A new buffer is filled at once, before any recorded command can use it.
    return C::WriteBufferRange(buffer, record.offset, record.size, record.lockFlags, source);
  }
  const void* copy = arena_->Copy(source, record.size);
  return Emit<C::UpdateBuffer<Buffer>>(buffer, copy, record.offset, record.size, record.lockFlags);
}

HRESULT ThreadedRenderDevice::UnlockVertexBuffer(IDirect3DVertexBuffer9* buffer, const void* shadowBase) {
  return Unlock(buffer, shadowBase);
}

HRESULT ThreadedRenderDevice::UnlockIndexBuffer(IDirect3DIndexBuffer9* buffer, const void* shadowBase) {
  return Unlock(buffer, shadowBase);
}

// ---- Frame operations ----

HRESULT ThreadedRenderDevice::Present(IDirect3DSwapChain9* swapChain) {
  deviceThread_.WaitDone();  // the previous frame's commands have all executed
  const HRESULT hr =
      swapChain ? swapChain->Present(nullptr, nullptr, nullptr, nullptr, 0) : D3DERR_INVALIDCALL;
  SetPresentResult(hr);
  return presentResult_;
}

HRESULT ThreadedRenderDevice::EndFrame() {
  // Normally Present has waited already; waiting again costs nothing and
  // keeps a caller that skipped Present from racing the device thread.
  deviceThread_.WaitDone();

  QuerySet& finished = querySets_[previousSet_];
  for (OcclusionQueryHolder* record : finished) {
    DWORD pixels = 0;
    while (record->query->GetData(&pixels, sizeof pixels, D3DGETDATA_FLUSH) == S_FALSE) {
    }
    record->result->exchange(pixels);
    record->done->exchange(1);
  }
  finished.clear();

  releaseQueue_->Flush();

  previousSet_ = currentSet_;
  currentSet_ = static_cast<std::uint8_t>(1 - currentSet_);

  arena_->Flip();
  deviceThread_.HandOver();
  return S_OK;
}

HRESULT ThreadedRenderDevice::DiscardPending() {
  deviceThread_.WaitDone();
  releaseQueue_->FlushBoth();
  deviceThread_.DiscardLists();
  DiscardTasks();
  querySets_[0].clear();
  querySets_[1].clear();
  return S_OK;
}

HRESULT ThreadedRenderDevice::SetPresentResult(HRESULT result) {
  presentResult_ = result;
  return S_OK;
}

// ---- DeferredRenderDevice ----

DeferredRenderDevice::DeferredRenderDevice(IDirect3DDevice9* device, bool useAffinity)
    : ThreadedRenderDevice(device, 10) {
  int deviceProcessor = -1;
  if (useAffinity) {
    const ThreadPinning pinning = ComputeThreadPinning(GRC::QueryProcessorTopology(), 0);
    PinCurrentThread(pinning.constructingThread);
    deviceProcessor = pinning.deviceThread;
  }
  StartDeviceThread(deviceProcessor);
}

DeferredRenderDevice::~DeferredRenderDevice() = default;

HRESULT DeferredRenderDevice::WaitForTasks() {
  return S_OK;
}
bool DeferredRenderDevice::SupportsTasks() {
  return false;
}
HRESULT DeferredRenderDevice::SubmitTask(TaskBase*) {
  return S_OK;
}

// ---- ParallelRenderDevice ----

ParallelRenderDevice::ParallelRenderDevice(IDirect3DDevice9* device, int threadCount, int reserved,
                                           bool useAffinity)
    : ThreadedRenderDevice(device, 5), threadCount_(threadCount) {
  const int workers = threadCount > reserved ? threadCount - reserved : 0;
  ThreadPinning pinning;
  if (useAffinity) {
    pinning = ComputeThreadPinning(GRC::QueryProcessorTopology(), workers);
    PinCurrentThread(pinning.constructingThread);
  }
  StartDeviceThread(pinning.deviceThread);
  pool_ = std::make_unique<TaskPool>(device, workers, pinning.workers);
}

ParallelRenderDevice::~ParallelRenderDevice() {
  // Workers first, then (in the base) the device thread, and only then the
  // release queue: nothing may still use an object when it is released.
  pool_.reset();
}

HRESULT ParallelRenderDevice::WaitForTasks() {
  pool_->WaitForTasks();
  return S_OK;
}
bool ParallelRenderDevice::SupportsTasks() {
  return true;
}
HRESULT ParallelRenderDevice::SubmitTask(TaskBase* task) {
  pool_->Submit(task);
  return S_OK;
}

void ParallelRenderDevice::DiscardTasks() {
  pool_->Discard();
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
