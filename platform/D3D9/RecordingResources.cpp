#include "platform/D3D9/RecordingResources.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <typeinfo>

#include "platform/D3D9/RecordingDevice.h"

namespace Platform::D3D9 {

namespace {

// Resource calls take the device's lock, as every call of a device created
// multithreaded does.
class DeviceGuard {
 public:
  explicit DeviceGuard(RecordingDevice* device) : device_(device) {
    if (device_) device_->Lock().lock();
  }
  ~DeviceGuard() {
    if (device_) device_->Lock().unlock();
  }
  DeviceGuard(const DeviceGuard&) = delete;
  DeviceGuard& operator=(const DeviceGuard&) = delete;

 private:
  RecordingDevice* device_;
};

}  // namespace

RecordingResource* AsRecording(IDirect3DResource9* object) {
  return dynamic_cast<RecordingResource*>(object);
}
const RecordingResource* AsRecording(const IDirect3DResource9* object) {
  return dynamic_cast<const RecordingResource*>(object);
}
RecordingSurface* AsRecording(IDirect3DSurface9* object) {
  return AsExactly<RecordingSurface>(object);
}
RecordingVolume* AsRecording(IDirect3DVolume9* object) {
  return AsExactly<RecordingVolume>(object);
}
RecordingBaseTexture* AsRecording(IDirect3DBaseTexture9* object) {
  if (RecordingTexture* texture = AsExactly<RecordingTexture>(object)) return texture;
  if (RecordingCubeTexture* cube = AsExactly<RecordingCubeTexture>(object)) return cube;
  return AsExactly<RecordingVolumeTexture>(object);
}
RecordingCubeTexture* AsRecording(IDirect3DCubeTexture9* object) {
  return AsExactly<RecordingCubeTexture>(object);
}
RecordingVolumeTexture* AsRecording(IDirect3DVolumeTexture9* object) {
  return AsExactly<RecordingVolumeTexture>(object);
}
RecordingVertexShader* AsRecording(IDirect3DVertexShader9* object) {
  return AsExactly<RecordingVertexShader>(object);
}
RecordingPixelShader* AsRecording(IDirect3DPixelShader9* object) {
  return AsExactly<RecordingPixelShader>(object);
}
RecordingTexture* AsRecording(IDirect3DTexture9* object) {
  return AsExactly<RecordingTexture>(object);
}
RecordingQuery* AsRecording(IDirect3DQuery9* object) {
  return AsExactly<RecordingQuery>(object);
}

// ---- RecordingResource ----

RecordingResource::RecordingResource(RecordingDevice* device, D3DRESOURCETYPE type, D3DPOOL pool,
                                     bool tracked, bool holdsDeviceReference)
    : device_(device), type_(type), pool_(pool), holdsDeviceReference_(holdsDeviceReference && device) {
  if (device_) creationIndex_ = device_->NextCreationIndex();
  if (holdsDeviceReference_) device_->AddRef();
  if (device_ && tracked) device_->Track(this);
}

void RecordingResource::NoteContentChange() {
  if (device_) device_->NoteContentChange();
}

RecordingResource::~RecordingResource() {
  if (device_) {
    if (memoryBytes_) device_->Account(this, -static_cast<std::ptrdiff_t>(memoryBytes_));
    device_->Forget(this);
    if (holdsDeviceReference_) device_->Release();
  }
}

void RecordingResource::SetMemoryBytes(std::size_t bytes) {
  if (device_)
    device_->Account(this, static_cast<std::ptrdiff_t>(bytes) - static_cast<std::ptrdiff_t>(memoryBytes_));
  memoryBytes_ = bytes;
}

HRESULT RecordingResource::GetDevice(IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  *device = device_;
  if (!device_) return D3DERR_INVALIDCALL;
  device_->AddRef();
  return S_OK;
}

// ---- Surfaces and volumes ----

RecordingSurface::RecordingSurface(RecordingDevice* device, const D3DSURFACE_DESC& desc, IUnknown* container,
                                   bool tracked, bool holdsDeviceReference)
    : RecordingResource(device, D3DRTYPE_SURFACE, desc.Pool, tracked, holdsDeviceReference && !container),
      desc_(desc),
      container_(container) {
  SetBoundAs(static_cast<IDirect3DSurface9*>(this));
  desc_.Type = D3DRTYPE_SURFACE;
  if (device && device->SurfacesDrawnElsewhere() &&
      (desc.Usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0)
    drawnElsewhere_ = true;
  // The pixel memory is made when the pixels are first asked for (Memory):
  // a target or depth surface that is only ever cleared, its clears kept as
  // a fill for later, never touches its megabytes of zeroed memory, and a
  // texture level's zeroing lands where its upload writes it anyway.
  // Counted at full size either way: the memory stands for video memory.
  if (!container)
    SetMemoryBytes(std::size_t{GetRowPitch(desc.Format, desc.Width)} * GetRowCount(desc.Format, desc.Height));
}

RecordingSurface::~RecordingSurface() = default;

void RecordingSurface::SetDrawnElsewhere() {
  drawnElsewhere_ = true;
  store_.bytes.clear();
  store_.bytes.shrink_to_fit();
}

PixelStore& RecordingSurface::Memory() const {
  if (store_.bytes.empty()) store_.Allocate(desc_.Format, desc_.Width, desc_.Height, 1);
  if (fillBytes_ != 0) {
    // The first row by doubling copies of what is already filled, then the
    // other rows as copies of it (as the clear it stands for writes them).
    const std::size_t pixel = fillBytes_;
    fillBytes_ = 0;
    const std::size_t rowBytes = std::size_t{store_.width} * pixel;
    if (store_.height != 0 && rowBytes != 0 && rowBytes <= store_.rowPitch &&
        std::size_t{store_.rowPitch} * store_.height <= store_.bytes.size()) {
      std::uint8_t* first = store_.Row(0);
      std::memcpy(first, fill_.data(), pixel);
      for (std::size_t filled = pixel; filled < rowBytes;) {
        const std::size_t part = std::min(filled, rowBytes - filled);
        std::memcpy(first + filled, first, part);
        filled += part;
      }
      for (UINT y = 1; y < store_.height; ++y) std::memcpy(store_.Row(y), first, rowBytes);
    }
  }
  return store_;
}

void RecordingSurface::FillLater(const std::uint8_t* pixel, UINT bytes) {
  if (bytes == 0 || bytes > kLargestPixel) return;
  ++contentVersion_;
  NoteContentChange();
  std::memcpy(fill_.data(), pixel, bytes);
  fillBytes_ = bytes;
}

ULONG RecordingSurface::AddRef() {
  return container_ ? container_->AddRef() : RefCounted::AddRef();
}
ULONG RecordingSurface::Release() {
  return container_ ? container_->Release() : RefCounted::Release();
}

HRESULT RecordingSurface::GetDesc(D3DSURFACE_DESC* desc) const {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return S_OK;
}

HRESULT RecordingSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
  DeviceGuard guard(Device());
  if (!locked || locked_) return D3DERR_INVALIDCALL;
  UINT x = 0, y = 0;
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<std::int32_t>(desc_.Width) ||
        rect->bottom > static_cast<std::int32_t>(desc_.Height) || rect->left > rect->right ||
        rect->top > rect->bottom)
      return D3DERR_INVALIDCALL;
    x = static_cast<UINT>(rect->left);
    y = static_cast<UINT>(rect->top);
  }
  // Memory is current for a surface drawn elsewhere only once the drawing
  // device has read its pixels back.
  if (drawnElsewhere_ && Device()) Device()->BeforeSurfaceLock(this);
  PixelStore& store = Pixels();
  const FormatLayout layout = GetFormatLayout(desc_.Format);
  std::size_t offset;
  if (layout.blockBytes)
    offset = static_cast<std::size_t>(y / 4) * store.rowPitch + (x / 4) * layout.blockBytes;
  else
    offset = static_cast<std::size_t>(y) * store.rowPitch + x * layout.bitsPerPixel / 8;
  locked->Pitch = static_cast<std::int32_t>(store.rowPitch);
  locked->pBits = store.bytes.data() + offset;
  locked_ = true;
  ++lockCount_;
  NoteContentChange();
  return S_OK;
}

