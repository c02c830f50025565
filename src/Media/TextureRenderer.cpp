#include "src/Media/TextureRenderer.h"

#include <cstring>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"

namespace YORB::Ulka::Engine::Media::Player::Detail::Win {

namespace D3D = Platform::D3D9;
namespace DS = Platform::DirectShow;

namespace {
constexpr std::uint32_t kBytesPerPixel = 4;
}

TextureRenderer::TextureRenderer(D3D::IDirect3DDevice9* device) : device_(device) {}

TextureRenderer::~TextureRenderer() {
  ReleaseTextures();
}

void TextureRenderer::ReleaseTextures() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto* texture : textures_) {
    if (texture) texture->Release();
  }
  textures_.clear();
  current_ = -1;
}

DS::HRESULT TextureRenderer::InitializeDevice(std::uint32_t width, std::uint32_t height,
                                              std::uint32_t bufferCount) {
  if (bufferCount == 0) return DS::E_POINTER;
  if (!device_) return DS::E_FAIL;
  ReleaseTextures();
  std::lock_guard<std::mutex> lock(mutex_);
  textures_.assign(bufferCount, nullptr);
  for (auto& texture : textures_) {
    if (device_->CreateTexture(width, height, 1, 0, D3D::D3DFMT_A8R8G8B8, D3D::D3DPOOL_DEFAULT, &texture,
                               nullptr) != D3D::S_OK) {
      return DS::E_FAIL;
    }
  }
  width_ = width;
  height_ = height;
  return DS::S_OK;
}

DS::HRESULT TextureRenderer::TerminateDevice() {
  ReleaseTextures();
  return DS::S_OK;
}

DS::HRESULT TextureRenderer::PresentImage(const DS::VideoFrame& frame) {
  if (!frame.pixels) return DS::E_POINTER;
  if (!device_) return DS::E_FAIL;
  const D3D::HRESULT level = device_->TestCooperativeLevel();
  if (level != D3D::S_OK)
    return static_cast<DS::HRESULT>(level);  // frames are refused while the device is lost
  std::lock_guard<std::mutex> lock(mutex_);
  if (textures_.empty() || frame.width != width_ || frame.height != height_) return DS::E_FAIL;
  // Fill a texture other than the one the scene thread may be copying.
  const std::int32_t next = (current_ + 1) % static_cast<std::int32_t>(textures_.size());
  D3D::IDirect3DTexture9* texture = textures_[static_cast<std::size_t>(next)];
  D3D::D3DLOCKED_RECT locked{};
  if (!texture || texture->LockRect(0, &locked, nullptr, 0) != D3D::S_OK) return DS::E_FAIL;
  const std::size_t row = static_cast<std::size_t>(width_) * kBytesPerPixel;
  for (std::uint32_t y = 0; y < height_; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                frame.pixels + static_cast<std::size_t>(y) * frame.pitch, row);
  }
  texture->UnlockRect(0);
  current_ = next;
  ++presented_;
  return DS::S_OK;
}

bool TextureRenderer::HasFrame() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_ >= 0;
}

std::uint32_t TextureRenderer::GetPresentedCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return presented_;
}

bool TextureRenderer::CopyCurrentFrame(D3D::IDirect3DSurface9* target) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (current_ < 0 || !target || !device_) return false;
  D3D::IDirect3DSurface9* surface = nullptr;
  if (textures_[static_cast<std::size_t>(current_)]->GetSurfaceLevel(0, &surface) != D3D::S_OK) return false;
  const bool copied =
      device_->StretchRect(surface, nullptr, target, nullptr, D3D::D3DTEXF_LINEAR) == D3D::S_OK;
  surface->Release();
  return copied;
}

}  // namespace YORB::Ulka::Engine::Media::Player::Detail::Win
