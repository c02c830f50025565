#pragma once

#include <cstdint>

#include "src/UlkaVfx/Draw/EffectsGraphics.h"
#include "src/UlkaVfx/Draw/RadialBlur.h"
#include "src/UlkaVfx/Draw/ScreenManager.h"

namespace YORB::Ulka::Engine::Vfx::Vek {
class Context;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

// The effects engine's drawing side as the program hands it to the
// framework: the screen manager over the engine's default context, the
// radial blur pass and the framework's effects graphics face over both. The
// effects engine tells it its context and the real screen size; without a
// context the screens keep their cameras and build nothing.
class EffectsDrawSide final : private Draw::IScreenOwner {
 public:
  EffectsDrawSide();
  ~EffectsDrawSide() override;
  EffectsDrawSide(const EffectsDrawSide&) = delete;
  EffectsDrawSide& operator=(const EffectsDrawSide&) = delete;

  Draw::EffectsGraphics& GetGraphics() { return graphics_; }
  Draw::ScreenManager& GetScreens() { return screens_; }
  Draw::RadialBlurShader& GetRadialBlur() { return blur_; }

  // Null: the context went (no draw data is built any more).
  void SetContext(Vfx::Vek::Context* context) { context_ = context; }
  Vfx::Vek::Context* GetContext() const { return context_; }
  void SetScreenSizes(std::int32_t width, std::int32_t height) { screens_.SetScreenSizes(width, height); }
  // The camera of the screen last selected (null before any).
  Draw::EffectsCamera* GetCurrentCamera() const { return camera_; }

 private:
  // Draw::IScreenOwner
  void SetCameras(Draw::EffectsCamera* camera) override { camera_ = camera; }
  void BuildDrawData() override;
  // Every prepared screen builds its draw data.
  std::uint8_t GetDrawAllScreens() const override { return 1; }
  // The adapter's world keeps no engine cameras the screens could follow.
  Draw::IEngineCameraList* GetEngineWorld() const override { return nullptr; }

  Vfx::Vek::Context* context_ = nullptr;
  Draw::EffectsCamera* camera_ = nullptr;
  Draw::RadialBlurShader blur_;
  Draw::ScreenManager screens_;
  Draw::EffectsGraphics graphics_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
