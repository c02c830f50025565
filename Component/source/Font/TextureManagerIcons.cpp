#include "Component/source/Font/TextureManagerIcons.h"

namespace Component::Font {

TextureManagerIcons::~TextureManagerIcons() {
  for (auto& [id, handle] : held_) handle->Release();
}

const Draw::TextureObject* TextureManagerIcons::AcquireIcon(std::int32_t id) {
  if (textures_ == nullptr) return nullptr;
  Draw::TextureManager::CacheData* handle = textures_->GetCachedTextureByNumber(id);
  if (handle == nullptr) return nullptr;
  if (handle->GetValue() == nullptr) {
    handle->Release();
    return nullptr;
  }
  held_.emplace(id, handle);
  return handle->GetValue();
}

void TextureManagerIcons::ReleaseIcon(std::int32_t id) {
  const auto it = held_.find(id);
  if (it == held_.end()) return;
  it->second->Release();
  held_.erase(it);
}

}  // namespace Component::Font
