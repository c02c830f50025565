#pragma once

// The effects engine as the framework's graphics sub-managers see it: the
// screen manager behind the framework's screen face, the counts of live
// effects that read the scene colour and depth copies, the texture slots the
// framework fills with its render targets, and the post-effect pass that
// runs the radial blur.

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "src/Fw/Base/GraphicsSeam.h"
#include "src/UlkaVfx/Draw/RadialBlur.h"
#include "src/UlkaVfx/Draw/ScreenManager.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

// The framework's screen face over the screen manager of a slot: while the
// slot is empty (no context bound yet, or its context gone) the face adds,
// removes and selects nothing and finds no screen.
class EffectsScreenManager final : public Fw::Framework::Graphics::IEffectsScreenManager {
 public:
  explicit EffectsScreenManager(std::shared_ptr<ScreenSlot> slot) : slot_(std::move(slot)) {}

  void OnScreenAdded(std::int32_t index) override;
  void OnScreenRemoved(std::int32_t index) override;
  Fw::Framework::Graphics::IEffectsScreen* FindScreen(std::int32_t key) override;
  // On: prepares the screen and applies it. Off: the primary screen becomes
  // current again (prepared without applying) when there is one.
  void SelectScreen(std::int32_t key, bool on) override;

 private:
  class Screen final : public Fw::Framework::Graphics::IEffectsScreen {
   public:
    Screen(std::shared_ptr<ScreenSlot> slot, std::int32_t key) : slot_(std::move(slot)), key_(key) {}
    void RefreshCamera() override;

   private:
    std::shared_ptr<ScreenSlot> slot_;
    std::int32_t key_;
  };

  ScreenManager* Screens() const { return slot_->screens; }

  std::shared_ptr<ScreenSlot> slot_;
  std::map<std::int32_t, std::unique_ptr<Screen>> faces_;
};

class ShaderManager;

class EffectsGraphics final : public Fw::Framework::Graphics::IEffectsGraphics {
 public:
  static constexpr std::int32_t kTextureSlotCount = 96;
  // Slots the framework fills.
  static constexpr std::int32_t kSceneColourSlot = 0;
  static constexpr std::int32_t kScreenColourSlot = 8;
  static constexpr std::int32_t kSceneDepthSlot = 16;

  // Over one screen manager for good.
  EffectsGraphics(ScreenManager* screens, RadialBlurShader& blur);
  // Over whatever screen manager the slot holds at the time.
  EffectsGraphics(std::shared_ptr<ScreenSlot> slot, RadialBlurShader& blur);
  // Over the slot's screen manager, with the shader manager's radial blur
  // as the post-effect pass and its 96 texture objects as the texture slots.
  EffectsGraphics(std::shared_ptr<ScreenSlot> slot, ShaderManager& shaders);

  Fw::Framework::Graphics::IEffectsScreenManager* GetScreenManager() override;
  std::int32_t GetColourReadingCount() override { return colourReaders_; }
  std::int32_t GetDepthReadingCount() override { return depthReaders_; }
  // Slots outside 0 .. 95 are ignored.
  void SetTextureSlot(std::int32_t slot, Dw::RenderInterface::BaseTexture* texture) override;
  bool IsPostEffectPassActive() override { return blur_.IsActive(); }
  // The blur reads the chain's result and writes it back in place; the scene
  // texture is its work copy.
  void ComposePostEffect(Dw::RenderInterface::BaseTexture* source, Dw::RenderInterface::BaseTexture* result,
                         Dw::RenderInterface::BaseTexture* scene) override;

  Dw::RenderInterface::BaseTexture* GetTextureSlot(std::int32_t slot) const;

  // An effect whose material samples the scene colour (depth) copy starts or
  // dies. The counts never go below 0.
  void OnColourReaderStarted() { ++colourReaders_; }
  void OnColourReaderEnded();
  void OnDepthReaderStarted() { ++depthReaders_; }
  void OnDepthReaderEnded();

 private:
  std::unique_ptr<EffectsScreenManager> screenFace_;
  RadialBlurShader& blur_;
  ShaderManager* shaders_ = nullptr;
  // The slots when there is no shader manager to keep them.
  std::array<Dw::RenderInterface::BaseTexture*, kTextureSlotCount> slots_{};
  std::int32_t colourReaders_ = 0;
  std::int32_t depthReaders_ = 0;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
