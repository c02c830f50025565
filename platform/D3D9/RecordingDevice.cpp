#include "platform/D3D9/RecordingDevice.h"

#include "platform/D3D9/D3DXPixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/D3D9/RecordingDirect3D9.h"

namespace Platform::D3D9 {

namespace {

using LockGuard = std::lock_guard<DeviceLock>;

DWORD FloatBits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

UINT VerticesFor(D3DPRIMITIVETYPE type, UINT primitives) {
  switch (type) {
    case D3DPT_POINTLIST:
      return primitives;
    case D3DPT_LINELIST:
      return primitives * 2;
    case D3DPT_LINESTRIP:
      return primitives + 1;
    case D3DPT_TRIANGLELIST:
      return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      return primitives + 2;
    default:
      return 0;
  }
}

bool Is8888(D3DFORMAT f) {
  return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_A8B8G8R8 || f == D3DFMT_X8B8G8R8;
}

RECT WholeRect(const RecordingSurface* s) {
  return RECT{0, 0, static_cast<std::int32_t>(s->Desc().Width), static_cast<std::int32_t>(s->Desc().Height)};
}

bool InsideSurface(const RECT& r, const RecordingSurface* s) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
         r.right <= static_cast<std::int32_t>(s->Desc().Width) &&
         r.bottom <= static_cast<std::int32_t>(s->Desc().Height);
}

D3DSURFACE_DESC SurfaceDesc(D3DFORMAT format, DWORD usage, D3DPOOL pool, UINT w, UINT h,
                            D3DMULTISAMPLE_TYPE ms, DWORD quality) {
  D3DSURFACE_DESC d{};
  d.Format = format;
  d.Type = D3DRTYPE_SURFACE;
  d.Usage = usage;
  d.Pool = pool;
  d.MultiSampleType = ms;
  d.MultiSampleQuality = quality;
  d.Width = w;
  d.Height = h;
  return d;
}

// ---- Argument text of the calls that hand over data ----

void DescribeElements(CallArguments& a, const D3DVERTEXELEMENT9* elements) {
  if (!elements) {
    a.Null();
    return;
  }
  for (int i = 0; i < 65; ++i) {
    const D3DVERTEXELEMENT9& e = elements[i];
    a.Int(e.Stream).Int(e.Offset).Int(e.Type).Int(e.Method).Int(e.Usage).Int(e.UsageIndex);
    if (e.Stream == 0xFF) break;
  }
}

void DescribeShader(CallArguments& a, const DWORD* function, DWORD versionTag) {
  // Only byte code the creation itself would read is read.
  const std::size_t bytes =
      function && (function[0] & 0xFFFF0000u) == versionTag ? GetShaderByteCodeSize(function) : 0;
  if (bytes == 0)
    a.TextOrNull(function, "invalid");
  else
    a.Bytes(function, bytes);
}

// Register data only when the range is one the call accepts (anything else
// is refused without being read).
template <typename T>
void DescribeConstants(CallArguments& a, UINT start, const T* data, UINT count, int rows) {
  a.Int(start);
  if (data && start < static_cast<UINT>(rows) && count <= static_cast<UINT>(rows) - start) {
    if constexpr (std::is_same_v<T, float>)
      a.Floats(data, std::size_t{count} * 4);
    else
      a.Ints(data, std::size_t{count} * 4);
  } else {
    a.TextOrNull(data, "out-of-range");
  }
  a.Int(count);
}

void DescribeBools(CallArguments& a, UINT start, const BOOL* data, UINT count, int rows) {
  a.Int(start);
  if (data && start < static_cast<UINT>(rows) && count <= static_cast<UINT>(rows) - start)
    a.Ints(data, count);
  else
    a.TextOrNull(data, "out-of-range");
  a.Int(count);
}

void DescribeIndexedUP(CallArguments& a, D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                       UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                       const void* vertexData, UINT stride) {
  const std::size_t indexSize = indexFormat == D3DFMT_INDEX16 ? 2 : indexFormat == D3DFMT_INDEX32 ? 4 : 0;
  a.Int(type).Int(minVertexIndex).Int(numVertices).Int(primitiveCount);
  a.Bytes(indexData, std::size_t{VerticesFor(type, primitiveCount)} * indexSize).Int(indexFormat);
  a.Bytes(vertexData, (std::size_t{minVertexIndex} + numVertices) * stride).Int(stride);
}

// Whether a texture fits the device: edges within its caps, no more levels
// than the full chain (levels 0 asks for the full chain) and the bytes of
// every level and face within the bound. Edges are not zero (checked first).
bool TextureFits(D3DFORMAT format, UINT width, UINT height, UINT depth, UINT levels, UINT faces,
                 UINT maxEdge) {
  if (width > maxEdge || height > maxEdge || depth > maxEdge) return false;
  const UINT chain = RecordingBaseTexture::FullChain(width, height, depth);
  if (levels > chain) return false;
  std::uint64_t bytes = 0;
  UINT w = width, h = height, d = depth;
  for (UINT i = 0; i < (levels == 0 ? chain : levels); ++i) {
    bytes += std::uint64_t{GetRowPitch(format, w)} * GetRowCount(format, h) * d * faces;
    w = std::max(1u, w / 2);
    h = std::max(1u, h / 2);
    d = std::max(1u, d / 2);
  }
  return bytes <= RecordingDevice::kMaxTextureBytes;
}

}  // namespace

// ---- Swap chains ----

RecordingSwapChain::RecordingSwapChain(RecordingDevice* device, const D3DPRESENT_PARAMETERS& params,
                                       bool implicit)
    : RecordingResource(device, D3DRTYPE_SURFACE, D3DPOOL_DEFAULT, true, !implicit),
      params_(params),
      implicit_(implicit) {
  SetInternal(implicit);
  backBuffer_ = new RecordingSurface(
      device,
      SurfaceDesc(params.BackBufferFormat, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, params.BackBufferWidth,
                  params.BackBufferHeight, params.MultiSampleType, params.MultiSampleQuality),
      nullptr, true, false);
  backBuffer_->SetInternal(true);
}

RecordingSwapChain::~RecordingSwapChain() {
  if (backBuffer_) backBuffer_->Release();
}

HRESULT RecordingSwapChain::Present(const RECT* source, const RECT* dest, HWND, const void*, DWORD flags) {
  RecordingDevice* device = Device();
  if (!device) return D3DERR_INVALIDCALL;
  LockGuard guard(device->Lock());
  device->NoteCall(DeviceMethod::SwapChainPresent,
                   [&](CallArguments& a) { a.Object(this).Rect(source).Rect(dest).Hex(flags); });
  return Show(device);
}

HRESULT RecordingSwapChain::Show(RecordingDevice* device) {
  switch (device->condition_) {
    case RecordingDevice::Condition::Lost:
    case RecordingDevice::Condition::NotReset:
      return D3DERR_DEVICELOST;
    case RecordingDevice::Condition::DriverInternalError:
      return D3DERR_DRIVERINTERNALERROR;
    default:
      break;
  }
  ++presents_;
  ++device->presents_;
  return S_OK;
}

HRESULT RecordingSwapChain::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) {
  if (!surface || index != 0 || !backBuffer_) return D3DERR_INVALIDCALL;
  backBuffer_->AddRef();
  *surface = backBuffer_;
  return S_OK;
}

HRESULT RecordingSwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* params) const {
  if (!params) return D3DERR_INVALIDCALL;
  *params = params_;
  return S_OK;
}

// ---- Device ----

RecordingDevice* AsRecording(IDirect3DDevice9* device) {
  return dynamic_cast<RecordingDevice*>(device);
}

RecordingSwapChain* AsRecording(IDirect3DSwapChain9* swapChain) {
  return dynamic_cast<RecordingSwapChain*>(swapChain);
}

RecordingDevice::RecordingDevice(RecordingDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, HWND focusWindow,
                                 DWORD behaviour, const D3DPRESENT_PARAMETERS& params)
    : d3d_(d3d),
      adapter_(adapter),
      deviceType_(type),
      focusWindow_(focusWindow),
      behaviour_(behaviour),
      params_(params) {
  d3d_->AddRef();
  if (params_.BackBufferWidth == 0) params_.BackBufferWidth = 1;
  if (params_.BackBufferHeight == 0) params_.BackBufferHeight = 1;
  if (params_.BackBufferCount == 0) params_.BackBufferCount = 1;
  if (params_.BackBufferFormat == D3DFMT_UNKNOWN) params_.BackBufferFormat = D3DFMT_X8R8G8B8;
  CreateImplicitObjects();
  ResetStates();
}

RecordingDevice::~RecordingDevice() {
  {
    LockGuard guard(lock_);
    tearingDown_ = true;
    ReleaseImplicitObjects();
    for (RecordingResource* r : live_) r->Orphan();
    live_.clear();
  }
  d3d_->Release();
}

void RecordingDevice::Count(DeviceMethod method) {
  NoteCall(method, [](CallArguments&) {});
}

std::uint32_t RecordingDevice::NextCreationIndex() {
  LockGuard guard(lock_);
  return ++creations_;
}

