#pragma once

// Resource objects of the Direct3D 9 stand-in. Every object is reference
// counted (it starts at 1 for its creator); buffers, surfaces, volumes and
// textures keep their contents in real memory. Level surfaces and volumes of a
// texture forward their reference counts to the texture, as in Direct3D.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/D3D9/D3D9Types.h"
#include "platform/D3D9/PixelLayout.h"

namespace Platform::D3D9 {

class IDirect3DDevice9;

// The reference-counting base of every object.
class IUnknown {
 public:
  IUnknown(const IUnknown&) = delete;
  IUnknown& operator=(const IUnknown&) = delete;

  virtual ULONG AddRef();
  virtual ULONG Release();
  // The current count (a test aid; Direct3D offers it only as AddRef/Release results).
  ULONG GetRefCount() const { return refs_.load(); }

 protected:
  IUnknown() = default;
  virtual ~IUnknown() = default;

 private:
  std::atomic<ULONG> refs_{1};
};

class IDirect3DResource9 : public IUnknown {
 public:
  HRESULT GetDevice(IDirect3DDevice9** device);
  D3DRESOURCETYPE GetType() const { return type_; }
  D3DPOOL GetPool() const { return pool_; }
  // Bytes of memory the object holds (counted against the adapter's texture
  // memory when it lives in the default pool).
  std::size_t GetMemoryBytes() const { return memoryBytes_; }
  // The device object or null after its device has gone.
  IDirect3DDevice9* Device() const { return device_; }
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

 protected:
  // tracked: the device lists the object (top-level objects); contained level
  // surfaces and volumes are not listed by themselves.
  IDirect3DResource9(IDirect3DDevice9* device, D3DRESOURCETYPE type, D3DPOOL pool, bool tracked,
                     bool holdsDeviceReference = true);
  ~IDirect3DResource9() override;
  void SetMemoryBytes(std::size_t bytes);

 private:
  IDirect3DDevice9* device_;
  D3DRESOURCETYPE type_;
  D3DPOOL pool_;
  bool holdsDeviceReference_;
  bool internal_ = false;
  std::size_t memoryBytes_ = 0;
  std::uint32_t creationIndex_ = 0;
};

class IDirect3DSurface9 : public IDirect3DResource9 {
 public:
  // container: the texture that owns the surface as a level, or null.
  IDirect3DSurface9(IDirect3DDevice9* device, const D3DSURFACE_DESC& desc, IUnknown* container, bool tracked,
                    bool holdsDeviceReference = true);
  ~IDirect3DSurface9() override;

  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetDesc(D3DSURFACE_DESC* desc) const;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect();

  // Direct access to the pixels, for the device's copies and for tests.
  PixelStore& Pixels() { return store_; }
  const PixelStore& Pixels() const { return store_; }
  const D3DSURFACE_DESC& Desc() const { return desc_; }
  bool IsLocked() const { return locked_; }
  std::uint32_t LockCount() const { return lockCount_; }

 private:
  D3DSURFACE_DESC desc_;
  IUnknown* container_;
  PixelStore store_;
  bool locked_ = false;
  std::uint32_t lockCount_ = 0;
};

class IDirect3DVolume9 : public IDirect3DResource9 {
 public:
  IDirect3DVolume9(IDirect3DDevice9* device, const D3DVOLUME_DESC& desc, IUnknown* container);
  ~IDirect3DVolume9() override;

  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetDesc(D3DVOLUME_DESC* desc) const;
  HRESULT LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags);
  HRESULT UnlockBox();
  PixelStore& Pixels() { return store_; }
  const PixelStore& Pixels() const { return store_; }

 private:
  D3DVOLUME_DESC desc_;
  IUnknown* container_;
  PixelStore store_;
  bool locked_ = false;
};

class IDirect3DBaseTexture9 : public IDirect3DResource9 {
 public:
  DWORD GetLevelCount() const { return levels_; }
  DWORD GetUsage() const { return usage_; }
  D3DFORMAT GetFormat() const { return format_; }

 protected:
  IDirect3DBaseTexture9(IDirect3DDevice9* device, D3DRESOURCETYPE type, D3DPOOL pool, DWORD usage,
                        D3DFORMAT format, UINT levels)
      : IDirect3DResource9(device, type, pool, true), levels_(levels), usage_(usage), format_(format) {}

