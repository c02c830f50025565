#pragma once

// Every device call of the render interface passes through the one render
// state cache. It keeps a copy of the device state as last sent and drops a
// call that would not change it; what is left goes to the device back end.

#include <bitset>
#include <cstdint>

#include "src/Dw/Device/IRenderDevice.h"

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
    Platform::D3D9::RECT scissor;
    Platform::D3D9::D3DVIEWPORT9 viewport;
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

  // Uses the given back end (owned; null for none). CreateBackEnd in the
  // threading library makes one by mode.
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
  bool IsSamplerStateKnown(Platform::D3D9::DWORD sampler, Platform::D3D9::D3DSAMPLERSTATETYPE type) const;
  bool IsRenderStateKnown(Platform::D3D9::D3DRENDERSTATETYPE state) const;

  void Invalidate();
  void Reset();

  using HRESULT = Platform::D3D9::HRESULT;

  // Filtered operations.
  HRESULT SetVertexShaderConstantF(Platform::D3D9::UINT start, const float* data, Platform::D3D9::UINT count);
  HRESULT SetVertexShaderConstantFAlt(Platform::D3D9::UINT start, const float* data,
                                      Platform::D3D9::UINT count);
  HRESULT SetVertexShaderConstantI(Platform::D3D9::UINT start, const std::int32_t* data,
                                   Platform::D3D9::UINT count);
  HRESULT SetVertexShaderConstantB(Platform::D3D9::UINT start, const Platform::D3D9::BOOL* data,
                                   Platform::D3D9::UINT count);
  HRESULT SetPixelShaderConstantF(Platform::D3D9::UINT start, const float* data, Platform::D3D9::UINT count);
  HRESULT SetPixelShaderConstantFAlt(Platform::D3D9::UINT start, const float* data,
                                     Platform::D3D9::UINT count);
  HRESULT SetPixelShaderConstantI(Platform::D3D9::UINT start, const std::int32_t* data,
                                  Platform::D3D9::UINT count);
  HRESULT SetPixelShaderConstantB(Platform::D3D9::UINT start, const Platform::D3D9::BOOL* data,
                                  Platform::D3D9::UINT count);
  HRESULT SetSamplerState(Platform::D3D9::DWORD sampler, Platform::D3D9::D3DSAMPLERSTATETYPE type,
                          Platform::D3D9::DWORD value);
  HRESULT SetRenderState(Platform::D3D9::D3DRENDERSTATETYPE state, Platform::D3D9::DWORD value);
  HRESULT SetScissorRect(const Platform::D3D9::RECT* rect);
  HRESULT SetTexture(Platform::D3D9::DWORD sampler, Platform::D3D9::IDirect3DBaseTexture9* texture);
  HRESULT SetVertexDeclaration(Platform::D3D9::IDirect3DVertexDeclaration9* declaration);
  HRESULT SetStreamSource(Platform::D3D9::UINT stream, Platform::D3D9::IDirect3DVertexBuffer9* buffer,
                          Platform::D3D9::UINT offset, Platform::D3D9::UINT stride);
  HRESULT SetStreamSourceFreq(Platform::D3D9::UINT stream, Platform::D3D9::UINT divider);
  HRESULT SetIndices(Platform::D3D9::IDirect3DIndexBuffer9* buffer);
  HRESULT SetVertexShader(Platform::D3D9::IDirect3DVertexShader9* shader);
  HRESULT SetPixelShader(Platform::D3D9::IDirect3DPixelShader9* shader);
  HRESULT SetRenderTarget(Platform::D3D9::DWORD index, Platform::D3D9::IDirect3DSurface9* surface);
  HRESULT SetDepthStencilSurface(Platform::D3D9::IDirect3DSurface9* surface);
  HRESULT SetViewport(const Platform::D3D9::D3DVIEWPORT9* viewport);

  // Pass-through operations.
  HRESULT Clear(Platform::D3D9::DWORD flags, Platform::D3D9::D3DCOLOR color, float z,
                Platform::D3D9::DWORD stencil);
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT DrawPrimitive(Platform::D3D9::D3DPRIMITIVETYPE type, Platform::D3D9::UINT startVertex,
                        Platform::D3D9::UINT primitiveCount);
  HRESULT DrawPrimitiveUP(Platform::D3D9::D3DPRIMITIVETYPE type, Platform::D3D9::UINT primitiveCount,
                          const void* vertexData, Platform::D3D9::UINT stride);
  HRESULT DrawIndexedPrimitive(Platform::D3D9::D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex,
                               Platform::D3D9::UINT minIndex, Platform::D3D9::UINT numVertices,
                               Platform::D3D9::UINT startIndex, Platform::D3D9::UINT primitiveCount);
  HRESULT DrawIndexedPrimitiveUP(Platform::D3D9::D3DPRIMITIVETYPE type, Platform::D3D9::UINT minVertexIndex,
                                 Platform::D3D9::UINT numVertices, Platform::D3D9::UINT primitiveCount,
                                 const void* indexData, Platform::D3D9::D3DFORMAT indexFormat,
                                 const void* vertexData, Platform::D3D9::UINT stride);
  HRESULT StretchRect(Platform::D3D9::IDirect3DSurface9* source, const Platform::D3D9::RECT* sourceRect,
                      Platform::D3D9::IDirect3DSurface9* target, const Platform::D3D9::RECT* targetRect,
                      Platform::D3D9::D3DTEXTUREFILTERTYPE filter);
  HRESULT IssueTrackedQuery(OcclusionQueryHolder* record, Platform::D3D9::DWORD flags);
  HRESULT IssueQuery(Platform::D3D9::IDirect3DQuery9* query, Platform::D3D9::DWORD flags);
  HRESULT LockVertexBuffer(Platform::D3D9::IDirect3DVertexBuffer9* buffer, std::uint32_t offset,
                           std::uint32_t size, std::uint32_t lockFlags, bool firstFill);
  HRESULT UnlockVertexBuffer(Platform::D3D9::IDirect3DVertexBuffer9* buffer, const void* shadowBase);
  HRESULT LockIndexBuffer(Platform::D3D9::IDirect3DIndexBuffer9* buffer, std::uint32_t offset,
                          std::uint32_t size, std::uint32_t lockFlags, bool firstFill);
  HRESULT UnlockIndexBuffer(Platform::D3D9::IDirect3DIndexBuffer9* buffer, const void* shadowBase);
  HRESULT Present(Platform::D3D9::IDirect3DSwapChain9* swapChain);
  HRESULT EndFrame();
  HRESULT PollTrackedQuery(OcclusionQueryHolder* record);
  HRESULT WaitForQuery(Platform::D3D9::IDirect3DQuery9* query);
  HRESULT WaitForTasks();
  bool SupportsTasks();
  HRESULT SubmitTask(TaskBase* task);

 private:
  Record* record_;
  std::bitset<kSamplerCount * kSamplerStateCount> samplerStateKnown_;
  std::bitset<kRenderStateCount> renderStateKnown_;
  IRenderDevice* backEnd_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