bool RecordingDevice::ConsumeCreationFailure() {
  if (failCreations_ > 0) {
    --failCreations_;
    return true;
  }
  return false;
}

void RecordingDevice::CreateImplicitObjects() {
  implicitSwapChain_ = new RecordingSwapChain(this, params_, true);
  if (params_.EnableAutoDepthStencil) {
    autoDepth_ =
        new RecordingSurface(this,
                             SurfaceDesc(params_.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL,
                                         D3DPOOL_DEFAULT, params_.BackBufferWidth, params_.BackBufferHeight,
                                         params_.MultiSampleType, params_.MultiSampleQuality),
                             nullptr, true, false);
    autoDepth_->SetInternal(true);
  }
}

void RecordingDevice::ReleaseImplicitObjects() {
  if (implicitSwapChain_) {
    RecordingSwapChain* chain = implicitSwapChain_;
    implicitSwapChain_ = nullptr;
    chain->Release();
  }
  if (autoDepth_) {
    RecordingSurface* depth = autoDepth_;
    autoDepth_ = nullptr;
    depth->Release();
  }
}

void RecordingDevice::ResetStates() {
  state_ = DeviceState{};
  changes_.MarkAll();
  state_.renderStates[D3DRS_ZENABLE] = params_.EnableAutoDepthStencil ? 1 : 0;
  state_.renderStates[D3DRS_ZWRITEENABLE] = 1;
  state_.renderStates[D3DRS_CULLMODE] = 3;   // D3DCULL_CCW
  state_.renderStates[D3DRS_SRCBLEND] = 2;   // D3DBLEND_ONE
  state_.renderStates[D3DRS_DESTBLEND] = 1;  // D3DBLEND_ZERO
  state_.renderStates[D3DRS_COLORWRITEENABLE] = 0xF;
  // Stencil tests compare and write all bits and keep the value until told
  // otherwise, on both faces.
  constexpr DWORD kCmpAlways = 8, kStencilKeep = 1;
  state_.renderStates[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
  state_.renderStates[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
  for (DWORD func : {D3DRS_STENCILFUNC, D3DRS_CCW_STENCILFUNC}) state_.renderStates[func] = kCmpAlways;
  for (DWORD op : {D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS, D3DRS_CCW_STENCILFAIL,
                   D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS})
    state_.renderStates[op] = kStencilKeep;
  state_.renderStates[D3DRS_POINTSIZE] = FloatBits(1.0f);
  state_.renderStates[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
  state_.renderStates[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
  state_.renderStates[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
  state_.renderStates[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  state_.renderStates[D3DRS_FOGEND] = FloatBits(1.0f);
  state_.renderStates[D3DRS_FOGDENSITY] = FloatBits(1.0f);
  for (int s = 0; s < DeviceState::kPixelSamplers; ++s) {
    DWORD* sampler = state_.samplerStates[s];
    sampler[D3DSAMP_ADDRESSU] = 1;
    sampler[D3DSAMP_ADDRESSV] = 1;
    sampler[D3DSAMP_ADDRESSW] = 1;
    sampler[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    sampler[D3DSAMP_MAXANISOTROPY] = 1;
  }
  state_.renderTargets[0] = implicitSwapChain_ ? implicitSwapChain_->BackBuffer() : nullptr;
  state_.depthStencil = autoDepth_;
  state_.viewport = D3DVIEWPORT9{0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
  state_.scissor = RECT{0, 0, static_cast<std::int32_t>(params_.BackBufferWidth),
                        static_cast<std::int32_t>(params_.BackBufferHeight)};
}

void RecordingDevice::Track(RecordingResource* resource) {
  LockGuard guard(lock_);
  live_.insert(resource);
}

void RecordingDevice::Forget(RecordingResource* resource) {
  LockGuard guard(lock_);
  live_.erase(resource);
  Unbind(resource);
  if (releaseObserver_) releaseObserver_(resource);
}

void RecordingDevice::SetReleaseObserver(std::function<void(RecordingResource*)> observer) {
  LockGuard guard(lock_);
  releaseObserver_ = std::move(observer);
}

void RecordingDevice::SetSurfacesDrawnElsewhere(std::function<void(RecordingSurface*)> beforeLock) {
  LockGuard guard(lock_);
  beforeLock_ = std::move(beforeLock);
  if (!beforeLock_) return;
  const auto drawn = [](RecordingSurface* surface) {
    if (surface && (surface->Desc().Usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)))
      surface->SetDrawnElsewhere();
  };
  for (RecordingResource* r : live_) {
    if (auto* surface = dynamic_cast<RecordingSurface*>(r)) {
      drawn(surface);
    } else if (auto* texture = dynamic_cast<RecordingTexture*>(r)) {
      for (UINT i = 0; i < texture->GetLevelCount(); ++i) drawn(texture->Level(i));
    } else if (auto* cube = dynamic_cast<RecordingCubeTexture*>(r)) {
      for (UINT f = 0; f < 6; ++f)
        for (UINT i = 0; i < cube->GetLevelCount(); ++i) drawn(cube->Level(f, i));
    }
  }
}

void RecordingDevice::BeforeSurfaceLock(RecordingSurface* surface) {
  LockGuard guard(lock_);
  if (beforeLock_) beforeLock_(surface);
}

void RecordingDevice::Account(RecordingResource* resource, std::ptrdiff_t bytes) {
  LockGuard guard(lock_);
  if (resource->GetPool() != D3DPOOL_DEFAULT) return;
  defaultPoolBytes_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(defaultPoolBytes_) + bytes);
}

void RecordingDevice::Unbind(RecordingResource* resource) {
  // Addresses only: the bound pointers of a dying object must not be used.
  const void* r = resource->BoundAs();
  if (!r) return;
  changes_.MarkAll();
  for (IDirect3DBaseTexture9*& t : state_.textures)
    if (static_cast<const void*>(t) == r) t = nullptr;
  for (StreamBinding& s : state_.streams)
    if (static_cast<const void*>(s.buffer) == r) s = StreamBinding{};
  if (static_cast<const void*>(state_.indices) == r) state_.indices = nullptr;
  if (static_cast<const void*>(state_.declaration) == r) state_.declaration = nullptr;
  if (static_cast<const void*>(state_.vertexShader) == r) state_.vertexShader = nullptr;
  if (static_cast<const void*>(state_.pixelShader) == r) state_.pixelShader = nullptr;
  for (IDirect3DSurface9*& t : state_.renderTargets)
    if (static_cast<const void*>(t) == r) t = nullptr;
  if (static_cast<const void*>(state_.depthStencil) == r) state_.depthStencil = nullptr;
  // A texture's level surfaces go with it.
  if (auto* texture = dynamic_cast<RecordingTexture*>(resource)) {
    for (UINT i = 0; i < texture->GetLevelCount(); ++i) Unbind(texture->Level(i));
  } else if (auto* cube = dynamic_cast<RecordingCubeTexture*>(resource)) {
    for (UINT f = 0; f < 6; ++f)
      for (UINT i = 0; i < cube->GetLevelCount(); ++i) Unbind(cube->Level(f, i));
  }
}

// ---- Life and presentation ----

HRESULT RecordingDevice::TestCooperativeLevel() {
  LockGuard guard(lock_);
  Count(DeviceMethod::TestCooperativeLevel);
  switch (condition_) {
    case Condition::Lost:
      return D3DERR_DEVICELOST;
    case Condition::NotReset:
      return D3DERR_DEVICENOTRESET;
    case Condition::DriverInternalError:
      return D3DERR_DRIVERINTERNALERROR;
    default:
      return S_OK;
  }
}

int RecordingDevice::LiveDefaultPoolObjects() {
  LockGuard guard(lock_);
  int count = 0;
  for (RecordingResource* r : live_) {
    if (r->GetPool() != D3DPOOL_DEFAULT) continue;
    if (r->IsInternal()) {
      // Held only by the device (and, for a back buffer, by its swap chain).
      if (r->GetRefCount() > 1) ++count;
      continue;
    }
    ++count;
  }
  return count;
}

int RecordingDevice::LiveObjects() {
  LockGuard guard(lock_);
  return static_cast<int>(live_.size());
}

HRESULT RecordingDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::Reset, [&](CallArguments& a) {
    if (params)
      a.Int(params->BackBufferWidth)
          .Int(params->BackBufferHeight)
          .Int(params->BackBufferFormat)
          .Int(params->Windowed);
    else
      a.Null();
  });
  if (!params) return D3DERR_INVALIDCALL;
  if (condition_ == Condition::Lost) return D3DERR_DEVICELOST;
  if (condition_ == Condition::DriverInternalError) return D3DERR_DRIVERINTERNALERROR;
  if (nextResetFailure_ != S_OK) {
    const HRESULT hr = nextResetFailure_;
    nextResetFailure_ = S_OK;
    condition_ = Condition::NotReset;
    return hr;
  }
  if (LiveDefaultPoolObjects() > 0) {
    // Direct3D refuses while default-pool objects live and leaves the device
    // waiting for a reset.
    condition_ = Condition::NotReset;
    return D3DERR_INVALIDCALL;
  }
  ReleaseImplicitObjects();
  params_ = *params;
  if (params_.BackBufferWidth == 0) params_.BackBufferWidth = 1;
  if (params_.BackBufferHeight == 0) params_.BackBufferHeight = 1;
  if (params_.BackBufferCount == 0) params_.BackBufferCount = 1;
  if (params_.BackBufferFormat == D3DFMT_UNKNOWN) params_.BackBufferFormat = D3DFMT_X8R8G8B8;
  *params = params_;
  CreateImplicitObjects();
  ResetStates();
  condition_ = Condition::Operational;
  ++resets_;
  return S_OK;
}

HRESULT RecordingDevice::Present(const RECT* source, const RECT* dest, HWND, const void*) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::Present, [&](CallArguments& a) { a.Rect(source).Rect(dest); });
  if (!implicitSwapChain_) return D3DERR_INVALIDCALL;
  // One call, one log record; the count of the swap chain's presentations
  // still includes this one.
  ++calls_[static_cast<std::size_t>(DeviceMethod::SwapChainPresent)];
  return implicitSwapChain_->Show(this);
}

HRESULT RecordingDevice::GetDirect3D(IDirect3D9** d3d) {
  if (!d3d) return D3DERR_INVALIDCALL;
  d3d_->AddRef();
  *d3d = d3d_;
  return S_OK;
}

HRESULT RecordingDevice::GetDeviceCaps(D3DCAPS9* caps) const {
  return d3d_->GetDeviceCaps(adapter_, deviceType_, caps);
}

UINT RecordingDevice::GetAvailableTextureMem() {
  LockGuard guard(lock_);
  Count(DeviceMethod::GetAvailableTextureMem);
  const AdapterDescription* adapter = d3d_->Adapter(adapter_);
  const std::uint64_t total = adapter ? adapter->textureMemoryBytes : 0;
  const std::uint64_t left = total > defaultPoolBytes_ ? total - defaultPoolBytes_ : 0;
  return static_cast<UINT>(std::min<std::uint64_t>(left, std::numeric_limits<UINT>::max()));
}

HRESULT RecordingDevice::GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::GetSwapChain, [&](CallArguments& a) { a.Int(index); });
  if (!swapChain || index != 0 || !implicitSwapChain_) return D3DERR_INVALIDCALL;
  implicitSwapChain_->AddRef();
  *swapChain = implicitSwapChain_;
  return S_OK;
}

