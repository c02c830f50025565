#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

namespace Control {
class ControlNode;
}

// Draws an effect's bounding box (the effect data's box under a world
// matrix) in one colour, for the effects' debug draw.
class IBoundsDrawer {
 public:
  virtual ~IBoundsDrawer() = default;
  virtual void DrawBox(const Math::Vector& min, const Math::Vector& max, const Math::Matrix& world,
                       const Math::Vector& colour) = 0;
};

// The effects debug aids as the manager's frame phases run them. The aids
// live above the core; whoever switches them on installs their hooks
// (Manager::SetDebugHooks). Without hooks the debug phases only mark the
// phase.
class IDebugHooks {
 public:
  virtual ~IDebugHooks() = default;
  // After the external-resource finish phase: the debug player's step.
  virtual void Update(std::int64_t elapsedTicks) = 0;
  // After the settle phase: the overlay's end-of-frame step.
  virtual void EndOfFrame() = 0;
  // The 3D phase works only while this answers true (the bounds switches).
  virtual bool Wants3D() const = 0;
  virtual void Draw3D() = 0;
  // What the effects' own debug draw in the 3D phase draws with, and whether
  // every effect boxes itself (the forced bounds switch).
  virtual IBoundsDrawer* GetBoundsDrawer() = 0;
  virtual bool ForcesBounds() const = 0;
  virtual void Draw2D() = 0;
  // Whether the debug state has selected this control's unit (and, when it
  // restricts the selection to one control, this control): the unit's draw
  // preparation then runs the control's preparation too.
  virtual bool SelectsForDrawing(const Control::ControlNode& /*node*/) const { return false; }
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek
