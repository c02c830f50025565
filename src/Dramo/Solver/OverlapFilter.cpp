#include "src/Dramo/Solver/OverlapFilter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "src/Dramo/Base/Messages.h"
#include "src/Dramo/Collision/GjkObject.h"
#include "src/Dramo/Collision/GjkSolver.h"
#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::Solver {
namespace {

using Collision::Add;
using Collision::Dot3;
using Collision::LengthSq3;
using Collision::Make;
using Collision::Scale;
using Collision::Sub;
using namespace Collision::Convex;
using RigidDynamics::ShapeRecord;

constexpr float kParallelSegments = 1e-6f;
constexpr float kPointSegmentSq = 1e-10f;

Vector Row(const Math::Matrix& m, int r) {
  return {m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]};
}
Vector Translation(const Math::Matrix& m) {
  return Collision::Point(Row(m, 3));
}

GjkTransform ToTransform(const Math::Matrix& m) {
  return {{Collision::Direction(Row(m, 0)), Collision::Direction(Row(m, 1)), Collision::Direction(Row(m, 2)),
           Translation(m)}};
}

// The capsule's axis ends in the world (local (0, +-height/2, 0)).
void Segment(const ShapeRecord& s, const Math::Matrix& m, Vector& p, Vector& q) {
  const Vector axis = Scale(Collision::Direction(Row(m, 1)), s.params.y * 0.5f);
  p = Sub(Translation(m), axis);
  q = Add(Translation(m), axis);
}

Vector ClosestOnSegment(const Vector& p, const Vector& q, const Vector& x) {
  const Vector d = Sub(q, p);
  const float dd = LengthSq3(d);
  if (dd <= kPointSegmentSq) return p;
  const float t = std::clamp(Dot3(Sub(x, p), d) / dd, 0.0f, 1.0f);
  return Add(p, Scale(d, t));
}

// Closest points of two segments, parameters clamped to [0, 1].
void ClosestSegments(const Vector& p1, const Vector& q1, const Vector& p2, const Vector& q2, Vector& c1,
                     Vector& c2) {
  const Vector d1 = Sub(q1, p1), d2 = Sub(q2, p2), r = Sub(p1, p2);
  const float a = LengthSq3(d1), e = LengthSq3(d2), f = Dot3(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= kPointSegmentSq && e <= kPointSegmentSq) {
  } else if (a <= kPointSegmentSq) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = Dot3(d1, r);
    if (e <= kPointSegmentSq) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = Dot3(d1, d2), denom = a * e - b * b;
      s = std::fabs(denom) > kParallelSegments ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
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
  c1 = Add(p1, Scale(d1, s));
  c2 = Add(p2, Scale(d2, t));
}

Vector PlaneNormal(const ShapeRecord& s, const Math::Matrix& m) {
  return Collision::Normalize3(ToTransform(m).ToWorldDirection(s.params));
}
float PlaneDistance(const ShapeRecord& plane, const Math::Matrix& m, const Vector& p) {
  return Dot3(PlaneNormal(plane, m), Sub(p, Translation(m)));
}

// The GJK object of a primitive kind, built in place.
struct GjkHolder {
  alignas(16) unsigned char storage[sizeof(HemiSphereGjkObject) + sizeof(PlaneGjkObject) + 64];
  GjkObject* object = nullptr;
  GjkHolder(const ShapeRecord& s, const Math::Matrix& m) {
    const GjkTransform t = ToTransform(m);
    switch (s.kind) {
      case RigidDynamics::kShapeBox:
        object = ::new (static_cast<void*>(storage)) BoxGjkObject(t, s.params);
        break;
      case RigidDynamics::kShapeSphere:
        object = ::new (static_cast<void*>(storage)) SphereGjkObject(t, s.params.x);
        break;
      case RigidDynamics::kShapePlane:
        object = ::new (static_cast<void*>(storage)) PlaneGjkObject(t, Collision::Normalize3(s.params));
        break;
      case RigidDynamics::kShapeCapsule:
        object = ::new (static_cast<void*>(storage)) CapsuleGjkObject(t, s.params.x, s.params.y);
        break;
      case RigidDynamics::kShapeCylinder:
        object = ::new (static_cast<void*>(storage)) CylinderGjkObject(t, s.params.x, s.params.y);
        break;
      case RigidDynamics::kShapeEllipse:
        object = ::new (static_cast<void*>(storage)) EllipseGjkObject(t, s.params);
        break;
      default:
        object = ::new (static_cast<void*>(storage)) HemiSphereGjkObject(t, s.params);
        break;
    }
  }
  ~GjkHolder() { object->~GjkObject(); }
  GjkHolder(const GjkHolder&) = delete;
  GjkHolder& operator=(const GjkHolder&) = delete;
};