HRESULT RecordingSurface::UnlockRect() {
  DeviceGuard guard(Device());
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return S_OK;
}

RecordingVolume::RecordingVolume(RecordingDevice* device, const D3DVOLUME_DESC& desc, IUnknown* container)
    : RecordingResource(device, D3DRTYPE_VOLUME, desc.Pool, false, false),
      desc_(desc),
      container_(container) {
  desc_.Type = D3DRTYPE_VOLUME;
  store_.Allocate(desc.Format, desc.Width, desc.Height, desc.Depth);
}

RecordingVolume::~RecordingVolume() = default;

ULONG RecordingVolume::AddRef() {
  return container_ ? container_->AddRef() : RefCounted::AddRef();
}
ULONG RecordingVolume::Release() {
  return container_ ? container_->Release() : RefCounted::Release();
}

HRESULT RecordingVolume::GetDesc(D3DVOLUME_DESC* desc) const {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return S_OK;
}

HRESULT RecordingVolume::LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD) {
  DeviceGuard guard(Device());
  if (!locked || locked_) return D3DERR_INVALIDCALL;
  std::size_t offset = 0;
  if (box) {
    if (box->Right > desc_.Width || box->Bottom > desc_.Height || box->Back > desc_.Depth)
      return D3DERR_INVALIDCALL;
    const FormatLayout layout = GetFormatLayout(desc_.Format);
    offset = static_cast<std::size_t>(box->Front) * store_.slicePitch +
             (layout.blockBytes ? (box->Top / 4) * store_.rowPitch + (box->Left / 4) * layout.blockBytes
                                : box->Top * store_.rowPitch + box->Left * layout.bitsPerPixel / 8);
  }
  ++contentVersion_;
  NoteContentChange();
  locked->RowPitch = static_cast<std::int32_t>(store_.rowPitch);
  locked->SlicePitch = static_cast<std::int32_t>(store_.slicePitch);
  locked->pBits = store_.bytes.data() + offset;
  locked_ = true;
  return S_OK;
}

