#pragma once

#include "src/Vfx/IVfxObject/IDrawableObject.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Unit {
class UnitNode;
}

namespace YORB::Ulka::Engine::Vfx::Vek {

// Makes the renderer's drawables of the units that draw. The drawing side
// installs one on the context; without it units have no drawables (their
// draw order is still kept).
class IUnitDrawableFactory {
 public:
  virtual ~IUnitDrawableFactory() = default;
  // A drawable for a unit that draws (built, before its first frame); null
  // when none could be made.
  virtual IVfxObject::IDrawableObject* CreateDrawable(Unit::UnitNode& unit) = 0;
  // The drawable enters (true) or leaves (false) the renderer's draw manager.
  virtual void SetRegistered(IVfxObject::IDrawableObject& drawable, bool registered) = 0;
  // The unit goes: the drawable is released (it has left the draw manager).
  virtual void ReleaseDrawable(IVfxObject::IDrawableObject& drawable) = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek
