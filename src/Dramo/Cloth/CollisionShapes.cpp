#include "src/Dramo/Cloth/CollisionShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <xmmintrin.h>

#include "src/Dramo/Base/DebugRenderable.h"
#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/Cloth/CapsuleChainObject.h"
#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Collision/SweepRoutines.h"

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

using namespace Collision;
using ClothMath::RotateRow;
using ClothMath::RowOf;
using ClothMath::TransformPoint;

namespace {

constexpr float kTiny = 1e-5f;
constexpr float kContactFallback = 0.01f;
constexpr float kLinkFallback = 0.1f;
constexpr float kPlaneOvershoot = 1.05f;
constexpr float kSphereSweepShrink = 0.999f;
constexpr float kCapsuleSweepShrink = 0.99f;
constexpr float kPlaneDrawSize = 0.1f;
constexpr float kLockPlaneDrawSize = 5.0f;
constexpr float kRootLinkMinimum = 0.01f;
constexpr float kRootLinkScaleFloor = 0.4f;
constexpr float kThird = 0.33333334f;

Vector Lerp(const Vector& a, const Vector& b, float t) {
  return Add(a, Scale(Sub(b, a), t));
}

// The correction that moves a point at distance l along v out to distance r.
Vector PushOut(Vector v, float l, float r, float floor, const Vector& fallback) {
  if (l < floor) {
    v = fallback;
    l = Length3(fallback);
  }
  return Direction(Scale(v, (r - l) / l));
}

bool AsksForSweep(const IObject& object, std::int32_t mode) {
  return mode != kResponseShare && object.GetOptionFlag();
}

// The slide after a swept hit: the remaining motion along the correction is
// taken out, the rest kept by 1 - friction. (The projection divides by the
// squared length of the correction: a plain length would make the slide
// depend on the unit of length.)
Vector Slide(const Vector& q, const Vector& p, const Vector& c, float friction) {
  const float c2 = LengthSq3(c);
  const float k = c2 > 0.0f ? Dot3(Sub(p, q), c) / c2 : 0.0f;
  return Point(Add(q, Scale(Sub(Sub(p, Scale(c, k)), q), 1.0f - friction)));
}

}  // namespace

// --- common ---

void AxisAttachment::Set(JointProxy* skeleton, const char* a, const char* b, const Vector& la,
                         const Vector& lb) {
  jointA = FindBone(skeleton, a);
  jointB = FindBone(skeleton, b);
  localA = Point(la);
  localB = Point(lb);
}

void AxisAttachment::Place(JointProxy& skeleton, Vector& a, Vector& b) const {
  Matrix wa;
  skeleton.GetWorldMatrix(wa, jointA);
  Matrix wb = wa;
  if (jointB != jointA) skeleton.GetWorldMatrix(wb, jointB);
  a = TransformPoint(localA, wa);
  b = TransformPoint(localB, wb);
}

void ClothCollision::Respond(ParticleState& p, const Vector& c) const {
  if (responseMode == kResponseShare) {
    p.position = Add(p.position, Direction(Scale(c, response)));
  } else {
    p.position = Add(p.position, Direction(c));
    p.velocity = Add(p.velocity, Direction(Scale(c, response)));
  }
  p.mobility = 1.0f - friction;
}

void ClothCollision::PullInside(ParticleState& p, const Vector& x, float limit,
                                bool velocityPerLength) const {
  Vector v = Direction(Sub(p.position, x));
  float l = Length3(v);
  if (!(l > limit)) return;
  if (l < kTiny) {
    v = Make(0, kTiny, 0);
    l = kTiny;
  }
  if (responseMode == kResponseShare) {
    p.position = Add(p.position, Scale(Normalize3(v), (limit - l) * response));
  } else {
    p.position = Point(Add(x, Scale(v, limit / l)));
    p.velocity = Add(p.velocity, Scale(v, response * (limit - l) / (velocityPerLength ? l : 1.0f)));
  }
  p.mobility = 1.0f - friction;
}

Matrix ClothCollision::WorldOf(std::int32_t joint) const {
  Matrix m;
  skeleton_->GetWorldMatrix(m, joint);
  return m;
}

void ClothCollision::SetColour() const {
  if (Base::Misc::IDebugRenderable* renderer = GetPhysicsDebugRenderer())
    renderer->SetColour(0.7529412f, 0.7529412f, 0.3764706f, 0.3764706f);
}

