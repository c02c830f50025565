#include "src/UlkaVfx/Draw/EffectsGraphics.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

void EffectsScreenManager::OnScreenRemoved(std::int32_t index) {
  faces_.erase(index);
  screens_.RemoveScreen(index);
}

Graphics::IEffectsScreen* EffectsScreenManager::FindScreen(std::int32_t key) {
  if (screens_.FindScreen(key) == nullptr) return nullptr;
  std::unique_ptr<Screen>& face = faces_[key];
  if (!face) face = std::make_unique<Screen>(screens_, key);
  return face.get();
}

void EffectsScreenManager::SelectScreen(std::int32_t key, bool on) {
  if (on) {
    screens_.SelectScreen(key, true);
    return;
  }
  if (key != ScreenManager::kPrimaryScreen) screens_.SelectScreen(ScreenManager::kPrimaryScreen, false);
}

void EffectsScreenManager::Screen::RefreshCamera() {
  if (ScreenItem* item = screens_.FindScreen(key_)) item->RefreshCamera();
}

EffectsGraphics::EffectsGraphics(ScreenManager* screens, RadialBlurShader& blur) : blur_(blur) {
  if (screens != nullptr) screenFace_ = std::make_unique<EffectsScreenManager>(*screens);
}

Graphics::IEffectsScreenManager* EffectsGraphics::GetScreenManager() {
  return screenFace_.get();
}

void EffectsGraphics::SetTextureSlot(std::int32_t slot, RI::BaseTexture* texture) {
  if (slot < 0 || slot >= kTextureSlotCount) return;
  slots_[static_cast<std::size_t>(slot)] = texture;
}

RI::BaseTexture* EffectsGraphics::GetTextureSlot(std::int32_t slot) const {
  if (slot < 0 || slot >= kTextureSlotCount) return nullptr;
  return slots_[static_cast<std::size_t>(slot)];
}

void EffectsGraphics::ComposePostEffect(RI::BaseTexture* source, RI::BaseTexture* result,
                                        RI::BaseTexture* scene) {
  RI::BaseTexture* target = result != nullptr ? result : source;
  DrawRadialBlur(blur_, target, target, scene);
}

void EffectsGraphics::OnColourReaderEnded() {
  if (colourReaders_ > 0) --colourReaders_;
}

void EffectsGraphics::OnDepthReaderEnded() {
  if (depthReaders_ > 0) --depthReaders_;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