HRESULT RecordingDevice::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params,
                                                   IDirect3DSwapChain9** swapChain) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::CreateAdditionalSwapChain, [&](CallArguments& a) {
    if (params)
      a.Int(params->BackBufferWidth).Int(params->BackBufferHeight).Int(params->BackBufferFormat);
    else
      a.Null();
  });
  if (!params || !swapChain) return D3DERR_INVALIDCALL;
  if (ConsumeCreationFailure()) return D3DERR_OUTOFVIDEOMEMORY;
  D3DPRESENT_PARAMETERS p = *params;
  if (p.BackBufferWidth == 0) p.BackBufferWidth = 1;
  if (p.BackBufferHeight == 0) p.BackBufferHeight = 1;
  if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = params_.BackBufferFormat;
  *swapChain = new RecordingSwapChain(this, p, false);
  return S_OK;
}

HRESULT RecordingDevice::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                       IDirect3DSurface9** surface) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::GetBackBuffer, [&](CallArguments& a) { a.Int(swapChain).Int(index).Int(type); });
  if (swapChain != 0 || !implicitSwapChain_) return D3DERR_INVALIDCALL;
  return implicitSwapChain_->GetBackBuffer(index, type, surface);
}

HRESULT RecordingDevice::GetDepthStencilSurface(IDirect3DSurface9** surface) {
  LockGuard guard(lock_);
  Count(DeviceMethod::GetDepthStencilSurface);
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = state_.depthStencil;
  if (!*surface) return D3DERR_NOTFOUND;
  (*surface)->AddRef();
  return S_OK;
}

HRESULT RecordingDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::GetRenderTarget, [&](CallArguments& a) { a.Int(index); });
  if (!surface || index >= DeviceState::kRenderTargets) return D3DERR_INVALIDCALL;
  *surface = state_.renderTargets[index];
  if (!*surface) return D3DERR_NOTFOUND;
  (*surface)->AddRef();
  return S_OK;
}

// ---- Creation ----

HRESULT RecordingDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                       D3DPOOL pool, IDirect3DTexture9** texture, void*) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::CreateTexture,
           [&](CallArguments& a) { a.Int(width).Int(height).Int(levels).Hex(usage).Int(format).Int(pool); });
  if (!texture || width == 0 || height == 0 || !IsSupportedFormat(format)) return D3DERR_INVALIDCALL;
  if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT)
    return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_DEPTHSTENCIL) && !IsDepthFormat(format)) return D3DERR_INVALIDCALL;
  if (!TextureFits(format, width, height, 1, levels, 1, kMaxTextureEdge)) return D3DERR_INVALIDCALL;
  if (ConsumeCreationFailure()) return D3DERR_OUTOFVIDEOMEMORY;
  *texture = new RecordingTexture(this, width, height, levels, usage, format, pool);
  return S_OK;
}

HRESULT RecordingDevice::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                             D3DFORMAT format, D3DPOOL pool,
                                             IDirect3DVolumeTexture9** texture, void*) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::CreateVolumeTexture, [&](CallArguments& a) {
    a.Int(width).Int(height).Int(depth).Int(levels).Hex(usage).Int(format).Int(pool);
  });
  if (!texture || width == 0 || height == 0 || depth == 0 || !IsSupportedFormat(format) ||
      IsDepthFormat(format) || (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)))
    return D3DERR_INVALIDCALL;
  if (!TextureFits(format, width, height, depth, levels, 1, kMaxVolumeExtent)) return D3DERR_INVALIDCALL;
  if (ConsumeCreationFailure()) return D3DERR_OUTOFVIDEOMEMORY;
  *texture = new RecordingVolumeTexture(this, width, height, depth, levels, usage, format, pool);
  return S_OK;
}

HRESULT RecordingDevice::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                                           D3DPOOL pool, IDirect3DCubeTexture9** texture, void*) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::CreateCubeTexture,
           [&](CallArguments& a) { a.Int(edge).Int(levels).Hex(usage).Int(format).Int(pool); });
  if (!texture || edge == 0 || !IsSupportedFormat(format)) return D3DERR_INVALIDCALL;
  if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT)
    return D3DERR_INVALIDCALL;
  if (!TextureFits(format, edge, edge, 1, levels, 6, kMaxTextureEdge)) return D3DERR_INVALIDCALL;
  if (ConsumeCreationFailure()) return D3DERR_OUTOFVIDEOMEMORY;
  *texture = new RecordingCubeTexture(this, edge, levels, usage, format, pool);
  return S_OK;
}

HRESULT RecordingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                            IDirect3DVertexBuffer9** buffer, void*) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::CreateVertexBuffer,
           [&](CallArguments& a) { a.Int(length).Hex(usage).Hex(fvf).Int(pool); });
  if (!buffer || length == 0) return D3DERR_INVALIDCALL;
  if (ConsumeCreationFailure()) return D3DERR_OUTOFVIDEOMEMORY;
  *buffer = new RecordingVertexBuffer(this, length, usage, fvf, pool);
  return S_OK;
}

HRESULT RecordingDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           IDirect3DIndexBuffer9** buffer, void*) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::CreateIndexBuffer,
           [&](CallArguments& a) { a.Int(length).Hex(usage).Int(format).Int(pool); });
  if (!buffer || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  if (ConsumeCreationFailure()) return D3DERR_OUTOFVIDEOMEMORY;
  *buffer = new RecordingIndexBuffer(this, length, usage, format, pool);
  return S_OK;
}

HRESULT RecordingDevice::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                            D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL lockable,
                                            IDirect3DSurface9** surface, void*) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::CreateRenderTarget, [&](CallArguments& a) {
    a.Int(width).Int(height).Int(format).Int(multiSample).Int(quality).Int(lockable);
  });
  if (!surface || width == 0 || height == 0 || !IsSupportedFormat(format) || IsDepthFormat(format) ||
      IsCompressedFormat(format))
    return D3DERR_INVALIDCALL;
  if (ConsumeCreationFailure()) return D3DERR_OUTOFVIDEOMEMORY;
  *surface = new RecordingSurface(
      this, SurfaceDesc(format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, width, height, multiSample, quality),
      nullptr, true);
  return S_OK;
}

HRESULT RecordingDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                   D3DMULTISAMPLE_TYPE multiSample, DWORD quality,
                                                   BOOL discard, IDirect3DSurface9** surface, void*) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::CreateDepthStencilSurface, [&](CallArguments& a) {
    a.Int(width).Int(height).Int(format).Int(multiSample).Int(quality).Int(discard);
  });
  if (!surface || width == 0 || height == 0 || !IsDepthFormat(format)) return D3DERR_INVALIDCALL;
  if (ConsumeCreationFailure()) return D3DERR_OUTOFVIDEOMEMORY;
  *surface = new RecordingSurface(
      this, SurfaceDesc(format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, width, height, multiSample, quality),
      nullptr, true);
  return S_OK;
}