void ClothCollision::Collide(IObject* object, std::int32_t index) {
  if (object == nullptr) return;
  const bool swept = AsksForSweep(*object, responseMode);
  BeginCollide();
  if (index < 0) {
    const std::int32_t count = object->ParticleCount();
    for (std::int32_t i = 0; i < count; ++i) {
      ParticleState& p = *object->Particle(i);
      if (!(p.collisionFlags & kCollisionSkip)) CollideParticle(*object, p, swept);
    }
    return;
  }
  ParticleState* p = object->Particle(index);
  if (p == nullptr) return;
  if ((p->collisionFlags & kCollisionSkip) && !TakesSkippedByIndex()) return;
  CollideParticle(*object, *p, swept);
}

// --- shared link collision of the sphere and the capsule ---

namespace {

struct LinkShape {
  // The shape's axis now and at the start of the step (a sphere: a = b).
  Vector a, b, previousA, previousB;
  float radius;
  bool isCapsule;
};

void CollideLinksWith(const ClothCollision& shape, const LinkShape& s, IObject* object, std::int32_t index,
                      const std::function<void(ParticleState&, const Vector&)>& respond) {
  if (object == nullptr || object->GetKind() != kCapsuleChainObject) return;
  auto& chain = *static_cast<CapsuleChainObject*>(object);
  const std::int32_t capsules = chain.GetCapsuleCount(), roots = chain.GetRootCapsuleCount();
  const bool swept = AsksForSweep(chain, shape.responseMode);
  auto visit = [&](std::int32_t k) {
    const Capsule& link = *chain.CapsuleAt(k);
    ParticleState& ja = *chain.Joint(link.jointA);
    ParticleState& jb = *chain.Joint(link.jointB);
    const bool root = k < roots;
    const float r = link.radius + s.radius;
    if (!swept) {
      Vector q, c;
      if (s.isCapsule) {
        const SegmentPoints points = ClosestPointsSegmentSegment(s.a, s.b, ja.position, jb.position);
        q = points.onFirst;
        c = points.onSecond;
      } else {
        q = Point(s.a);
        c = ClosestPointOnSegment(q, ja.position, jb.position);
      }
      Vector v = Direction(Sub(c, q));
      const float l = Length3(v);
      if (l >= r) return;
      const Vector correction =
          PushOut(v, l, r, std::numeric_limits<float>::min(), Make(0, kLinkFallback, 0));
      if (root) {
        if (LengthSq3(Sub(c, ja.position)) == 0.0f) return;
        respond(jb, correction);
      } else {
        respond(ja, correction);
        respond(jb, correction);
      }
      return;
    }
    const float shrink = s.isCapsule ? kCapsuleSweepShrink : kSphereSweepShrink;
    MovingSegment shapeMotion{{s.previousA, s.previousB}, {s.a, s.b}, s.radius * shrink};
    MovingSegment linkMotion{{ja.previous, jb.previous}, {ja.position, jb.position}, link.radius * shrink};
    float t = 0.0f;
    if (!SweepCapsuleCapsule(shapeMotion, linkMotion, &t)) return;
    const Vector sa = Lerp(s.previousA, s.a, t), sb = Lerp(s.previousB, s.b, t);
    const Vector la = Lerp(ja.previous, ja.position, t), lb = Lerp(jb.previous, jb.position, t);
    const SegmentPoints points = ClosestPointsSegmentSegment(sa, sb, la, lb);
    Vector v = Direction(Sub(points.onSecond, points.onFirst));
    const float l = Length3(v);
    Vector correction = PushOut(v, l, r, std::numeric_limits<float>::min(), Make(0, kLinkFallback, 0));
    if (l == 0.0f) v = Make(0, kLinkFallback, 0);
    if (root) {
      const Vector axis = Sub(lb, la);
      const float axis2 = LengthSq3(axis);
      const float along = axis2 > 0.0f ? Dot3(Sub(points.onSecond, la), axis) / axis2 : 0.0f;
      if (s.isCapsule ? along <= kRootLinkMinimum : along < kRootLinkMinimum) return;
      correction = Scale(correction, 1.0f / std::max(along, kRootLinkScaleFloor));
    }
    // The joints' own motion along the contact normal after the hit is
    // replaced by the shape's (or by none when the shape moves away).
    const Vector n = Normalize3(v);
    const Vector e = Direction(Sub(lb, la));
    const float e2 = LengthSq3(e);
    const Vector nPrime = e2 > 0.0f ? Sub(n, Scale(e, Dot3(n, e) / e2)) : n;
    if (LengthSq3(nPrime) > 0.0f) {
      const Vector u = Normalize3(nPrime);
      const Vector motion = Lerp(Sub(s.a, s.previousA), Sub(s.b, s.previousB), points.s);
      const float k = (1.0f - t) * std::max(0.0f, Dot3(motion, u));
      auto shift = [&](ParticleState& j) {
        j.position = Add(j.position, Scale(u, k - (1.0f - t) * Dot3(Sub(j.position, j.previous), u)));
      };
      if (!root) shift(ja);
      shift(jb);
    }
    if (!root) respond(ja, correction);
    respond(jb, correction);
  };
  if (index < 0) {
    for (std::int32_t i = 0; i < capsules; ++i) {
      const std::int32_t k = chain.CapsuleOrder(i);
      if (!(chain.CapsuleAt(k)->collisionFlags & kCollisionSkip)) visit(k);
    }
  } else if (index < capsules) {
    visit(index);
  }
}

}  // namespace

