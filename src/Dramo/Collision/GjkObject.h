#pragma once

#include "src/Dramo/Base/Allocatable.h"
#include "src/Math/Vector.h"

// Convex shapes as support functions for the GJK queries. Each object answers
// in its own frame; the transform takes that frame to the world.

namespace YORB::Ulka::Engine::Dramo::Collision::Convex {

using Math::Vector;

// Rows: X axis, Y axis, Z axis (orthonormal, w = 0), translation (w = 1).
struct GjkTransform {
  Vector row[4];

  static GjkTransform Identity();
  Vector ToWorldPoint(const Vector& p) const;
  Vector ToWorldDirection(const Vector& d) const;
  Vector ToLocalPoint(const Vector& p) const;
  Vector ToLocalDirection(const Vector& d) const;
};

class GjkObject : public Base::Memory::Allocatable {
 public:
  GjkObject(const GjkTransform& transform, const Vector& value, float second)
      : transform_(transform), value_(value), second_(second) {}
  virtual ~GjkObject() = default;
  GjkObject(const GjkObject&) = default;
  GjkObject& operator=(const GjkObject&) = default;

  // The point of the shape farthest along d (object frame), w = 1.
  virtual Vector Support(const Vector& d) const = 0;
  // A point of the surface near p (object frame); the base keeps p.
  virtual Vector ProjectToSurface(const Vector& p) const { return p; }
  // A bound of the shape's size, for tolerances.
  virtual float GetBound() const = 0;

  const GjkTransform& Transform() const { return transform_; }
  void SetTransform(const GjkTransform& transform) { transform_ = transform; }

 protected:
  GjkTransform transform_;
  Vector value_;  // first shape parameter
  float second_;  // second shape parameter
};

// The primitive kinds, built on the stack for one query.
class PrimitiveGjkObject : public GjkObject {
 public:
  using GjkObject::GjkObject;
};

class SphereGjkObject final : public PrimitiveGjkObject {
 public:
  SphereGjkObject(const GjkTransform& transform, float radius) : PrimitiveGjkObject(transform, {}, radius) {}
  Vector Support(const Vector& d) const override;
  Vector ProjectToSurface(const Vector& p) const override;
  float GetBound() const override { return second_; }
};

class BoxGjkObject final : public PrimitiveGjkObject {
 public:
  BoxGjkObject(const GjkTransform& transform, const Vector& halfExtents)
      : PrimitiveGjkObject(transform, halfExtents, 0.0f) {}
  Vector Support(const Vector& d) const override;
  Vector ProjectToSurface(const Vector& p) const override;
  float GetBound() const override;
};

// A plane through the frame's origin with unit normal n, as a thin slab.
class PlaneGjkObject final : public PrimitiveGjkObject {
 public:
  PlaneGjkObject(const GjkTransform& transform, const Vector& normal);
  Vector Support(const Vector& d) const override;
  Vector ProjectToSurface(const Vector& p) const override;
  float GetBound() const override;

 private:
  Vector u_;
  Vector v_;
};

// Capsule and cylinder: axis along local Y, centred on the origin.
class CapsuleGjkObject final : public PrimitiveGjkObject {
 public:
  CapsuleGjkObject(const GjkTransform& transform, float radius, float height)
      : PrimitiveGjkObject(transform, {radius, height, 0.0f, 0.0f}, radius) {}
  Vector Support(const Vector& d) const override;
  Vector ProjectToSurface(const Vector& p) const override;
  float GetBound() const override;
};

class CylinderGjkObject final : public PrimitiveGjkObject {
 public:
  CylinderGjkObject(const GjkTransform& transform, float radius, float height)
      : PrimitiveGjkObject(transform, {radius, height, 0.0f, 0.0f}, radius) {}
  Vector Support(const Vector& d) const override;
  Vector ProjectToSurface(const Vector& p) const override;
  float GetBound() const override;
};

// Ellipsoid of radii R; its support R o d/|d| is not the exact one.
class EllipseGjkObject final : public PrimitiveGjkObject {
 public:
  EllipseGjkObject(const GjkTransform& transform, const Vector& radii)
      : PrimitiveGjkObject(transform, radii, 0.0f) {}
  Vector Support(const Vector& d) const override;
  Vector ProjectToSurface(const Vector& p) const override;
  float GetBound() const override;
};

// Half ellipsoid; the frame origin (its centroid) lies 3/8 of the Y radius
// above the flat face.
class HemiSphereGjkObject final : public PrimitiveGjkObject {
 public:
  HemiSphereGjkObject(const GjkTransform& transform, const Vector& radii)
      : PrimitiveGjkObject(transform, radii, radii.y) {}
  Vector Support(const Vector& d) const override;
  Vector ProjectToSurface(const Vector& p) const override;
  float GetBound() const override;
};

}  // namespace YORB::Ulka::Engine::Dramo::Collision::Convex
