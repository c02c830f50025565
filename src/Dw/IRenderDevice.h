#pragma once

// The device back end behind the render state cache: a subset of
// IDirect3DDevice9 plus the frame-level operations a back end needs to run
// the device work elsewhere than on the calling thread. Implementations are
// destroyed through this interface.

#include <cstdint>

#include "platform/D3D9/D3D9Forward.h"
#include "platform/D3D9/D3D9Types.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

struct OcclusionQueryHolder;
class TaskBase;

namespace D3D = Platform::D3D9;

// One outstanding buffer update.
struct BufferLockRecord {
  void* buffer;  // IDirect3DVertexBuffer9 or IDirect3DIndexBuffer9
  std::uint32_t offset;
  std::uint32_t size;
  std::uint32_t lockFlags;
  std::uint8_t firstFill;
};

class IRenderDevice {
 public:
  using HRESULT = D3D::HRESULT;

  virtual HRESULT SetVertexShaderConstantF(D3D::UINT start, D3D::UINT count, const float* data) = 0;
  virtual HRESULT SetVertexShaderConstantFAlt(D3D::UINT start, D3D::UINT count, const float* data) = 0;
  virtual HRESULT SetVertexShaderConstantI(D3D::UINT start, D3D::UINT count, const std::int32_t* data) = 0;
  virtual HRESULT SetVertexShaderConstantB(D3D::UINT start, D3D::UINT count, const D3D::BOOL* data) = 0;
  virtual HRESULT SetPixelShaderConstantF(D3D::UINT start, D3D::UINT count, const float* data) = 0;
  virtual HRESULT SetPixelShaderConstantFAlt(D3D::UINT start, D3D::UINT count, const float* data) = 0;
  virtual HRESULT SetPixelShaderConstantI(D3D::UINT start, D3D::UINT count, const std::int32_t* data) = 0;
  virtual HRESULT SetPixelShaderConstantB(D3D::UINT start, D3D::UINT count, const D3D::BOOL* data) = 0;
  virtual HRESULT SetSamplerState(D3D::DWORD sampler, D3D::D3DSAMPLERSTATETYPE type, D3D::DWORD value) = 0;
  virtual HRESULT SetRenderState(D3D::D3DRENDERSTATETYPE state, D3D::DWORD value) = 0;
  virtual HRESULT SetScissorRect(const D3D::RECT* rect) = 0;
  virtual HRESULT SetTexture(D3D::DWORD stage, D3D::IDirect3DBaseTexture9* texture) = 0;
  virtual HRESULT SetVertexDeclaration(D3D::IDirect3DVertexDeclaration9* declaration) = 0;
  virtual HRESULT SetStreamSource(D3D::UINT stream, D3D::IDirect3DVertexBuffer9* buffer, D3D::UINT offset,
                                  D3D::UINT stride) = 0;
  virtual HRESULT SetStreamSourceFreq(D3D::UINT stream, D3D::UINT setting) = 0;
  virtual HRESULT SetIndices(D3D::IDirect3DIndexBuffer9* buffer) = 0;
  virtual HRESULT SetVertexShader(D3D::IDirect3DVertexShader9* shader) = 0;
  virtual HRESULT SetPixelShader(D3D::IDirect3DPixelShader9* shader) = 0;
  virtual HRESULT SetRenderTarget(D3D::DWORD index, D3D::IDirect3DSurface9* surface) = 0;
  virtual HRESULT SetViewport(const D3D::D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT SetDepthStencilSurface(D3D::IDirect3DSurface9* surface) = 0;
  virtual HRESULT Clear(D3D::DWORD flags, D3D::D3DCOLOR color, float z, D3D::DWORD stencil) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual HRESULT DrawPrimitive(D3D::D3DPRIMITIVETYPE type, D3D::UINT startVertex,
                                D3D::UINT primitiveCount) = 0;
  virtual HRESULT DrawPrimitiveUP(D3D::D3DPRIMITIVETYPE type, D3D::UINT primitiveCount,
                                  const void* vertexData, D3D::UINT stride) = 0;
  virtual HRESULT DrawIndexedPrimitive(D3D::D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex,
                                       D3D::UINT minIndex, D3D::UINT numVertices, D3D::UINT startIndex,
                                       D3D::UINT primitiveCount) = 0;
  virtual HRESULT DrawIndexedPrimitiveUP(D3D::D3DPRIMITIVETYPE type, D3D::UINT minVertexIndex,
                                         D3D::UINT numVertices, D3D::UINT primitiveCount,
                                         const void* indexData, D3D::D3DFORMAT indexFormat,
                                         const void* vertexData, D3D::UINT stride) = 0;
  virtual HRESULT StretchRect(D3D::IDirect3DSurface9* source, const D3D::RECT* sourceRect,
                              D3D::IDirect3DSurface9* target, const D3D::RECT* targetRect,
                              D3D::D3DTEXTUREFILTERTYPE filter) = 0;
  virtual HRESULT IssueTrackedQuery(OcclusionQueryHolder* record, D3D::DWORD flags) = 0;
  virtual HRESULT IssueQuery(D3D::IDirect3DQuery9* query, D3D::DWORD flags) = 0;
  virtual HRESULT LockVertexBuffer(D3D::IDirect3DVertexBuffer9* buffer, std::uint32_t offset,
                                   std::uint32_t size, std::uint32_t lockFlags, bool firstFill) = 0;
  virtual HRESULT UnlockVertexBuffer(D3D::IDirect3DVertexBuffer9* buffer, const void* shadowBase) = 0;
  virtual HRESULT LockIndexBuffer(D3D::IDirect3DIndexBuffer9* buffer, std::uint32_t offset,
                                  std::uint32_t size, std::uint32_t lockFlags, bool firstFill) = 0;
  virtual HRESULT UnlockIndexBuffer(D3D::IDirect3DIndexBuffer9* buffer, const void* shadowBase) = 0;
  virtual HRESULT DiscardPending() = 0;
  virtual HRESULT Present(D3D::IDirect3DSwapChain9* swapChain) = 0;
  virtual HRESULT EndFrame() = 0;
  virtual HRESULT PollTrackedQuery(OcclusionQueryHolder* record) = 0;
  virtual HRESULT WaitForQuery(D3D::IDirect3DQuery9* query) = 0;
  virtual HRESULT SetPresentResult(HRESULT result) = 0;
  virtual HRESULT WaitForTasks() = 0;
  virtual bool SupportsTasks() = 0;
  virtual HRESULT SubmitTask(TaskBase* task) = 0;

  virtual ~IRenderDevice() = default;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
