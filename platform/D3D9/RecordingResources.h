#pragma once

// The recording stand-in's objects. Buffers, surfaces, volumes and textures
// keep their contents in real memory; level surfaces and volumes of a texture
// forward their reference counts to the texture, as in Direct3D. Besides the
// Direct3D methods each object offers direct access for the device's copies
// and for tests (pixels, buffer bytes, lock counts, creation order).

#include <array>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3D9Types.h"
#include "platform/D3D9/PixelLayout.h"

namespace Platform::D3D9 {

class RecordingDevice;

// What every recording resource has: its device, pool, creation index and
// memory accounting.
// What a device drawing through this one keeps for a resource (its own
// classes derive from this).
struct DrawingCopy {};

class RecordingResource : public virtual IDirect3DResource9, public RefCounted {
 public:
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  D3DRESOURCETYPE GetType() const override { return type_; }
  D3DPOOL GetPool() const override { return pool_; }

  // Bytes of memory the object holds (counted against the adapter's texture
  // memory when it lives in the default pool).
  std::size_t GetMemoryBytes() const { return memoryBytes_; }
  // The device object or null after its device has gone.
  RecordingDevice* Device() const { return device_; }
  void Orphan() { device_ = nullptr; }
  // Objects the device made for itself (the implicit swap chain, its back
  // buffer, the automatic depth surface); they count as alive only while
  // someone besides the device holds them.
  bool IsInternal() const { return internal_; }
  void SetInternal(bool internal) { internal_ = internal; }
  // The object's place in its device's creation order, counting from 1 (the
  // implicit swap chain); contained level surfaces and volumes count too.
  // The call log names objects by it, so that logs of devices that were given
  // the same creations compare.
  std::uint32_t CreationIndex() const { return creationIndex_; }
  // The address of the interface through which the device's state holds the
  // object (a surface as IDirect3DSurface9, a texture as IDirect3DBaseTexture9,
  // ...), null for objects that are never bound. The device unbinds a dying
  // object by comparing addresses only: the bound pointers may dangle.
  const void* BoundAs() const { return boundAs_; }
  // A slot for what a device built on this one keeps for the object (the
  // drawing device's GL copy of a texture, surface or buffer), so that a draw
  // finds it without a look-up. This device never reads it; a new object
  // starts empty, so an address taken over from a dead object finds nothing.
  DrawingCopy* Copy() const { return copy_; }
  void SetCopy(DrawingCopy* copy) { copy_ = copy; }

 protected:
  // Tells the device that the pixels may have changed (see
  // RecordingDevice::ContentEpoch).
  void NoteContentChange();
  // tracked: the device lists the object (top-level objects); contained level
  // surfaces and volumes are not listed by themselves.
  RecordingResource(RecordingDevice* device, D3DRESOURCETYPE type, D3DPOOL pool, bool tracked,
                    bool holdsDeviceReference = true);
  ~RecordingResource() override;
  void SetMemoryBytes(std::size_t bytes);
  void SetBoundAs(const void* address) { boundAs_ = address; }

 private:
  RecordingDevice* device_;
  const void* boundAs_ = nullptr;
  DrawingCopy* copy_ = nullptr;
  D3DRESOURCETYPE type_;
  D3DPOOL pool_;
  bool holdsDeviceReference_;
  bool internal_ = false;
  std::size_t memoryBytes_ = 0;
  std::uint32_t creationIndex_ = 0;
};

// The recording object behind an interface pointer (null for null or for an
// object of another implementation).
RecordingResource* AsRecording(IDirect3DResource9* object);
const RecordingResource* AsRecording(const IDirect3DResource9* object);

class RecordingSurface final : public IDirect3DSurface9, public RecordingResource {
 public:
  // container: the texture that owns the surface as a level, or null.
  RecordingSurface(RecordingDevice* device, const D3DSURFACE_DESC& desc, IUnknown* container, bool tracked,
                   bool holdsDeviceReference = true);
  ~RecordingSurface() override;

  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetDesc(D3DSURFACE_DESC* desc) const override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