HRESULT RecordingDevice::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                     IDirect3DSurface9** surface, void*) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::CreateOffscreenPlainSurface,
           [&](CallArguments& a) { a.Int(width).Int(height).Int(format).Int(pool); });
  if (!surface || width == 0 || height == 0 || !IsSupportedFormat(format) || pool == D3DPOOL_MANAGED)
    return D3DERR_INVALIDCALL;
  if (ConsumeCreationFailure()) return D3DERR_OUTOFVIDEOMEMORY;
  *surface = new RecordingSurface(this, SurfaceDesc(format, 0, pool, width, height, D3DMULTISAMPLE_NONE, 0),
                                  nullptr, true);
  return S_OK;
}

HRESULT RecordingDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                 IDirect3DVertexDeclaration9** declaration) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::CreateVertexDeclaration, [&](CallArguments& a) { DescribeElements(a, elements); });
  if (!elements || !declaration) return D3DERR_INVALIDCALL;
  std::vector<D3DVERTEXELEMENT9> list;
  for (int i = 0; i < 65; ++i) {
    list.push_back(elements[i]);
    if (elements[i].Stream == 0xFF) break;
    if (elements[i].Type > D3DDECLTYPE_UNUSED) return D3DERR_INVALIDCALL;
  }
  if (list.back().Stream != 0xFF) return D3DERR_INVALIDCALL;
  if (ConsumeCreationFailure()) return D3DERR_OUTOFVIDEOMEMORY;
  *declaration = new RecordingVertexDeclaration(this, std::move(list));
  return S_OK;
}

HRESULT RecordingDevice::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::CreateVertexShader,
           [&](CallArguments& a) { DescribeShader(a, function, 0xFFFE0000u); });
  if (!function || !shader || (function[0] & 0xFFFF0000u) != 0xFFFE0000u ||
      GetShaderByteCodeSize(function) == 0)
    return D3DERR_INVALIDCALL;
  if (ConsumeCreationFailure()) return D3DERR_OUTOFVIDEOMEMORY;
  *shader = new RecordingVertexShader(this, function);
  return S_OK;
}

HRESULT RecordingDevice::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::CreatePixelShader,
           [&](CallArguments& a) { DescribeShader(a, function, 0xFFFF0000u); });
  if (!function || !shader || (function[0] & 0xFFFF0000u) != 0xFFFF0000u ||
      GetShaderByteCodeSize(function) == 0)
    return D3DERR_INVALIDCALL;
  if (ConsumeCreationFailure()) return D3DERR_OUTOFVIDEOMEMORY;
  *shader = new RecordingPixelShader(this, function);
  return S_OK;
}

HRESULT RecordingDevice::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::CreateQuery, [&](CallArguments& a) { a.Int(type).TextOrNull(query, "query"); });
  if (type != D3DQUERYTYPE_EVENT && type != D3DQUERYTYPE_OCCLUSION) return D3DERR_NOTAVAILABLE;
  if (!query) return S_OK;  // asking whether the type is supported
  if (ConsumeCreationFailure()) return D3DERR_OUTOFVIDEOMEMORY;
  *query = new RecordingQuery(this, type);
  return S_OK;
}

// ---- Pixel transfers ----

namespace {

// A blend of bytes (0 to 255) rounded half up, as std::lround rounds it but
// without the library call: the float widened to double takes the half
// exactly, and the truncation of a non-negative value is its floor.
std::uint8_t RoundNonNegative(float value) {
  return static_cast<std::uint8_t>(static_cast<double>(value) + 0.5);
}

// Whether two pixels of n bytes are alike: the usual sizes compared as one
// word, without a library call per pixel.
// The four source texels around target texel (x, y) of a linear stretch
// from sw x sh to tw x th (texel centres lined up, edges clamped) and the
// weights of the right and lower ones.
struct BilinearTap {
  UINT x0, y0, x1, y1;
  float ax, ay;
};
BilinearTap BilinearTapAt(UINT x, UINT y, UINT sw, UINT sh, UINT tw, UINT th) {
  const float fx = std::clamp((x + 0.5f) * sw / tw - 0.5f, 0.0f, static_cast<float>(sw - 1));
  const float fy = std::clamp((y + 0.5f) * sh / th - 0.5f, 0.0f, static_cast<float>(sh - 1));
  BilinearTap tap;
  tap.x0 = static_cast<UINT>(fx);
  tap.y0 = static_cast<UINT>(fy);
  tap.x1 = std::min(tap.x0 + 1, sw - 1);
  tap.y1 = std::min(tap.y0 + 1, sh - 1);
  tap.ax = fx - static_cast<float>(tap.x0);
  tap.ay = fy - static_cast<float>(tap.y0);
  return tap;
}

bool SamePixel(const std::uint8_t* a, const std::uint8_t* b, UINT n) {
  if (n == 4) {
    std::uint32_t x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    return x == y;
  }
  if (n == 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    return x == y;
  }
  return std::memcmp(a, b, n) == 0;
}

// A copy between two colour formats: each target pixel is read from the
// source (the nearest pixel, or the four around it blended when linear) as
// floating-point RGBA and written in the target's format.
void ConvertingCopy(const PixelStore& source, const RECT& s, PixelStore& target, const RECT& t, bool linear) {
  const UINT sw = static_cast<UINT>(s.right - s.left), sh = static_cast<UINT>(s.bottom - s.top);
  const UINT tw = static_cast<UINT>(t.right - t.left), th = static_cast<UINT>(t.bottom - t.top);
  const UINT bpp = GetFormatLayout(target.format).bitsPerPixel / 8;
  const UINT sourceBpp = GetFormatLayout(source.format).bitsPerPixel / 8;
  const auto read = [&](UINT x, UINT y) {
    return ReadPixel(source.format, source.bytes.data(), source.rowPitch, static_cast<UINT>(s.left) + x,
                     static_cast<UINT>(s.top) + y);
  };
  linear = linear && (sw != tw || sh != th);
  // The nearest source column of each target column, once for the copy.
  std::vector<UINT> sourceColumns;
  if (!linear) {
    sourceColumns.resize(tw);
    for (UINT x = 0; x < tw; ++x) sourceColumns[x] = static_cast<UINT>((2ull * x + 1) * sw / (2ull * tw));
  }
  const std::size_t spanBytes = static_cast<std::size_t>(sw) * sourceBpp;
  const std::uint8_t* previousSpan = nullptr;
  const std::uint8_t* previousOut = nullptr;
  for (UINT y = 0; y < th; ++y) {
    std::uint8_t* out = target.Row(static_cast<UINT>(t.top) + y) + static_cast<std::size_t>(t.left) * bpp;
    if (!linear) {
      // A pixel's conversion depends on its bytes alone, and neighbours are
      // often alike (cleared areas): a run of equal source pixels is
      // converted once.
      const UINT sy = static_cast<UINT>((2ull * y + 1) * sh / (2ull * th));
      const std::uint8_t* sourceRow = source.Row(static_cast<UINT>(s.top) + sy);
      // A source row alike to the last one converted gives that row's
      // pixels again (the same columns are read from both).
      const std::uint8_t* sourceSpan = sourceRow + static_cast<std::size_t>(s.left) * sourceBpp;
      if (previousSpan && std::memcmp(sourceSpan, previousSpan, spanBytes) == 0) {
        std::memcpy(out, previousOut, static_cast<std::size_t>(tw) * bpp);
        continue;
      }
      previousSpan = sourceSpan;
      previousOut = out;
      const std::uint8_t* lastSource = nullptr;
      const std::uint8_t* lastOut = nullptr;
      for (UINT x = 0; x < tw; ++x, out += bpp) {
        const std::uint8_t* pixel =
            sourceRow + static_cast<std::size_t>(s.left + sourceColumns[x]) * sourceBpp;
        if (lastSource && SamePixel(pixel, lastSource, sourceBpp)) {
          std::memcpy(out, lastOut, bpp);
          continue;
        }
        WritePixel(target.format, read(sourceColumns[x], sy), out);
        lastSource = pixel;
        lastOut = out;
      }
      continue;
    }
    for (UINT x = 0; x < tw; ++x, out += bpp) {
      const BilinearTap tap = BilinearTapAt(x, y, sw, sh, tw, th);
      const UINT x0 = tap.x0, y0 = tap.y0, x1 = tap.x1, y1 = tap.y1;
      const float ax = tap.ax, ay = tap.ay;
      const Rgba32F p[4] = {read(x0, y0), read(x1, y0), read(x0, y1), read(x1, y1)};
      const auto blend = [&](float Rgba32F::*c) {
        const float top = p[0].*c * (1 - ax) + p[1].*c * ax;
        const float bottom = p[2].*c * (1 - ax) + p[3].*c * ax;
        return top * (1 - ay) + bottom * ay;
      };
      const Rgba32F colour{blend(&Rgba32F::r), blend(&Rgba32F::g), blend(&Rgba32F::b), blend(&Rgba32F::a)};
      WritePixel(target.format, colour, out);
    }
  }
}

}  // namespace

