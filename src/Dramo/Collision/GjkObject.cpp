#include "src/Dramo/Collision/GjkObject.h"

#include <algorithm>
#include <cmath>

#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::Collision::Convex {
namespace {

constexpr float kPlaneHalfWidth = 10.0f;
constexpr float kPlaneAbove = 0.001f;
constexpr float kPlaneBound = 100.0f;
constexpr float kHemisphereCentroid = 0.375f;

Vector P(float x, float y, float z) {
  return {x, y, z, 1.0f};
}
Vector P(const Vector& v) {
  return Point(v);
}
float Largest3(const Vector& v) {
  return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

}  // namespace

GjkTransform GjkTransform::Identity() {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

Vector GjkTransform::ToWorldDirection(const Vector& d) const {
  return Add(Add(Scale(Direction(row[0]), d.x), Scale(Direction(row[1]), d.y)),
             Scale(Direction(row[2]), d.z));
}
Vector GjkTransform::ToWorldPoint(const Vector& p) const {
  return P(Add(ToWorldDirection(p), Direction(row[3])));
}
Vector GjkTransform::ToLocalDirection(const Vector& d) const {
  return Make(Dot3(d, row[0]), Dot3(d, row[1]), Dot3(d, row[2]));
}
Vector GjkTransform::ToLocalPoint(const Vector& p) const {
  return P(ToLocalDirection(Sub(p, row[3])));
}

// Sphere ----------------------------------------------------------------

Vector SphereGjkObject::Support(const Vector& d) const {
  return P(Scale(Normalize3(d), second_));
}

Vector SphereGjkObject::ProjectToSurface(const Vector& p) const {
  if (LengthSq3(p) == 0.0f) return P(p);
  return P(Scale(Normalize3(p), second_));
}

// Box -------------------------------------------------------------------

Vector BoxGjkObject::Support(const Vector& d) const {
  return P(d.x >= 0.0f ? value_.x : -value_.x, d.y >= 0.0f ? value_.y : -value_.y,
           d.z >= 0.0f ? value_.z : -value_.z);
}

Vector BoxGjkObject::ProjectToSurface(const Vector& p) const {
  const float fx = p.x >= 0.0f ? value_.x : -value_.x;
  const float fy = p.y >= 0.0f ? value_.y : -value_.y;
  const float fz = p.z >= 0.0f ? value_.z : -value_.z;
  const float gx = std::fabs(fx - p.x);
  const float gy = std::fabs(fy - p.y);
  const float gz = std::fabs(fz - p.z);
  if (gx < gy && gx < gz) return P(fx, p.y, p.z);
  if (gy < gz) return P(p.x, fy, p.z);
  return P(p.x, p.y, fz);
}

float BoxGjkObject::GetBound() const {
  return Largest3(value_);
}

// Plane -----------------------------------------------------------------

PlaneGjkObject::PlaneGjkObject(const GjkTransform& transform, const Vector& normal)
    : PrimitiveGjkObject(transform, Direction(normal), 0.0f) {
  const Vector aux = std::fabs(normal.x) > std::fabs(normal.y) ? Make(0, 1, 0) : Make(1, 0, 0);
  u_ = Normalize3(Cross(value_, aux));
  v_ = Cross(u_, value_);
}

Vector PlaneGjkObject::Support(const Vector& d) const {
  Vector s = Add(Scale(u_, Dot3(d, u_) >= 0.0f ? kPlaneHalfWidth : -kPlaneHalfWidth),
                 Scale(v_, Dot3(d, v_) >= 0.0f ? kPlaneHalfWidth : -kPlaneHalfWidth));
  s = Add(s, Scale(value_, Dot3(d, value_) > 0.0f ? kPlaneAbove : -kPlaneHalfWidth));
  return P(s);
}

Vector PlaneGjkObject::ProjectToSurface(const Vector& p) const {
  return P(Sub(p, Scale(value_, Dot3(p, value_))));
}

float PlaneGjkObject::GetBound() const {
  return kPlaneBound;
}

// Capsule ---------------------------------------------------------------

Vector CapsuleGjkObject::Support(const Vector& d) const {
  // The cap sphere's own support: the farthest point of the capsule along d.
  const float a = value_.y * 0.5f;
  const Vector c = Make(0.0f, d.y >= 0.0f ? a : -a, 0.0f);
  return P(Add(c, Scale(Normalize3(d), value_.x)));
}

Vector CapsuleGjkObject::ProjectToSurface(const Vector& p) const {
  const float r = value_.x;
  const float a = value_.y * 0.5f;
  if (p.y < -a || p.y > a) {
    const Vector c = Make(0.0f, p.y < -a ? -a : a, 0.0f);
    const Vector rel = Direction(Sub(p, c));
    if (LengthSq3(rel) == 0.0f) return P(p);
    return P(Add(c, Scale(Normalize3(rel), r)));
  }
  const Vector h = Make(p.x, 0.0f, p.z);
  if (LengthSq3(h) == 0.0f) return P(p);
  const Vector n = Scale(Normalize3(h), r);
  return P(n.x, p.y, n.z);
}

float CapsuleGjkObject::GetBound() const {
  return std::max(value_.x, value_.y);
}

// Cylinder --------------------------------------------------------------

Vector CylinderGjkObject::Support(const Vector& d) const {
  const float cap = d.y < 0.0f ? -value_.y * 0.5f : value_.y * 0.5f;
  const Vector h = Make(d.x, 0.0f, d.z);
  if (LengthSq3(h) == 0.0f) return P(1.0f, cap, 0.0f);
  const Vector rim = Scale(Normalize3(h), value_.x);
  return P(rim.x, cap, rim.z);
}

Vector CylinderGjkObject::ProjectToSurface(const Vector& p) const {
  const float cap = p.y < 0.0f ? -value_.y * 0.5f : value_.y * 0.5f;
  if (LengthSq3(Sub(Make(0.0f, cap, 0.0f), Direction(p))) < value_.x * value_.x) return P(p.x, cap, p.z);
  const Vector h = Make(p.x, 0.0f, p.z);
  if (LengthSq3(h) == 0.0f) return P(p);
  const Vector n = Scale(Normalize3(h), value_.x);
  return P(n.x, p.y, n.z);
}

float CylinderGjkObject::GetBound() const {
  return std::max(value_.x, value_.y);
}

// Ellipsoid -------------------------------------------------------------

Vector EllipseGjkObject::Support(const Vector& d) const {
  return P(Mul(Direction(value_), Normalize3(d)));
}

Vector EllipseGjkObject::ProjectToSurface(const Vector& p) const {
  const Vector q = Make(p.x / value_.x, p.y / value_.y, p.z / value_.z);
  if (LengthSq3(q) == 0.0f) return P(p);
  return P(Mul(Direction(value_), Normalize3(q)));
}

float EllipseGjkObject::GetBound() const {
  return Largest3(value_);
}

// Hemisphere ------------------------------------------------------------

Vector HemiSphereGjkObject::Support(const Vector& d) const {
  const float s = -kHemisphereCentroid * second_;
  const Vector radii = Direction(value_);
  Vector c = Mul(radii, Normalize3(d));
  if (c.y < s) c = Mul(radii, Normalize3(Make(d.x, 0.0f, d.z)));
  return P(Add(c, Make(0.0f, s, 0.0f)));
}

Vector HemiSphereGjkObject::ProjectToSurface(const Vector& p) const {
  const float s = -kHemisphereCentroid * second_;
  const Vector centre = Make(0.0f, s, 0.0f);
  const Vector rel = Direction(Sub(p, centre));
  const Vector q = Make(rel.x / value_.x, rel.y / value_.y, rel.z / value_.z);
  const Vector onDome = LengthSq3(q) == 0.0f ? rel : Mul(Direction(value_), Normalize3(q));
  const Vector projected = Add(onDome, centre);
  const float toDome = LengthSq3(Sub(projected, Direction(p)));
  const float toFace = (p.y - s) * (p.y - s);
  if (toDome > toFace) return P(p.x, s, p.z);
  return P(projected);
}

float HemiSphereGjkObject::GetBound() const {
  return Largest3(value_);
}

}  // namespace YORB::Ulka::Engine::Dramo::Collision::Convex