HRESULT RecordingVolume::UnlockBox() {
  DeviceGuard guard(Device());
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return S_OK;
}

// ---- Textures ----

UINT RecordingBaseTexture::FullChain(UINT w, UINT h, UINT d) {
  UINT levels = 1;
  while (w > 1 || h > 1 || d > 1) {
    w = std::max(1u, w / 2);
    h = std::max(1u, h / 2);
    d = std::max(1u, d / 2);
    ++levels;
  }
  return levels;
}

D3DSURFACE_DESC RecordingBaseTexture::LevelDesc(UINT w, UINT h) const {
  D3DSURFACE_DESC desc{};
  desc.Format = format_;
  desc.Type = D3DRTYPE_SURFACE;
  desc.Usage = usage_;
  desc.Pool = GetPool();
  desc.MultiSampleType = D3DMULTISAMPLE_NONE;
  desc.Width = w;
  desc.Height = h;
  return desc;
}

RecordingTexture::RecordingTexture(RecordingDevice* device, UINT width, UINT height, UINT levels, DWORD usage,
                                   D3DFORMAT format, D3DPOOL pool)
    : RecordingBaseTexture(device, D3DRTYPE_TEXTURE, pool, usage, format,
                           levels == 0 ? FullChain(width, height, 1) : levels) {
  SetBoundAs(static_cast<IDirect3DBaseTexture9*>(this));
  std::size_t bytes = 0;
  UINT w = width, h = height;
  for (UINT i = 0; i < levels_; ++i) {
    surfaces_.push_back(new RecordingSurface(device, LevelDesc(w, h), this, false));
    bytes += surfaces_.back()->Pixels().bytes.size();
    w = std::max(1u, w / 2);
    h = std::max(1u, h / 2);
  }
  SetMemoryBytes(bytes);
}

RecordingTexture::~RecordingTexture() {
  for (RecordingSurface* s : surfaces_) delete s;
}

