#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/DirectShow/DirectShowInterfaces.h"

namespace Platform::D3D9 {
class IDirect3DDevice9;
class IDirect3DSurface9;
}  // namespace Platform::D3D9

namespace YORB::Ulka::Engine::Media::Player::Detail::Win {

// The video renderer's allocator-presenter: has the movie's frame surfaces
// made as textures on the engine's device and remembers the surface of the
// last presented frame. The renderer calls it on its own thread; the scene
// thread copies the current frame.
class TextureRenderer final : public Platform::DirectShow::IVMRSurfaceAllocator9,
                              public Platform::DirectShow::IVMRImagePresenter9 {
 public:
  using HRESULT = Platform::HRESULT;
  using DWORD = Platform::DWORD;
  using DWORD_PTR = Platform::DirectShow::DWORD_PTR;

  // The reference count starts at 1: the creator's.
  TextureRenderer(Platform::D3D9::IDirect3DDevice9* device, Platform::DirectShow::HMONITOR monitor);
  TextureRenderer(const TextureRenderer&) = delete;
  TextureRenderer& operator=(const TextureRenderer&) = delete;

  HRESULT QueryInterface(Platform::REFIID iid, void** object) override;
  Platform::ULONG AddRef() override;
  Platform::ULONG Release() override;

  HRESULT InitializeDevice(DWORD_PTR userId, Platform::DirectShow::VMR9AllocationInfo* info,
                           DWORD* bufferCount) override;
  HRESULT TerminateDevice(DWORD_PTR userId) override;
  HRESULT GetSurface(DWORD_PTR userId, DWORD index, DWORD flags,
                     Platform::D3D9::IDirect3DSurface9** surface) override;
  HRESULT AdviseNotify(Platform::DirectShow::IVMRSurfaceAllocatorNotify9* notify) override;

  HRESULT StartPresenting(DWORD_PTR userId) override;
  HRESULT StopPresenting(DWORD_PTR userId) override;
  HRESULT PresentImage(DWORD_PTR userId, Platform::DirectShow::VMR9PresentationInfo* info) override;

  bool HasFrame() const;
  // Copies the current frame onto the target (stretched); false without one.
  bool CopyCurrentFrame(Platform::D3D9::IDirect3DSurface9* target);
  std::uint32_t GetWidth() const;
  std::uint32_t GetHeight() const;
  std::uint32_t GetPresentedCount() const;
  std::size_t GetSurfaceCount() const;

 private:
  ~TextureRenderer();
  void ReleaseSurfaces();

  Platform::D3D9::IDirect3DDevice9* device_;
  Platform::DirectShow::HMONITOR monitor_;
  Platform::DirectShow::IVMRSurfaceAllocatorNotify9* notify_ = nullptr;  // not counted
  std::atomic<Platform::ULONG> references_{1};
  // Guards the surfaces and the current frame: a new InitializeDevice or a
  // TerminateDevice on the renderer's thread must not free the surface the
  // scene thread is copying.
  mutable std::mutex mutex_;
  Platform::DirectShow::VMR9AllocationInfo info_;
  std::vector<Platform::D3D9::IDirect3DSurface9*> surfaces_;  // one reference each
  Platform::D3D9::IDirect3DSurface9* current_ = nullptr;      // one of surfaces_
  std::uint32_t presented_ = 0;
};

}  // namespace YORB::Ulka::Engine::Media::Player::Detail::Win
