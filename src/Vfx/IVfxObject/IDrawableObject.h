#pragma once

#include "src/Vfx/IVfxObject/IObject.h"

namespace YORB::Ulka::Engine::Vfx::IVfxObject {

// A drawable the effects engine hands to the renderer (one per unit that
// draws).
class IDrawableObject : public virtual IObject {
 public:
  // The unit is drawn with its effect's own camera.
  virtual bool UsesOwnCamera() const = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::IVfxObject
