#pragma once

#include <cstdint>

#include "src/Dramo/Cloth/ClothBase.h"

// Cloth collision shapes from the shape records of physics data (sphere,
// capsule, ellipsoid, plane, lock plane, bone capsule, three-point plane),
// bound to the skeleton's joints by the record's bone names.

namespace YORB::Ulka::Engine::Dramo::Controller {

// The shape the record describes, sizes of spheres and capsules times scale;
// null (with a message) for a type cloth cannot use, null when out of memory.
// The record lies in a checked image.
ClothDynamics::ICollision* CreateClothCollisionFromDrfShape(ClothDynamics::JointProxy* joints,
                                                            const std::uint8_t* shape, float scale);

// The frame of a shape record's head: rotation about x, then y, then z (row
// vectors), translation from the position.
Math::Matrix DrfShapeFrame(const std::uint8_t* shape);

}  // namespace YORB::Ulka::Engine::Dramo::Controller
