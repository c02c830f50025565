#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dramo/Base/BaseArray.h"
#include "src/Fw/Base/PhysicsInstanceSeam.h"
#include "src/Fw/SceneObject/PhysicsResourceNode.h"

// What a physics instance needs of its world's physics system: the list of
// every instance it keeps, and the force fields chains feel.

namespace YORB::Ulka::Engine::Dramo {
class ForceField;
}

namespace YORB::Ulka::Engine::Dramo::Controller {

class PhysicsInstance;
class WorldPhysicsLockedList;
namespace Misc {
class BaseInstance;
}

class PhysicsSystem {
 public:
  enum Flag : std::uint32_t {
    kChainsOff = 1u << 0,         // chain sub-instances do not step
    kIKOff = 1u << 2,             // IK sub-instances do not step
    kNoDefaultGravity = 1u << 6,  // chains get no default gravity
  };
  virtual ~PhysicsSystem() = default;
  virtual void AddInstance(PhysicsInstance* instance) = 0;
  virtual void RemoveInstance(PhysicsInstance* instance) = 0;
  virtual const Base::BaseArray<ForceField*>* GetForceFields() const { return nullptr; }
  virtual std::uint32_t GetFlags() const { return 0; }
  // The world's registry of chain objects that every character's collision
  // shapes push (null: none).
  virtual WorldPhysicsLockedList* GetChainObjectRegistry() { return nullptr; }
  // The IK sub-instance of an entry of kind 7 (null: the entry has none). The
  // IK module provides it; until then entries of that kind carry nothing.
  virtual Misc::BaseInstance* CreateIKInstance(PhysicsInstance& /*owner*/, const std::uint8_t* /*record*/,
                                               std::size_t /*recordBytes*/,
                                               Fw::SceneObject::Controllers::ICompactionMemory* /*memory*/,
                                               Fw::SceneObject::Controllers::SetupArena* /*arena*/) {
    return nullptr;
  }
};

}  // namespace YORB::Ulka::Engine::Dramo::Controller
