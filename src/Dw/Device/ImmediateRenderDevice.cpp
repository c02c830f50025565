#include "src/Dw/Device/ImmediateRenderDevice.h"

#include <cstring>
#include <thread>

#include "platform/D3D9/D3D9Device.h"
#include "src/Dw/Device/OcclusionQueryHolder.h"
#include "src/Dw/Device/RenderInterfaceListener.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

using namespace Platform::D3D9;

ImmediateRenderDevice::ImmediateRenderDevice(IDirect3DDevice9* device) : device_(device) {
  locks_.reserve(5);
}

// Operations that reach the device as they are.
#define RENDER_DEVICE_CALL(Return, Name, ...)
#define RENDER_DEVICE_FORWARD(Name, ...)                                       \
  HRESULT ImmediateRenderDevice::Name(RENDER_DEVICE_PARAMETERS(__VA_ARGS__)) { \
    return device_->Name(RENDER_DEVICE_ARGUMENTS(__VA_ARGS__));                \
  }
#include "src/Dw/Device/RenderDeviceApi.inc"

HRESULT ImmediateRenderDevice::SetVertexShaderConstantF(UINT start, UINT count, const float* data) {
  return device_->SetVertexShaderConstantF(start, data, count);
}
HRESULT ImmediateRenderDevice::SetVertexShaderConstantFAlt(UINT start, UINT count, const float* data) {
  return device_->SetVertexShaderConstantF(start, data, count);
}
HRESULT ImmediateRenderDevice::SetVertexShaderConstantI(UINT start, UINT count, const std::int32_t* data) {
  return device_->SetVertexShaderConstantI(start, data, count);
}
HRESULT ImmediateRenderDevice::SetVertexShaderConstantB(UINT start, UINT count, const BOOL* data) {
  return device_->SetVertexShaderConstantB(start, data, count);
}
HRESULT ImmediateRenderDevice::SetPixelShaderConstantF(UINT start, UINT count, const float* data) {
  return device_->SetPixelShaderConstantF(start, data, count);
}
HRESULT ImmediateRenderDevice::SetPixelShaderConstantFAlt(UINT start, UINT count, const float* data) {
  return device_->SetPixelShaderConstantF(start, data, count);
}
HRESULT ImmediateRenderDevice::SetPixelShaderConstantI(UINT start, UINT count, const std::int32_t* data) {
  return device_->SetPixelShaderConstantI(start, data, count);
}
HRESULT ImmediateRenderDevice::SetPixelShaderConstantB(UINT start, UINT count, const BOOL* data) {
  return device_->SetPixelShaderConstantB(start, data, count);
}
HRESULT ImmediateRenderDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  const HRESULT hr = device_->SetRenderState(state, value);
  NotifyRenderInterfaceListeners([](RenderInterfaceListener& l) { l.OnRenderStateChanged(1); });
  return hr;
}

HRESULT ImmediateRenderDevice::SetScissorRect(const RECT* rect) {
  if (!rect) return device_->SetScissorRect(nullptr);
  const RECT copy = *rect;
  return device_->SetScissorRect(&copy);
}

HRESULT ImmediateRenderDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  const HRESULT hr = device_->SetTexture(stage, texture);
  NotifyRenderInterfaceListeners([](RenderInterfaceListener& l) { l.OnTextureChanged(); });
  return hr;
}

HRESULT ImmediateRenderDevice::SetViewport(const D3DVIEWPORT9* viewport) {
  if (!viewport) return device_->SetViewport(nullptr);
  const D3DVIEWPORT9 copy = *viewport;
  return device_->SetViewport(&copy);
}

HRESULT ImmediateRenderDevice::Clear(DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  return device_->Clear(0, nullptr, flags, color, z, stencil);
}
HRESULT ImmediateRenderDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount,
                                               const void* vertexData, UINT stride) {
  return device_->DrawPrimitiveUP(type, primitiveCount, vertexData, stride);
}
HRESULT ImmediateRenderDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex,
                                                      UINT numVertices, UINT primitiveCount,
                                                      const void* indexData, D3DFORMAT indexFormat,
                                                      const void* vertexData, UINT stride) {
  return device_->DrawIndexedPrimitiveUP(type, minVertexIndex, numVertices, primitiveCount, indexData,
                                         indexFormat, vertexData, stride);
}

HRESULT ImmediateRenderDevice::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect,
                                           IDirect3DSurface9* target, const RECT* targetRect,
                                           D3DTEXTUREFILTERTYPE filter) {
  RECT s{}, t{};
  if (sourceRect) s = *sourceRect;
  if (targetRect) t = *targetRect;
  return device_->StretchRect(source, sourceRect ? &s : nullptr, target, targetRect ? &t : nullptr, filter);
}

