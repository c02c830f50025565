#include "Application/Scene/Cut/Proxy/TalmereCharacterProxy.h"

#include <algorithm>
#include <cmath>

#include "Application/Scene/Cut/Proxy/ITriggerRange.h"

namespace Application::Scene::Controllers {

namespace {

using Vector = YORB::Ulka::Engine::Math::Vector;
using YORB::Ulka::Engine::Fw::SceneObject::Controllers::Contact;
using YORB::Ulka::Engine::Fw::SceneObject::Controllers::RayHit;

constexpr float kFacingTolerance = 0.001f;  // contacts the step does not run into
constexpr float kLedgeMinimum = 0.001f;     // a low ledge shallower than this is ignored
constexpr float kAbsorbed = 1e-6f;          // squared length of a step that is used up
constexpr float kFloorNormal = 0.8f;        // steep faces that together form a floor
constexpr float kGroundedSnap = 0.5f;       // x radius, beyond the reach, while grounded
constexpr float kAirborneSnap = 0.1f;       // the same while airborne
constexpr float kRayLengthFactor = 10.0f;   // x the reach
constexpr float kPlaneAirborne = 0.1f;      // above the ground plane: airborne
constexpr float kPlaneLanding = 0.05f;      // above the ground plane: grounded
constexpr std::uint32_t kGroupBits = 32;

Vector V(float x, float y, float z, float w = 0.0f) {
  return Vector{x, y, z, w};
}
Vector Add(const Vector& a, const Vector& b) {
  return V(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
Vector Sub(const Vector& a, const Vector& b) {
  return V(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
Vector Mul(const Vector& a, float s) {
  return V(a.x * s, a.y * s, a.z * s, a.w * s);
}
float Dot3(const Vector& a, const Vector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
float Dot4(const Vector& a, const Vector& b) {
  return Dot3(a, b) + a.w * b.w;
}
// Four lanes; a zero vector stays zero.
Vector Normalize4(const Vector& a) {
  const float length = std::sqrt(Dot4(a, a));
  return length > 0.0f ? Mul(a, 1.0f / length) : V(0.0f, 0.0f, 0.0f);
}
Vector Point(const Vector& a) {
  return V(a.x, a.y, a.z, 1.0f);
}
Vector Row(const YORB::Ulka::Engine::Math::Matrix& m, int r) {
  return V(m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]);
}

const Vector kUp = V(0.0f, 1.0f, 0.0f);

}  // namespace

TalmereCharacterProxy::TalmereCharacterProxy(ICollisionScene* const* sceneHolder) : Base(sceneHolder) {
  flags_ = (flags_ & ~(kGravity | kDriveActor | kFloorPlane | kCollide)) | kSnap;
}

Vector TalmereCharacterProxy::BodyPosition() const {
  return body_ != nullptr ? body_->GetPosition() : V(0.0f, 0.0f, 0.0f, 1.0f);
}

std::uint32_t TalmereCharacterProxy::CollisionMask() const {
  ICollisionScene* scene = GetScene();
  const std::uint32_t group = body_->GetShapeCount() > 0 ? body_->GetShapeCollisionGroup(0) : 0;
  return scene != nullptr ? scene->GetCollisionMask(group) : ~0u;
}

void TalmereCharacterProxy::MoveTo(const Vector& target) {
  if (body_ == nullptr) return;
  if (!HasFlag(kCollide)) {
    body_->SetPosition(Point(target));
  } else {
    const Vector start = body_->GetPosition();
    const Vector d = V(target.x - start.x, target.y - start.y, target.z - start.z);
    std::int32_t budget = kSlideBudget;
    bool hit = false;
    if (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f) {
      SlideMove(d, budget, hit);
      if (budget > 0)
        GroundProbe(budget, hit, true);
      else
        body_->SetPosition(start);  // out of corrections: the move is cancelled
    } else {
      GroundProbe(budget, hit, true);
    }
  }
  const Vector now = body_->GetPosition();
  if (triggerOwner_ != nullptr) {
    if (ITriggerRange* range = triggerOwner_->GetTriggerRange()) range->OnBodyMoved(lastPosition_, now);
  }
  lastPosition_ = now;
}

void TalmereCharacterProxy::ApplyGravity(float seconds) {
  if (!HasFlag(kGravity)) return;
  ICollisionScene* scene = GetScene();
  if (scene == nullptr) return;
  const Vector g = scene->GetGravity();
  const float along = Dot3(velocity_, g);
  if (HasFlag(kGrounded) && along >= 0.0f) {
    const float gg = Dot3(g, g);
    if (gg > 0.0f) {
      const Vector w = velocity_;
      velocity_ = Sub(velocity_, Mul(V(g.x, g.y, g.z), along / gg));
      velocity_.w = w.w;
    }
    return;
  }
  velocity_.x += g.x * seconds;
  velocity_.y += g.y * seconds;
  velocity_.z += g.z * seconds;
}

bool TalmereCharacterProxy::SlideMove(const Vector& d, std::int32_t& budget, bool& hit) {
  const float length = std::sqrt(Dot3(d, d));
  if (!(length > 0.0f)) return false;
  float step = 2.0f * GetStepLength();
  if (!(step > 0.0f)) step = length;  // a body without a radius moves in one step
  const Vector u = Mul(V(d.x, d.y, d.z), 1.0f / length);
  float remaining = length;
  bool blocked = false;
  do {
    const float piece = std::min(step, remaining);
    remaining -= piece;
    std::int32_t attempts = budget;
    blocked = CollideStep(Mul(u, piece), attempts, hit);
    if (blocked) {
      budget = attempts;
      break;
    }
    if (attempts == 0) {
      budget = 0;
      break;
    }
  } while (remaining > 0.0f);
  return blocked;
}

bool TalmereCharacterProxy::CollideStep(const Vector& s, std::int32_t& attempts, bool& hit) {
  if (body_ == nullptr) return true;
  const float a = slopeCosine_;
  const float b = footHeight_;
  const float margin = body_->GetMargin();
  const Vector dir = Normalize4(s);
  const Vector position = body_->GetPosition();
  const bool rising = Dot3(s, kUp) > 0.0f;
  Vector step = s;
  bool changed = false;
  bool wallPushed = false;
  bool wallsSeen = false;
  Vector walls = V(0.0f, 0.0f, 0.0f);

  contacts_ = body_->CollectContacts(s, CollisionMask());
  if (contacts_ != nullptr) {
    for (const Contact& contact : *contacts_) {
      const float c = Dot3(contact.normal, kUp);
      const float height = Dot3(Sub(contact.point, position), kUp);
      Vector normal = kUp;
      float depth = 0.0f;
      bool walkable = false;
      const auto steepFace = [&] {
        walls = Add(walls, V(contact.normal.x, contact.normal.y, contact.normal.z));
        wallsSeen = true;
        normal = V(contact.normal.x, contact.normal.y, contact.normal.z);
        depth = contact.depth;
      };
      if (c >= a) {
        walkable = true;
        depth = c * contact.depth;
        if (!rising && height < b) hit = true;
      } else if (c * c >= (1.0f - a) * (1.0f - a)) {
        steepFace();
      } else if (height < b * (1.0f - a)) {
        // A low ledge lifts the body instead of stopping it.
        depth = c * contact.depth;
        if (depth < kLedgeMinimum) continue;
        walkable = true;
      } else {
        steepFace();
      }
      if (!(-Dot3(s, normal) >= kFacingTolerance)) continue;  // the step does not run into it
      const float into = Dot3(step, normal);
      if (into < 0.0f) {
        step = Sub(step, Mul(normal, into));
        changed = true;
      }
      if (depth >= 2.0f * margin) {
        step = Add(step, Mul(normal, -Dot3(dir, normal) * (depth - 2.0f * margin)));
        changed = true;
        if (!walkable) wallPushed = true;
      }
    }
  }

  if (Dot3(step, step) <= kAbsorbed) {
    if (!hit && wallsSeen && Normalize4(walls).y > kFloorNormal) hit = true;
    return true;
  }
  if (changed) {
    if (attempts <= 0) return false;
    --attempts;
    if (!CollideStep(step, attempts, hit)) return false;
  }
  if (wallPushed) return true;
  body_->SetPosition(Point(Add(body_->GetPosition(), V(s.x, s.y, s.z))));
  return false;
}

void TalmereCharacterProxy::GroundProbe(std::int32_t& budget, bool& hit, bool stepDownAllowed) {
  if (body_ == nullptr || shapeKind_ == kNoShape) return;
  ICollisionScene* scene = GetScene();
  if (scene == nullptr) return;
  const YORB::Ulka::Engine::Math::Matrix matrix = body_->GetMatrix();
  Vector axis = V(matrix.m[1][0], matrix.m[1][1], matrix.m[1][2]);
  const float axisLength = std::sqrt(Dot3(axis, axis));
  axis = axisLength > 0.0f ? Mul(axis, 1.0f / axisLength) : kUp;
  const Vector reference =
      Add(Add(Add(Row(matrix, 3), Mul(Row(matrix, 0), center_.x)), Mul(Row(matrix, 1), center_.y)),
          Mul(Row(matrix, 2), center_.z));
  const bool capsule = shapeKind_ == kCapsule;
  const float reach = capsule ? height_ + radius_ : 2.0f * radius_;
  const Vector origin = Add(reference, Mul(axis, 0.5f * (capsule ? height_ : radius_)));
  const Vector down = Mul(axis, -1.0f);

  // The ray leaves the body's own group out (the ray filter's kind).
  const std::uint32_t group = body_->GetShapeCount() > 0 ? body_->GetShapeCollisionGroup(0) : 0;
  std::uint32_t mask = scene->GetCollisionMask(group);
  if (rayFilter_.kind == RayFilter::kSkipOwnGroup && group < kGroupBits) mask &= ~(1u << group);

  RayHit ray;
  if (!scene->Raycast(ray, Point(origin), down, mask, kRayLengthFactor * reach)) {
    if (!HasFlag(kGroundPlane)) return;
    const float plane = capsule ? floorHeight_ : 0.0f;
    const float above = body_->GetPosition().y - plane;
    if (above >= kPlaneAirborne && !hit) {
      SetFlag(kGrounded, false);
    } else if (above <= kPlaneLanding) {
      SetFlag(kGrounded, true);
      SetFlag(kRising, false);
    }
    return;
  }
  const float snap = (HasFlag(kGrounded) ? kGroundedSnap : kAirborneSnap) * radius_ + reach;
  if (HasFlag(kSnap) || (velocity_.y <= 0.0f && ray.distance <= snap)) {
    body_->SetPosition(Point(ray.point));
    SlideMove(Mul(down, reach), budget, hit);
    Land();
    return;
  }
  if (hit) {
    Land();
    return;
  }
  if (!HasFlag(kGrounded)) return;
  if (stepDownAllowed) {
    SlideMove(Mul(down, 0.5f * GetStepLength()), budget, hit);
    if (hit) return;
  }
  if (velocity_.y < 0.0f) velocity_.y = 0.0f;
  SetFlag(kGrounded, false);
}

}  // namespace Application::Scene::Controllers
