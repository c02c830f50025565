#include "src/Dramo/Collision/SweepRoutines.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "src/Dramo/Collision/RayPrimitives.h"
#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::Collision {

namespace {

constexpr float kPointSegment = 1e-10f;
constexpr float kParallel = 1e-6f;
constexpr float kFinestInterval = 1.0f / 128.0f;

Vector Lerp(const Vector& a, const Vector& b, float t) {
  return Add(a, Scale(Sub(b, a), t));
}

// The bisection search of a time of impact: distance(t) below zero means
// touching; the distance cannot fall faster than bound per unit of time.
bool Bisect(const std::function<float(float)>& distance, float bound, float a, float b, float c, float d,
            int depth, float* out) {
  if (c <= 0.0f) {
    *out = a;
    return true;
  }
  const float reach = bound * (b - a);
  if (c > reach || d > reach) return false;
  if (b - a <= kFinestInterval || depth > 16) {
    *out = 0.5f * (a + b);
    return true;
  }
  const float middle = 0.5f * (a + b);
  const float h = distance(middle);
  if ((h >= c || d >= h || h <= 0.0f) && Bisect(distance, bound, a, middle, c, h, depth + 1, out))
    return true;
  if ((c >= h || d <= h) && Bisect(distance, bound, middle, b, h, d, depth + 1, out)) return true;
  return false;
}

float LargestDisplacement(const MovingSegment& s, const Vector& common) {
  float m = 0.0f;
  for (int i = 0; i < 2; ++i) m = std::max(m, Length3(Sub(Sub(s.end[i], s.start[i]), common)));
  return m;
}

}  // namespace

Vector ClosestPointOnSegment(const Vector& p, const Vector& a, const Vector& b, float* parameter) {
  const Vector ab = Sub(b, a);
  const float len2 = LengthSq3(ab);
  float t = 0.0f;
  if (len2 > kPointSegment) t = std::clamp(Dot3(Sub(p, a), ab) / len2, 0.0f, 1.0f);
  if (parameter != nullptr) *parameter = t;
  return Point(Add(a, Scale(ab, t)));
}

SegmentPoints ClosestPointsSegmentSegment(const Vector& p0, const Vector& p1, const Vector& q0,
                                          const Vector& q1) {
  const Vector d1 = Sub(p1, p0), d2 = Sub(q1, q0), r = Sub(p0, q0);
  const float a = LengthSq3(d1), e = LengthSq3(d2), f = Dot3(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= kPointSegment && e <= kPointSegment) {
    s = t = 0.0f;
  } else if (a <= kPointSegment) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = Dot3(d1, r);
    if (e <= kPointSegment) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = Dot3(d1, d2);
      const float denom = a * e - b * b;
      s = std::fabs(denom) > kParallel ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  return {Point(Add(p0, Scale(d1, s))), Point(Add(q0, Scale(d2, t))), s, t};
}

bool SweepPointSphere(const Vector& start, const Vector& motion, const Vector& centre, float radius,
                      float* t) {
  const Vector m = Sub(start, centre);
  const float c = LengthSq3(m) - radius * radius;
  const float a = LengthSq3(motion);
  if (!(a > 0.0f)) {
    if (c <= 0.0f) {
      *t = 0.0f;
      return true;
    }
    return false;
  }
  const float b = Dot3(m, motion);
  if (c > 0.0f && b > 0.0f) return false;  // outside and moving away
  const float discriminant = b * b - a * c;
  if (discriminant < 0.0f) return false;
  float root = (-b - std::sqrt(discriminant)) / a;
  if (root < 0.0f) root = 0.0f;
  if (root > 1.0f) return false;
  *t = root;
  return true;
}

bool SweepSphereCapsule(const Vector& centre, float sphereRadius, const Vector& a, const Vector& b,
                        float capsuleRadius, const Vector& motion, float* t) {
  const float sum = sphereRadius + capsuleRadius;
  const Vector nearest = ClosestPointOnSegment(centre, a, b);
  if (LengthSq3(Sub(centre, nearest)) < sum * sum) {
    *t = 0.0f;
    return true;
  }
  const float length = Length3(motion);
  if (!(length > 0.0f)) return false;
  const Ray ray{Point(centre), Direction(motion)};
  const float hit = RayCapsule(ray, RaySegmentRecord{Point(a), Point(b), sum});
  if (hit < 0.0f || hit > 1.0f) return false;
  *t = hit;
  return true;
}

bool SweepCapsuleCapsule(const MovingSegment& a, const MovingSegment& b, float* t) {
  Vector common = Make(0, 0, 0);
  for (int i = 0; i < 2; ++i) {
    common = Add(common, Sub(a.end[i], a.start[i]));
    common = Add(common, Sub(b.end[i], b.start[i]));
  }
  common = Direction(Scale(common, 0.25f));
  const float radii = a.radius + b.radius;
  auto distance = [&](float time) {
    const Vector shift = Scale(common, time);
    const SegmentPoints c = ClosestPointsSegmentSegment(
        Sub(Lerp(a.start[0], a.end[0], time), shift), Sub(Lerp(a.start[1], a.end[1], time), shift),
        Sub(Lerp(b.start[0], b.end[0], time), shift), Sub(Lerp(b.start[1], b.end[1], time), shift));
    return Length3(Sub(c.onFirst, c.onSecond)) - radii;
  };
  const float bound = LargestDisplacement(a, common) + LargestDisplacement(b, common);
  return Bisect(distance, bound, 0.0f, 1.0f, distance(0.0f), distance(1.0f), 0, t);
}

bool SweepCapsuleSphere(const MovingSegment& capsule, const Vector& centre, float radius, float* t) {
  const float radii = capsule.radius + radius;
  auto distance = [&](float time) {
    const Vector p = ClosestPointOnSegment(centre, Lerp(capsule.start[0], capsule.end[0], time),
                                           Lerp(capsule.start[1], capsule.end[1], time));
    return Length3(Sub(centre, p)) - radii;
  };
  const float bound = LargestDisplacement(capsule, Make(0, 0, 0));
  return Bisect(distance, bound, 0.0f, 1.0f, distance(0.0f), distance(1.0f), 0, t);
}

}  // namespace YORB::Ulka::Engine::Dramo::Collision
