#pragma once

// Axis-aligned boxes {minimum, maximum} of engine vectors and their
// transformation by a row-vector matrix. All four lanes take part in every
// operation (w included), so a box of points keeps w in its lanes too.

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Math {

struct AABB {
  VectorA min;
  VectorA max;

  // (min + max) * 0.5 in all four lanes.
  Vector& GetCenter(Vector& out) const;
  static Vector& GetCenter(const AABB& box, Vector& out) { return box.GetCenter(out); }
  // The smallest box holding this box and other.
  AABB& Merge(const AABB& other);
  // This box grown to contain the point.
  AABB& Merge(const Vector& point);
  // The box around the eight corners of this box transformed by m (as TransformAABB).
  AABB& Transform(const Matrix& m);
};

static_assert(sizeof(AABB) == 32);

// out = the box around the eight corners of box, each transformed as a point
// (w taken as 1) by m; the lane-wise minimum and maximum of the eight results.
// out may be box.
AABB& TransformAABB(const AABB& box, AABB& out, const Matrix& m);
// The same for a box given as its minimum and maximum.
AABB& TransformAABB(const Vector& min, const Vector& max, AABB& out, const Matrix& m);

}  // namespace YORB::Ulka::Engine::Math
