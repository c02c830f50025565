#pragma once

#include "src/Vfx/IVfxObject/IObject.h"

namespace YORB::Ulka::Engine::Vfx::IVfxObject {

// What effects are made from, as the engine's interfaces hand it around:
// only its destruction is common to every kind of leaf.
class ILeaf : public virtual IObject {
 public:
  ~ILeaf() override = default;
};

}  // namespace YORB::Ulka::Engine::Vfx::IVfxObject