HRESULT RecordingDevice::StretchRect(IDirect3DSurface9* sourceObject, const RECT* sourceRect,
                                     IDirect3DSurface9* targetObject, const RECT* targetRect,
                                     D3DTEXTUREFILTERTYPE filter) {
  RecordingSurface* source = AsRecording(sourceObject);
  RecordingSurface* target = AsRecording(targetObject);
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::StretchRect, [&](CallArguments& a) {
    a.Object(sourceObject).Rect(sourceRect).Object(targetObject).Rect(targetRect).Int(filter);
  });
  StretchRecord record;
  record.source = sourceObject;
  record.target = targetObject;
  record.filter = filter;
  record.hasSourceRect = sourceRect != nullptr;
  record.hasTargetRect = targetRect != nullptr;
  if (sourceRect) record.sourceRect = *sourceRect;
  if (targetRect) record.targetRect = *targetRect;
  if (keepRecords_) stretches_.push_back(record);

  if (!source || !target || sourceObject == targetObject) return D3DERR_INVALIDCALL;
  if (source->GetPool() != D3DPOOL_DEFAULT || target->GetPool() != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  const RECT s = sourceRect ? *sourceRect : WholeRect(source);
  const RECT t = targetRect ? *targetRect : WholeRect(target);
  const RECT sourceWhole = WholeRect(source), targetWhole = WholeRect(target);
  if (!InsideSurface(s, source) || !InsideSurface(t, target)) return D3DERR_INVALIDCALL;
  const D3DFORMAT sf = source->Desc().Format, tf = target->Desc().Format;
  const bool sameKind = sf == tf || (Is8888(sf) && Is8888(tf) &&
                                     ((sf == D3DFMT_A8R8G8B8 || sf == D3DFMT_X8R8G8B8) ==
                                      (tf == D3DFMT_A8R8G8B8 || tf == D3DFMT_X8R8G8B8)));
  // Render-target colour formats convert into one another in a copy (the
  // conversions a Direct3D 9 driver offers between its render-target
  // formats, as from a 10-bit scene into an 8-bit back buffer); depth and
  // compressed formats never convert.
  const bool converts = !sameKind && !IsDepthFormat(sf) && !IsDepthFormat(tf) && !IsCompressedFormat(tf) &&
                        CanReadPixels(sf) && CanWritePixels(tf);
  if ((!sameKind && !converts) || IsCompressedFormat(sf)) return D3DERR_INVALIDCALL;
  // A texture receives copies only when it is a render target.
  if (target->IsTextureLevel() && !(target->Desc().Usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
  const UINT sw = static_cast<UINT>(s.right - s.left), sh = static_cast<UINT>(s.bottom - s.top);
  const UINT tw = static_cast<UINT>(t.right - t.left), th = static_cast<UINT>(t.bottom - t.top);
  // Depth surfaces are copied whole, never in part or stretched: two depth
  // surfaces of different sizes cannot be copied at all.
  if (IsDepthFormat(sf) && (std::memcmp(&s, &sourceWhole, sizeof s) != 0 ||
                            std::memcmp(&t, &targetWhole, sizeof t) != 0 || sw != tw || sh != th))
    return D3DERR_INVALIDCALL;
  // The drawing device copies what it draws.
  if (target->DrawnElsewhere()) return S_OK;
  const bool wholeTarget = std::memcmp(&t, &targetWhole, sizeof t) == 0;
  if (converts) {
    // A source of one pixel throughout (a clear nobody has read yet) over the
    // whole target: that pixel converted once (a stretching linear copy
    // blends, and is left to work pixel by pixel).
    const UINT targetBpp = GetFormatLayout(tf).bitsPerPixel / 8;
    const bool blends = filter == D3DTEXF_LINEAR && (sw != tw || sh != th);
    if (const std::uint8_t* fill = source->PendingFill();
        fill && wholeTarget && !blends && targetBpp <= RecordingSurface::kLargestPixel) {
      std::array<std::uint8_t, RecordingSurface::kLargestPixel> pixel{};
      WritePixel(tf, ReadPixel(sf, fill, GetFormatLayout(sf).bitsPerPixel / 8, 0, 0), pixel.data());
      target->FillLater(pixel.data(), targetBpp);
      return S_OK;
    }
    if (wholeTarget) target->DropPendingFill();
    ConvertingCopy(source->Pixels(), s, target->Pixels(), t, filter == D3DTEXF_LINEAR);
    return S_OK;
  }
  const UINT bpp = GetFormatLayout(sf).bitsPerPixel / 8;
  const bool forceAlpha = tf == D3DFMT_X8R8G8B8 || tf == D3DFMT_X8B8G8R8;
  // A source of one pixel throughout (a clear nobody has read yet) copied
  // over the whole target leaves the target that pixel throughout, however
  // it stretches or filters.
  if (const std::uint8_t* fill = source->PendingFill();
      fill && wholeTarget && bpp <= RecordingSurface::kLargestPixel) {
    std::array<std::uint8_t, RecordingSurface::kLargestPixel> pixel{};
    std::memcpy(pixel.data(), fill, bpp);
    if (forceAlpha) pixel[3] = 0xFF;
    target->FillLater(pixel.data(), bpp);
    return S_OK;
  }
  if (wholeTarget) target->DropPendingFill();
  const PixelStore& src = source->Pixels();
  PixelStore& dst = target->Pixels();
  const bool linear = filter == D3DTEXF_LINEAR && Is8888(sf) && (sw != tw || sh != th);
  // The nearest source column of each target column, worked out once for
  // the whole copy rather than per pixel; a copy that does not stretch
  // horizontally takes each row in one piece.
  const bool unstretchedRows = sw == tw;
  std::vector<UINT> sourceColumns;
  if (!linear && !unstretchedRows) {
    sourceColumns.resize(tw);
    for (UINT x = 0; x < tw; ++x)
      sourceColumns[x] = static_cast<UINT>(s.left) + static_cast<UINT>((2ull * x + 1) * sw / (2ull * tw));
  }
  for (UINT y = 0; y < th; ++y) {
    std::uint8_t* out = dst.Row(static_cast<UINT>(t.top) + y) + static_cast<std::size_t>(t.left) * bpp;
    if (!linear) {
      const UINT sy = static_cast<UINT>(s.top) + static_cast<UINT>((2ull * y + 1) * sh / (2ull * th));
      const std::uint8_t* row = src.Row(sy);
      if (unstretchedRows) {
        std::memcpy(out, row + static_cast<std::size_t>(s.left) * bpp, static_cast<std::size_t>(tw) * bpp);
        if (forceAlpha)
          for (UINT x = 0; x < tw; ++x) out[static_cast<std::size_t>(x) * bpp + 3] = 0xFF;
      } else {
        for (UINT x = 0; x < tw; ++x, out += bpp) {
          std::memcpy(out, row + static_cast<std::size_t>(sourceColumns[x]) * bpp, bpp);
          if (forceAlpha) out[3] = 0xFF;
        }
      }
      continue;
    }
    for (UINT x = 0; x < tw; ++x, out += bpp) {
      const BilinearTap tap = BilinearTapAt(x, y, sw, sh, tw, th);
      const UINT x0 = tap.x0, y0 = tap.y0, x1 = tap.x1, y1 = tap.y1;
      const float ax = tap.ax, ay = tap.ay;
      auto at = [&](UINT px, UINT py, int c) {
        return static_cast<float>(src.Row(static_cast<UINT>(s.top) + py)[(s.left + px) * 4 + c]);
      };
      for (int c = 0; c < 4; ++c) {
        const float top = at(x0, y0, c) * (1 - ax) + at(x1, y0, c) * ax;
        const float bottom = at(x0, y1, c) * (1 - ax) + at(x1, y1, c) * ax;
        out[c] = RoundNonNegative(top * (1 - ay) + bottom * ay);
      }
      if (forceAlpha) out[3] = 0xFF;
    }
  }
  return S_OK;
}

HRESULT RecordingDevice::GetRenderTargetData(IDirect3DSurface9* renderTargetObject,
                                             IDirect3DSurface9* destinationObject) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::GetRenderTargetData,
           [&](CallArguments& a) { a.Object(renderTargetObject).Object(destinationObject); });
  RecordingSurface* renderTarget = AsRecording(renderTargetObject);
  RecordingSurface* destination = AsRecording(destinationObject);
  if (!renderTarget || !destination) return D3DERR_INVALIDCALL;
  const D3DSURFACE_DESC& s = renderTarget->Desc();
  const D3DSURFACE_DESC& d = destination->Desc();
  if (!(s.Usage & D3DUSAGE_RENDERTARGET) || s.MultiSampleType != D3DMULTISAMPLE_NONE ||
      d.Pool != D3DPOOL_SYSTEMMEM || s.Width != d.Width || s.Height != d.Height || s.Format != d.Format)
    return D3DERR_INVALIDCALL;
  // A target drawn elsewhere is read by the drawing device itself.
  if (!renderTarget->DrawnElsewhere()) destination->Pixels().bytes = renderTarget->Pixels().bytes;
  return S_OK;
}