// --- sphere ---

SphereCollision::SphereCollision(const Vector& c, float r)
    : ClothCollision(kSphereCollision),
      centre(Point(c)),
      previousCentre(Point(c)),
      radius(r),
      localCentre_(Point(c)) {}

void SphereCollision::Attach(JointProxy* skeleton, const char* joint, const Vector& localCentre) {
  skeleton_ = skeleton;
  joint_ = FindBone(skeleton, joint);
  localCentre_ = Point(localCentre);
  UpdateFromJoints();
}

void SphereCollision::UpdateFromJoints() {
  if (!Attached()) return;
  previousCentre = centre;
  centre = TransformPoint(localCentre_, WorldOf(joint_));
}

void SphereCollision::Translate(const Vector& offset) {
  centre = Add(centre, Direction(offset));
  previousCentre = Add(previousCentre, Direction(offset));
}

void SphereCollision::ResetHistory() {
  UpdateFromJoints();
  previousCentre = centre;
}

void SphereCollision::CollideParticle(IObject&, ParticleState& p, bool swept) {
  const float r = p.radius + radius;
  if (!swept) {
    const Vector v = Direction(Sub(p.position, centre));
    const float l = Length3(v);
    if (l < r) Respond(p, PushOut(v, l, r, kTiny, Make(0, kContactFallback, 0)));
    return;
  }
  const Vector sphereMotion = Sub(centre, previousCentre);
  const Vector particleMotion = Sub(p.position, p.previous);
  float t = 0.0f;
  if (!SweepPointSphere(previousCentre, Direction(Sub(sphereMotion, particleMotion)), p.previous,
                        kSphereSweepShrink * r, &t))
    return;
  const Vector c0 = Lerp(previousCentre, centre, t);
  const Vector q = Point(Lerp(p.previous, p.position, t));
  const Vector v = Direction(Sub(q, c0));
  Vector c = PushOut(v, Length3(v), r, kTiny, Make(0, kContactFallback, 0));
  const Vector rest = Direction(Sub(centre, c0));
  if (Dot3(rest, v) > 0.0f) c = Add(c, rest);
  p.position = Slide(q, p.position, c, friction);
  p.velocity = Add(p.velocity, Scale(c, response));
  p.mobility = 1.0f - friction;
}

void SphereCollision::CollideLinks(IObject* object, std::int32_t index) {
  CollideLinksWith(*this, {centre, centre, previousCentre, previousCentre, radius, false}, object, index,
                   [this](ParticleState& j, const Vector& c) { Respond(j, c); });
}

void SphereCollision::DebugDraw() {
  Base::Misc::IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr || !debugDraw || !Attached()) return;
  SetColour();
  Matrix m = ClothMath::Identity();
  ClothMath::SetRow(m, 3, centre);
  renderer->DrawSphere(m, radius);
}

// --- inside sphere ---

InsideSphereCollision::InsideSphereCollision(const Vector& c, float r)
    : ClothCollision(kInsideSphereCollision), centre(Point(c)), radius(r), localCentre_(Point(c)) {}

void InsideSphereCollision::Attach(JointProxy* skeleton, const char* joint, const Vector& localCentre) {
  skeleton_ = skeleton;
  joint_ = FindBone(skeleton, joint);
  localCentre_ = Point(localCentre);
}