  // Direct access to the pixels, for the device's copies and for tests.
  // Writable access counts as a change (see ContentVersion).
  PixelStore& Pixels() {
    ++contentVersion_;
    NoteContentChange();
    return Memory();
  }
  const PixelStore& Pixels() const { return Memory(); }
  const D3DSURFACE_DESC& Desc() const { return desc_; }
  // The whole surface set to one pixel (`bytes` of at most kLargestPixel),
  // as a clear does: written into its memory only when its pixels are next
  // asked for, so a surface cleared again before anyone reads it (a depth
  // surface, a target cleared each pass) costs no memory work. A change
  // like writable access.
  static constexpr UINT kLargestPixel = 16;
  void FillLater(const std::uint8_t* pixel, UINT bytes);
  // The pixel of a fill not yet written (null when there is none).
  const std::uint8_t* PendingFill() const { return fillBytes_ != 0 ? fill_.data() : nullptr; }
  // Every pixel is about to be written anew: a fill not yet written is not needed.
  void DropPendingFill() { fillBytes_ = 0; }
  // A render target or depth surface another device draws: its memory is
  // made only when its pixels are asked for, and the recording device's own
  // pixel work on it is skipped. Drops the memory it has.
  void SetDrawnElsewhere();
  bool DrawnElsewhere() const { return drawnElsewhere_; }
  // A level of a texture (rather than a surface of its own).
  bool IsTextureLevel() const { return container_ != nullptr; }
  // Whether the surface keeps its pixels in memory (always, unless drawn
  // elsewhere); the memory itself is made when the pixels are first asked for.
  bool HasMemory() const { return !store_.bytes.empty() || !drawnElsewhere_; }
  // Whether that memory has been made yet.
  bool IsMemoryMade() const { return !store_.bytes.empty(); }
  bool IsLocked() const { return locked_; }
  std::uint32_t LockCount() const { return lockCount_; }
  // Grows whenever the pixels may have changed (a lock or writable access),
  // so that a device keeping a copy elsewhere knows when to refresh it.
  std::uint64_t ContentVersion() const { return contentVersion_ + lockCount_; }

 private:
  PixelStore& Memory() const;

  D3DSURFACE_DESC desc_;
  IUnknown* container_;
  mutable PixelStore store_;  // made on first use
  mutable std::array<std::uint8_t, kLargestPixel> fill_{};
  mutable UINT fillBytes_ = 0;  // a fill not yet written (0: none)
  bool drawnElsewhere_ = false;
  bool locked_ = false;
  std::uint32_t lockCount_ = 0;
  std::uint64_t contentVersion_ = 0;
};

class RecordingVolume final : public IDirect3DVolume9, public RecordingResource {
 public:
  RecordingVolume(RecordingDevice* device, const D3DVOLUME_DESC& desc, IUnknown* container);
  ~RecordingVolume() override;

  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetDesc(D3DVOLUME_DESC* desc) const override;
  HRESULT LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
  HRESULT UnlockBox() override;
  PixelStore& Pixels() {
    ++contentVersion_;
    NoteContentChange();
    return store_;
  }
  const PixelStore& Pixels() const { return store_; }
  // As RecordingSurface::ContentVersion.
  std::uint64_t ContentVersion() const { return contentVersion_; }

 private:
  D3DVOLUME_DESC desc_;
  IUnknown* container_;
  PixelStore store_;
  bool locked_ = false;
  std::uint64_t contentVersion_ = 0;
};

// Shared body of the three texture kinds.
class RecordingBaseTexture : public virtual IDirect3DBaseTexture9, public RecordingResource {
 public:
  DWORD GetLevelCount() const override { return levels_; }
  DWORD GetUsage() const override { return usage_; }
  D3DFORMAT GetFormat() const override { return format_; }

