#pragma once

#include <memory>

#include "src/UlkaVfx/Vek/DebugAdapters/ContextAdapter.h"
#include "src/UlkaVfx/Vek/DebugAdapters/EffectsDebugHooks.h"
#include "src/UlkaVfx/Vek/DebugAdapters/RenderCoreAdapter.h"
#include "src/Vfx/Vek/Debug/DebugPhases.h"
#include "src/Vfx/Vek/Debug/StateManager.h"

namespace YORB::Ulka::Engine::Vfx::Vek {
class Context;
class Manager;
}  // namespace YORB::Ulka::Engine::Vfx::Vek

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {

// The effects debug aids of one engine context, installed as its effects
// manager's debug hooks while they live: the context's debug faces, the
// overlay (disabled, without pad input until someone hands it a record),
// its frame steps over the render-interface core, and the hooks. Made after
// the context, destroyed before its effects go.
class EffectsDebugAids {
 public:
  EffectsDebugAids(Vfx::Vek::Manager& manager, Vfx::Vek::Context& context, RenderInterface::Core& core,
                   const Debug::Printer* printer);
  ~EffectsDebugAids();
  EffectsDebugAids(const EffectsDebugAids&) = delete;
  EffectsDebugAids& operator=(const EffectsDebugAids&) = delete;

  Debug::StateManager& GetOverlay() { return *overlay_; }
  EffectsDebugHooks& GetHooks() { return *hooks_; }

 private:
  Vfx::Vek::Manager& manager_;
  DebugRenderCoreAdapter core_;
  std::unique_ptr<DebugContextAdapter> context_;
  std::unique_ptr<Debug::StateManager> overlay_;
  std::unique_ptr<Debug::DebugPhases> phases_;
  std::unique_ptr<EffectsDebugHooks> hooks_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