HRESULT RecordingTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const {
  if (level >= surfaces_.size()) return D3DERR_INVALIDCALL;
  return surfaces_[level]->GetDesc(desc);
}

HRESULT RecordingTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  if (!surface || level >= surfaces_.size()) return D3DERR_INVALIDCALL;
  *surface = surfaces_[level];
  AddRef();
  return S_OK;
}

HRESULT RecordingTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (level >= surfaces_.size()) return D3DERR_INVALIDCALL;
  return surfaces_[level]->LockRect(locked, rect, flags);
}

HRESULT RecordingTexture::UnlockRect(UINT level) {
  if (level >= surfaces_.size()) return D3DERR_INVALIDCALL;
  return surfaces_[level]->UnlockRect();
}

RecordingCubeTexture::RecordingCubeTexture(RecordingDevice* device, UINT edge, UINT levels, DWORD usage,
                                           D3DFORMAT format, D3DPOOL pool)
    : RecordingBaseTexture(device, D3DRTYPE_CUBETEXTURE, pool, usage, format,
                           levels == 0 ? FullChain(edge, edge, 1) : levels) {
  SetBoundAs(static_cast<IDirect3DBaseTexture9*>(this));
  std::size_t bytes = 0;
  for (UINT face = 0; face < 6; ++face) {
    UINT e = edge;
    for (UINT i = 0; i < levels_; ++i) {
      surfaces_.push_back(new RecordingSurface(device, LevelDesc(e, e), this, false));
      bytes += surfaces_.back()->Pixels().bytes.size();
      e = std::max(1u, e / 2);
    }
  }
  SetMemoryBytes(bytes);
}

RecordingCubeTexture::~RecordingCubeTexture() {
  for (RecordingSurface* s : surfaces_) delete s;
}

RecordingSurface* RecordingCubeTexture::Level(UINT face, UINT level) const {
  if (face >= 6 || level >= levels_) return nullptr;
  return surfaces_[face * levels_ + level];
}

HRESULT RecordingCubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const {
  if (level >= levels_) return D3DERR_INVALIDCALL;
  return surfaces_[level]->GetDesc(desc);
}

HRESULT RecordingCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level,
                                                IDirect3DSurface9** surface) {
  RecordingSurface* s = Level(face, level);
  if (!surface || !s) return D3DERR_INVALIDCALL;
  *surface = s;
  AddRef();
  return S_OK;
}

HRESULT RecordingCubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked,
                                       const RECT* rect, DWORD flags) {
  RecordingSurface* s = Level(face, level);
  return s ? s->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT RecordingCubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
  RecordingSurface* s = Level(face, level);
  return s ? s->UnlockRect() : D3DERR_INVALIDCALL;
}

RecordingVolumeTexture::RecordingVolumeTexture(RecordingDevice* device, UINT width, UINT height, UINT depth,
                                               UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : RecordingBaseTexture(device, D3DRTYPE_VOLUMETEXTURE, pool, usage, format,
                           levels == 0 ? FullChain(width, height, depth) : levels) {
  SetBoundAs(static_cast<IDirect3DBaseTexture9*>(this));
  std::size_t bytes = 0;
  UINT w = width, h = height, d = depth;
  for (UINT i = 0; i < levels_; ++i) {
    D3DVOLUME_DESC desc{format, D3DRTYPE_VOLUME, usage, pool, w, h, d};
    volumes_.push_back(new RecordingVolume(device, desc, this));
    bytes += volumes_.back()->Pixels().bytes.size();
    w = std::max(1u, w / 2);
    h = std::max(1u, h / 2);
    d = std::max(1u, d / 2);
  }
  SetMemoryBytes(bytes);
}

RecordingVolumeTexture::~RecordingVolumeTexture() {
  for (RecordingVolume* v : volumes_) delete v;
}

HRESULT RecordingVolumeTexture::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) const {
  if (level >= volumes_.size()) return D3DERR_INVALIDCALL;
  return volumes_[level]->GetDesc(desc);
}