HRESULT RecordingDevice::ClearSurface(RecordingSurface* surface, DWORD count, const RECT* rects, DWORD flags,
                                      D3DCOLOR color, float z, DWORD stencil, bool depthPart) {
  const D3DSURFACE_DESC& desc = surface->Desc();
  const UINT bpp = GetFormatLayout(desc.Format).bitsPerPixel / 8;
  if (bpp == 0) return D3DERR_INVALIDCALL;
  std::vector<std::uint8_t> pixel(bpp, 0);
  if (!depthPart && !EncodeColor(desc.Format, color, pixel.data())) return D3DERR_INVALIDCALL;
  // The drawing device clears what it draws.
  if (surface->DrawnElsewhere()) return S_OK;
  RECT area{static_cast<std::int32_t>(state_.viewport.X), static_cast<std::int32_t>(state_.viewport.Y),
            static_cast<std::int32_t>(state_.viewport.X + state_.viewport.Width),
            static_cast<std::int32_t>(state_.viewport.Y + state_.viewport.Height)};
  area.right = std::min(area.right, static_cast<std::int32_t>(desc.Width));
  area.bottom = std::min(area.bottom, static_cast<std::int32_t>(desc.Height));
  // Whole pixels are encoded once and copied; a depth clear that keeps the
  // stencil part (or the reverse) writes each pixel's named part alone.
  const bool hasStencil = desc.Format == D3DFMT_D24S8 || desc.Format == D3DFMT_D24FS8;
  const bool whole =
      !depthPart || ((flags & D3DCLEAR_ZBUFFER) && ((flags & D3DCLEAR_STENCIL) || !hasStencil));
  if (depthPart && whole) EncodeDepthStencil(desc.Format, z, stencil, flags, pixel.data());
  // A partial clear is encoded once too, into a pixel of zero bits and one
  // of one bits: the bits the two agree on are the ones it writes (keep
  // holds the others), and those bits of the first are their values.
  std::vector<std::uint8_t> keep(bpp, 0);
  if (!whole) {
    std::vector<std::uint8_t> ones(bpp, 0xFF);
    EncodeDepthStencil(desc.Format, z, stencil, flags, pixel.data());
    EncodeDepthStencil(desc.Format, z, stencil, flags, ones.data());
    for (UINT i = 0; i < bpp; ++i) keep[i] = static_cast<std::uint8_t>(pixel[i] ^ ones[i]);
  }
  // Over a surface still one pixel throughout (a whole clear not yet
  // written): a clear of the depth or the stencil part alone over all of it
  // changes that pixel, and a clear to the pixel it holds changes nothing.
  const bool wholeArea = area.left == 0 && area.top == 0 &&
                         area.right == static_cast<std::int32_t>(desc.Width) &&
                         area.bottom == static_cast<std::int32_t>(desc.Height);
  if (const std::uint8_t* pending = surface->PendingFill();
      pending && bpp <= RecordingSurface::kLargestPixel) {
    if (!whole && !rects && wholeArea) {
      std::array<std::uint8_t, RecordingSurface::kLargestPixel> merged{};
      for (UINT i = 0; i < bpp; ++i) merged[i] = static_cast<std::uint8_t>((pending[i] & keep[i]) | pixel[i]);
      surface->FillLater(merged.data(), bpp);
      return S_OK;
    }
    if (whole && std::memcmp(pending, pixel.data(), bpp) == 0) {
      surface->FillLater(pixel.data(), bpp);
      return S_OK;
    }
  }
  // The whole surface in whole pixels: written when its pixels are next
  // read, so clears that follow each other unread cost nothing.
  if (!rects && whole && wholeArea && bpp <= RecordingSurface::kLargestPixel) {
    surface->FillLater(pixel.data(), bpp);
    return S_OK;
  }
  PixelStore& store = surface->Pixels();
  auto fill = [&](RECT r) {
    r.left = std::max(r.left, area.left);
    r.top = std::max(r.top, area.top);
    r.right = std::min(r.right, area.right);
    r.bottom = std::min(r.bottom, area.bottom);
    if (r.right <= r.left || r.bottom <= r.top) return;
    const std::size_t rowBytes = static_cast<std::size_t>(r.right - r.left) * bpp;
    const std::uint8_t* firstRow = nullptr;
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
      std::uint8_t* row = store.Row(static_cast<UINT>(y)) + static_cast<std::size_t>(r.left) * bpp;
      if (!whole && bpp == 4) {
        std::uint32_t keep32, value32;
        std::memcpy(&keep32, keep.data(), 4);
        std::memcpy(&value32, pixel.data(), 4);
        for (std::size_t x = 0; x < rowBytes; x += 4) {
          std::uint32_t v;
          std::memcpy(&v, row + x, 4);
          v = (v & keep32) | value32;
          std::memcpy(row + x, &v, 4);
        }
      } else if (!whole) {
        for (std::size_t x = 0; x < rowBytes; x += bpp)
          for (UINT i = 0; i < bpp; ++i)
            row[x + i] = static_cast<std::uint8_t>((row[x + i] & keep[i]) | pixel[i]);
      } else if (firstRow) {
        std::memcpy(row, firstRow, rowBytes);
      } else {
        // The first row by doubling copies of what is already filled.
        std::memcpy(row, pixel.data(), bpp);
        for (std::size_t filled = bpp; filled < rowBytes;) {
          const std::size_t part = std::min(filled, rowBytes - filled);
          std::memcpy(row + filled, row, part);
          filled += part;
        }
        firstRow = row;
      }
    }
  };
  if (!rects)
    fill(area);
  else
    for (DWORD i = 0; i < count; ++i) fill(rects[i]);
  return S_OK;
}

D3DCOLOR SrgbEncodedColor(D3DCOLOR color) {
  const auto encode = [](std::uint32_t channel) {
    const double c = channel / 255.0;
    const double e = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return static_cast<std::uint32_t>(std::lround(std::clamp(e, 0.0, 1.0) * 255.0));
  };
  return (color & 0xFF000000u) | (encode((color >> 16) & 0xFF) << 16) | (encode((color >> 8) & 0xFF) << 8) |
         encode(color & 0xFF);
}

HRESULT RecordingDevice::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z,
                               DWORD stencil) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::Clear, [&](CallArguments& a) {
    a.Int(count).Rects(rects, count).Hex(flags).Hex(color).Float(z).Int(stencil);
  });
  if (keepRecords_) clears_.push_back(ClearRecord{count, flags, color, z, stencil});
  if (flags == 0 || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
    return D3DERR_INVALIDCALL;
  RecordingSurface* depth = AsRecording(state_.depthStencil);
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth) return D3DERR_INVALIDCALL;
  if ((flags & D3DCLEAR_STENCIL) && depth->Desc().Format != D3DFMT_D24S8 &&
      depth->Desc().Format != D3DFMT_D24FS8)
    return D3DERR_INVALIDCALL;
  // A rectangle list of no rectangles covers nothing (only a null list
  // means the whole viewport).
  if (rects && count == 0) return S_OK;
  // With sRGB writes on, the colour is written encoded, as a draw would.
  if (state_.renderStates[D3DRS_SRGBWRITEENABLE]) color = SrgbEncodedColor(color);
  HRESULT result = S_OK;
  if (flags & D3DCLEAR_TARGET) {
    for (IDirect3DSurface9* target : state_.renderTargets)
      if (target && FAILED(ClearSurface(AsRecording(target), count, rects, flags, color, z, stencil, false)))
        result = D3DERR_INVALIDCALL;
  }
  if (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))
    ClearSurface(depth, count, rects, flags, color, z, stencil, true);
  return result;
}

// ---- States ----
//
// Each setter stores into the shared state and marks the part it changed;
// storing the value already there marks nothing.

namespace {

template <typename T>
bool Store(T& slot, const T& value) {
  // Byte-wise: a float slot compares its bits (-0 over +0 is a change, the same NaN is not), a pointer slot
  // (T a pointer type) the pointer itself.
  if (std::memcmp(&slot, &value, sizeof(T)) == 0) return false;
  slot = value;
  return true;
}

}  // namespace

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetRenderState, [&](CallArguments& a) { a.Int(state).Int(value); });
  // Numbers beyond the last render state name nothing: accepted and dropped.
  if (state < static_cast<DWORD>(DeviceState::kRenderStateCount) && Store(state_.renderStates[state], value))
    changes_.renderStates |= GroupOfRenderState(state);
  return S_OK;
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::GetRenderState, [&](CallArguments& a) { a.Int(state); });
  if (!value) return D3DERR_INVALIDCALL;
  *value = state_.RenderState(state);
  return S_OK;
}

