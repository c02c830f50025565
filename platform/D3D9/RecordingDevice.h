#pragma once

// The recording implementation of the Direct3D 9 device. It keeps every state and binding, keeps
// resources in real memory, counts and records draws without rasterising
// them, and can be told to fail the way a real device fails (lost, not reset,
// driver internal error) so that recovery paths can be tested. Every method
// takes the device's own lock, as a device created multithreaded does.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9CallLog.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Types.h"
#include "platform/D3D9/RecordingResources.h"

namespace Platform::D3D9 {

class RecordingDirect3D9;

// The device's own lock (recursive: releasing an object inside a device call
// comes back to the device).
class DeviceLock {
 public:
  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

struct StreamBinding {
  IDirect3DVertexBuffer9* buffer = nullptr;
  UINT offset = 0;
  UINT stride = 0;
};

// Everything the device tracks, as last set. Pointers are not references: a
// bound object that is destroyed is unbound.
struct DeviceState {
  static constexpr int kFloatRegisters = 256;
  static constexpr int kIntRegisters = 16;
  static constexpr int kBoolRegisters = 16;
  static constexpr int kStreams = 16;
  static constexpr int kRenderTargets = 4;

  std::map<DWORD, DWORD> renderStates;
  std::map<std::pair<DWORD, DWORD>, DWORD> samplerStates;
  std::map<DWORD, IDirect3DBaseTexture9*> textures;
  StreamBinding streams[kStreams];
  UINT streamFrequencies[kStreams] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  IDirect3DIndexBuffer9* indices = nullptr;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  IDirect3DSurface9* renderTargets[kRenderTargets] = {};
  IDirect3DSurface9* depthStencil = nullptr;
  D3DVIEWPORT9 viewport{};
  RECT scissor{};
  float vertexFloat[kFloatRegisters][4] = {};
  float pixelFloat[kFloatRegisters][4] = {};
  std::int32_t vertexInt[kIntRegisters][4] = {};
  std::int32_t pixelInt[kIntRegisters][4] = {};
  BOOL vertexBool[kBoolRegisters] = {};
  BOOL pixelBool[kBoolRegisters] = {};
  bool inScene = false;
  // Fixed-function state: the flexible vertex format (0 while a declaration
  // is set), transforms and texture stage states that were set.
  DWORD fvf = 0;
  std::map<DWORD, D3DMATRIX> transforms;
  std::map<std::pair<DWORD, DWORD>, DWORD> stageStates;

  DWORD RenderState(DWORD state) const;
  // A texture stage state, Direct3D's default where none was set.
  DWORD StageState(DWORD stage, DWORD type) const;
  // A transform, the identity where none was set.
  D3DMATRIX Transform(DWORD state) const;
  DWORD SamplerState(DWORD sampler, DWORD type) const;
  IDirect3DBaseTexture9* Texture(DWORD stage) const;
};

// One recorded draw.
struct DrawRecord {
  enum class Kind { Primitive, IndexedPrimitive, PrimitiveUP, IndexedPrimitiveUP };
  Kind kind = Kind::Primitive;
  D3DPRIMITIVETYPE type = D3DPT_POINTLIST;
  UINT primitiveCount = 0;
  std::int32_t baseVertexIndex = 0;
  UINT minVertexIndex = 0;
  UINT numVertices = 0;
  UINT startIndex = 0;  // start vertex for DrawPrimitive
  UINT stride = 0;
  D3DFORMAT indexFormat = D3DFMT_UNKNOWN;
  std::vector<std::uint8_t> vertexData;  // copies for the UP draws
  std::vector<std::uint8_t> indexData;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  IDirect3DSurface9* renderTarget0 = nullptr;
};

struct ClearRecord {
  DWORD count = 0;
  DWORD flags = 0;
  D3DCOLOR color = 0;
  float z = 0;
  DWORD stencil = 0;
};

struct StretchRecord {
  IDirect3DSurface9* source = nullptr;
  IDirect3DSurface9* target = nullptr;
  bool hasSourceRect = false;
  bool hasTargetRect = false;
  RECT sourceRect{};
  RECT targetRect{};
  D3DTEXTUREFILTERTYPE filter = D3DTEXF_NONE;
};

class RecordingSwapChain final : public IDirect3DSwapChain9, public RecordingResource {
 public:
  RecordingSwapChain(RecordingDevice* device, const D3DPRESENT_PARAMETERS& params, bool implicit);
  ~RecordingSwapChain() override;

  HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirtyRegion,
                  DWORD flags) override;
  HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
  HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* params) const override;
  std::uint32_t PresentCount() const { return presents_; }
  bool IsImplicit() const { return implicit_; }
  RecordingSurface* BackBuffer() const { return backBuffer_; }

 private:
  friend class RecordingDevice;
  HRESULT Show(RecordingDevice* device);  // the presentation itself, under the device's lock

  D3DPRESENT_PARAMETERS params_;
  RecordingSurface* backBuffer_ = nullptr;
  bool implicit_;
  std::uint32_t presents_ = 0;
};

class RecordingDevice final : public IDirect3DDevice9, public RefCounted {
 public:
  // Largest texture edges the device reports in its caps (and accepts), and
  // a bound on the bytes of one texture's levels and faces: a request beyond
  // them fails as on a real device instead of allocating gigabytes.
  static constexpr UINT kMaxTextureEdge = 8192;
  static constexpr UINT kMaxVolumeExtent = 2048;
  static constexpr std::uint64_t kMaxTextureBytes = std::uint64_t{1} << 30;