HRESULT RecordingVolumeTexture::GetVolumeLevel(UINT level, IDirect3DVolume9** volume) {
  if (!volume || level >= volumes_.size()) return D3DERR_INVALIDCALL;
  *volume = volumes_[level];
  AddRef();
  return S_OK;
}

HRESULT RecordingVolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) {
  if (level >= volumes_.size()) return D3DERR_INVALIDCALL;
  return volumes_[level]->LockBox(locked, box, flags);
}

HRESULT RecordingVolumeTexture::UnlockBox(UINT level) {
  if (level >= volumes_.size()) return D3DERR_INVALIDCALL;
  return volumes_[level]->UnlockBox();
}

// ---- Buffers ----

HRESULT BufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (!data || offset > bytes_.size()) return D3DERR_INVALIDCALL;
  if (size != 0 && static_cast<std::size_t>(offset) + size > bytes_.size()) return D3DERR_INVALIDCALL;
  *data = bytes_.data() + offset;
  ++lockCount_;
  ++openLocks_;
  lastFlags_ = flags;
  lastOffset_ = offset;
  lastSize_ = size != 0 ? size : static_cast<UINT>(bytes_.size() - offset);
  return S_OK;
}

HRESULT BufferStorage::Unlock() {
  if (openLocks_ == 0) return D3DERR_INVALIDCALL;
  --openLocks_;
  return S_OK;
}

RecordingVertexBuffer::RecordingVertexBuffer(RecordingDevice* device, UINT length, DWORD usage, DWORD fvf,
                                             D3DPOOL pool)
    : RecordingResource(device, D3DRTYPE_VERTEXBUFFER, pool, true),
      desc_{D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf},
      storage_(length) {
  SetBoundAs(static_cast<IDirect3DVertexBuffer9*>(this));
  SetMemoryBytes(length);
}

HRESULT RecordingVertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  DeviceGuard guard(Device());
  if (Device())
    Device()->NoteCall(DeviceMethod::VertexBufferLock,
                       [&](CallArguments& a) { a.Object(this).Int(offset).Int(size).Hex(flags); });
  return storage_.Lock(offset, size, data, flags);
}

HRESULT RecordingVertexBuffer::Unlock() {
  DeviceGuard guard(Device());
  if (Device())
    Device()->NoteCall(DeviceMethod::VertexBufferUnlock, [&](CallArguments& a) {
      // What the caller wrote through the latest lock.
      a.Object(this);
      if (storage_.OpenLocks() > 0)
        a.Bytes(storage_.Bytes().data() + storage_.LastLockOffset(), storage_.LastLockSize());
    });
  return storage_.Unlock();
}

HRESULT RecordingVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) const {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return S_OK;
}

RecordingIndexBuffer::RecordingIndexBuffer(RecordingDevice* device, UINT length, DWORD usage,
                                           D3DFORMAT format, D3DPOOL pool)
    : RecordingResource(device, D3DRTYPE_INDEXBUFFER, pool, true),
      desc_{format, D3DRTYPE_INDEXBUFFER, usage, pool, length},
      storage_(length) {
  SetBoundAs(static_cast<IDirect3DIndexBuffer9*>(this));
  SetMemoryBytes(length);
}

HRESULT RecordingIndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  DeviceGuard guard(Device());
  if (Device())
    Device()->NoteCall(DeviceMethod::IndexBufferLock,
                       [&](CallArguments& a) { a.Object(this).Int(offset).Int(size).Hex(flags); });
  return storage_.Lock(offset, size, data, flags);
}

HRESULT RecordingIndexBuffer::Unlock() {
  DeviceGuard guard(Device());
  if (Device())
    Device()->NoteCall(DeviceMethod::IndexBufferUnlock, [&](CallArguments& a) {
      // What the caller wrote through the latest lock.
      a.Object(this);
      if (storage_.OpenLocks() > 0)
        a.Bytes(storage_.Bytes().data() + storage_.LastLockOffset(), storage_.LastLockSize());
    });
  return storage_.Unlock();
}

HRESULT RecordingIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) const {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return S_OK;
}

// ---- Declarations and shaders (not pool objects; they survive a reset) ----

