#pragma once

// The process-wide object through which device objects give their Direct3D
// objects back. The immediate releaser releases at once; the release queue
// (installed while a threaded back end runs) keeps each object for one more
// complete frame, so that commands still queued for the device thread can
// use it.

#include <vector>

namespace Platform::D3D9 {
class IUnknown;
class IDirect3DQuery9;
class IDirect3DPixelShader9;
class IDirect3DVertexShader9;
class IDirect3DIndexBuffer9;
class IDirect3DVertexBuffer9;
class IDirect3DBaseTexture9;
class IDirect3DSurface9;
class IDirect3DVertexDeclaration9;
}  // namespace Platform::D3D9

namespace YORB::Ulka::Engine::Dw::RenderInterface {

struct OcclusionQueryHolder;

class DeviceObjectReleaser {
 public:
  // The installed releaser (the immediate one unless a queue is installed).
  static DeviceObjectReleaser& Get();

  virtual void Flush() = 0;
  virtual void FlushBoth() = 0;
  virtual void ReleaseOcclusionQueryHolder(OcclusionQueryHolder* holder) = 0;
  virtual void ReleaseEventQuery(Platform::D3D9::IDirect3DQuery9* query) = 0;
  virtual void ReleaseUnused(Platform::D3D9::IUnknown* object) = 0;
  virtual void ReleasePixelShader(Platform::D3D9::IDirect3DPixelShader9* shader) = 0;
  virtual void ReleaseVertexShader(Platform::D3D9::IDirect3DVertexShader9* shader) = 0;
  virtual void ReleaseIndexBuffer(Platform::D3D9::IDirect3DIndexBuffer9* buffer) = 0;
  virtual void ReleaseVertexBuffer(Platform::D3D9::IDirect3DVertexBuffer9* buffer) = 0;
  virtual void ReleaseTexture(Platform::D3D9::IDirect3DBaseTexture9* texture) = 0;
  virtual void ReleaseSurface(Platform::D3D9::IDirect3DSurface9* surface) = 0;
  virtual void ReleaseVertexDeclaration(Platform::D3D9::IDirect3DVertexDeclaration9* declaration) = 0;
  virtual ~DeviceObjectReleaser() = default;

 protected:
  static void Install(DeviceObjectReleaser* releaser);  // null puts the immediate one back
  static void FreeHolder(OcclusionQueryHolder* holder);
};

class ImmediateReleaser : public DeviceObjectReleaser {
 public:
  void Flush() override {}
  void FlushBoth() override {}
  void ReleaseOcclusionQueryHolder(OcclusionQueryHolder* holder) override;
  void ReleaseEventQuery(Platform::D3D9::IDirect3DQuery9* query) override;
  void ReleaseUnused(Platform::D3D9::IUnknown* object) override;
  void ReleasePixelShader(Platform::D3D9::IDirect3DPixelShader9* shader) override;
  void ReleaseVertexShader(Platform::D3D9::IDirect3DVertexShader9* shader) override;
  void ReleaseIndexBuffer(Platform::D3D9::IDirect3DIndexBuffer9* buffer) override;
  void ReleaseVertexBuffer(Platform::D3D9::IDirect3DVertexBuffer9* buffer) override;
  void ReleaseTexture(Platform::D3D9::IDirect3DBaseTexture9* texture) override;
  void ReleaseSurface(Platform::D3D9::IDirect3DSurface9* surface) override;
  void ReleaseVertexDeclaration(Platform::D3D9::IDirect3DVertexDeclaration9* declaration) override;
};

// Two sides per kind: releases append to the push side; a flush releases the
// flush side and then the sides swap. Pushes and flushes both happen on the
// scene thread, so the lists take no lock.
class ReleaseQueue : public DeviceObjectReleaser {
 public:
  ReleaseQueue();            // installs itself
  ~ReleaseQueue() override;  // flushes twice and puts the immediate releaser back

  void Flush() override;
  void FlushBoth() override;
  void ReleaseOcclusionQueryHolder(OcclusionQueryHolder* holder) override;
  void ReleaseEventQuery(Platform::D3D9::IDirect3DQuery9* query) override;
  void ReleaseUnused(Platform::D3D9::IUnknown* object) override;
  void ReleasePixelShader(Platform::D3D9::IDirect3DPixelShader9* shader) override;
  void ReleaseVertexShader(Platform::D3D9::IDirect3DVertexShader9* shader) override;
  void ReleaseIndexBuffer(Platform::D3D9::IDirect3DIndexBuffer9* buffer) override;
  void ReleaseVertexBuffer(Platform::D3D9::IDirect3DVertexBuffer9* buffer) override;
  void ReleaseTexture(Platform::D3D9::IDirect3DBaseTexture9* texture) override;
  void ReleaseSurface(Platform::D3D9::IDirect3DSurface9* surface) override;
  void ReleaseVertexDeclaration(Platform::D3D9::IDirect3DVertexDeclaration9* declaration) override;

  std::size_t Pending() const;

 private:
  enum Kind {
    kEventQuery,
    kUnused,
    kPixelShader,
    kVertexShader,
    kIndexBuffer,
    kVertexBuffer,
    kTexture,
    kSurface,
    kVertexDeclaration,
    kKinds
  };
  void Push(Kind kind, Platform::D3D9::IUnknown* object);

  std::vector<OcclusionQueryHolder*> holders_[2];
  std::vector<Platform::D3D9::IUnknown*> objects_[kKinds][2];
  int push_ = 0;
  int flush_ = 1;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
