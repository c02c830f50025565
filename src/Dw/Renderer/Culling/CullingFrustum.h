#pragma once

// Frustum planes as the spatial trees and the occlusion culler test them:
// eight planes in two groups of four, each group stored transposed (four x,
// four y, four z, four constants) so that one box test runs four planes at
// once, followed by the component-wise absolute values of the same vectors
// for the centre-and-extent test. Planes 4 and 8 are all zero and pass
// every box.

#include "src/Math/Aabb.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

struct alignas(16) FrustumPlanes {
  static constexpr int kGroups = 2;
  // planes[4 * g + k][i]: component k (x, y, z, constant) of plane i of group g.
  float planes[8][4];
  float absPlanes[8][4];

  // From a view-projection matrix M with columns c0..c3 (clip = v M):
  // group 1 = (c3 - c0, c3 + c0, c3 + c1, 0), group 2 = (c3 - c1, c3 - c2,
  // c3 + c2, 0), each plane divided by the length of all four components
  // (reciprocal-root estimate refined once). Only the signs of the
  // distances matter.
  void Compute(const Math::Matrix& m);
  // The plane i (0..7) as (a, b, c, d).
  void GetPlane(int i, float out[4]) const;
  // False when the box lies wholly outside one plane: n.c + d + |n|.e < 0
  // with c and e the box's centre and half extent.
  bool TestBox(const Math::AABB& box) const;
  bool TestCentreExtent(__m128 centre, __m128 extent) const;
  // 0: wholly outside one plane; 1: crossing; 2: wholly inside every plane
  // (n.c + d - |n|.e >= 0 for all). A box inside holds only boxes that
  // TestBox passes.
  int Classify(const Math::AABB& box) const;
  static constexpr int kOutside = 0;
  static constexpr int kCrossing = 1;
  static constexpr int kInside = 2;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