  // Levels for a chain from the given size when 0 was asked for.
  static UINT FullChain(UINT w, UINT h, UINT d);

 protected:
  RecordingBaseTexture(RecordingDevice* device, D3DRESOURCETYPE type, D3DPOOL pool, DWORD usage,
                       D3DFORMAT format, UINT levels)
      : RecordingResource(device, type, pool, true), levels_(levels), usage_(usage), format_(format) {}

  D3DSURFACE_DESC LevelDesc(UINT w, UINT h) const;

  UINT levels_;
  DWORD usage_;
  D3DFORMAT format_;
};

class RecordingTexture final : public IDirect3DTexture9, public RecordingBaseTexture {
 public:
  RecordingTexture(RecordingDevice* device, UINT width, UINT height, UINT levels, DWORD usage,
                   D3DFORMAT format, D3DPOOL pool);
  ~RecordingTexture() override;

  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const override;
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;
  RecordingSurface* Level(UINT level) const { return level < surfaces_.size() ? surfaces_[level] : nullptr; }

 private:
  std::vector<RecordingSurface*> surfaces_;
};

class RecordingCubeTexture final : public IDirect3DCubeTexture9, public RecordingBaseTexture {
 public:
  RecordingCubeTexture(RecordingDevice* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                       D3DPOOL pool);
  ~RecordingCubeTexture() override;

  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const override;
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                   DWORD flags) override;
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;
  RecordingSurface* Level(UINT face, UINT level) const;

 private:
  std::vector<RecordingSurface*> surfaces_;  // face * levels + level
};

class RecordingVolumeTexture final : public IDirect3DVolumeTexture9, public RecordingBaseTexture {
 public:
  RecordingVolumeTexture(RecordingDevice* device, UINT width, UINT height, UINT depth, UINT levels,
                         DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ~RecordingVolumeTexture() override;

  HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) const override;
  HRESULT GetVolumeLevel(UINT level, IDirect3DVolume9** volume) override;
  HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
  HRESULT UnlockBox(UINT level) override;
  RecordingVolume* Level(UINT level) const { return level < volumes_.size() ? volumes_[level] : nullptr; }

 private:
  std::vector<RecordingVolume*> volumes_;
};

// Shared body of vertex and index buffers.
class BufferStorage {
 public:
  explicit BufferStorage(UINT size) : bytes_(size, 0) {}
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }
  std::uint32_t LockCount() const { return lockCount_; }
  DWORD LastLockFlags() const { return lastFlags_; }
  int OpenLocks() const { return openLocks_; }
  // The range of the latest lock (size 0 locks the rest of the buffer).
  UINT LastLockOffset() const { return lastOffset_; }
  UINT LastLockSize() const { return lastSize_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint32_t lockCount_ = 0;
  DWORD lastFlags_ = 0;
  UINT lastOffset_ = 0;
  UINT lastSize_ = 0;
  int openLocks_ = 0;
};

class RecordingVertexBuffer final : public IDirect3DVertexBuffer9, public RecordingResource {
 public:
  RecordingVertexBuffer(RecordingDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) const override;
  const BufferStorage& Storage() const { return storage_; }

 private:
  D3DVERTEXBUFFER_DESC desc_;
  BufferStorage storage_;
};

class RecordingIndexBuffer final : public IDirect3DIndexBuffer9, public RecordingResource {
 public:
  RecordingIndexBuffer(RecordingDevice* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) const override;
  const BufferStorage& Storage() const { return storage_; }
  D3DFORMAT Format() const { return desc_.Format; }

 private:
  D3DINDEXBUFFER_DESC desc_;
  BufferStorage storage_;
};

class RecordingVertexDeclaration final : public IDirect3DVertexDeclaration9, public RecordingResource {
 public:
  RecordingVertexDeclaration(RecordingDevice* device, std::vector<D3DVERTEXELEMENT9> elements);
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) const override;
  const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements_; }

 private:
  std::vector<D3DVERTEXELEMENT9> elements_;
};