void InsideSphereCollision::UpdateFromJoints() {
  if (Attached()) centre = TransformPoint(localCentre_, WorldOf(joint_));
}

void InsideSphereCollision::Translate(const Vector& offset) {
  centre = Add(centre, Direction(offset));
}

void InsideSphereCollision::CollideParticle(IObject&, ParticleState& p, bool) {
  PullInside(p, centre, radius - p.radius, true);
}

void InsideSphereCollision::DebugDraw() {
  Base::Misc::IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr || !debugDraw || !Attached()) return;
  SetColour();
  Matrix m = ClothMath::Identity();
  ClothMath::SetRow(m, 3, centre);
  renderer->DrawSphere(m, radius);
}

// --- capsule ---

CapsuleCollision::CapsuleCollision(const Vector& pa, const Vector& pb, float r)
    : ClothCollision(kCapsuleCollision),
      a(Point(pa)),
      b(Point(pb)),
      previousA(Point(pa)),
      previousB(Point(pb)),
      radius(r),
      attachment_{Point(pa), Point(pb)} {}

void CapsuleCollision::Attach(JointProxy* skeleton, const char* jointA, const char* jointB,
                              const Vector& localA, const Vector& localB) {
  skeleton_ = skeleton;
  attachment_.Set(skeleton, jointA, jointB, localA, localB);
  UpdateFromJoints();
}

void CapsuleCollision::UpdateFromJoints() {
  if (!Attached()) return;
  previousA = a;
  previousB = b;
  attachment_.Place(*skeleton_, a, b);
}

void CapsuleCollision::Translate(const Vector& offset) {
  const Vector o = Direction(offset);
  a = Add(a, o);
  b = Add(b, o);
  previousA = Add(previousA, o);
  previousB = Add(previousB, o);
}

void CapsuleCollision::ResetHistory() {
  UpdateFromJoints();
  previousA = a;
  previousB = b;
}

inline void CapsuleCollision::PushOutOf(ParticleState& p) const {
  const float r = p.radius + radius;
  const float t = std::clamp(Dot3(Sub(p.position, a), axis_) * inverseAxisLength2_, 0.0f, 1.0f);
  const Vector c = Add(a, Scale(axis_, t));
  const Vector v = Direction(Sub(p.position, c));
  const float l2 = LengthSq3(v);
  if (!(l2 < r * r)) return;  // most joints: no sqrt
  Respond(p, PushOut(v, std::sqrt(l2), r, kTiny, Make(0, kContactFallback, 0)));
}

void CapsuleCollision::Collide(IObject* object, std::int32_t index) {
  if (object == nullptr) return;
  // Joints of a capsule chain take the discrete test; their links are swept.
  const bool discrete = !AsksForSweep(*object, responseMode) || object->GetKind() == kCapsuleChainObject;
  if (index >= 0 || !discrete) {
    ClothCollision::Collide(object, index);
    return;
  }
  // Every joint by the discrete test, without a call per joint.
  BeginCollide();
  const std::int32_t count = object->ParticleCount();
  for (std::int32_t i = 0; i < count; ++i) {
    ParticleState& p = *object->Particle(i);
    if (!(p.collisionFlags & kCollisionSkip)) PushOutOf(p);
  }
}

CapsuleCollision* CapsuleCollision::AsDiscreteCapsule(const IObject& object) {
  return !AsksForSweep(object, responseMode) || object.GetKind() == kCapsuleChainObject ? this : nullptr;
}

