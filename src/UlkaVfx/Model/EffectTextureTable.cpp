#include "src/UlkaVfx/Model/EffectTextureTable.h"

#include <new>

namespace YORB::Ulka::Engine::UlkaVfx::Model {

bool EffectTextureTable::Load(std::uint32_t index, const void* image, std::uint32_t size) {
  if (index >= textures_.size()) textures_.resize(std::size_t{index} + 1);
  std::unique_ptr<VekTexture>& slot = textures_[index];
  if (!slot) slot.reset(new (std::nothrow) VekTexture(placeholder_));
  if (!slot) return false;
  TextureImage from;
  from.image = image;
  from.imageSize = size;
  return slot->Load(from);
}

Dw::RenderInterface::BaseTexture* EffectTextureTable::FindTexture(std::uint32_t index) const {
  if (index >= textures_.size() || !textures_[index]) return nullptr;
  const VfxTexture* texture = textures_[index]->GetVfxTexture();
  return texture != nullptr ? texture->GetLayerTexture() : nullptr;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
