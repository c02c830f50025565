#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "src/UlkaVfx/Draw/EffectsGraphics.h"
#include "src/UlkaVfx/Draw/RadialBlur.h"
#include "src/UlkaVfx/Draw/ScreenManager.h"
#include "src/UlkaVfx/Draw/ShaderManager.h"
#include "src/Vfx/IVfxObject/ICamera.h"

namespace YORB::Ulka::Engine::Vfx::Vek {
class Context;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

// The effects engine's drawing side as the program hands it to the
// framework: the shader manager the effects draw with (its built-in
// materials, texture objects and radial blur pass) and the framework's
// effects graphics face over the screen manager of the engine's default
// context. The effects engine tells it its context, which from then on makes
// its screen manager through this side when it gets its world; the face
// follows that screen manager while it lives. The shader manager's device
// resources are made when the context arrives (the device is up by then)
// and given back when it goes (before the framework lets the device go).
// The side and the context may end in either order.
class EffectsDrawSide final {
 public:
  EffectsDrawSide();
  ~EffectsDrawSide();
  EffectsDrawSide(const EffectsDrawSide&) = delete;
  EffectsDrawSide& operator=(const EffectsDrawSide&) = delete;

  Draw::EffectsGraphics& GetGraphics() { return graphics_; }
  // The context's screen manager; null before the context got its world
  // and after the context went.
  Draw::ScreenManager* GetScreens() const { return shared_->slot->screens; }
  Draw::RadialBlurShader& GetRadialBlur() { return shaders_.GetRadialBlur(); }
  Draw::ShaderManager& GetShaderManager() { return shaders_; }

  // Installs the screen-manager maker on the context and makes the shader
  // manager's device resources. Null: the context went or is about to
  // (nothing is built for it any more here, and the device resources go).
  void SetContext(Vfx::Vek::Context* context);
  Vfx::Vek::Context* GetContext() const { return context_; }
  // The real screen size: the screens of the context's screen manager now,
  // and of any made later.
  void SetScreenSizes(std::int32_t width, std::int32_t height);
  // The camera of the screen last made current (null before any).
  Vfx::IVfxObject::ICamera* GetCurrentCamera() const;
  // Where the screens find the debug camera that replaces the engine camera
  // while the effects debug overlay has it on (the source answers null
  // otherwise); screens made before and after follow it. Null: none.
  using DebugCameraSource = std::function<const Draw::EffectsCamera*()>;
  void SetDebugCameraSource(DebugCameraSource source) { *shared_->debugCamera = std::move(source); }

 private:
  // What the makers installed on contexts share with the side (they may
  // outlive it).
  struct Shared {
    std::shared_ptr<Draw::ScreenSlot> slot = std::make_shared<Draw::ScreenSlot>();
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::shared_ptr<DebugCameraSource> debugCamera = std::make_shared<DebugCameraSource>();
  };

  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  Vfx::Vek::Context* context_ = nullptr;
  Draw::ShaderManager shaders_;
  Draw::EffectsGraphics graphics_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