void CapsuleCollision::CollideBatch(CapsuleCollision* const* capsules, std::int32_t count, IObject& object) {
  count = std::clamp(count, 0, kBatch);
  if (count == 0) return;
  // The capsules side by side, one in each lane. Unused lanes get a NaN
  // radius: no distance compares below it.
  alignas(16) float ax[kBatch], ay[kBatch], az[kBatch], ex[kBatch], ey[kBatch], ez[kBatch], inverse[kBatch],
      radii[kBatch];
  for (std::int32_t k = 0; k < kBatch; ++k) {
    if (k < count) {
      CapsuleCollision& c = *capsules[k];
      c.BeginCollide();
      ax[k] = c.a.x, ay[k] = c.a.y, az[k] = c.a.z;
      ex[k] = c.axis_.x, ey[k] = c.axis_.y, ez[k] = c.axis_.z;
      inverse[k] = c.inverseAxisLength2_;
      radii[k] = c.radius;
    } else {
      ax[k] = ay[k] = az[k] = ex[k] = ey[k] = ez[k] = inverse[k] = 0.0f;
      radii[k] = std::numeric_limits<float>::quiet_NaN();
    }
  }
  const __m128 vax = _mm_load_ps(ax), vay = _mm_load_ps(ay), vaz = _mm_load_ps(az);
  const __m128 vex = _mm_load_ps(ex), vey = _mm_load_ps(ey), vez = _mm_load_ps(ez);
  const __m128 vinverse = _mm_load_ps(inverse), vradii = _mm_load_ps(radii);
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
  // PushOutOf's test, term by term in the same order, so each lane decides
  // as the capsule itself would.
  auto touched = [&](const ParticleState& p) {
    const __m128 px = _mm_set1_ps(p.position.x), py = _mm_set1_ps(p.position.y),
                 pz = _mm_set1_ps(p.position.z);
    const __m128 dx = _mm_sub_ps(px, vax), dy = _mm_sub_ps(py, vay), dz = _mm_sub_ps(pz, vaz);
    const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, vex), _mm_mul_ps(dy, vey)), _mm_mul_ps(dz, vez));
    const __m128 t = _mm_min_ps(_mm_max_ps(_mm_mul_ps(dot, vinverse), zero), one);
    const __m128 vx = _mm_sub_ps(px, _mm_add_ps(vax, _mm_mul_ps(vex, t)));
    const __m128 vy = _mm_sub_ps(py, _mm_add_ps(vay, _mm_mul_ps(vey, t)));
    const __m128 vz = _mm_sub_ps(pz, _mm_add_ps(vaz, _mm_mul_ps(vez, t)));
    const __m128 l2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy)), _mm_mul_ps(vz, vz));
    const __m128 r = _mm_add_ps(_mm_set1_ps(p.radius), vradii);
    return static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(l2, _mm_mul_ps(r, r))));
  };
  const std::int32_t joints = object.ParticleCount();
  for (std::int32_t i = 0; i < joints; ++i) {
    ParticleState& p = *object.Particle(i);
    if (p.collisionFlags & kCollisionSkip) continue;
    // The capsules one after the other: a push moves the joint before the
    // later ones test it, and a capsule that misses does nothing.
    for (unsigned hits = touched(p); hits != 0;) {
      const int k = __builtin_ctz(hits);
      capsules[k]->PushOutOf(p);
      hits = touched(p) & (~0u << (k + 1));
    }
  }
}

void CapsuleCollision::CollideParticle(IObject& object, ParticleState& p, bool swept) {
  const float r = p.radius + radius;
  // Joints of a capsule chain take the discrete test; their links are swept.
  if (!swept || object.GetKind() == kCapsuleChainObject) {
    PushOutOf(p);
    return;
  }
  const Vector m = Direction(Sub(p.position, p.previous));
  MovingSegment segment{{previousA, previousB}, {Sub(a, m), Sub(b, m)}, 0.0f};
  float t = 0.0f;
  if (!SweepCapsuleSphere(segment, p.previous, kCapsuleSweepShrink * r, &t)) return;
  const Vector q = Point(Add(p.previous, Scale(m, t)));
  const Vector at = Lerp(previousA, a, t), bt = Lerp(previousB, b, t);
  float s = 0.0f;
  const Vector c0 = ClosestPointOnSegment(q, at, bt, &s);
  Vector v = Direction(Sub(q, c0));
  float l = Length3(v);
  if (l == 0.0f) {
    v = Make(0, kLinkFallback, 0);
    l = kLinkFallback;
  }
  Vector c = Scale(v, (r - l) / l);
  const Vector contactMotion =
      Add(Scale(Sub(Sub(b, previousB), m), s), Scale(Sub(Sub(a, previousA), m), 1.0f - s));
  if (Dot3(contactMotion, v) > 0.0f) c = Add(c, Add(Scale(Sub(b, bt), s), Scale(Sub(a, at), 1.0f - s)));
  c = Direction(c);
  p.position = Slide(q, p.position, c, friction);
  p.velocity = Add(p.velocity, Scale(c, response));
  p.mobility = 1.0f - friction;
}

