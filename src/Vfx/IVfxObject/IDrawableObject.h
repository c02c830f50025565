#pragma once

#include "src/Vfx/IVfxObject/IObject.h"

namespace YORB::Ulka::Engine::Vfx::IVfxObject {

// A drawable the effects engine hands to the renderer (one per unit that
// draws).
class IDrawableObject : public virtual IObject {
 public:
  // The unit is drawn with its effect's own camera.
  virtual bool UsesOwnCamera() const = 0;
  // Whether the renderer gathers lights for it, and whether it is frustum
  // tested (a drawable without either does nothing).
  virtual void SetLit(bool on) { (void)on; }
  virtual void SetFrustumCulled(bool on) { (void)on; }
};

}  // namespace YORB::Ulka::Engine::Vfx::IVfxObject
