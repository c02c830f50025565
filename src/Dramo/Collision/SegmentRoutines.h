#pragma once

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

// The small segment functions the contact routines, the cloth and the
// solver share: a segment or capsule carried by a matrix, a point's distance
// to a segment and the closest points of a segment and a box.

namespace YORB::Ulka::Engine::Dramo::Collision {

using Math::Matrix;
using Math::Vector;

struct Segment {
  Vector a;
  Vector b;
};

struct Capsule {
  Vector a;
  Vector b;
  float radius;
};

// Both points mapped with all four lanes (x R0 + y R1 + z R2 + w R3), so a
// point's w decides whether the translation applies.
Segment TransformSegment(const Matrix& m, const Segment& segment);
// The axis as above, the radius copied.
Capsule TransformCapsule(const Matrix& m, const Capsule& capsule);
// |closest point of a-b to p - p| (a segment of no length is its point a).
float PointSegmentDistance(const Segment& segment, const Vector& p);

// The closest points of a segment and an axis-aligned box: onSegment[i] and
// onBox[i] for i < count. Count 2 when the segment's two ends are equally
// near the box (within 1e-6 squared) and nothing nearer lies between them
// (a segment lying flat on a face): each end with its clamp into the box.
// Otherwise one pair, the exact minimum over the whole segment (a segment
// that meets the box answers a point inside it, distance 0).
struct SegmentBoxPoints {
  Vector onSegment[2];
  Vector onBox[2];
  int count;
};
SegmentBoxPoints ClosestPointsSegmentAABB(const Segment& segment, const Vector& min, const Vector& max);

}  // namespace YORB::Ulka::Engine::Dramo::Collision