// The byte code a shader object keeps.
class ShaderTokens {
 public:
  explicit ShaderTokens(const DWORD* function);
  HRESULT GetFunction(void* data, UINT* size) const;
  const std::vector<DWORD>& Tokens() const { return tokens_; }

 private:
  std::vector<DWORD> tokens_;
};

class RecordingVertexShader final : public IDirect3DVertexShader9, public RecordingResource {
 public:
  RecordingVertexShader(RecordingDevice* device, const DWORD* function);
  HRESULT GetFunction(void* data, UINT* size) const override { return code_.GetFunction(data, size); }
  const std::vector<DWORD>& Tokens() const { return code_.Tokens(); }

 private:
  ShaderTokens code_;
};

class RecordingPixelShader final : public IDirect3DPixelShader9, public RecordingResource {
 public:
  RecordingPixelShader(RecordingDevice* device, const DWORD* function);
  HRESULT GetFunction(void* data, UINT* size) const override { return code_.GetFunction(data, size); }
  const std::vector<DWORD>& Tokens() const { return code_.Tokens(); }

 private:
  ShaderTokens code_;
};

// Queries complete after a number of GetData polls that the device sets
// (RecordingDevice::SetQueryCompletionDelay), so that both the waiting and
// the finished paths are reached.
class RecordingQuery final : public IDirect3DQuery9, public RecordingResource {
 public:
  RecordingQuery(RecordingDevice* device, D3DQUERYTYPE type);
  D3DQUERYTYPE GetQueryType() const override { return queryType_; }
  DWORD GetDataSize() const override;
  HRESULT Issue(DWORD flags) override;
  HRESULT GetData(void* data, DWORD size, DWORD flags) override;
  std::uint32_t IssueCount() const { return issues_; }

 private:
  D3DQUERYTYPE queryType_;
  int pendingPolls_ = 0;
  bool begun_ = false;
  bool ended_ = false;
  DWORD result_ = 0;
  std::uint32_t issues_ = 0;
};

// Downcasts for tests and the stand-in's own helpers: the recording object
// behind an interface pointer, null for null or another implementation.
RecordingSurface* AsRecording(IDirect3DSurface9* object);
RecordingVolume* AsRecording(IDirect3DVolume9* object);
RecordingBaseTexture* AsRecording(IDirect3DBaseTexture9* object);
RecordingTexture* AsRecording(IDirect3DTexture9* object);
RecordingCubeTexture* AsRecording(IDirect3DCubeTexture9* object);
RecordingVolumeTexture* AsRecording(IDirect3DVolumeTexture9* object);
RecordingVertexShader* AsRecording(IDirect3DVertexShader9* object);
RecordingPixelShader* AsRecording(IDirect3DPixelShader9* object);
RecordingQuery* AsRecording(IDirect3DQuery9* object);

// The recording object behind an interface pointer when its class is the
// final class 'Exact', else null: the same answer as a dynamic_cast, without
// walking the virtual bases. The object's own type is compared, then its
// complete object is taken.
template <typename Exact, typename Interface>
Exact* AsExactly(Interface* object) {
  static_assert(std::is_final_v<Exact>);
  if (!object || typeid(*object) != typeid(Exact)) return nullptr;
  return static_cast<Exact*>(dynamic_cast<void*>(object));
}

// Those a draw asks for several times, inline.
inline RecordingVertexBuffer* AsRecording(IDirect3DVertexBuffer9* object) {
  return AsExactly<RecordingVertexBuffer>(object);
}
inline RecordingIndexBuffer* AsRecording(IDirect3DIndexBuffer9* object) {
  return AsExactly<RecordingIndexBuffer>(object);
}
inline RecordingVertexDeclaration* AsRecording(IDirect3DVertexDeclaration9* object) {
  return AsExactly<RecordingVertexDeclaration>(object);
}

}  // namespace Platform::D3D9
