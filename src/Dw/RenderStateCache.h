#pragma once

// Every device call of the render interface passes through the one render
// state cache. It keeps a copy of the device state as last sent and drops a
// call that would not change it; what is left goes to the device back end.

#include <bitset>
#include <cstdint>

#include "src/Dw/IRenderDevice.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

// Which back end a mode and a physical core count select.
struct BackEndChoice {
  enum class Kind { None, Immediate, Deferred, Parallel };
  Kind kind = Kind::None;
  int threadCount = 0;  // for Parallel
};

// Mode 0 chooses by physical cores (at most 1: immediate, 2: deferred, more:
// parallel with one thread per core); 1 immediate; 2 deferred; above 2 parallel
// with mode threads; a negative mode chooses none.
BackEndChoice ChooseBackEnd(int mode, std::uint32_t physicalCores);

class RenderStateCache {
 public:
  static constexpr int kSamplerCount = 261;
  static constexpr int kSamplerStateCount = 16;
  static constexpr int kRenderStateCount = 256;

  // Shadow of the device state; invalidation writes values no real call
  // sends, except for sampler and render states, where all ones is a real
  // value (a white border colour or blend factor, full stencil masks): those
  // entries also carry a known flag that invalidation clears.
  struct Record {
    std::uint32_t vertexBool[16];
    std::uint32_t vertexInt[16][4];
    float vertexFloat[256][4];
    std::uint32_t pixelBool[16];
    std::uint32_t pixelInt[16][4];
    float pixelFloat[256][4];
    D3D::RECT scissor;
    D3D::D3DVIEWPORT9 viewport;
    const void* depthStencil;
    const void* declaration;
    std::uint32_t samplerStates[kSamplerCount][kSamplerStateCount];
    std::uint32_t renderStates[kRenderStateCount];
    const void* textures[32];  // 16 pixel stages, then the vertex samplers
    struct Stream {
      const void* buffer;
      std::uint32_t offset;
      std::uint32_t stride;
    } streams[16];
    std::uint32_t streamFrequencies[16];
    const void* indices;
    const void* vertexShader;
    const void* pixelShader;
    const void* renderTargets[16];
  };

  // Chooses the back end by mode (and the machine's physical cores for mode 0).
  RenderStateCache(D3D::IDirect3DDevice9* device, int mode, bool useAffinity);
  // Uses the given back end (owned).
  explicit RenderStateCache(IRenderDevice* backEnd);
  ~RenderStateCache();
  RenderStateCache(const RenderStateCache&) = delete;
  RenderStateCache& operator=(const RenderStateCache&) = delete;

  // The process-wide instance (set by the device creation; null without one).
  static RenderStateCache* GetInstance();
  static void SetInstance(RenderStateCache* cache);

  IRenderDevice* GetBackEnd() const { return backEnd_; }
  void SetBackEnd(IRenderDevice* backEnd);
  const Record& GetRecord() const { return *record_; }
  // Whether the entry holds what was last sent (false after invalidation).
  bool IsSamplerStateKnown(D3D::DWORD sampler, D3D::D3DSAMPLERSTATETYPE type) const;
  bool IsRenderStateKnown(D3D::D3DRENDERSTATETYPE state) const;

  void Invalidate();
  void Reset();

  using HRESULT = D3D::HRESULT;

