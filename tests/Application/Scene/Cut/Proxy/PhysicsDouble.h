#pragma once

// A collision scene of planes and axis-aligned boxes for one sphere body.
// Contacts are those the sphere would have at the end of the move (point on
// the obstacle, normal towards the sphere); their depth is the sphere's
// penetration where it stands now (negative while it is still apart). Rays
// hit the nearest plane or box face.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "src/Fw/Base/CharacterPhysics.h"

namespace Application::Scene::Controllers::ProxyTest {

using Vector = YORB::Ulka::Engine::Math::Vector;

inline Vector V(float x, float y, float z, float w = 0.0f) {
  return Vector{x, y, z, w};
}
inline float Dot(const Vector& a, const Vector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector Sub(const Vector& a, const Vector& b) {
  return V(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline float Length(const Vector& a) {
  return std::sqrt(Dot(a, a));
}

// Points p with Dot(normal, p) < offset are solid.
struct Plane {
  Vector normal;
  float offset;
};
struct Box {
  Vector min, max;
  Vector Closest(const Vector& p) const {
    return V(std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y), std::clamp(p.z, min.z, max.z),
             1.0f);
  }
};

class SceneDouble;

class SphereBody final : public YORB::Ulka::Engine::Fw::SceneObject::Controllers::IRigidBody {
 public:
  explicit SphereBody(const SceneDouble& scene) : scene_(scene) {}
  void AddSphereShape(float radius, const Vector& center) override {
    radius_ = radius;
    center_ = center;
  }
  void AddCapsuleShape(float radius, float, const Vector& center) override { AddSphereShape(radius, center); }
  std::int32_t GetShapeCount() const override { return 1; }
  std::uint32_t GetShapeKind(std::int32_t) const override { return kSphere; }
  std::uint32_t GetShapeCollisionGroup(std::int32_t) const override { return 0; }
  void SetCollisionGroup(std::uint32_t) override {}
  Vector GetPosition() const override { return position_; }
  void SetPosition(const Vector& p) override { position_ = V(p.x, p.y, p.z, 1.0f); }
  YORB::Ulka::Engine::Math::Matrix GetMatrix() const override {
    YORB::Ulka::Engine::Math::Matrix m;
    m.SetIdentity();
    m.m[3][0] = position_.x;
    m.m[3][1] = position_.y;
    m.m[3][2] = position_.z;
    return m;
  }
  float GetMargin() const override { return kMargin; }
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::ContactBuffer CollectContacts(
      const Vector& motion, std::uint32_t mask) override;
  void SetUserPointer(void*) override {}

  Vector Centre() const {
    return V(position_.x + center_.x, position_.y + center_.y, position_.z + center_.z, 1.0f);
  }
  static constexpr float kMargin = 0.01f;

 private:
  const SceneDouble& scene_;
  float radius_ = 0.0f;
  Vector center_ = V(0, 0, 0);
  Vector position_ = V(0, 0, 0, 1);
};

class SceneDouble final : public YORB::Ulka::Engine::Fw::SceneObject::Controllers::ICollisionScene {
 public:
  Vector GetGravity() const override { return gravity; }
  std::uint32_t GetCollisionMask(std::uint32_t) const override { return ~0u; }
  bool Raycast(YORB::Ulka::Engine::Fw::SceneObject::Controllers::RayHit& out, const Vector& origin,
               const Vector& direction, std::uint32_t, float maxDistance) override {
    ++rays;
    float best = maxDistance;
    bool found = false;
    for (const Plane& p : planes) {
      const float facing = Dot(p.normal, direction);
      if (!(facing < 0.0f)) continue;
      const float t = (p.offset - Dot(p.normal, origin)) / facing;
      if (t >= 0.0f && t <= best) {
        best = t;
        found = true;
      }
    }
    for (const Box& b : boxes) {
      float near = 0.0f, far = best;
      const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
      const float lo[3] = {b.min.x, b.min.y, b.min.z}, hi[3] = {b.max.x, b.max.y, b.max.z};
      bool misses = false;
      for (int axis = 0; axis < 3 && !misses; ++axis) {
        if (d[axis] == 0.0f) {
          misses = o[axis] < lo[axis] || o[axis] > hi[axis];
          continue;
        }
        float t0 = (lo[axis] - o[axis]) / d[axis], t1 = (hi[axis] - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        misses = near > far;
      }
      if (!misses && near <= best) {
        best = near;
        found = true;
      }
    }
    if (!found) return false;
    out.distance = best;
    out.point =
        V(origin.x + direction.x * best, origin.y + direction.y * best, origin.z + direction.z * best, 1.0f);
    return true;
  }
  std::unique_ptr<YORB::Ulka::Engine::Fw::SceneObject::Controllers::IRigidBody> CreateRigidBody() override {
    return std::make_unique<SphereBody>(*this);
  }

  Vector gravity = V(0.0f, -9.8f, 0.0f);
  std::vector<Plane> planes;
  std::vector<Box> boxes;
  int rays = 0;
  // Every contact query's motion, in order.
  mutable std::vector<Vector> queries;
};

inline YORB::Ulka::Engine::Fw::SceneObject::Controllers::ContactBuffer SphereBody::CollectContacts(
    const Vector& motion, std::uint32_t) {
  constexpr float kTouch = 1e-5f;
  auto contacts = std::make_shared<std::vector<YORB::Ulka::Engine::Fw::SceneObject::Controllers::Contact>>();
  scene_.queries.push_back(motion);
  const Vector now = Centre();
  const Vector end = V(now.x + motion.x, now.y + motion.y, now.z + motion.z, 1.0f);
  for (const Plane& p : scene_.planes) {
    const float distance = Dot(p.normal, end) - p.offset;
    if (!(distance < radius_ - kTouch)) continue;
    YORB::Ulka::Engine::Fw::SceneObject::Controllers::Contact c;
    c.normal = V(p.normal.x, p.normal.y, p.normal.z);
    c.point =
        V(end.x - p.normal.x * distance, end.y - p.normal.y * distance, end.z - p.normal.z * distance, 1.0f);
    c.depth = radius_ - (Dot(p.normal, now) - p.offset);
    contacts->push_back(c);
  }
  for (const Box& b : scene_.boxes) {
    const Vector q = b.Closest(end);
    const Vector away = Sub(end, q);
    const float distance = Length(away);
    if (!(distance < radius_ - kTouch) || distance == 0.0f) continue;
    YORB::Ulka::Engine::Fw::SceneObject::Controllers::Contact c;
    c.normal = V(away.x / distance, away.y / distance, away.z / distance);
    c.point = q;
    c.depth = radius_ - Length(Sub(now, b.Closest(now)));
    contacts->push_back(c);
  }
  return contacts;
}

}  // namespace Application::Scene::Controllers::ProxyTest
