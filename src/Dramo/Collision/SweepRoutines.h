#pragma once

#include "src/Math/Vector.h"

// Closed-form closest-point and sweep routines on four-float vectors (x, y, z
// used). Sweeps answer whether a hit happens within the motion and its time
// t in [0, 1].

namespace YORB::Ulka::Engine::Dramo::Collision {

using Math::Vector;

struct SegmentPoints {
  Vector onFirst;
  Vector onSecond;
  float s;  // parameter along the first segment, in [0, 1]
  float t;  // parameter along the second segment, in [0, 1]
};

// Segments shorter than 1e-5 (squared length at most 1e-10) count as points;
// parallel segments take parameter 0 on the first.
SegmentPoints ClosestPointsSegmentSegment(const Vector& p0, const Vector& p1, const Vector& q0,
                                          const Vector& q1);
// The point of segment a-b nearest p and its parameter in [0, 1].
Vector ClosestPointOnSegment(const Vector& p, const Vector& a, const Vector& b, float* parameter = nullptr);

// A point starting at start and moving by motion against a sphere: no hit
// when it starts outside and moves away; a start inside hits at 0.
bool SweepPointSphere(const Vector& start, const Vector& motion, const Vector& centre, float radius,
                      float* t);
// A sphere moving by motion against a fixed capsule (a-b, capsuleRadius):
// the ray against the capsule inflated by the sphere's radius.
bool SweepSphereCapsule(const Vector& centre, float sphereRadius, const Vector& a, const Vector& b,
                        float capsuleRadius, const Vector& motion, float* t);

// A moving segment: its ends at the start and at the end of the motion.
struct MovingSegment {
  Vector start[2];
  Vector end[2];
  float radius;
};

// Time of impact of two capsules moving linearly (the common motion taken
// out first), by bisection down to intervals of 1/128.
bool SweepCapsuleCapsule(const MovingSegment& a, const MovingSegment& b, float* t);
// A moving capsule against a fixed sphere (centre, radius).
bool SweepCapsuleSphere(const MovingSegment& capsule, const Vector& centre, float radius, float* t);

}  // namespace YORB::Ulka::Engine::Dramo::Collision
