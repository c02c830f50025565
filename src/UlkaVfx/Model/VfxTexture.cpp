#include "src/UlkaVfx/Model/VfxTexture.h"

#include <algorithm>
#include <new>

#include "src/Dw/Device/Texture.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace D3D = Platform::D3D9;

namespace YORB::Ulka::Engine::UlkaVfx::Model {

namespace RI = Dw::RenderInterface;

namespace {
constexpr std::uint32_t kTextureAlignment = 16;
}  // namespace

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

void VfxTextureDelete::operator()(VfxTexture* texture) const {
  if (texture == nullptr) return;
  texture->~VfxTexture();
  Vfx::Common::Memory::VfxFree(texture);
}

VfxTexturePtr MakeVfxTexture(std::uint8_t category) {
  void* block = Vfx::Common::Memory::VfxAllocate(sizeof(VfxTexture), category, kTextureAlignment);
  return VfxTexturePtr(block != nullptr ? new (block) VfxTexture() : nullptr);
}

VekDummyTexture::VekDummyTexture(std::uint8_t category) : BaseTexture(category) {
  VfxTexturePtr texture = MakeVfxTexture(category);
  if (!texture) return;
  const std::uint32_t texel = kTexel;
  SetFlags(kPlaceholder);
  if (texture->Create(1, 1, &texel)) texture_ = std::move(texture);
}

bool VekTexture::Load(const TextureLoadDescription& description) {
  SetResourceId(description.id);
  textureWord_ = description.textureWord;
  return LoadWith(description.image, description.core);
}

bool VekTexture::Load(const TextureImage& image) {
  return LoadWith(image, nullptr);
}

bool VekTexture::LoadWith(const TextureImage& image, IResourceCore* core) {
  texture_.reset();
  SetExtraMemory(0);
  // What the effects allocator hands out during the load is the texture's
  // (the texture object, in this resource's category).
  Vfx::Common::Memory::VfxStartMemoryStatistics();
  VfxTexturePtr texture = MakeVfxTexture(GetMemoryCategory());
  if (texture) texture->SetLoadContext(core, textureWord_);
  bool made = false;
  std::uint64_t texels = 0;
  if (texture && image.image != nullptr) {
    // The texture holds what the image's levels held.
    made = texture->CreateFromImage(image.image, image.imageSize);
    texels = image.imageSize;
  } else if (texture) {
    made = texture->Create(image.width, image.height, image.argb);
    texels = std::uint64_t{image.width} * image.height * 4;
  }
  const std::uint32_t counted = Vfx::Common::Memory::VfxStopMemoryStatistics()->liveBytes;
  if (!made) return false;
  texture_ = std::move(texture);
  SetExtraMemory(static_cast<std::uint32_t>(std::min<std::uint64_t>(counted + texels, UINT32_MAX)));
  return true;
}

const VfxTexture* VekTexture::GetVfxTexture() const {
  if (texture_) return texture_.get();
  return placeholder_ != nullptr ? placeholder_->GetVfxTexture() : nullptr;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
