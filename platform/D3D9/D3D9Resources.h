#pragma once

// The Direct3D 9 object interfaces. Callers see only these; an implementation
// (the recording stand-in in RecordingResources.h, or a drawing one) supplies
// the objects. Every object is reference counted and starts at 1 for its
// creator; level surfaces and volumes of a texture share the texture's count.
//
// The interfaces derive virtually, so that an implementation can share one
// body for the methods of a common base (IUnknown, IDirect3DResource9) across
// all of its object kinds.

#include <atomic>
#include <cstddef>

#include "platform/D3D9/D3D9Types.h"

namespace Platform::D3D9 {

class IDirect3DDevice9;

class IUnknown {
 public:
  IUnknown(const IUnknown&) = delete;
  IUnknown& operator=(const IUnknown&) = delete;

  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  IUnknown() = default;
  // Objects go through Release, never delete.
  virtual ~IUnknown() = default;
};

// A reference count for implementations to share (objects, devices and the
// D3DX buffers): deletes the object when the count drops to 0.
class RefCounted : public virtual IUnknown {
 public:
  ULONG AddRef() override;
  ULONG Release() override;
  // The current count (a test aid; Direct3D offers it only as AddRef/Release results).
  ULONG GetRefCount() const { return refs_.load(); }

 private:
  std::atomic<ULONG> refs_{1};
};

// The count of an object that uses RefCounted (0 for null or any other object).
ULONG RecordedRefCount(const IUnknown* object);

class IDirect3DResource9 : public virtual IUnknown {
 public:
  // The creating device, with a reference for the caller; fails once the
  // device has gone.
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual D3DRESOURCETYPE GetType() const = 0;
  // The pool the object was created in (Direct3D keeps it in the descriptions;
  // every object answers it here too).
  virtual D3DPOOL GetPool() const = 0;
};

class IDirect3DSurface9 : public virtual IDirect3DResource9 {
 public:
  virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) const = 0;
  virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect() = 0;
};

class IDirect3DVolume9 : public virtual IDirect3DResource9 {
 public:
  virtual HRESULT GetDesc(D3DVOLUME_DESC* desc) const = 0;
  virtual HRESULT LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) = 0;
  virtual HRESULT UnlockBox() = 0;
};

class IDirect3DBaseTexture9 : public virtual IDirect3DResource9 {
 public:
  virtual DWORD GetLevelCount() const = 0;
  // Usage and format of the levels (as in their descriptions).
  virtual DWORD GetUsage() const = 0;
  virtual D3DFORMAT GetFormat() const = 0;
};

class IDirect3DTexture9 : public virtual IDirect3DBaseTexture9 {
 public:
  virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const = 0;
  virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
  virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect(UINT level) = 0;
};

class IDirect3DCubeTexture9 : public virtual IDirect3DBaseTexture9 {
 public:
  virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const = 0;
  virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) = 0;
  virtual HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                           DWORD flags) = 0;
  virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) = 0;
};

class IDirect3DVolumeTexture9 : public virtual IDirect3DBaseTexture9 {
 public:
  virtual HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) const = 0;
  virtual HRESULT GetVolumeLevel(UINT level, IDirect3DVolume9** volume) = 0;
  virtual HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) = 0;
  virtual HRESULT UnlockBox(UINT level) = 0;
};

class IDirect3DVertexBuffer9 : public virtual IDirect3DResource9 {
 public:
  virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) const = 0;
};

class IDirect3DIndexBuffer9 : public virtual IDirect3DResource9 {
 public:
  virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) const = 0;
};

class IDirect3DVertexDeclaration9 : public virtual IDirect3DResource9 {
 public:
  // Copies the elements including the end marker; count receives their number.
  virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) const = 0;
};

class IDirect3DVertexShader9 : public virtual IDirect3DResource9 {
 public:
  virtual HRESULT GetFunction(void* data, UINT* size) const = 0;
};

class IDirect3DPixelShader9 : public virtual IDirect3DResource9 {
 public:
  virtual HRESULT GetFunction(void* data, UINT* size) const = 0;
};

class IDirect3DQuery9 : public virtual IDirect3DResource9 {
 public:
  virtual D3DQUERYTYPE GetQueryType() const = 0;
  virtual DWORD GetDataSize() const = 0;
  virtual HRESULT Issue(DWORD flags) = 0;
  virtual HRESULT GetData(void* data, DWORD size, DWORD flags) = 0;
};

// Byte code tokens: the length of a program is found by walking its tokens
// (comments are skipped by their length) up to the end token; 0 when no end
// token is found.
std::size_t GetShaderByteCodeSize(const DWORD* function);
// The same walk bounded by the bytes that hold the program (a blob read from
// a file): 0 when the end token, or a comment's length, lies past them.
// Byte code from outside must pass this before any call that takes it by
// pointer alone.
std::size_t GetShaderByteCodeSize(const void* blob, std::size_t blobBytes);

}  // namespace Platform::D3D9