  // Filtered operations.
  HRESULT SetVertexShaderConstantF(D3D::UINT start, const float* data, D3D::UINT count);
  HRESULT SetVertexShaderConstantFAlt(D3D::UINT start, const float* data, D3D::UINT count);
  HRESULT SetVertexShaderConstantI(D3D::UINT start, const std::int32_t* data, D3D::UINT count);
  HRESULT SetVertexShaderConstantB(D3D::UINT start, const D3D::BOOL* data, D3D::UINT count);
  HRESULT SetPixelShaderConstantF(D3D::UINT start, const float* data, D3D::UINT count);
  HRESULT SetPixelShaderConstantFAlt(D3D::UINT start, const float* data, D3D::UINT count);
  HRESULT SetPixelShaderConstantI(D3D::UINT start, const std::int32_t* data, D3D::UINT count);
  HRESULT SetPixelShaderConstantB(D3D::UINT start, const D3D::BOOL* data, D3D::UINT count);
  HRESULT SetSamplerState(D3D::DWORD sampler, D3D::D3DSAMPLERSTATETYPE type, D3D::DWORD value);
  HRESULT SetRenderState(D3D::D3DRENDERSTATETYPE state, D3D::DWORD value);
  HRESULT SetScissorRect(const D3D::RECT* rect);
  HRESULT SetTexture(D3D::DWORD sampler, D3D::IDirect3DBaseTexture9* texture);
  HRESULT SetVertexDeclaration(D3D::IDirect3DVertexDeclaration9* declaration);
  HRESULT SetStreamSource(D3D::UINT stream, D3D::IDirect3DVertexBuffer9* buffer, D3D::UINT offset,
                          D3D::UINT stride);
  HRESULT SetStreamSourceFreq(D3D::UINT stream, D3D::UINT divider);
  HRESULT SetIndices(D3D::IDirect3DIndexBuffer9* buffer);
  HRESULT SetVertexShader(D3D::IDirect3DVertexShader9* shader);
  HRESULT SetPixelShader(D3D::IDirect3DPixelShader9* shader);
  HRESULT SetRenderTarget(D3D::DWORD index, D3D::IDirect3DSurface9* surface);
  HRESULT SetDepthStencilSurface(D3D::IDirect3DSurface9* surface);
  HRESULT SetViewport(const D3D::D3DVIEWPORT9* viewport);

  // Pass-through operations.
  HRESULT Clear(D3D::DWORD flags, D3D::D3DCOLOR color, float z, D3D::DWORD stencil);
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT DrawPrimitive(D3D::D3DPRIMITIVETYPE type, D3D::UINT startVertex, D3D::UINT primitiveCount);
  HRESULT DrawPrimitiveUP(D3D::D3DPRIMITIVETYPE type, D3D::UINT primitiveCount, const void* vertexData,
                          D3D::UINT stride);
  HRESULT DrawIndexedPrimitive(D3D::D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex, D3D::UINT minIndex,
                               D3D::UINT numVertices, D3D::UINT startIndex, D3D::UINT primitiveCount);
  HRESULT DrawIndexedPrimitiveUP(D3D::D3DPRIMITIVETYPE type, D3D::UINT minVertexIndex, D3D::UINT numVertices,
                                 D3D::UINT primitiveCount, const void* indexData, D3D::D3DFORMAT indexFormat,
                                 const void* vertexData, D3D::UINT stride);
  HRESULT StretchRect(D3D::IDirect3DSurface9* source, const D3D::RECT* sourceRect,
                      D3D::IDirect3DSurface9* target, const D3D::RECT* targetRect,
                      D3D::D3DTEXTUREFILTERTYPE filter);
  HRESULT IssueTrackedQuery(OcclusionQueryHolder* record, D3D::DWORD flags);
  HRESULT IssueQuery(D3D::IDirect3DQuery9* query, D3D::DWORD flags);
  HRESULT LockVertexBuffer(D3D::IDirect3DVertexBuffer9* buffer, std::uint32_t offset, std::uint32_t size,
                           std::uint32_t lockFlags, bool firstFill);
  HRESULT UnlockVertexBuffer(D3D::IDirect3DVertexBuffer9* buffer, const void* shadowBase);
  HRESULT LockIndexBuffer(D3D::IDirect3DIndexBuffer9* buffer, std::uint32_t offset, std::uint32_t size,
                          std::uint32_t lockFlags, bool firstFill);
  HRESULT UnlockIndexBuffer(D3D::IDirect3DIndexBuffer9* buffer, const void* shadowBase);
  HRESULT Present(D3D::IDirect3DSwapChain9* swapChain);
  HRESULT EndFrame();
  HRESULT PollTrackedQuery(OcclusionQueryHolder* record);
  HRESULT WaitForQuery(D3D::IDirect3DQuery9* query);
  HRESULT WaitForTasks();
  bool SupportsTasks();
  HRESULT SubmitTask(TaskBase* task);

 private:
  Record* record_;
  std::bitset<kSamplerCount * kSamplerStateCount> samplerStateKnown_;
  std::bitset<kRenderStateCount> renderStateKnown_;
  IRenderDevice* backEnd_ = nullptr;
};

// Back-end construction for the threaded modes (see ThreadedBackEnds.cpp).
IRenderDevice* CreateDeferredRenderDevice(D3D::IDirect3DDevice9* device, bool useAffinity);
IRenderDevice* CreateParallelRenderDevice(D3D::IDirect3DDevice9* device, int threadCount, int reserved,
                                          bool useAffinity);

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
