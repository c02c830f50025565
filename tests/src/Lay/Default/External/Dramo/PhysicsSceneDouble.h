#pragma once

// A physics scene for the layout's physics adapter: bodies with box shapes
// (axis-aligned around the body's position), status and shape flags,
// groups, user data and contact handlers, and the nearest-hit ray query the
// adapter relies on, evaluated in double precision.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "src/Lay/Default/External/Dramo/LayPhysicsSeam.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dramo::PhysicsTesting {

struct ShapeDouble {
  Dramo::LayShapeDesc desc;
  Math::Matrix local = [] {
    Math::Matrix m;
    m.SetIdentity();
    return m;
  }();
  std::uint32_t flags = Dramo::ShapeFlag::kCollision;
  std::uint32_t group = 0;
};

class BodyDouble final : public Dramo::ILayRigidBody {
 public:
  explicit BodyDouble(std::uint64_t id) : id_(id) {}
  std::uint64_t GetId() const override { return id_; }
  std::uint16_t GetStatus() const override { return status; }
  void SetStatus(std::uint16_t s) override { status = s; }
  Math::Vector GetPosition() const override { return position; }
  void SetPosition(const Math::Vector& p) override { position = p; }
  Math::Vector GetRotation() const override { return rotation; }
  void SetRotation(const Math::Vector& q) override { rotation = q; }
  void SetRotationEuler(const Math::Vector& a) override { euler = a; }
  Math::Vector GetRotationEuler() const override { return euler; }
  void SetRotationMatrix(const Math::Vector rows[3]) override { firstRow = rows[0]; }
  Math::Matrix GetRotationMatrix() const override { return Identity(); }
  Math::Matrix GetMatrix() const override {
    Math::Matrix m = orientation;
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    m.m[3][2] = position.z;
    return m;
  }
  bool AddShape(const Dramo::LayShapeDesc& desc) override {
    if (failShapes) return false;
    shapes.push_back({desc});
    return true;
  }
  void RemoveAllShapes() override { shapes.clear(); }
  std::uint32_t GetShapeCount() const override { return static_cast<std::uint32_t>(shapes.size()); }
  Dramo::ShapeKind GetShapeKind(std::uint32_t i) const override {
    return static_cast<Dramo::ShapeKind>(shapes[i].desc.kind);
  }
  std::uint32_t GetShapeFlags(std::uint32_t i) const override { return shapes[i].flags; }
  void SetShapeFlags(std::uint32_t i, std::uint32_t f) override { shapes[i].flags = f; }
  void SetShapeGroup(std::uint32_t i, std::uint32_t g) override { shapes[i].group = g; }
  const YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView* GetShapeMesh(std::uint32_t i) const override {
    return shapes[i].desc.mesh;
  }
  void GetShapeValues(std::uint32_t i, float (&out)[4]) const override {
    for (int k = 0; k < 4; ++k) out[k] = shapes[i].desc.values[k];
  }
  Math::Matrix GetShapeMatrix(std::uint32_t i) const override { return shapes[i].local; }
  void ClearActivity() override { ++activityClears; }
  std::uint32_t GetUserType() const override { return userType; }
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* GetUserObject() const override {
    return user;
  }
  void SetUser(std::uint32_t type,
               YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* o) override {
    userType = type;
    user = o;
  }
  std::uint32_t GetUserWord() const override { return userWord; }
  void SetUserWord(std::uint32_t w) override { userWord = w; }
  void SetContactHandler(Dramo::ContactHandler h, void* u, std::uint32_t f) override {
    handler = h;
    handlerUser = u;
    handlerFlags = f;
  }
  // The library reporting a contact of `other` with this body.
  void Contact(BodyDouble* other, std::uint32_t state) {
    if (handler != nullptr) handler(handlerUser, other, this, state);
  }

  static Math::Matrix Identity() {
    Math::Matrix m;
    m.SetIdentity();
    return m;
  }

  std::uint16_t status = Dramo::BodyStatus::kInitial;
  Math::Vector position{0, 0, 0, 1};
  Math::Vector rotation{0, 0, 0, 1};
  Math::Vector euler{0, 0, 0, 0};
  Math::Vector firstRow{};
  // The rotation part of GetMatrix (the position is written over row 3).
  Math::Matrix orientation = Identity();
  std::vector<ShapeDouble> shapes;
  bool failShapes = false;
  int activityClears = 0;
  std::uint32_t userType = 0;
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* user = nullptr;
  std::uint32_t userWord = 0;
  Dramo::ContactHandler handler = nullptr;
  void* handlerUser = nullptr;
  std::uint32_t handlerFlags = 0;
  std::uint16_t face = 0;

 private:
  std::uint64_t id_;
};

