#include "src/UlkaVfx/Draw/EffectsGraphics.h"

#include "src/UlkaVfx/Draw/ShaderManager.h"

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;

namespace Graphics = YORB::Ulka::Engine::Fw::Framework::Graphics;

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

void EffectsScreenManager::OnScreenAdded(std::int32_t index) {
  if (ScreenManager* screens = Screens()) screens->AddScreen(index);
}

void EffectsScreenManager::OnScreenRemoved(std::int32_t index) {
  faces_.erase(index);
  if (ScreenManager* screens = Screens()) screens->RemoveScreen(index);
}

Graphics::IEffectsScreen* EffectsScreenManager::FindScreen(std::int32_t key) {
  ScreenManager* screens = Screens();
  if (screens == nullptr || screens->FindScreen(key) == nullptr) return nullptr;
  std::unique_ptr<Screen>& face = faces_[key];
  if (!face) face = std::make_unique<Screen>(slot_, key);
  return face.get();
}

void EffectsScreenManager::SelectScreen(std::int32_t key, bool on) {
  ScreenManager* screens = Screens();
  if (screens == nullptr) return;
  if (on) {
    screens->SelectScreen(key, true);
    return;
  }
  if (key != ScreenManager::kPrimaryScreen) screens->SelectScreen(ScreenManager::kPrimaryScreen, false);
}

void EffectsScreenManager::Screen::RefreshCamera() {
  if (slot_->screens == nullptr) return;
  if (ScreenItem* item = slot_->screens->FindScreen(key_)) item->RefreshCamera();
}

EffectsGraphics::EffectsGraphics(ScreenManager* screens, RadialBlurShader& blur) : blur_(blur) {
  if (screens != nullptr)
    screenFace_ = std::make_unique<EffectsScreenManager>(std::make_shared<ScreenSlot>(ScreenSlot{screens}));
}

EffectsGraphics::EffectsGraphics(std::shared_ptr<ScreenSlot> slot, RadialBlurShader& blur) : blur_(blur) {
  if (slot != nullptr) screenFace_ = std::make_unique<EffectsScreenManager>(std::move(slot));
}

EffectsGraphics::EffectsGraphics(std::shared_ptr<ScreenSlot> slot, ShaderManager& shaders)
    : EffectsGraphics(std::move(slot), shaders.GetRadialBlur()) {
  shaders_ = &shaders;
}

Graphics::IEffectsScreenManager* EffectsGraphics::GetScreenManager() {
  return screenFace_.get();
}

void EffectsGraphics::SetTextureSlot(std::int32_t slot, RI::BaseTexture* texture) {
  if (slot < 0 || slot >= kTextureSlotCount) return;
  if (shaders_ != nullptr) {
    shaders_->GetTexture(slot)->texture = texture;
    return;
  }
  slots_[static_cast<std::size_t>(slot)] = texture;
}

RI::BaseTexture* EffectsGraphics::GetTextureSlot(std::int32_t slot) const {
  if (slot < 0 || slot >= kTextureSlotCount) return nullptr;
  if (shaders_ != nullptr) return shaders_->GetTexture(slot)->texture;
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
