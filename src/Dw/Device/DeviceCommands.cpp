#include "src/Dw/Device/DeviceCommands.h"

#include <cstring>

#include "platform/D3D9/D3D9Device.h"
#include "platform/Kernel/KernelThread.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface::Commands {

using namespace Platform::D3D9;

std::uint32_t PrimitiveVertexCount(D3DPRIMITIVETYPE type, std::uint32_t n) {
  switch (type) {
    case D3DPT_POINTLIST:
      return n;
    case D3DPT_LINELIST:
      return 2 * n;
    case D3DPT_LINESTRIP:
      return n + 1;
    case D3DPT_TRIANGLELIST:
      return 3 * n;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      return n + 2;
    default:
      return 0;
  }
}

std::uint32_t IndexSize(D3DFORMAT format) {
  if (format == D3DFMT_INDEX16) return 2;
  if (format == D3DFMT_INDEX32) return 4;
  return 0;
}

#define RENDER_DEVICE_CALL(Return, Name, ...)
#define RENDER_DEVICE_FORWARD(Name, ...)                \
  void Name::Execute(IDirect3DDevice9* device) {        \
    device->Name(RENDER_DEVICE_ARGUMENTS(__VA_ARGS__)); \
  }
#include "src/Dw/Device/RenderDeviceApi.inc"

void SetConstantF::Execute(IDirect3DDevice9* device) {
  if (target == ConstantTarget::Vertex)
    device->SetVertexShaderConstantF(start, data, count);
  else
    device->SetPixelShaderConstantF(start, data, count);
}

void SetConstantI::Execute(IDirect3DDevice9* device) {
  if (target == ConstantTarget::Vertex)
    device->SetVertexShaderConstantI(start, data, count);
  else
    device->SetPixelShaderConstantI(start, data, count);
}

void SetConstantB::Execute(IDirect3DDevice9* device) {
  if (target == ConstantTarget::Vertex)
    device->SetVertexShaderConstantB(start, data, count);
  else
    device->SetPixelShaderConstantB(start, data, count);
}

void SetRenderState::Execute(IDirect3DDevice9* device) {
  device->SetRenderState(state, value);
}
void SetScissorRect::Execute(IDirect3DDevice9* device) {
  device->SetScissorRect(&rect);
}
void SetTexture::Execute(IDirect3DDevice9* device) {
  device->SetTexture(stage, texture);
}
void SetViewport::Execute(IDirect3DDevice9* device) {
  device->SetViewport(&viewport);
}
void Clear::Execute(IDirect3DDevice9* device) {
  device->Clear(0, nullptr, flags, color, z, stencil);
}
void DrawPrimitiveUP::Execute(IDirect3DDevice9* device) {
  device->DrawPrimitiveUP(type, primitiveCount, vertices, stride);
}
void DrawIndexedPrimitiveUP::Execute(IDirect3DDevice9* device) {
  device->DrawIndexedPrimitiveUP(type, minVertexIndex, numVertices, primitiveCount, indices, indexFormat,
                                 vertices, stride);
}
void StretchRect::Execute(IDirect3DDevice9* device) {
  device->StretchRect(source, hasSourceRect ? &sourceRect : nullptr, target,
                      hasTargetRect ? &targetRect : nullptr, filter);
}
void IssueQuery::Execute(IDirect3DDevice9*) {
  if (query) query->Issue(flags);
}

template <typename Buffer>
HRESULT WriteBufferRange(Buffer* buffer, std::uint32_t offset, std::uint32_t size, std::uint32_t flags,
                         const void* source) {
  void* target = nullptr;
  const HRESULT hr = buffer->Lock(offset, size, &target, flags);
  if (FAILED(hr) || !target) return FAILED(hr) ? hr : D3DERR_INVALIDCALL;
  std::memcpy(target, source, size);
  return buffer->Unlock();
}

template HRESULT WriteBufferRange(IDirect3DVertexBuffer9*, std::uint32_t, std::uint32_t, std::uint32_t,
                                  const void*);
template HRESULT WriteBufferRange(IDirect3DIndexBuffer9*, std::uint32_t, std::uint32_t, std::uint32_t,
                                  const void*);

template <typename Buffer>
void UpdateBuffer<Buffer>::Execute(IDirect3DDevice9*) {
  WriteBufferRange(buffer, offset, size, flags, copy);
}

template struct UpdateBuffer<IDirect3DVertexBuffer9>;
template struct UpdateBuffer<IDirect3DIndexBuffer9>;

HRESULT WaitUntilQueryPassed(IDirect3DQuery9* query) {
  if (!query) return D3DERR_INVALIDCALL;
  HRESULT hr;
  // Only "not yet" keeps waiting: a lost device, or any other failure that
  // would answer the same forever, ends the wait as if the query had passed.
  while ((hr = query->GetData(nullptr, 0, D3DGETDATA_FLUSH)) == S_FALSE) Platform::Sleep(0);
  return hr;
}

void WaitForQuery::Execute(IDirect3DDevice9*) {
  WaitUntilQueryPassed(query);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface::Commands