HRESULT RecordingDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetSamplerState, [&](CallArguments& a) { a.Int(sampler).Int(type).Int(value); });
  const int slot = DeviceState::SamplerSlot(sampler);
  if (slot < 0) return D3DERR_INVALIDCALL;
  if (type < static_cast<DWORD>(DeviceState::kSamplerStateCount) &&
      Store(state_.samplerStates[slot][type], value))
    changes_.samplers |= 1u << slot;
  return S_OK;
}

HRESULT RecordingDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::GetSamplerState, [&](CallArguments& a) { a.Int(sampler).Int(type); });
  if (!value || DeviceState::SamplerSlot(sampler) < 0) return D3DERR_INVALIDCALL;
  *value = state_.SamplerState(sampler, type);
  return S_OK;
}

HRESULT RecordingDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetTexture, [&](CallArguments& a) { a.Int(stage).Object(texture); });
  const int slot = DeviceState::SamplerSlot(stage);
  if (slot < 0) return D3DERR_INVALIDCALL;
  if (Store(state_.textures[static_cast<std::size_t>(slot)], texture)) changes_.textures |= 1u << slot;
  return S_OK;
}

HRESULT RecordingDevice::SetScissorRect(const RECT* rect) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetScissorRect, [&](CallArguments& a) { a.Rect(rect); });
  if (!rect) return D3DERR_INVALIDCALL;
  if (Store(state_.scissor, *rect)) changes_.viewport = true;
  return S_OK;
}

HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT9* viewport) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetViewport, [&](CallArguments& a) { a.Viewport(viewport); });
  if (!viewport) return D3DERR_INVALIDCALL;
  if (Store(state_.viewport, *viewport)) changes_.viewport = true;
  return S_OK;
}

HRESULT RecordingDevice::GetViewport(D3DVIEWPORT9* viewport) {
  LockGuard guard(lock_);
  Count(DeviceMethod::GetViewport);
  if (!viewport) return D3DERR_INVALIDCALL;
  *viewport = state_.viewport;
  return S_OK;
}

HRESULT RecordingDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetVertexDeclaration, [&](CallArguments& a) { a.Object(declaration); });
  // Both stores run: the declaration replaces any flexible format.
  const bool declarationChanged = Store(state_.declaration, declaration);
  const bool formatCleared = Store(state_.fvf, DWORD{0});
  if (declarationChanged || formatCleared) changes_.vertexInput = changes_.layout = true;
  return S_OK;
}

HRESULT RecordingDevice::SetFVF(DWORD fvf) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetFVF, [&](CallArguments& a) { a.Hex(fvf); });
  // Both stores run: the format replaces any declaration.
  const bool formatChanged = Store(state_.fvf, fvf);
  const bool declarationCleared =
      Store(state_.declaration, static_cast<IDirect3DVertexDeclaration9*>(nullptr));
  if (formatChanged || declarationCleared) changes_.vertexInput = changes_.layout = true;
  return S_OK;
}

HRESULT RecordingDevice::GetFVF(DWORD* fvf) {
  LockGuard guard(lock_);
  if (!fvf) return D3DERR_INVALIDCALL;
  *fvf = state_.fvf;
  return S_OK;
}

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetTransform,
           [&](CallArguments& a) { a.Int(state).Bytes(matrix, matrix ? sizeof *matrix : 0); });
  const int slot = DeviceState::TransformSlot(state);
  if (!matrix || slot < 0) return D3DERR_INVALIDCALL;
  if (Store(state_.transforms[slot], *matrix)) changes_.transforms = true;
  return S_OK;
}

HRESULT RecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  LockGuard guard(lock_);
  if (!matrix || DeviceState::TransformSlot(state) < 0) return D3DERR_INVALIDCALL;
  *matrix = state_.Transform(state);
  return S_OK;
}

HRESULT RecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetTextureStageState, [&](CallArguments& a) { a.Int(stage).Int(type).Int(value); });
  if (stage >= static_cast<DWORD>(DeviceState::kStages)) return D3DERR_INVALIDCALL;
  if (type < static_cast<DWORD>(DeviceState::kStageStateCount) &&
      Store(state_.stageStates[stage][type], value))
    changes_.stageStates = true;
  return S_OK;
}

HRESULT RecordingDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  LockGuard guard(lock_);
  if (!value || stage >= static_cast<DWORD>(DeviceState::kStages)) return D3DERR_INVALIDCALL;
  *value = state_.StageState(stage, type);
  return S_OK;
}

HRESULT RecordingDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                         UINT stride) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetStreamSource,
           [&](CallArguments& a) { a.Int(stream).Object(buffer).Int(offset).Int(stride); });
  if (stream >= DeviceState::kStreams) return D3DERR_INVALIDCALL;
  if (Store(state_.streams[stream], StreamBinding{buffer, offset, stride})) changes_.vertexInput = true;
  return S_OK;
}

HRESULT RecordingDevice::SetStreamSourceFreq(UINT stream, UINT setting) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetStreamSourceFreq, [&](CallArguments& a) { a.Int(stream).Int(setting); });
  if (stream >= DeviceState::kStreams) return D3DERR_INVALIDCALL;
  if (Store(state_.streamFrequencies[stream], setting)) changes_.vertexInput = changes_.frequencies = true;
  return S_OK;
}

HRESULT RecordingDevice::SetIndices(IDirect3DIndexBuffer9* buffer) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetIndices, [&](CallArguments& a) { a.Object(buffer); });
  if (Store(state_.indices, buffer)) changes_.vertexInput = true;
  return S_OK;
}

HRESULT RecordingDevice::SetVertexShader(IDirect3DVertexShader9* shader) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetVertexShader, [&](CallArguments& a) { a.Object(shader); });
  if (Store(state_.vertexShader, shader)) changes_.shaders = true;
  return S_OK;
}

HRESULT RecordingDevice::SetPixelShader(IDirect3DPixelShader9* shader) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetPixelShader, [&](CallArguments& a) { a.Object(shader); });
  if (Store(state_.pixelShader, shader)) changes_.shaders = true;
  return S_OK;
}

HRESULT RecordingDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetRenderTarget, [&](CallArguments& a) { a.Int(index).Object(surface); });
  if (index >= DeviceState::kRenderTargets || (index == 0 && !surface)) return D3DERR_INVALIDCALL;
  RecordingSurface* recorded = AsRecording(surface);
  if (surface && (!recorded || !(recorded->Desc().Usage & D3DUSAGE_RENDERTARGET))) return D3DERR_INVALIDCALL;
  if (Store(state_.renderTargets[index], surface)) changes_.targets = true;
  if (index == 0) {
    // As in Direct3D, setting target 0 resets the viewport to the whole target.
    if (Store(state_.viewport,
              D3DVIEWPORT9{0, 0, recorded->Desc().Width, recorded->Desc().Height, 0.0f, 1.0f}))
      changes_.viewport = true;
  }
  return S_OK;
}

HRESULT RecordingDevice::SetDepthStencilSurface(IDirect3DSurface9* surface) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetDepthStencilSurface, [&](CallArguments& a) { a.Object(surface); });
  RecordingSurface* recorded = AsRecording(surface);
  if (surface && (!recorded || !(recorded->Desc().Usage & D3DUSAGE_DEPTHSTENCIL))) return D3DERR_INVALIDCALL;
  if (Store(state_.depthStencil, surface)) changes_.targets = true;
  return S_OK;
}

namespace {

// Stores constant rows; true when any value changed.
template <typename T, int Lanes, int Rows>
HRESULT StoreConstants(T (&rows)[Rows][Lanes], UINT start, const T* data, UINT count, bool* changed) {
  if (!data || start >= static_cast<UINT>(Rows) || count > static_cast<UINT>(Rows) - start)
    return D3DERR_INVALIDCALL;
  const std::size_t bytes = sizeof(T) * Lanes * count;
  if (std::memcmp(&rows[start][0], data, bytes) != 0) {
    std::memcpy(&rows[start][0], data, bytes);
    *changed = true;
  }
  return S_OK;
}

template <int Rows>
HRESULT StoreBools(BOOL (&rows)[Rows], UINT start, const BOOL* data, UINT count, bool* changed) {
  if (!data || start >= static_cast<UINT>(Rows) || count > static_cast<UINT>(Rows) - start)
    return D3DERR_INVALIDCALL;
  const std::size_t bytes = sizeof(BOOL) * count;
  if (std::memcmp(&rows[start], data, bytes) != 0) {
    std::memcpy(&rows[start], data, bytes);
    *changed = true;
  }
  return S_OK;
}

}  // namespace

HRESULT RecordingDevice::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetVertexShaderConstantF,
           [&](CallArguments& a) { DescribeConstants(a, start, data, count, DeviceState::kFloatRegisters); });
  return StoreConstants(state_.vertexFloat, start, data, count, &changes_.vertexConstants);
}

HRESULT RecordingDevice::SetVertexShaderConstantI(UINT start, const std::int32_t* data, UINT count) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetVertexShaderConstantI,
           [&](CallArguments& a) { DescribeConstants(a, start, data, count, DeviceState::kIntRegisters); });
  return StoreConstants(state_.vertexInt, start, data, count, &changes_.vertexConstants);
}