  RecordingDevice(RecordingDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                  const D3DPRESENT_PARAMETERS& params);

  // Device life and presentation.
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

  // Creation.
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

  // Pixel transfers.
  HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* target,
                      const RECT* targetRect, D3DTEXTUREFILTERTYPE filter) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) override;
  HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

  // States and bindings.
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

  // Scenes and draws.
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

  // ---- Controls and inspection of the stand-in (not part of Direct3D) ----

  // Failure modes. Lost: Present reports D3DERR_DEVICELOST and the device
  // cannot be reset yet. NotReset: Present reports D3DERR_DEVICELOST and
  // TestCooperativeLevel D3DERR_DEVICENOTRESET. DriverInternalError: both
  // report D3DERR_DRIVERINTERNALERROR. A successful Reset returns to Operational.
  enum class Condition { Operational, Lost, NotReset, DriverInternalError };
  void SetCondition(Condition condition);
  Condition GetCondition();
  // The next Reset fails with this result (once).
  void FailNextReset(HRESULT result);
  // The next n creations fail with D3DERR_OUTOFVIDEOMEMORY.
  void FailNextCreations(int count);
  // GetData of a query answers S_FALSE this many times after its end was issued.
  void SetQueryCompletionDelay(int polls);
  int GetQueryCompletionDelay();
  // The visible-pixel count that occlusion queries report.
  void SetOcclusionResult(DWORD pixels);
  DWORD GetOcclusionResult();

  DeviceState GetState();
  std::vector<DrawRecord> GetDraws();
  std::vector<ClearRecord> GetClears();
  std::vector<StretchRecord> GetStretches();
  void ClearRecords();
  // How often the named method was called (e.g. "SetRenderState").
  int CallCount(const std::string& method);
  void ResetCallCounts();
  // The ordered call log, off until enabled (then every call the counts see
  // appends one record, in the order the device received them, from any
  // thread). Disabling keeps what was logged; ClearCallLog empties it.
  void EnableCallLog(bool enable);
  bool CallLogEnabled();
  std::vector<DeviceCall> CallLog();
  void ClearCallLog();
  std::uint32_t PresentCount();
  std::uint32_t ResetCount();
  // Objects alive in the default pool (swap chains other than the implicit
  // one, render targets, depth surfaces, default-pool textures, buffers and
  // queries); Reset refuses while any is alive.
  int LiveDefaultPoolObjects();
  int LiveObjects();
  const D3DPRESENT_PARAMETERS& PresentParameters() const { return params_; }
  DWORD BehaviourFlags() const { return behaviour_; }

  // Used by the resource objects.
  void Track(RecordingResource* resource);
  void Forget(RecordingResource* resource);
  // Called (under the device's lock) for every top-level object that goes, so
  // that a device built on this one can drop what it keeps for the object.
  void SetReleaseObserver(std::function<void(RecordingResource*)> observer);
  void Account(RecordingResource* resource, std::ptrdiff_t bytes);
  std::uint32_t NextCreationIndex();
  // Counts a call and, while the log is on, appends its record; describe
  // (a callable taking CallArguments&) writes the arguments and runs only then.
  template <typename Describe>
  void NoteCall(const char* method, Describe&& describe) {
    std::lock_guard<DeviceLock> guard(lock_);
    ++calls_[method];
    if (!logging_) return;
    CallArguments arguments;
    describe(arguments);
    log_.push_back(DeviceCall{method, arguments.Take()});
  }
  DeviceLock& Lock() { return lock_; }

 private:
  ~RecordingDevice() override;

  void Count(const char* method);
  bool ConsumeCreationFailure();
  void CreateImplicitObjects();
  void ReleaseImplicitObjects();
  void ResetStates();
  void Unbind(RecordingResource* resource);
  void RecordDraw(DrawRecord record);
  HRESULT ClearSurface(RecordingSurface* surface, DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color,
                       float z, DWORD stencil, bool depthPart);

  DeviceLock lock_;
  RecordingDirect3D9* d3d_;
  UINT adapter_;
  D3DDEVTYPE deviceType_;
  [[maybe_unused]] HWND focusWindow_;
  DWORD behaviour_;
  D3DPRESENT_PARAMETERS params_;
  RecordingSwapChain* implicitSwapChain_ = nullptr;
  RecordingSurface* autoDepth_ = nullptr;
  DeviceState state_;
  std::set<RecordingResource*> live_;
  std::size_t defaultPoolBytes_ = 0;
  std::map<std::string, int> calls_;
  bool logging_ = false;
  std::vector<DeviceCall> log_;
  std::uint32_t creations_ = 0;
  std::vector<DrawRecord> draws_;
  std::vector<ClearRecord> clears_;
  std::vector<StretchRecord> stretches_;
  Condition condition_ = Condition::Operational;
  HRESULT nextResetFailure_ = S_OK;
  int failCreations_ = 0;
  int queryDelay_ = 0;
  DWORD occlusionResult_ = 0;
  std::uint32_t presents_ = 0;
  std::uint32_t resets_ = 0;
  bool tearingDown_ = false;
  std::function<void(RecordingResource*)> releaseObserver_;

  friend class RecordingSwapChain;
};

// The recording device behind an interface pointer: the way tests reach the
// stand-in's controls and records. Null for null or another implementation.
RecordingDevice* AsRecording(IDirect3DDevice9* device);
RecordingSwapChain* AsRecording(IDirect3DSwapChain9* swapChain);

}  // namespace Platform::D3D9