class SceneDouble : public Dramo::ILayPhysicsScene {
 public:
  Dramo::ILayRigidBody* CreateBody() override {
    if (failBodies) return nullptr;
    bodies.push_back(std::make_unique<BodyDouble>(0x100000000ull + nextId++));
    bodies.back()->failShapes = failShapesOnNewBodies;
    return bodies.back().get();
  }
  void DestroyBody(Dramo::ILayRigidBody* body) override {
    ++destroyed;
    bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b.get() == body; }),
                 bodies.end());
  }
  bool Raycast(const Dramo::SceneRayQuery& q, Dramo::SceneRayHit& hit) override {
    ++raycasts;
    lastQuery = q;
    lastFilter = q.filter != nullptr ? *q.filter : 0;
    double best = INFINITY;
    BodyDouble* found = nullptr;
    for (const auto& body : bodies) {
      for (const ShapeDouble& shape : body->shapes) {
        if ((shape.flags & Dramo::ShapeFlag::kCollision) == 0 ||
            (shape.flags & Dramo::ShapeFlag::kNoRaycast) != 0)
          continue;
        if ((q.mask & (1u << shape.group)) == 0) continue;
        const double d = Entry(q, *body, shape);
        if (d >= 0.0 && d < q.maximumDistance && d < best) {
          best = d;
          found = body.get();
        }
      }
    }
    if (found == nullptr) return false;
    hit.position = {static_cast<float>(q.origin.x + best * q.direction.x),
                    static_cast<float>(q.origin.y + best * q.direction.y),
                    static_cast<float>(q.origin.z + best * q.direction.z), 1.0f};
    hit.normal = {0, 1, 0, 0};
    hit.face = found->face;
    hit.body = found;
    return true;
  }
  // A flat tree: a root over every body, then one leaf per body (its first shape's box).
  YORB::Ulka::Engine::Dramo::CollisionMesh::BroadphaseTreeView GetBroadphase() const override {
    nodes.assign(bodies.size() + 1, {});
    const auto count = static_cast<std::int32_t>(nodes.size());
    auto& root = nodes[0];
    for (int a = 0; a < 3; ++a) {
      root.min[a] = INFINITY;
      root.max[a] = -INFINITY;
    }
    root.leaf = -1;
    root.next = count > 1 ? 1 : -1;
    root.escape = -1;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      const BodyDouble& body = *bodies[i];
      auto& node = nodes[i + 1];
      const float h[3] = {body.shapes.empty() ? 0.0f : body.shapes[0].desc.values[0],
                          body.shapes.empty() ? 0.0f : body.shapes[0].desc.values[1],
                          body.shapes.empty() ? 0.0f : body.shapes[0].desc.values[2]};
      const float c[3] = {body.position.x, body.position.y, body.position.z};
      for (int a = 0; a < 3; ++a) {
        node.min[a] = c[a] - h[a];
        node.max[a] = c[a] + h[a];
        root.min[a] = std::min(root.min[a], node.min[a]);
        root.max[a] = std::max(root.max[a], node.max[a]);
      }
      node.leaf = static_cast<std::int32_t>(i);
      node.next = static_cast<std::int32_t>(i + 2) < count ? static_cast<std::int32_t>(i + 2) : -1;
      node.escape = node.next;
      node.body = static_cast<std::int32_t>(i);
      node.group = body.shapes.empty() ? 0 : body.shapes[0].group;
    }
    return {nodes.data(), count, 0};
  }
  Dramo::ILayRigidBody* GetBodyOfRecord(std::int32_t record) const override {
    return record >= 0 && static_cast<std::size_t>(record) < bodies.size()
               ? bodies[static_cast<std::size_t>(record)].get()
               : nullptr;
  }

  // Distance along the ray to the box's surface (slab test), negative when missed.
  static double Entry(const Dramo::SceneRayQuery& q, const BodyDouble& body, const ShapeDouble& shape) {
    const double o[3] = {q.origin.x, q.origin.y, q.origin.z};
    const double d[3] = {q.direction.x, q.direction.y, q.direction.z};
    const double c[3] = {body.position.x, body.position.y, body.position.z};
    double lo = 0.0;
    double hi = INFINITY;
    for (int a = 0; a < 3; ++a) {
      const double h = shape.desc.values[a];
      if (d[a] == 0.0) {
        if (o[a] < c[a] - h || o[a] > c[a] + h) return -1.0;
        continue;
      }
      double t0 = (c[a] - h - o[a]) / d[a];
      double t1 = (c[a] + h - o[a]) / d[a];
      if (t0 > t1) std::swap(t0, t1);
      lo = std::max(lo, t0);
      hi = std::min(hi, t1);
    }
    return lo <= hi ? lo : -1.0;
  }

  std::vector<std::unique_ptr<BodyDouble>> bodies;
  mutable std::vector<YORB::Ulka::Engine::Dramo::CollisionMesh::BroadphaseNode> nodes;
  bool failBodies = false;
  bool failShapesOnNewBodies = false;
  int destroyed = 0;
  int raycasts = 0;
  std::uint64_t nextId = 1;
  Dramo::SceneRayQuery lastQuery;
  std::uint16_t lastFilter = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo::PhysicsTesting