void CapsuleCollision::BeginCollide() {
  axis_ = Direction(Sub(b, a));
  const float length2 = LengthSq3(axis_);
  // A capsule of two equal ends is a sphere: every joint measures from a.
  inverseAxisLength2_ = length2 > 1e-10f ? 1.0f / length2 : 0.0f;
}

void CapsuleCollision::CollideLinks(IObject* object, std::int32_t index) {
  CollideLinksWith(*this, {a, b, previousA, previousB, radius, true}, object, index,
                   [this](ParticleState& j, const Vector& c) { Respond(j, c); });
}

void CapsuleCollision::DebugDraw() {
  Base::Misc::IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr || !debugDraw || !Attached()) return;
  SetColour();
  renderer->DrawCapsule(a, b, radius);
}

// --- inside capsule ---

InsideCapsuleCollision::InsideCapsuleCollision(const Vector& pa, const Vector& pb, float r)
    : ClothCollision(kInsideCapsuleCollision),
      a(Point(pa)),
      b(Point(pb)),
      radius(r),
      attachment_{Point(pa), Point(pb)} {}

void InsideCapsuleCollision::Attach(JointProxy* skeleton, const char* jointA, const char* jointB,
                                    const Vector& localA, const Vector& localB) {
  skeleton_ = skeleton;
  attachment_.Set(skeleton, jointA, jointB, localA, localB);
}

void InsideCapsuleCollision::UpdateFromJoints() {
  if (Attached()) attachment_.Place(*skeleton_, a, b);
}

void InsideCapsuleCollision::Translate(const Vector& offset) {
  a = Add(a, Direction(offset));
  b = Add(b, Direction(offset));
}

void InsideCapsuleCollision::CollideParticle(IObject&, ParticleState& p, bool) {
  const float limit = radius - p.radius;
  const Vector axis = Direction(Sub(b, a));
  const float axis2 = LengthSq3(axis);
  const float s = Dot3(Sub(p.position, a), axis);
  Vector x;
  if (s < 0.0f) {
    x = a;
  } else if (s > axis2) {
    x = b;
  } else {
    x = Point(Add(a, Scale(axis, axis2 > 0.0f ? s / axis2 : 0.0f)));
  }
  // On the axis with a joint wider than the capsule it is pushed as the
  // inside sphere pushes; the velocity change is not divided by the distance.
  PullInside(p, x, limit, false);
}

void InsideCapsuleCollision::DebugDraw() {
  Base::Misc::IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr || !debugDraw || !Attached()) return;
  SetColour();
  renderer->DrawCapsule(a, b, radius);
}

// --- ellipsoids ---

EllipsoidCollision::EllipsoidCollision(const Matrix& m, bool inside)
    : ClothCollision(inside ? kInsideEllipsoidCollision : kEllipsoidCollision),
      matrix(m),
      inside_(inside),
      local_(m) {}

void EllipsoidCollision::Attach(JointProxy* skeleton, const char* joint, const Matrix& localMatrix) {
  skeleton_ = skeleton;
  joint_ = FindBone(skeleton, joint);
  local_ = localMatrix;
}

void EllipsoidCollision::UpdateFromJoints() {
  if (Attached()) matrix = ClothMath::Multiply(local_, WorldOf(joint_));
}

void EllipsoidCollision::CollideParticle(IObject&, ParticleState& p, bool) {
  Matrix inverse;
  if (!ClothMath::InverseAffine(inverse, matrix)) return;  // a flat ellipsoid has no inside
  const Vector centre = Point(RowOf(matrix, 3));
  Vector q = RotateRow(Sub(p.position, centre), inverse);
  const float mean =
      (Length3(RowOf(matrix, 0)) + Length3(RowOf(matrix, 1)) + Length3(RowOf(matrix, 2))) * kThird;
  float l = Length3(q);
  const float limit = inside_ ? 1.0f - p.radius / mean : p.radius / mean + 1.0f;
  if (inside_ ? !(l > limit) : !(l < limit)) return;
  if (l == 0.0f) {
    q = Make(0, kLinkFallback, 0);
    l = kLinkFallback;
  }
  if (responseMode == kResponseShare) {
    const Vector moved = Add(q, Scale(Normalize3(q), (limit - l) * response));
    p.position = Point(Add(RotateRow(moved, matrix), centre));
  } else {
    p.position = Point(Add(RotateRow(Scale(q, limit / l), matrix), centre));
    p.velocity = Add(p.velocity, RotateRow(Scale(q, response * (limit - l)), matrix));
  }
  p.mobility = 1.0f - friction;
}

