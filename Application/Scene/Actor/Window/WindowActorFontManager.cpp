#include "Application/Scene/Actor/Window/WindowActorFontManager.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window {

WindowActorFontManager::~WindowActorFontManager() {
  for (auto& [key, entry] : cache_) entry.font->Release();
  cache_.clear();
}

Cmd::WindowFont* WindowActorFontManager::GetFont(std::uint32_t kind, std::uint32_t sizeCode) {
  const auto key = std::make_pair(kind, sizeCode);
  if (auto it = cache_.find(key); it != cache_.end()) {
    it->second.lifetime = kLifetimeAfterHit;
    return it->second.font;
  }
  if (source_ == nullptr) return nullptr;
  Cmd::WindowFont* font = source_->GetFontDraw(kind, sizeCode);
  if (font == nullptr) return nullptr;
  cache_.emplace(key, Entry{font, kLifetimeAfterMiss});
  return font;
}

void WindowActorFontManager::Age() {
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (--it->second.lifetime == 0) {
      it->second.font->Release();
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace Application::Scene::Actor::Window
