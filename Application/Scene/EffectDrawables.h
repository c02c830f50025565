#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "src/Vfx/Vek/Core/FrameStatistics.h"
#include "src/Vfx/Vek/Core/UnitDrawableFactory.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawManager;
}

namespace YORB::Ulka::Engine::Vfx::Vek {
class Context;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek {
class UnitDrawableFactory;
namespace Resource {
class UlkaResourceReference;
}
}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek

namespace Application::Scene {

// Puts the unit drawables of the effects context into the scene world's draw
// manager (its "EFF" layer), where the world's draw passes collect and draw
// their tags. Installed once both the context and the world exist; the
// world (and its draw manager) goes before the context does, so `Detach`
// takes the drawables still registered out of the draw manager first, and
// from then on drawables are made and released but registered nowhere. The
// program detaches and uninstalls when its world goes, after the effects
// engine has destroyed its effects and while the context still lives.
//
// The unit draws' timings follow the effects manager's frame statistics:
// while installed, every frame's start (the manager's root update) resets
// them and switches them on or off with the statistics.
class EffectDrawables final : public YORB::Ulka::Engine::Vfx::Vek::IUnitDrawableFactory,
                              public YORB::Ulka::Engine::Vfx::Vek::FrameStatistics::IListener {
 public:
  EffectDrawables();
  ~EffectDrawables() override;
  EffectDrawables(const EffectDrawables&) = delete;
  EffectDrawables& operator=(const EffectDrawables&) = delete;

  // Becomes `context`'s drawable factory over `drawManager`. False (nothing
  // installed) without a context or a draw manager, or when already
  // installed. The effects' controls find the textures and models their
  // effects' references name through `resources` (the world's effect
  // reference; not owned, it must outlive the drawables' draws; null: none).
  bool Install(YORB::Ulka::Engine::Vfx::Vek::Context* context,
               YORB::Ulka::Engine::Dw::Renderer::DrawManager* drawManager,
               YORB::Ulka::Engine::UlkaVfx::Vek::Resource::UlkaResourceReference* resources = nullptr);
  // The draw manager is about to go: every drawable still in it leaves it.
  void Detach();
  // The context no longer asks this factory (call only while the context
  // lives; a unit built later has no drawable, one released later is not
  // handed back here).
  void Uninstall();

  bool IsInstalled() const { return context_ != nullptr; }
  std::int32_t GetRegisteredCount() const;
  std::int32_t GetLiveCount() const;

  YORB::Ulka::Engine::Vfx::IVfxObject::IDrawableObject* CreateDrawable(
      YORB::Ulka::Engine::Vfx::Vek::Unit::UnitNode& unit) override;
  void SetRegistered(YORB::Ulka::Engine::Vfx::IVfxObject::IDrawableObject& drawable,
                     bool registered) override;
  void ReleaseDrawable(YORB::Ulka::Engine::Vfx::IVfxObject::IDrawableObject& drawable) override;

  void OnFrameStatisticsReset(bool enabled) override;

 private:
  YORB::Ulka::Engine::Vfx::Vek::Context* context_ = nullptr;
  YORB::Ulka::Engine::Vfx::Vek::FrameStatistics* statistics_ = nullptr;
  // Made over the draw manager while it lives; after `Detach` a factory
  // without one (it still makes and frees drawables).
  std::unique_ptr<YORB::Ulka::Engine::UlkaVfx::Vek::UnitDrawableFactory> attached_;
  std::unique_ptr<YORB::Ulka::Engine::UlkaVfx::Vek::UnitDrawableFactory> detached_;
  // Units are built and released under the context lock, on effect threads
  // too in threaded mode; this guards the set of registered drawables.
  mutable std::mutex lock_;
  std::unordered_set<YORB::Ulka::Engine::Vfx::IVfxObject::IDrawableObject*> registered_;
  std::int32_t live_ = 0;
};

}  // namespace Application::Scene
