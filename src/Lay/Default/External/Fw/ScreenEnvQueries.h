#pragma once

// Which screen-environment instances hold a point, found through the bodies
// their volumes put in the physics scene's screen-environment group.

#include <cstdint>
#include <vector>

#include "src/Lay/Default/External/Dramo/LayPhysicsSeam.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class ILayoutBaseObject;
}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Default::External::Fw::Utils {

using ILayPhysicsScene = Dramo::ILayPhysicsScene;
using ILayoutInstanceObject = Parvel::Layout::ILayoutInstanceObject;
using ILayoutBaseObject = Parvel::Layout::ILayoutBaseObject;

// Appends every screen-environment instance whose body's first shape, as a
// box placed by the body's matrix, contains the point. Without an out list
// the query stops at its first body and finds nothing.
void GetScreenEnvInstancesPenetrated(const ILayPhysicsScene& scene, const Math::Vector& point,
                                     std::vector<ILayoutInstanceObject*>* out);

// Up to two screen-environment objects whose unit volume (the instance
// property's world-to-volume matrix, [-0.5, 0.5] on each axis) holds the
// point, in the order the scene reports their bodies; `bodiesFound` is the
// number of layout bodies met around the point.
struct ScreenEnvAtPoint {
  ILayoutBaseObject* objects[2] = {nullptr, nullptr};
  std::uint32_t bodiesFound = 0;
};
ScreenEnvAtPoint GetScreenEnvInstancesAtPoint(const ILayPhysicsScene& scene, const Math::Vector& point);

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Fw::Utils
