#pragma once

#include <cstdint>
#include <functional>

#include "src/Vfx/Vek/Core/DebugHooks.h"
#include "src/Vfx/Vek/Debug/DebugPhases.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

// The effects debug aids' frame steps as the effects manager's debug hooks:
// the overlay's and the debug player's step at the end of the frame (with
// the ticks the last external-resource finish reported), the 3D step while
// the printer's bounds switches are on, the 2D step with the timings its
// source gives at that moment. The effects' own debug boxes go to the same render core.
// The phases box every effect themselves when the forced switch is on, so
// the effects are not asked to do it a second time.
class EffectsDebugHooks final : public Vfx::Vek::IDebugHooks, public Vfx::Vek::IBoundsDrawer {
 public:
  EffectsDebugHooks(Vfx::Vek::Debug::DebugPhases& phases, Vfx::Vek::Debug::IDebugRenderCore& core,
                    const Vfx::Vek::Debug::Printer* printer)
      : phases_(phases), core_(core), printer_(printer) {}

  // What the 2D step samples each frame (none: zeros); the aids hand the
  // figures measured from the running effects.
  using TimingSource = std::function<Vfx::Vek::Debug::FrameTimings()>;
  void SetTimingSource(TimingSource source) { timings_ = std::move(source); }
  // The overlay whose selected unit and control the draw preparation
  // follows (null: none selects).
  void SetOverlay(const Vfx::Vek::Debug::StateManager* overlay) { overlay_ = overlay; }

  void Update(std::int64_t elapsedTicks) override;
  void EndOfFrame() override;
  bool Wants3D() const override;
  void Draw3D() override;
  Vfx::Vek::IBoundsDrawer* GetBoundsDrawer() override { return this; }
  bool ForcesBounds() const override { return false; }
  void Draw2D() override;
  bool SelectsForDrawing(const Vfx::Vek::Control::ControlNode& node) const override;
  void DrawBox(const Math::Vector& min, const Math::Vector& max, const Math::Matrix& world,
               const Math::Vector& colour) override;

 private:
  Vfx::Vek::Debug::DebugPhases& phases_;
  Vfx::Vek::Debug::IDebugRenderCore& core_;
  const Vfx::Vek::Debug::Printer* printer_;
  const Vfx::Vek::Debug::StateManager* overlay_ = nullptr;
  TimingSource timings_;
  std::int32_t ticks_ = 0;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
