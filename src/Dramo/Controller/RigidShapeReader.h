#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dramo/RigidDynamics/MeshHolder.h"
#include "src/Math/Vector.h"

// The collision shape of a map object's rigid body from its physics data:
// the first usable shape of the first rigid-body entry active at start.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
class RigidBody;
class Shape;
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics

namespace YORB::Ulka::Engine::Dramo::Controller {

// Only one shape is made whatever the entry holds; null for a refused image,
// no such entry, a shape kind a rigid body cannot take, or no room.
RigidDynamics::Shape* CreateRigidShapeFromDrf(RigidDynamics::RigidBody* body, std::uint8_t* image,
                                              std::size_t size, const Math::Vector& scale,
                                              RigidDynamics::ICompactionMemory* memory);

}  // namespace YORB::Ulka::Engine::Dramo::Controller