HRESULT RecordingDevice::SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetVertexShaderConstantB,
           [&](CallArguments& a) { DescribeBools(a, start, data, count, DeviceState::kBoolRegisters); });
  return StoreBools(state_.vertexBool, start, data, count, &changes_.vertexConstants);
}

HRESULT RecordingDevice::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetPixelShaderConstantF,
           [&](CallArguments& a) { DescribeConstants(a, start, data, count, DeviceState::kFloatRegisters); });
  return StoreConstants(state_.pixelFloat, start, data, count, &changes_.pixelConstants);
}

HRESULT RecordingDevice::SetPixelShaderConstantI(UINT start, const std::int32_t* data, UINT count) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetPixelShaderConstantI,
           [&](CallArguments& a) { DescribeConstants(a, start, data, count, DeviceState::kIntRegisters); });
  return StoreConstants(state_.pixelInt, start, data, count, &changes_.pixelConstants);
}

HRESULT RecordingDevice::SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::SetPixelShaderConstantB,
           [&](CallArguments& a) { DescribeBools(a, start, data, count, DeviceState::kBoolRegisters); });
  return StoreBools(state_.pixelBool, start, data, count, &changes_.pixelConstants);
}

// ---- Scenes and draws ----

HRESULT RecordingDevice::BeginScene() {
  LockGuard guard(lock_);
  Count(DeviceMethod::BeginScene);
  if (state_.inScene) return D3DERR_INVALIDCALL;
  state_.inScene = true;
  return S_OK;
}

HRESULT RecordingDevice::EndScene() {
  LockGuard guard(lock_);
  Count(DeviceMethod::EndScene);
  if (!state_.inScene) return D3DERR_INVALIDCALL;
  state_.inScene = false;
  return S_OK;
}

void RecordingDevice::RecordDraw(DrawRecord record) {
  record.declaration = state_.declaration;
  record.vertexShader = state_.vertexShader;
  record.pixelShader = state_.pixelShader;
  record.renderTarget0 = state_.renderTargets[0];
  if (record.kind == DrawRecord::Kind::IndexedPrimitive) record.indices = state_.indices;
  draws_.push_back(std::move(record));
}

HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::DrawPrimitive,
           [&](CallArguments& a) { a.Int(type).Int(startVertex).Int(primitiveCount); });
  if (VerticesFor(type, 1) == 0) return D3DERR_INVALIDCALL;
  if (!keepRecords_) return S_OK;
  DrawRecord r;
  r.kind = DrawRecord::Kind::Primitive;
  r.type = type;
  r.primitiveCount = primitiveCount;
  r.startIndex = startVertex;
  RecordDraw(std::move(r));
  return S_OK;
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex,
                                              UINT minVertexIndex, UINT numVertices, UINT startIndex,
                                              UINT primitiveCount) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::DrawIndexedPrimitive, [&](CallArguments& a) {
    a.Int(type).Int(baseVertexIndex).Int(minVertexIndex).Int(numVertices).Int(startIndex).Int(primitiveCount);
  });
  if (VerticesFor(type, 1) == 0 || !state_.indices) return D3DERR_INVALIDCALL;
  if (!keepRecords_) return S_OK;
  DrawRecord r;
  r.kind = DrawRecord::Kind::IndexedPrimitive;
  r.type = type;
  r.baseVertexIndex = baseVertexIndex;
  r.minVertexIndex = minVertexIndex;
  r.numVertices = numVertices;
  r.startIndex = startIndex;
  r.primitiveCount = primitiveCount;
  RecordDraw(std::move(r));
  return S_OK;
}

HRESULT RecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                         UINT stride) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::DrawPrimitiveUP, [&](CallArguments& a) {
    a.Int(type)
        .Int(primitiveCount)
        .Bytes(vertexData, std::size_t{VerticesFor(type, primitiveCount)} * stride)
        .Int(stride);
  });
  const UINT vertices = VerticesFor(type, primitiveCount);
  if (VerticesFor(type, 1) == 0 || !vertexData) return D3DERR_INVALIDCALL;
  if (!keepRecords_) return S_OK;
  DrawRecord r;
  r.kind = DrawRecord::Kind::PrimitiveUP;
  r.type = type;
  r.primitiveCount = primitiveCount;
  r.stride = stride;
  r.numVertices = vertices;
  const auto* bytes = static_cast<const std::uint8_t*>(vertexData);
  r.vertexData.assign(bytes, bytes + static_cast<std::size_t>(vertices) * stride);
  RecordDraw(std::move(r));
  return S_OK;
}

HRESULT RecordingDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                                UINT primitiveCount, const void* indexData,
                                                D3DFORMAT indexFormat, const void* vertexData, UINT stride) {
  LockGuard guard(lock_);
  NoteCall(DeviceMethod::DrawIndexedPrimitiveUP, [&](CallArguments& a) {
    DescribeIndexedUP(a, type, minVertexIndex, numVertices, primitiveCount, indexData, indexFormat,
                      vertexData, stride);
  });
  if (VerticesFor(type, 1) == 0 || !indexData || !vertexData ||
      (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  if (!keepRecords_) return S_OK;
  DrawRecord r;
  r.kind = DrawRecord::Kind::IndexedPrimitiveUP;
  r.type = type;
  r.minVertexIndex = minVertexIndex;
  r.numVertices = numVertices;
  r.primitiveCount = primitiveCount;
  r.indexFormat = indexFormat;
  r.stride = stride;
  const std::size_t indexBytes =
      static_cast<std::size_t>(VerticesFor(type, primitiveCount)) * (indexFormat == D3DFMT_INDEX16 ? 2 : 4);
  const auto* ib = static_cast<const std::uint8_t*>(indexData);
  r.indexData.assign(ib, ib + indexBytes);
  const auto* vb = static_cast<const std::uint8_t*>(vertexData);
  r.vertexData.assign(vb, vb + static_cast<std::size_t>(minVertexIndex + numVertices) * stride);
  RecordDraw(std::move(r));
  return S_OK;
}

// ---- Stand-in controls ----

void RecordingDevice::SetCondition(Condition condition) {
  LockGuard guard(lock_);
  condition_ = condition;
}

RecordingDevice::Condition RecordingDevice::GetCondition() {
  LockGuard guard(lock_);
  return condition_;
}

void RecordingDevice::FailNextReset(HRESULT result) {
  LockGuard guard(lock_);
  nextResetFailure_ = result;
}

void RecordingDevice::FailNextCreations(int count) {
  LockGuard guard(lock_);
  failCreations_ = count;
}

void RecordingDevice::SetQueryCompletionDelay(int polls) {
  LockGuard guard(lock_);
  queryDelay_ = std::max(0, polls);
}

int RecordingDevice::GetQueryCompletionDelay() {
  LockGuard guard(lock_);
  return queryDelay_;
}

void RecordingDevice::SetOcclusionResult(DWORD pixels) {
  LockGuard guard(lock_);
  occlusionResult_ = pixels;
}

DWORD RecordingDevice::GetOcclusionResult() {
  LockGuard guard(lock_);
  return occlusionResult_;
}

DeviceState RecordingDevice::GetState() {
  LockGuard guard(lock_);
  return state_;
}

void RecordingDevice::KeepRecords(bool keep) {
  LockGuard guard(lock_);
  keepRecords_ = keep;
  if (!keep) {
    draws_.clear();
    clears_.clear();
    stretches_.clear();
  }
}

std::vector<DrawRecord> RecordingDevice::GetDraws() {
  LockGuard guard(lock_);
  return draws_;
}

std::vector<ClearRecord> RecordingDevice::GetClears() {
  LockGuard guard(lock_);
  return clears_;
}

std::vector<StretchRecord> RecordingDevice::GetStretches() {
  LockGuard guard(lock_);
  return stretches_;
}

void RecordingDevice::ClearRecords() {
  LockGuard guard(lock_);
  draws_.clear();
  clears_.clear();
  stretches_.clear();
}

int RecordingDevice::CallCount(DeviceMethod method) {
  LockGuard guard(lock_);
  const auto index = static_cast<std::size_t>(method);
  return index < calls_.size() ? calls_[index] : 0;
}

void RecordingDevice::ResetCallCounts() {
  LockGuard guard(lock_);
  calls_.fill(0);
}

void RecordingDevice::EnableCallLog(bool enable) {
  LockGuard guard(lock_);
  logging_ = enable;
}

bool RecordingDevice::CallLogEnabled() {
  LockGuard guard(lock_);
  return logging_;
}

CallRecords RecordingDevice::CallLog() {
  LockGuard guard(lock_);
  return CallRecords(log_);
}

void RecordingDevice::ClearCallLog() {
  LockGuard guard(lock_);
  log_.clear();
}

std::uint32_t RecordingDevice::PresentCount() {
  LockGuard guard(lock_);
  return presents_;
}

std::uint32_t RecordingDevice::ResetCount() {
  LockGuard guard(lock_);
  return resets_;
}

}  // namespace Platform::D3D9
