#pragma once

#include <cstdint>

#include "src/Dramo/Collision/GjkObject.h"

namespace YORB::Ulka::Engine::Dramo::Collision::Convex {

// A convex hull over arrays it does not own. With adjacency data the support
// climbs from the last support vertex; without it every vertex is scanned.
class ConvexProxy : public GjkObject {
 public:
  explicit ConvexProxy(const GjkTransform& transform) : GjkObject(transform, {}, 0.0f) {}

  // Vertices (w = 1), adjacency offsets (count + 1 entries: vertex i's
  // neighbours are list[offset[i]] to list[offset[i + 1] - 2]; null: none),
  // adjacency list, face planes (n, c).
  void Init(const Vector* vertices, std::int32_t vertexCount, const std::int32_t* adjacencyOffsets,
            const std::int32_t* adjacency, const Vector* planes, std::int32_t planeCount, float value);

  Vector Support(const Vector& d) const override;
  float GetBound() const override { return boundingRadius_; }

  std::int32_t VertexCount() const { return vertexCount_; }
  const Vector* Vertices() const { return vertices_; }
  std::int32_t CachedVertex() const { return cachedVertex_; }
  const Vector* Planes() const { return planes_; }
  std::int32_t PlaneCount() const { return planes_ ? planeCount_ : 0; }

 private:
  const Vector* vertices_ = nullptr;
  const std::int32_t* adjacencyOffsets_ = nullptr;
  const std::int32_t* adjacency_ = nullptr;
  const Vector* planes_ = nullptr;
  float value_ = 0.0f;
  std::int32_t vertexCount_ = 0;
  mutable std::int32_t cachedVertex_ = -1;  // the last support vertex
  std::int32_t planeCount_ = 0;
  float boundingRadius_ = 0.0f;
};

}  // namespace YORB::Ulka::Engine::Dramo::Collision::Convex
