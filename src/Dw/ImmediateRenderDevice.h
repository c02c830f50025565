#pragma once

// The back end that forwards every operation at once to the device on the
// calling thread (the scene thread). Buffer updates are recorded at lock and
// copied from the caller's shadow copy at unlock.

#include <vector>

#include "src/Dw/IRenderDevice.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class ImmediateRenderDevice : public IRenderDevice {
 public:
  explicit ImmediateRenderDevice(D3D::IDirect3DDevice9* device);
  ~ImmediateRenderDevice() override = default;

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
  HRESULT WaitForTasks() override;
  bool SupportsTasks() override;
  HRESULT SubmitTask(TaskBase* task) override;

  // Outstanding lock records (for tests).
  std::size_t PendingLocks() const { return locks_.size(); }

 private:
  // Finds and removes the oldest record of the buffer; false when none.
  bool TakeRecord(void* buffer, BufferLockRecord* record);

  D3D::IDirect3DDevice9* device_;
  std::vector<BufferLockRecord> locks_;
  HRESULT presentResult_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