  // Levels for a chain from the given size when 0 was asked for.
  static UINT FullChain(UINT w, UINT h, UINT d);
  D3DSURFACE_DESC LevelDesc(UINT w, UINT h) const;

  UINT levels_;
  DWORD usage_;
  D3DFORMAT format_;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
 public:
  IDirect3DTexture9(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                    D3DFORMAT format, D3DPOOL pool);
  ~IDirect3DTexture9() override;

  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const;
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect(UINT level);
  IDirect3DSurface9* Level(UINT level) const { return level < surfaces_.size() ? surfaces_[level] : nullptr; }

 private:
  std::vector<IDirect3DSurface9*> surfaces_;
};

class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
 public:
  IDirect3DCubeTexture9(IDirect3DDevice9* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool);
  ~IDirect3DCubeTexture9() override;

  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const;
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface);
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level);
  IDirect3DSurface9* Level(UINT face, UINT level) const;

 private:
  std::vector<IDirect3DSurface9*> surfaces_;  // face * levels + level
};

class IDirect3DVolumeTexture9 : public IDirect3DBaseTexture9 {
 public:
  IDirect3DVolumeTexture9(IDirect3DDevice9* device, UINT width, UINT height, UINT depth, UINT levels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ~IDirect3DVolumeTexture9() override;

  HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) const;
  HRESULT GetVolumeLevel(UINT level, IDirect3DVolume9** volume);
  HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags);
  HRESULT UnlockBox(UINT level);
  IDirect3DVolume9* Level(UINT level) const { return level < volumes_.size() ? volumes_[level] : nullptr; }

 private:
  std::vector<IDirect3DVolume9*> volumes_;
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

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
 public:
  IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) const;
  const BufferStorage& Storage() const { return storage_; }

 private:
  D3DVERTEXBUFFER_DESC desc_;
  BufferStorage storage_;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
 public:
  IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) const;
  const BufferStorage& Storage() const { return storage_; }

 private:
  D3DINDEXBUFFER_DESC desc_;
  BufferStorage storage_;
};

class IDirect3DVertexDeclaration9 : public IDirect3DResource9 {
 public:
  IDirect3DVertexDeclaration9(IDirect3DDevice9* device, std::vector<D3DVERTEXELEMENT9> elements);
  // Copies the elements including the end marker; count receives their number.
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) const;
  const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements_; }

 private:
  std::vector<D3DVERTEXELEMENT9> elements_;
};

// Byte code tokens: the length of a program is found by walking its tokens
// (comments are skipped by their length) up to the end token.
std::size_t GetShaderByteCodeSize(const DWORD* function);

class ShaderObject : public IDirect3DResource9 {
 public:
  HRESULT GetFunction(void* data, UINT* size) const;
  const std::vector<DWORD>& Tokens() const { return tokens_; }

 protected:
  ShaderObject(IDirect3DDevice9* device, const DWORD* function);

 private:
  std::vector<DWORD> tokens_;
};

class IDirect3DVertexShader9 : public ShaderObject {
 public:
  IDirect3DVertexShader9(IDirect3DDevice9* device, const DWORD* function) : ShaderObject(device, function) {}
};

class IDirect3DPixelShader9 : public ShaderObject {
 public:
  IDirect3DPixelShader9(IDirect3DDevice9* device, const DWORD* function) : ShaderObject(device, function) {}
};

// Queries complete after a number of GetData polls that the device sets
// (IDirect3DDevice9::SetQueryCompletionDelay), so that both the waiting and
// the finished paths are reached.
class IDirect3DQuery9 : public IDirect3DResource9 {
 public:
  IDirect3DQuery9(IDirect3DDevice9* device, D3DQUERYTYPE type);
  D3DQUERYTYPE GetQueryType() const { return queryType_; }
  DWORD GetDataSize() const;
  HRESULT Issue(DWORD flags);
  HRESULT GetData(void* data, DWORD size, DWORD flags);
  std::uint32_t IssueCount() const { return issues_; }

 private:
  D3DQUERYTYPE queryType_;
  int pendingPolls_ = 0;
  bool begun_ = false;
  bool ended_ = false;
  DWORD result_ = 0;
  std::uint32_t issues_ = 0;
};

}  // namespace Platform::D3D9
