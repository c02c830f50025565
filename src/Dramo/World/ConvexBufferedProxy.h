#pragma once

#include "src/Dramo/Collision/ConvexProxy.h"
#include "src/Dramo/RigidDynamics/Shape.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {

// A hull proxy over a convex shape's arrays for one query; it owns nothing.
class ConvexBufferedProxy final : public Collision::Convex::ConvexProxy {
 public:
  explicit ConvexBufferedProxy(const Collision::Convex::GjkTransform& transform) : ConvexProxy(transform) {}
  ConvexBufferedProxy(const ConvexBufferedProxy&) = delete;
  ConvexBufferedProxy& operator=(const ConvexBufferedProxy&) = delete;

  // Points the proxy at the hull's vertices and planes, and at its adjacency
  // when that is complete (one offset per vertex and one more, rising, within
  // the list); otherwise the support scans every vertex. False when the hull
  // has no vertex.
  bool SetPoints(const ConvexObject& convex);
};

// Fills the hull's adjacency (neighbours per vertex, each range closed by
// one -1) from its triangle indices; false (adjacency left empty) when an
// index names no vertex or the triangle count is not whole.
bool BuildConvexAdjacency(ConvexObject& convex);

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