RecordingVertexDeclaration::RecordingVertexDeclaration(RecordingDevice* device,
                                                       std::vector<D3DVERTEXELEMENT9> elements)
    : RecordingResource(device, D3DRTYPE_SURFACE, D3DPOOL_MANAGED, true), elements_(std::move(elements)) {
  SetBoundAs(static_cast<IDirect3DVertexDeclaration9*>(this));
}

HRESULT RecordingVertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) const {
  if (!count) return D3DERR_INVALIDCALL;
  *count = static_cast<UINT>(elements_.size());
  if (elements) std::copy(elements_.begin(), elements_.end(), elements);
  return S_OK;
}

ShaderTokens::ShaderTokens(const DWORD* function) {
  const std::size_t bytes = GetShaderByteCodeSize(function);
  tokens_.assign(function, function + bytes / sizeof(DWORD));
}

HRESULT ShaderTokens::GetFunction(void* data, UINT* size) const {
  if (!size) return D3DERR_INVALIDCALL;
  const UINT bytes = static_cast<UINT>(tokens_.size() * sizeof(DWORD));
  if (data) {
    if (*size < bytes) return D3DERR_INVALIDCALL;
    std::memcpy(data, tokens_.data(), bytes);
  }
  *size = bytes;
  return S_OK;
}

RecordingVertexShader::RecordingVertexShader(RecordingDevice* device, const DWORD* function)
    : RecordingResource(device, D3DRTYPE_SURFACE, D3DPOOL_MANAGED, true), code_(function) {
  SetBoundAs(static_cast<IDirect3DVertexShader9*>(this));
}

RecordingPixelShader::RecordingPixelShader(RecordingDevice* device, const DWORD* function)
    : RecordingResource(device, D3DRTYPE_SURFACE, D3DPOOL_MANAGED, true), code_(function) {
  SetBoundAs(static_cast<IDirect3DPixelShader9*>(this));
}

// ---- Queries ----

RecordingQuery::RecordingQuery(RecordingDevice* device, D3DQUERYTYPE type)
    : RecordingResource(device, D3DRTYPE_SURFACE, D3DPOOL_DEFAULT, true), queryType_(type) {}

DWORD RecordingQuery::GetDataSize() const {
  return queryType_ == D3DQUERYTYPE_EVENT ? sizeof(BOOL) : sizeof(DWORD);
}

HRESULT RecordingQuery::Issue(DWORD flags) {
  RecordingDevice* device = Device();
  if (!device) return D3DERR_INVALIDCALL;
  std::lock_guard guard(device->Lock());
  device->NoteCall(DeviceMethod::QueryIssue, [&](CallArguments& a) { a.Object(this).Hex(flags); });
  ++issues_;
  if (flags & D3DISSUE_BEGIN) {
    if (queryType_ != D3DQUERYTYPE_OCCLUSION) return D3DERR_INVALIDCALL;
    begun_ = true;
    ended_ = false;
  }
  if (flags & D3DISSUE_END) {
    ended_ = true;
    pendingPolls_ = device->GetQueryCompletionDelay();
    result_ = queryType_ == D3DQUERYTYPE_OCCLUSION ? device->GetOcclusionResult() : 1u;
  }
  return S_OK;
}

HRESULT RecordingQuery::GetData(void* data, DWORD size, DWORD flags) {
  RecordingDevice* device = Device();
  if (!device) return D3DERR_INVALIDCALL;
  std::lock_guard guard(device->Lock());
  device->NoteCall(DeviceMethod::QueryGetData,
                   [&](CallArguments& a) { a.Object(this).TextOrNull(data, "data").Int(size).Hex(flags); });
  if (device->GetCondition() != RecordingDevice::Condition::Operational) return D3DERR_DEVICELOST;
  if (data && size != 0 && size < GetDataSize()) return D3DERR_INVALIDCALL;
  if (ended_ && pendingPolls_ > 0) {
    --pendingPolls_;
    return S_FALSE;
  }
  if (data && size >= sizeof(DWORD)) std::memcpy(data, &result_, sizeof(DWORD));
  return S_OK;
}

}  // namespace Platform::D3D9
