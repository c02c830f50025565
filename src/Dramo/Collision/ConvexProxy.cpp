#include "src/Dramo/Collision/ConvexProxy.h"

#include <algorithm>

#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::Collision::Convex {

void ConvexProxy::Init(const Vector* vertices, std::int32_t vertexCount, const std::int32_t* adjacencyOffsets,
                       const std::int32_t* adjacency, const Vector* planes, std::int32_t planeCount,
                       float value) {
  vertices_ = vertices;
  vertexCount_ = vertices ? std::max(vertexCount, 0) : 0;
  adjacencyOffsets_ = adjacencyOffsets;
  adjacency_ = adjacency;
  planes_ = planes;
  planeCount_ = planeCount;
  value_ = value;
  cachedVertex_ = -1;
  boundingRadius_ = 0.0f;
  for (std::int32_t i = 0; i < vertexCount_; ++i)
    boundingRadius_ = std::max(boundingRadius_, Length3(vertices_[i]));
}

Vector ConvexProxy::Support(const Vector& d) const {
  if (vertexCount_ == 0) return {0.0f, 0.0f, 0.0f, 1.0f};
  const bool climb = cachedVertex_ >= 0 && adjacencyOffsets_ != nullptr && adjacency_ != nullptr &&
                     adjacencyOffsets_[cachedVertex_ + 1] - 2 >= adjacencyOffsets_[cachedVertex_];
  if (climb) {
    std::int32_t current = cachedVertex_;
    float best = Dot3(vertices_[current], d);
    // Each move strictly raises the projection, so the climb ends.
    for (bool moved = true; moved;) {
      moved = false;
      std::int32_t next = current;
      for (std::int32_t k = adjacencyOffsets_[current]; k <= adjacencyOffsets_[current + 1] - 2; ++k) {
        const std::int32_t n = adjacency_[k];
        if (n < 0 || n >= vertexCount_) continue;
        const float value = Dot3(vertices_[n], d);
        if (value > best) {
          best = value;
          next = n;
        }
      }
      if (next != current) {
        current = next;
        moved = true;
      }
    }
    cachedVertex_ = current;
    return Point(vertices_[current]);
  }
  std::int32_t bestIndex = 0;
  float best = Dot3(vertices_[0], d);
  for (std::int32_t i = 1; i < vertexCount_; ++i) {
    const float value = Dot3(vertices_[i], d);
    if (value > best) {
      best = value;
      bestIndex = i;
    }
  }
  cachedVertex_ = bestIndex;
  return Point(vertices_[bestIndex]);
}

}  // namespace YORB::Ulka::Engine::Dramo::Collision::Convex
