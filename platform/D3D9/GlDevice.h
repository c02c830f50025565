#pragma once

// The drawing implementation of the Direct3D 9 device: OpenGL 3.3 core
// through EGL (GlContext). It is built on a recording device that keeps the
// objects, their memory, the states and the validation (so D3DX helpers and
// the call counts work unchanged); the drawing device mirrors what a draw
// needs into OpenGL and rasterises: vertex declarations become vertex
// attributes, shader byte code becomes GLSL (GlShaderTranslator), render and
// sampler states become GL state, textures and surfaces become GL textures.
//
// Which copy is current: textures and plain surfaces are filled through
// memory (locks, D3DX) and uploaded when their content version moves; render
// targets and depth surfaces live in OpenGL and are read back into memory
// where Direct3D lets a caller see their pixels (GetRenderTargetData,
// StretchRect into a plain surface, Present).
//
// Rows are kept in Direct3D order (row 0 at the top) in every GL texture;
// the translated vertex programs flip y, so render targets need no flip on
// readback. The device's lock (the recording device's) covers the GL work.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/GlContext.h"
#include "platform/D3D9/GlShaderTranslator.h"
#include "platform/D3D9/RecordingDevice.h"

namespace Platform::D3D9 {

class GlDirect3D9;
class GlDevice;

class GlSwapChain final : public IDirect3DSwapChain9, public RefCounted {
 public:
  GlSwapChain(GlDevice* device, IDirect3DSwapChain9* inner);

  HRESULT GetDevice(IDirect3DDevice9** device) override;
  D3DRESOURCETYPE GetType() const override { return D3DRTYPE_SURFACE; }
  D3DPOOL GetPool() const override { return D3DPOOL_DEFAULT; }
  HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirtyRegion,
                  DWORD flags) override;
  HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
  HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* params) const override;
  IDirect3DSwapChain9* Inner() const { return inner_; }
  void Orphan() { device_ = nullptr; }

 private:
  ~GlSwapChain() override;

  GlDevice* device_;
  IDirect3DSwapChain9* inner_;
};

// A query whose occlusion counts come from GL (samples passed between the
// begin and end issues); event queries answer done once GL has finished the
// work issued before them. Validation stays the recording query's.
class GlQuery final : public IDirect3DQuery9, public RefCounted {
 public:
  GlQuery(GlDevice* device, IDirect3DQuery9* inner);

  HRESULT GetDevice(IDirect3DDevice9** device) override;
  D3DRESOURCETYPE GetType() const override { return inner_->GetType(); }
  D3DPOOL GetPool() const override { return inner_->GetPool(); }
  D3DQUERYTYPE GetQueryType() const override { return inner_->GetQueryType(); }
  DWORD GetDataSize() const override { return inner_->GetDataSize(); }
  HRESULT Issue(DWORD flags) override;
  HRESULT GetData(void* data, DWORD size, DWORD flags) override;
  IDirect3DQuery9* Inner() const { return inner_; }

 private:
  friend class GlDevice;
  ~GlQuery() override;

  GlDevice* device_;
  IDirect3DQuery9* inner_;
  std::uint32_t name_ = 0;  // GL query object (occlusion) once begun
  bool begun_ = false;
  bool ended_ = false;
};

// Where a presented frame goes besides the back buffer's memory: a window
// shows it (platform/Shell windows register a sink); headless frames are only
// kept for GlDevice::LastPresentedFrame.
struct PresentedFrame {
  UINT width = 0;
  UINT height = 0;
  std::vector<std::uint32_t> pixels;  // ARGB, row 0 at the top
};
using PresentSink = std::function<void(HWND window, const PresentedFrame& frame)>;
void SetPresentSink(PresentSink sink);

class GlDevice final : public IDirect3DDevice9, public RefCounted {
 public:
  GlDevice(GlDirect3D9* d3d, RecordingDevice* inner, std::unique_ptr<GlContext> context);