void EllipsoidCollision::DebugDraw() {
  Base::Misc::IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr || !debugDraw || !Attached()) return;
  SetColour();
  renderer->DrawSphere(matrix, 1.0f);
}

// --- planes ---

PlaneCollision::PlaneCollision(const Vector& p, const Vector& n, bool lock)
    : ClothCollision(lock ? kLockPlaneCollision : kPlaneCollision),
      point(Point(p)),
      normal(Normalize3(n)),
      drawSize(lock ? kLockPlaneDrawSize : kPlaneDrawSize),
      lock_(lock),
      localPoint_(Point(p)),
      localNormal_(Normalize3(n)) {}

void PlaneCollision::Attach(JointProxy* skeleton, const char* joint, const Vector& localPoint,
                            const Vector& localNormal) {
  skeleton_ = skeleton;
  joint_ = FindBone(skeleton, joint);
  localPoint_ = Point(localPoint);
  localNormal_ = Direction(localNormal);
}

void PlaneCollision::UpdateFromJoints() {
  if (!Attached()) return;
  const Matrix w = WorldOf(joint_);
  point = TransformPoint(localPoint_, w);
  normal = Normalize3(RotateRow(localNormal_, w));
}

void PlaneCollision::Translate(const Vector& offset) {
  point = Add(point, Direction(offset));
}

void PlaneCollision::CollideParticle(IObject&, ParticleState& p, bool) {
  if (lock_) {
    const float s = Dot3(Sub(p.position, point), normal);
    p.position = Sub(p.position, Scale(normal, s));
    return;
  }
  const float s = Dot3(Sub(p.position, Add(point, Scale(normal, p.radius))), normal);
  if (s < 0.0f) Respond(p, Scale(normal, -kPlaneOvershoot * s));
}

void PlaneCollision::DebugDraw() {
  Base::Misc::IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr || !debugDraw) return;
  SetColour();
  // A quadrilateral of the drawing size around the plane's point.
  const Vector helper = std::fabs(normal.y) < 0.9f ? Make(0, 1, 0) : Make(1, 0, 0);
  const Vector u = Scale(Normalize3(Cross(normal, helper)), 0.5f * drawSize);
  const Vector v = Scale(Normalize3(Cross(normal, u)), 0.5f * drawSize);
  const Vector corners[4] = {Add(Add(point, u), v), Sub(Add(point, u), v), Sub(Sub(point, u), v),
                             Add(Sub(point, u), v)};
  for (int i = 0; i < 4; ++i) renderer->DrawLine(ClothMath::Identity(), corners[i], corners[(i + 1) % 4]);
}

ThreePointPlaneCollision::ThreePointPlaneCollision(bool order)
    : ClothCollision(kThreePointPlaneCollision), plane(Make(0, 1, 0, 0)), order_(order) {
  for (Vector& v : local_) v = Make(0, 0, 0, 1);
}

void ThreePointPlaneCollision::Attach(JointProxy* skeleton, const char* const joints[3],
                                      const Vector localPoints[3]) {
  skeleton_ = skeleton;
  for (int i = 0; i < 3; ++i) {
    joints_[i] = FindBone(skeleton, joints[i]);
    local_[i] = Point(localPoints[i]);
  }
}

void ThreePointPlaneCollision::UpdateFromJoints() {
  if (!Attached()) return;
  Vector p[3];
  for (int i = 0; i < 3; ++i) p[i] = TransformPoint(local_[i], WorldOf(joints_[i]));
  if (!order_) std::swap(p[1], p[2]);
  const Vector n = Normalize3(Cross(Sub(p[1], p[0]), Sub(p[2], p[1])));
  plane = Make(n.x, n.y, n.z, -Dot3(n, p[1]));
}

void ThreePointPlaneCollision::Translate(const Vector& offset) {
  plane.w -= Dot4(plane, Direction(offset));
}

void ThreePointPlaneCollision::CollideParticle(IObject&, ParticleState& p, bool) {
  const float s = Dot3(plane, p.position) + plane.w - p.radius;
  if (s < 0.0f) Respond(p, Scale(Direction(plane), -kPlaneOvershoot * s));
}

void ThreePointPlaneCollision::DebugDraw() {
  Base::Misc::IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr || !debugDraw) return;
  SetColour();
  renderer->DrawPlane(Direction(plane), -plane.w);
}

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
