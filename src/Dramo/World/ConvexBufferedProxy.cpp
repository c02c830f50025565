#include "src/Dramo/World/ConvexBufferedProxy.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {
namespace {

bool AdjacencyComplete(const ConvexObject& convex) {
  const std::size_t count = convex.vertices.Size();
  if (convex.adjacencyOffsets.Size() != count + 1) return false;
  const std::int32_t* offsets = convex.adjacencyOffsets.Begin();
  if (offsets[0] < 0) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (offsets[i + 1] < offsets[i]) return false;
  }
  return static_cast<std::size_t>(offsets[count]) <= convex.adjacency.Size();
}

}  // namespace

bool ConvexBufferedProxy::SetPoints(const ConvexObject& convex) {
  const auto count = static_cast<std::int32_t>(convex.vertices.Size());
  const bool climb = AdjacencyComplete(convex);
  Init(convex.vertices.Begin(), count, climb ? convex.adjacencyOffsets.Begin() : nullptr,
       climb ? convex.adjacency.Begin() : nullptr, convex.planes.Begin(),
       static_cast<std::int32_t>(convex.planes.Size()), 0.0f);
  return count > 0;
}

bool BuildConvexAdjacency(ConvexObject& convex) {
  const auto fail = [&convex] {
    convex.adjacency.Clear();
    convex.adjacencyOffsets.Clear();
    return false;
  };
  convex.adjacency.Clear();
  convex.adjacencyOffsets.Clear();
  const std::size_t count = convex.vertices.Size();
  const std::size_t indexCount = convex.indices.Size();
  if (indexCount % 3 != 0) return fail();
  std::vector<std::vector<std::int32_t>> neighbours(count);
  const std::int32_t* indices = convex.indices.Begin();
  for (std::size_t t = 0; t < indexCount; t += 3) {
    for (int e = 0; e < 3; ++e) {
      const std::int32_t a = indices[t + e];
      const std::int32_t b = indices[t + (e + 1) % 3];
      if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= count || static_cast<std::size_t>(b) >= count)
        return fail();
      if (a == b) continue;
      auto& na = neighbours[static_cast<std::size_t>(a)];
      if (std::find(na.begin(), na.end(), b) == na.end()) na.push_back(b);
      auto& nb = neighbours[static_cast<std::size_t>(b)];
      if (std::find(nb.begin(), nb.end(), a) == nb.end()) nb.push_back(a);
    }
  }
  std::int32_t offset = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!convex.adjacencyOffsets.PushBack(offset)) return fail();
    for (std::int32_t n : neighbours[i]) {
      if (!convex.adjacency.PushBack(n)) return fail();
    }
    if (!convex.adjacency.PushBack(-1)) return fail();
    offset += static_cast<std::int32_t>(neighbours[i].size()) + 1;
  }
  if (!convex.adjacencyOffsets.PushBack(offset)) return fail();
  return true;
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
