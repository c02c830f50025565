#pragma once

#include <memory>

#include "src/UlkaVfx/Vek/DebugAdapters/ContextAdapter.h"
#include "src/UlkaVfx/Vek/DebugAdapters/EffectsDebugHooks.h"
#include "src/UlkaVfx/Vek/DebugAdapters/PadRecordAdapter.h"
#include "src/UlkaVfx/Vek/DebugAdapters/RenderCoreAdapter.h"
#include "src/Vfx/Vek/Core/FrameStatistics.h"
#include "src/Vfx/Vek/Debug/DebugPhases.h"
#include "src/Vfx/Vek/Debug/StateManager.h"

namespace YORB::Ulka::Engine::Vfx::Vek {
class Context;
class Manager;
}  // namespace YORB::Ulka::Engine::Vfx::Vek

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {

// The effects debug aids of one engine context, installed as its effects
// manager's debug hooks while they live: the context's debug faces, the
// overlay (disabled until switched on; its input is the framework's debug
// pad record when one is handed, its pages go to the renderer's debug text
// routine), its frame steps over the render-interface core, and the hooks.
// Made after the context, destroyed before its effects go.
//
// The overlay's figures are measured from the running effects: switching
// the overlay on switches the manager's frame statistics, the effect
// threads' work timing and the unit draws' timings on; its selection is
// what they watch; every frame's start clears the draw totals; the 2D step
// samples what they measured.
class EffectsDebugAids final : private Vfx::Vek::FrameStatistics::IListener {
 public:
  // `pad` (may be null: no pad input) must outlive the aids.
  EffectsDebugAids(Vfx::Vek::Manager& manager, Vfx::Vek::Context& context, RenderInterface::Core& core,
                   const Vfx::Vek::Debug::Printer* printer,
                   Fw::Framework::Vek::PadRepeatRecord* pad = nullptr);
  ~EffectsDebugAids();
  EffectsDebugAids(const EffectsDebugAids&) = delete;
  EffectsDebugAids& operator=(const EffectsDebugAids&) = delete;

  Vfx::Vek::Debug::StateManager& GetOverlay() { return *overlay_; }
  // The overlay's pad input, or null.
  PadRecordAdapter* GetPadInput() { return pad_.get(); }
  Vfx::Vek::Debug::ITextOutput& GetTextOutput() { return text_; }
  EffectsDebugHooks& GetHooks() { return *hooks_; }
  DebugContextAdapter& GetContextFaces() { return *context_; }

 private:
  void OnFrameStatisticsReset(bool enabled) override;
  void SwitchStatistics(bool on);

  Vfx::Vek::Manager& manager_;
  Vfx::Vek::Context& engineContext_;
  DebugRenderCoreAdapter core_;
  std::unique_ptr<PadRecordAdapter> pad_;
  DebugTextOutput text_;
  std::unique_ptr<DebugContextAdapter> context_;
  std::unique_ptr<Vfx::Vek::Debug::StateManager> overlay_;
  std::unique_ptr<Vfx::Vek::Debug::DebugPhases> phases_;
  std::unique_ptr<EffectsDebugHooks> hooks_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
