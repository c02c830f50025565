#pragma once

// Sphere casts against the curved and hull shapes (cylinder, ellipsoid,
// half ellipsoid, convex hull), which have no closed form: each shape is
// its support mapping, the distance from a point to it comes from GJK, and
// the sphere advances along the ray by the distance left over the speed of
// approach until it touches.

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {

// A convex shape in its local frame placed by a world matrix (rows: the
// local axes, then the position).
class SupportShape {
 public:
  using Vector = Math::Vector;
  using Matrix = Math::Matrix;

  // Axis along local y, centred on the origin.
  static SupportShape Cylinder(const Matrix& world, float radius, float height);
  static SupportShape Ellipsoid(const Matrix& world, const Vector& radii);
  // The upper half of the ellipsoid of these radii; the local origin is its
  // centroid, 3/8 of the y radius above the flat face.
  static SupportShape HalfEllipsoid(const Matrix& world, const Vector& radii);
  // The hull of the local points (not owned); none makes an empty shape.
  static SupportShape Hull(const Matrix& world, const Vector* vertices, std::int32_t count);

  bool IsEmpty() const { return kind_ == Kind::kHull && count_ <= 0; }
  // The shape's point farthest along the world direction d (w = 1).
  Vector Support(const Vector& d) const;
  // A point inside the shape.
  Vector Inside() const;
  // A length of the shape's size, for tolerances.
  float Size() const { return size_; }

 private:
  enum class Kind : std::uint8_t { kCylinder, kEllipsoid, kHalfEllipsoid, kHull };
  SupportShape(Kind kind, const Matrix& world, const Vector& params);
  Vector LocalSupport(const Vector& d) const;

  Kind kind_;
  Matrix world_;
  Vector params_;
  const Vector* vertices_ = nullptr;
  std::int32_t count_ = 0;
  float size_ = 1.0f;
};

// The point of the shape nearest to p and its distance (0 with p itself
// when p is inside).
struct ConvexClosest {
  Math::Vector point;
  float distance = 0.0f;
};
ConvexClosest ClosestPointOnConvex(const SupportShape& shape, const Math::Vector& p);

struct ConvexSweepHit {
  float along = 0.0f;  // the centre's travel to the contact
  Math::Vector contact;
  Math::Vector normal;         // from the shape towards the sphere's centre
  bool started = false;        // the sphere overlapped the shape where it started
  float startDistance = 0.0f;  // from the start to the shape, when it started inside
};
// A sphere of radius r leaving `origin` along the unit direction for at
// most `travel`: the first touch, or false.
bool SweepSphereConvex(const SupportShape& shape, const Math::Vector& origin, const Math::Vector& direction,
                       float r, float travel, ConvexSweepHit& hit);

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
