#include "src/UlkaVfx/Model/VfxTexture.h"

#include <cstring>
#include <new>

namespace YORB::Ulka::Engine::UlkaVfx::Model {

VfxTexture::~VfxTexture() {
  if (texture_ != nullptr) texture_->Release();
}

bool VfxTexture::Create(D3D::IDirect3DDevice9* device, std::uint32_t width, std::uint32_t height,
                        const std::uint32_t* argb) {
  if (device == nullptr || width == 0 || height == 0 || argb == nullptr) return false;
  D3D::IDirect3DTexture9* texture = nullptr;
  if (device->CreateTexture(width, height, 1, 0, D3D::D3DFMT_A8R8G8B8, D3D::D3DPOOL_MANAGED, &texture,
                            nullptr) != D3D::S_OK ||
      texture == nullptr)
    return false;
  D3D::D3DLOCKED_RECT locked{};
  if (texture->LockRect(0, &locked, nullptr, 0) != D3D::S_OK) {
    texture->Release();
    return false;
  }
  for (std::uint32_t y = 0; y < height; ++y)
    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                argb + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width) * 4);
  texture->UnlockRect(0);
  if (texture_ != nullptr) texture_->Release();
  texture_ = texture;
  width_ = width;
  height_ = height;
  return true;
}

VekDummyTexture::VekDummyTexture(D3D::IDirect3DDevice9* device) {
  std::unique_ptr<VfxTexture> texture(new (std::nothrow) VfxTexture());
  if (!texture) return;
  const std::uint32_t texel = kTexel;
  SetFlags(kPlaceholder);
  if (texture->Create(device, 1, 1, &texel)) texture_ = std::move(texture);
}

bool VekTexture::Load(D3D::IDirect3DDevice9* device, const TextureImage& image) {
  texture_.reset();
  SetExtraMemory(0);
  std::unique_ptr<VfxTexture> texture(new (std::nothrow) VfxTexture());
  if (!texture || !texture->Create(device, image.width, image.height, image.argb)) return false;
  texture_ = std::move(texture);
  SetExtraMemory(
      static_cast<std::uint32_t>(sizeof(VfxTexture) + std::size_t{image.width} * image.height * 4));
  return true;
}

const VfxTexture* VekTexture::GetVfxTexture() const {
  if (texture_) return texture_.get();
  return placeholder_ != nullptr ? placeholder_->GetVfxTexture() : nullptr;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
