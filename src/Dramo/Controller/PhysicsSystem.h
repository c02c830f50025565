#pragma once

#include "src/Dramo/Base/BaseArray.h"

// What a physics instance needs of its world's physics system: the list of
// every instance it keeps, and the force fields chains feel.

namespace YORB::Ulka::Engine::Dramo {
class ForceField;
}

namespace YORB::Ulka::Engine::Dramo::Controller {

class PhysicsInstance;

class PhysicsSystem {
 public:
  virtual ~PhysicsSystem() = default;
  virtual void AddInstance(PhysicsInstance* instance) = 0;
  virtual void RemoveInstance(PhysicsInstance* instance) = 0;
  virtual const Base::BaseArray<ForceField*>* GetForceFields() const { return nullptr; }
};

}  // namespace YORB::Ulka::Engine::Dramo::Controller
