#include "src/UlkaVfx/Model/SpriteSource.h"

#include <algorithm>

namespace YORB::Ulka::Engine::UlkaVfx::Model {

SpriteSource::~SpriteSource() {
  // Each sprite's destruction takes it out of the list.
  while (!sprites_.empty()) delete sprites_.back();
}

void SpriteSource::AddSprite(Draw::Sprite* sprite) {
  if (sprite != nullptr && std::find(sprites_.begin(), sprites_.end(), sprite) == sprites_.end())
    sprites_.push_back(sprite);
}

void SpriteSource::RemoveSprite(Draw::Sprite* sprite) {
  sprites_.erase(std::remove(sprites_.begin(), sprites_.end(), sprite), sprites_.end());
}

bool SpriteSource::ModelView::Draw() {
  if (source_.model_ == nullptr) return false;
  source_.model_->Draw();
  return true;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
