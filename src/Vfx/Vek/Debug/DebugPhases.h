#pragma once

#include <cstdint>

#include "src/Vfx/Vek/Debug/DebugDraw.h"
#include "src/Vfx/Vek/Debug/DebugScene.h"
#include "src/Vfx/Vek/Debug/StateManager.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

class Printer;
namespace Player {
class VeffbinPlayer;
}

// The frame steps of the effects debug aids as the effects manager runs
// them: the overlay's update and the debug player's step, the 2D phase
// (statistics, then the pages) and the 3D phase, which works only while the
// printer's "Display Effect AABB" or "Forced Display Effect AABB" switch is
// on; the forced switch also boxes every effect of the context in white.
// Whoever switches the aids on makes one; nothing in the run does.
class DebugPhases {
 public:
  DebugPhases(StateManager& overlay, IDebugContext& context, const Printer* printer)
      : overlay_(overlay), context_(context), printer_(printer) {}

  void SetPlayer(Player::VeffbinPlayer* player) { player_ = player; }
  void Update(std::int32_t ticks);
  void Draw2D(const FrameTimings& timings);
  // True when the phase had work (a switch on).
  bool Draw3D(IDebugRenderCore& core);

 private:
  StateManager& overlay_;
  IDebugContext& context_;
  const Printer* printer_;
  Player::VeffbinPlayer* player_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
