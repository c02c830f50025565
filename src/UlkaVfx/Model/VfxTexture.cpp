#include "src/UlkaVfx/Model/VfxTexture.h"

#include <new>

#include "src/Dw/Texture.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

namespace RI = Dw::RenderInterface;

VfxTexture::~VfxTexture() {
  delete layer_;
}

D3D::IDirect3DTexture9* VfxTexture::GetTexture() const {
  return layer_ != nullptr ? layer_->GetTexture2D() : nullptr;
}

bool VfxTexture::Create(std::uint32_t width, std::uint32_t height, const std::uint32_t* argb) {
  if (width == 0 || height == 0 || argb == nullptr) return false;
  RI::BaseTexture* texture =
      RI::BaseTexture::Create(width, height, 1, 0, kLayerFormatArgb, kLayerPoolManaged);
  if (texture == nullptr) return false;  // no device on the render layer, or it refused
  // ARGB words are the format's memory order on this little-endian target.
  texture->UploadLevel(0, 0, kLayerFormatArgb, false, argb, 0);
  delete layer_;
  layer_ = texture;
  width_ = width;
  height_ = height;
  return true;
}

bool VfxTexture::CreateFromImage(const void* image, std::uint32_t size) {
  if (image == nullptr || size == 0) return false;
  RI::BaseTexture* texture = RI::BaseTexture::CreateFromMemory(image, kLayerPoolManaged, size);
  if (texture == nullptr) return false;
  delete layer_;
  layer_ = texture;
  width_ = texture->GetWidth();
  height_ = texture->GetHeight();
  return true;
}

VekDummyTexture::VekDummyTexture() {
  std::unique_ptr<VfxTexture> texture(new (std::nothrow) VfxTexture());
  if (!texture) return;
  const std::uint32_t texel = kTexel;
  SetFlags(kPlaceholder);
  if (texture->Create(1, 1, &texel)) texture_ = std::move(texture);
}

bool VekTexture::Load(const TextureImage& image) {
  texture_.reset();
  SetExtraMemory(0);
  std::unique_ptr<VfxTexture> texture(new (std::nothrow) VfxTexture());
  if (!texture) return false;
  if (image.image != nullptr) {
    if (!texture->CreateFromImage(image.image, image.imageSize)) return false;
    // The texture holds what the image's levels held.
    texture_ = std::move(texture);
    SetExtraMemory(static_cast<std::uint32_t>(sizeof(VfxTexture) + image.imageSize));
    return true;
  }
  if (!texture->Create(image.width, image.height, image.argb)) return false;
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