bool GjkOverlap(const ShapeRecord& a, const Math::Matrix& ma, const ShapeRecord& b, const Math::Matrix& mb) {
  const GjkHolder ga(a, ma), gb(b, mb);
  GjkSolver solver;
  return solver.Intersect(*ga.object, *gb.object);
}

}  // namespace

bool ShapesOverlap(const ShapeRecord& a0, const Math::Matrix& m0, const ShapeRecord& b0,
                   const Math::Matrix& m1) {
  const bool swap = b0.kind < a0.kind;
  const ShapeRecord& a = swap ? b0 : a0;
  const ShapeRecord& b = swap ? a0 : b0;
  const Math::Matrix& ma = swap ? m1 : m0;
  const Math::Matrix& mb = swap ? m0 : m1;
  using namespace RigidDynamics;
  if (b.kind >= kShapeConvex) return false;
  const Vector ca = Translation(ma), cb = Translation(mb);
  switch (a.kind * 16 + b.kind) {
    case kShapeBox * 16 + kShapeSphere: {
      const GjkTransform t = ToTransform(ma);
      const Vector local = t.ToLocalPoint(cb);
      const Vector clamped =
          Make(std::clamp(local.x, -a.params.x, a.params.x), std::clamp(local.y, -a.params.y, a.params.y),
               std::clamp(local.z, -a.params.z, a.params.z));
      return LengthSq3(Sub(Collision::Direction(local), clamped)) <= b.params.x * b.params.x;
    }
    case kShapeBox * 16 + kShapePlane: {
      const GjkTransform t = ToTransform(ma);
      for (int i = 0; i < 8; ++i) {
        const Vector corner =
            t.ToWorldPoint(Make(i & 1 ? a.params.x : -a.params.x, i & 2 ? a.params.y : -a.params.y,
                                i & 4 ? a.params.z : -a.params.z, 1.0f));
        if (PlaneDistance(b, mb, corner) < 0.0f) return true;
      }
      return false;
    }
    case kShapeSphere * 16 + kShapeSphere: {
      const float r = a.params.x + b.params.x;
      return r * r >= LengthSq3(Sub(ca, cb));
    }
    case kShapeSphere * 16 + kShapePlane:
      return a.params.x >= PlaneDistance(b, mb, ca);
    case kShapeSphere * 16 + kShapeCapsule: {
      Vector p, q;
      Segment(b, mb, p, q);
      const float r = a.params.x + b.params.x;
      return r * r >= LengthSq3(Sub(ca, ClosestOnSegment(p, q, ca)));
    }
    case kShapePlane * 16 + kShapePlane:
      return false;
    case kShapePlane * 16 + kShapeCapsule: {
      Vector p, q;
      Segment(b, mb, p, q);
      return b.params.x >= std::min(PlaneDistance(a, ma, p), PlaneDistance(a, ma, q));
    }
    case kShapeCapsule * 16 + kShapeCapsule: {
      Vector p1, q1, p2, q2, c1, c2;
      Segment(a, ma, p1, q1);
      Segment(b, mb, p2, q2);
      ClosestSegments(p1, q1, p2, q2, c1, c2);
      const float r = a.params.x + b.params.x;
      return r * r >= LengthSq3(Sub(c1, c2));
    }
    default:
      // Box-box, box-capsule and every pair with a cylinder, ellipsoid or
      // hemisphere: the GJK intersection.
      return GjkOverlap(a, ma, b, mb);
  }
}

std::int32_t FilterOverlapPairs(const RigidDynamics::ShapeRecord* shapes,
                                const RigidDynamics::ShapeWorldState* states, const CollisionIndexPair* pairs,
                                std::int32_t count, BodyPair* out, std::int32_t capacity) {
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    if (kept >= capacity) {
      Base::Misc::PrintMessage("Overlap pair list full: %d overlap pairs not examined (FilterOverlapPairs)",
                               count - i);
      break;
    }
    const CollisionIndexPair& pair = pairs[i];
    if (pair.shapeA < 0 || pair.shapeB < 0) continue;
    const ShapeRecord& a = shapes[pair.shapeA];
    const ShapeRecord& b = shapes[pair.shapeB];
    const std::int32_t at = FindPairInsertPosition(out, kept, a.bodyIndex, b.bodyIndex);
    if (at < 0) continue;
    if (!ShapesOverlap(a, states[pair.shapeA].worldMatrix, b, states[pair.shapeB].worldMatrix)) continue;
    std::memmove(out + at + 1, out + at, sizeof(BodyPair) * static_cast<std::size_t>(kept - at));
    out[at] = {a.bodyIndex, b.bodyIndex};
    ++kept;
  }
  return kept;
}

}  // namespace YORB::Ulka::Engine::Dramo::Solver
