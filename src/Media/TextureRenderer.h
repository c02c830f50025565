#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/DirectShow/FilterGraph.h"

namespace Platform::D3D9 {
class IDirect3DDevice9;
class IDirect3DSurface9;
class IDirect3DTexture9;
}  // namespace Platform::D3D9

namespace YORB::Ulka::Engine::Media::Player::Detail::Win {

// The allocator-presenter: keeps the movie's frames as textures on the
// engine's device and remembers the last presented one. Frames arrive on the
// graph's thread; the scene thread copies the current one.
class TextureRenderer : public Platform::DirectShow::IImagePresenter {
 public:
  explicit TextureRenderer(Platform::D3D9::IDirect3DDevice9* device);
  ~TextureRenderer() override;
  TextureRenderer(const TextureRenderer&) = delete;
  TextureRenderer& operator=(const TextureRenderer&) = delete;

  Platform::DirectShow::HRESULT InitializeDevice(std::uint32_t width, std::uint32_t height,
                                                 std::uint32_t bufferCount) override;
  Platform::DirectShow::HRESULT PresentImage(const Platform::DirectShow::VideoFrame& frame) override;
  Platform::DirectShow::HRESULT TerminateDevice() override;

  bool HasFrame() const;
  // Copies the current frame onto the target (stretched); false without one.
  bool CopyCurrentFrame(Platform::D3D9::IDirect3DSurface9* target);
  std::uint32_t GetWidth() const { return width_; }
  std::uint32_t GetHeight() const { return height_; }
  std::uint32_t GetPresentedCount() const;

 private:
  void ReleaseTextures();

  Platform::D3D9::IDirect3DDevice9* device_;
  // Guards the exchange of the current frame between the two threads, and
  // the textures against a re-initialisation during a copy.
  mutable std::mutex mutex_;
  std::vector<Platform::D3D9::IDirect3DTexture9*> textures_;
  std::int32_t current_ = -1;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t presented_ = 0;
};

}  // namespace YORB::Ulka::Engine::Media::Player::Detail::Win