HRESULT ImmediateRenderDevice::IssueTrackedQuery(OcclusionQueryHolder* record, DWORD flags) {
  return record && record->query ? record->query->Issue(flags) : D3DERR_INVALIDCALL;
}

HRESULT ImmediateRenderDevice::IssueQuery(IDirect3DQuery9* query, DWORD flags) {
  return query ? query->Issue(flags) : D3DERR_INVALIDCALL;
}

HRESULT ImmediateRenderDevice::LockVertexBuffer(IDirect3DVertexBuffer9* buffer, std::uint32_t offset,
                                                std::uint32_t size, std::uint32_t lockFlags, bool firstFill) {
  locks_.push_back(
      BufferLockRecord{buffer, offset, size, lockFlags, static_cast<std::uint8_t>(firstFill ? 1 : 0)});
  return S_OK;
}

HRESULT ImmediateRenderDevice::LockIndexBuffer(IDirect3DIndexBuffer9* buffer, std::uint32_t offset,
                                               std::uint32_t size, std::uint32_t lockFlags, bool firstFill) {
  locks_.push_back(
      BufferLockRecord{buffer, offset, size, lockFlags, static_cast<std::uint8_t>(firstFill ? 1 : 0)});
  return S_OK;
}

bool ImmediateRenderDevice::TakeRecord(void* buffer, BufferLockRecord* record) {
  for (auto it = locks_.begin(); it != locks_.end(); ++it) {
    if (it->buffer == buffer) {
      *record = *it;
      locks_.erase(it);  // later records keep their order
      return true;
    }
  }
  return false;
}

namespace {

template <typename Buffer>
HRESULT CopyRange(Buffer* buffer, const BufferLockRecord& record, const void* shadowBase) {
  if (record.lockFlags & D3DLOCK_READONLY) return S_OK;
  void* target = nullptr;
  const HRESULT hr = buffer->Lock(record.offset, record.size, &target, record.lockFlags);
  if (FAILED(hr) || !target) return hr;
  std::memcpy(target, static_cast<const std::uint8_t*>(shadowBase) + record.offset, record.size);
  return buffer->Unlock();
}

}  // namespace

HRESULT ImmediateRenderDevice::UnlockVertexBuffer(IDirect3DVertexBuffer9* buffer, const void* shadowBase) {
  BufferLockRecord record;
  if (!buffer || !TakeRecord(buffer, &record)) return D3DERR_INVALIDCALL;
  return CopyRange(buffer, record, shadowBase);
}

HRESULT ImmediateRenderDevice::UnlockIndexBuffer(IDirect3DIndexBuffer9* buffer, const void* shadowBase) {
  BufferLockRecord record;
  if (!buffer || !TakeRecord(buffer, &record)) return D3DERR_INVALIDCALL;
  return CopyRange(buffer, record, shadowBase);
}

HRESULT ImmediateRenderDevice::DiscardPending() {
  return S_OK;
}

HRESULT ImmediateRenderDevice::Present(IDirect3DSwapChain9* swapChain) {
  const HRESULT hr =
      swapChain ? swapChain->Present(nullptr, nullptr, nullptr, nullptr, 0) : D3DERR_INVALIDCALL;
  SetPresentResult(hr);
  return presentResult_;
}

HRESULT ImmediateRenderDevice::EndFrame() {
  return S_OK;
}

HRESULT ImmediateRenderDevice::PollTrackedQuery(OcclusionQueryHolder* record) {
  if (!record || !record->query) return D3DERR_INVALIDCALL;
  DWORD pixels = 0;
  HRESULT hr;
  while ((hr = record->query->GetData(&pixels, sizeof pixels, D3DGETDATA_FLUSH)) == S_FALSE) {
  }
  record->result->exchange(pixels);
  record->done->exchange(1);
  return hr;
}

HRESULT ImmediateRenderDevice::WaitForQuery(IDirect3DQuery9* query) {
  if (!query) return D3DERR_INVALIDCALL;
  // Only "not yet" keeps waiting: a lost device or any other failure ends the
  // wait as if the query had completed.
  HRESULT hr;
  while ((hr = query->GetData(nullptr, 0, D3DGETDATA_FLUSH)) == S_FALSE) std::this_thread::yield();
  return hr;
}

HRESULT ImmediateRenderDevice::SetPresentResult(HRESULT result) {
  presentResult_ = result;
  return S_OK;
}

HRESULT ImmediateRenderDevice::WaitForTasks() {
  return S_OK;
}
bool ImmediateRenderDevice::SupportsTasks() {
  return false;
}
HRESULT ImmediateRenderDevice::SubmitTask(TaskBase*) {
  return S_OK;
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