  HRESULT TestCooperativeLevel() override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
  HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow,
                  const void* dirtyRegion) override;
  HRESULT GetDirect3D(IDirect3D9** d3d) override;
  HRESULT GetDeviceCaps(D3DCAPS9* caps) const override;
  UINT GetAvailableTextureMem() override;
  HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain) override;
  HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params, IDirect3DSwapChain9** swapChain) override;
  HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                        IDirect3DSurface9** surface) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;

  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** texture, void* sharedHandle) override;
  HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DVolumeTexture9** texture, void* sharedHandle) override;
  HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DCubeTexture9** texture, void* sharedHandle) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer9** buffer, void* sharedHandle) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer9** buffer, void* sharedHandle) override;
  HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                             DWORD quality, BOOL lockable, IDirect3DSurface9** surface,
                             void* sharedHandle) override;
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                    D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                    IDirect3DSurface9** surface, void* sharedHandle) override;
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** surface, void* sharedHandle) override;
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                  IDirect3DVertexDeclaration9** declaration) override;
  HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
  HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
  HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;

  HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* target,
                      const RECT* targetRect, D3DTEXTUREFILTERTYPE filter) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) override;
  HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
  HRESULT SetScissorRect(const RECT* rect) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
  HRESULT SetStreamSourceFreq(UINT stream, UINT setting) override;
  HRESULT SetFVF(DWORD fvf) override;
  HRESULT GetFVF(DWORD* fvf) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
  HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override;
  HRESULT SetVertexShaderConstantI(UINT start, const std::int32_t* data, UINT count) override;
  HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) override;
  HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override;
  HRESULT SetPixelShaderConstantI(UINT start, const std::int32_t* data, UINT count) override;
  HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) override;

  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex, UINT minVertexIndex,
                               UINT numVertices, UINT startIndex, UINT primitiveCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                          UINT stride) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                 UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                 const void* vertexData, UINT stride) override;

  // ---- Inspection (not part of Direct3D) ----
  RecordingDevice* Inner() const { return inner_; }
  const GlContext& Context() const { return *context_; }
  // The last frame Present showed (of any swap chain).
  PresentedFrame LastPresentedFrame();
  // Draws that reached OpenGL, and draws skipped (with the reason reported once).
  std::uint64_t DrawnCount();
  std::uint64_t SkippedDrawCount();
  // GL state changes made and those the state cache filtered out.
  std::uint64_t StateChangesApplied();
  std::uint64_t StateChangesFiltered();

  HRESULT PresentChain(GlSwapChain* chain, IDirect3DSwapChain9* inner, const RECT* source, const RECT* dest,
                       HWND overrideWindow, const void* dirtyRegion, DWORD flags);
  void ForgetSwapChain(GlSwapChain* chain);
  HRESULT IssueQuery(GlQuery* query, DWORD flags);
  HRESULT QueryData(GlQuery* query, void* data, DWORD size, DWORD flags);
  void ForgetQuery(GlQuery* query);

 private:
  struct Impl;
  struct GlPlace;
  ~GlDevice() override;

  // Every GL-touching call starts here (under the device's lock): the context
  // current on this thread, objects that went dropped, bindings refreshed.
  bool Enter();
  void ResyncFromInner();
  void ProcessDead();
  void RegisterLevels(RecordingResource* texture);
  bool PlaceOf(IDirect3DSurface9* surface, GlPlace* place);
  bool UploadIfChanged(RecordingResource* owner);
  bool ReadBack(IDirect3DSurface9* surface);
  // Resolves a multisample target into the single-sample resolve texture.
  bool Resolve(const GlPlace& place);
  bool BindTargets(std::uint32_t framebuffer, IDirect3DSurface9* const* colors, int colorCount,
                   IDirect3DSurface9* depth);
  bool BindBaseTexture(int unit, IDirect3DBaseTexture9* texture);
  void ApplyRenderStates();
  void ApplySamplers();
  bool PrepareDraw(const char** reason);
  // Finds or makes the fixed-function program of one side for the current
  // state (into Impl::fixedChosen).
  bool FixedShader(bool vertex, const char** reason);
  // The vertex layout of the draw: the declaration's elements or those of
  // the flexible vertex format; null when neither is set.
  const std::vector<D3DVERTEXELEMENT9>* CurrentElements();
  bool SetupAttributes(std::uint32_t upBuffer, UINT upStride, bool instanced, const char** reason);
  // The instance count of an indexed draw (1 without instancing), or 0 when
  // an instance stream does not hold that many instances.
  UINT InstanceCount(const char** reason);
  void DrawFailed(const char* reason);

  GlDirect3D9* d3d_;
  RecordingDevice* inner_;
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<Impl> impl_;
};

GlDevice* AsDrawing(IDirect3DDevice9* device);

}  // namespace Platform::D3D9
