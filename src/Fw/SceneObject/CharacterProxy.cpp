#include "src/Fw/SceneObject/CharacterProxy.h"

#include <algorithm>
#include <cmath>

#include "src/Fw/Base/PhysicsConnection.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/CharacterController.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

namespace {

using Math::Vector;

constexpr float kAbsorbed = 1e-6f;          // squared length of a motion that is gone
constexpr float kFacingTolerance = 0.001f;  // contacts the move does not run into
constexpr float kLedgeMinimum = 0.001f;
constexpr float kSteepGround = 0.8f;
constexpr float kGroundedReach = 0.5f;
constexpr float kAirborneReach = 0.1f;
constexpr float kFloorTolerance = 0.1f;
constexpr float kFloorLanding = 0.05f;
constexpr std::uint32_t kGroupBits = 32;

Vector V(float x, float y, float z, float w = 0.0f) {
  return Vector{x, y, z, w};
}
Vector Add(const Vector& a, const Vector& b) {
  return V(a.x + b.x, a.y + b.y, a.z + b.z, a.w);
}
Vector Sub(const Vector& a, const Vector& b) {
  return V(a.x - b.x, a.y - b.y, a.z - b.z);
}
Vector Mul(const Vector& a, float s) {
  return V(a.x * s, a.y * s, a.z * s);
}
float Dot(const Vector& a, const Vector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector Row(const Math::Matrix& m, int r) {
  return V(m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]);
}

}  // namespace

CharacterProxy::CharacterProxy(ICollisionScene* const* sceneHolder) : sceneHolder_(sceneHolder) {}

CharacterProxy::~CharacterProxy() {
  body_.reset();
  contacts_.reset();
}

ICollisionScene* CharacterProxy::GetScene() const {
  return sceneHolder_ != nullptr ? *sceneHolder_ : nullptr;
}

std::unique_ptr<IRigidBody> CharacterProxy::NewBody() {
  ReleaseShape();
  ICollisionScene* scene = GetScene();
  return scene != nullptr ? scene->CreateRigidBody() : nullptr;
}

bool CharacterProxy::CreateSphereShape(float radius, const Math::Vector& center) {
  body_ = NewBody();
  if (!body_) return false;
  body_->AddSphereShape(radius, center);
  center_ = center;
  shapeKind_ = kSphere;
  radius_ = radius;
  height_ = 0.0f;
  footHeight_ = slopeCosine_ * radius;
  return true;
}

bool CharacterProxy::CreateCapsuleShape(float radius, float cylinderHeight, const Math::Vector& center) {
  body_ = NewBody();
  if (!body_) return false;
  body_->AddCapsuleShape(radius, cylinderHeight, center);
  center_ = center;
  shapeKind_ = kCapsule;
  radius_ = radius;
  height_ = cylinderHeight;
  footHeight_ = slopeCosine_ * radius;
  return true;
}

void CharacterProxy::ReleaseShape() {
  body_.reset();
  shapeKind_ = kNoShape;
}

void CharacterProxy::DrawDebug(Framework::Physics::IPhysicsDebugDraw& renderer) const {
  if (body_ == nullptr || shapeKind_ == kNoShape) return;
  static constexpr std::uint8_t kShapeColour[4] = {192, 192, 32, 128};
  static constexpr float kContactColour[4] = {0.7529f, 0.7529f, 0.2509f, 1.0f};
  // The shape sits at its centre inside the body, unrotated.
  Math::Matrix shape;
  shape.SetIdentity();
  shape.m[3][0] = center_.x;
  shape.m[3][1] = center_.y;
  shape.m[3][2] = center_.z;
  const Math::Matrix body = body_->GetMatrix();
  Math::Matrix world;
  body.Multiply(world, shape);
  renderer.SetColourBytes(kShapeColour[0], kShapeColour[1], kShapeColour[2], kShapeColour[3]);
  if (shapeKind_ == kSphere) {
    renderer.DrawSphere(world, radius_);
  } else {
    renderer.DrawCapsule(world, radius_, height_);
  }
  if (contacts_ == nullptr || contacts_->empty()) return;
  renderer.SetColour(kContactColour[0], kContactColour[1], kContactColour[2], kContactColour[3]);
  for (const Contact& c : *contacts_) {
    const Math::Vector tip{c.point.x + c.normal.x, c.point.y + c.normal.y, c.point.z + c.normal.z, 1.0f};
    renderer.DrawLineWorld(c.point, tip);
  }
}

void CharacterProxy::SetSlopeLimit(float radians) {
  slopeCosine_ = std::cos(radians);
  if (shapeKind_ != kNoShape) footHeight_ = radius_ * slopeCosine_;
}

float CharacterProxy::GetSlopeLimit() const {
  return std::acos(slopeCosine_);
}

void CharacterProxy::SetPosition(const Math::Vector& position) {
  if (body_) body_->SetPosition(V(position.x, position.y, position.z, 1.0f));
}

void CharacterProxy::Land() {
  velocity_.y = 0.0f;
  SetFlag(kGrounded, true);
  SetFlag(kRiseMode, false);
}

void CharacterProxy::Update(float seconds) {
  if (HasFlag(kDriveActor) && controller_ != nullptr) {
    const bool resting = HasFlag(kRiseMode) && !(Dot(velocity_, velocity_) > 0.0f);
    if (!resting) {
      Vector position = V(0.0f, 0.0f, 0.0f, 1.0f);
      if (Actor* actor = controller_->GetActor()) {
        actor->GetPosition(position);
      } else if (body_) {
        position = body_->GetPosition();
      }
      const Vector target = Add(position, Mul(velocity_, seconds));
      controller_->RequestMoveTo(V(target.x, target.y, target.z, 1.0f));
    }
  }
  if (!HasFlag(kGravity)) return;
  ICollisionScene* scene = GetScene();
  if (scene == nullptr) return;
  const Vector g = scene->GetGravity();
  const float along = Dot(velocity_, g);
  if (HasFlag(kGrounded) && along >= 0.0f) {
    const float gg = Dot(g, g);
    if (gg > 0.0f) velocity_ = Sub(velocity_, Mul(g, along / gg));
    return;
  }
  velocity_ = Add(velocity_, Mul(g, seconds));
}

void CharacterProxy::Move(const Math::Vector& delta, bool* groundHit) {
  const float length = std::sqrt(Dot(delta, delta));
  if (!(length > 0.0f)) return;
  if (HasFlag(kPassThrough)) {
    if (!body_) return;
    const Vector now = body_->GetPosition();
    body_->SetPosition(V(now.x + delta.x, now.y + delta.y, now.z + delta.z, 1.0f));
    return;
  }
  float step = GetStepLength();
  if (!(step > 0.0f)) step = length;
  const Vector direction = Mul(delta, 1.0f / length);
  float remaining = length;
  while (remaining > 0.0f) {
    const float s = std::min(remaining, step);
    remaining -= s;
    if (SlideStep(Mul(direction, s), kSlideDepth, groundHit, nullptr)) break;
  }
}

bool CharacterProxy::SlideStep(const Math::Vector& delta, std::int32_t depth, bool* groundHit, void*) {
  if (!body_) return true;
  ICollisionScene* scene = GetScene();
  const std::uint32_t group = body_->GetShapeCount() > 0 ? body_->GetShapeCollisionGroup(0) : 0;
  const std::uint32_t mask = scene != nullptr ? scene->GetCollisionMask(group) : ~0u;
  contacts_ = body_->CollectContacts(delta, mask);

  const Vector up = V(0.0f, 1.0f, 0.0f);
  const bool rising = delta.y > 0.0f;
  const float margin = body_->GetMargin();
  const Vector position = body_->GetPosition();
  Vector correction = V(delta.x, delta.y, delta.z);
  Vector steepSum = V(0.0f, 0.0f, 0.0f);
  bool touchedSteep = false;
  bool pushedByWall = false;

  const auto resolve = [&](const Vector& m, float e, bool ground) {
    if (Dot(delta, m) > kFacingTolerance) return;  // moving away from it
    const float into = Dot(correction, m);
    if (into < 0.0f) correction = Sub(correction, Mul(m, into));
    if (e >= 2.0f * margin) {
      correction = Add(correction, Mul(m, e - 2.0f * margin));
      if (!ground) pushedByWall = true;
    }
  };

  if (contacts_) {
    for (const Contact& c : *contacts_) {
      const float ny = c.normal.y;
      const float height = c.point.y - position.y;
      if (ny < slopeCosine_) {
        const bool wall =
            std::fabs(ny) >= 1.0f - slopeCosine_ || height >= footHeight_ * (1.0f - slopeCosine_);
        if (wall) {
          steepSum = Add(steepSum, c.normal);
          touchedSteep = true;
          resolve(V(c.normal.x, c.normal.y, c.normal.z), c.depth, false);
        } else if (ny * c.depth >= kLedgeMinimum) {
          resolve(up, ny * c.depth, false);  // a low ledge lifts the body
        }
      } else {
        if (!rising && height < footHeight_ && groundHit != nullptr) *groundHit = true;
        resolve(up, ny * c.depth, true);
      }
    }
  }

  if (Dot(correction, correction) <= kAbsorbed) {
    if (groundHit != nullptr && !*groundHit && touchedSteep) {
      const float len = std::sqrt(Dot(steepSum, steepSum));
      if (len > 0.0f && steepSum.y / len > kSteepGround) *groundHit = true;
    }
    return true;
  }
  if (depth < 1 || SlideStep(correction, depth - 1, groundHit, nullptr)) {
    if (pushedByWall) return true;
    const Vector now = body_->GetPosition();
    body_->SetPosition(V(now.x + delta.x, now.y + delta.y, now.z + delta.z, 1.0f));
    return false;
  }
  return false;
}

void CharacterProxy::MoveTo(const Math::Vector& target) {
  if (!body_) return;
  const Vector before = body_->GetPosition();
  const Vector delta = Sub(target, before);
  bool groundHit = false;
  if (delta.x != 0.0f || delta.y != 0.0f || delta.z != 0.0f) Move(delta, &groundHit);
  if (HasFlag(kRiseMode)) {
    const float rise = body_->GetPosition().y - before.y;
    if (delta.y > 0.0f && rise > 0.0f) {
      SetFlag(kGrounded, false);
      return;
    }
    if (HasFlag(kGrounded) && delta.y == 0.0f && rise == 0.0f) return;
  }
  GroundCheck(groundHit, false);
}

void CharacterProxy::GroundCheck(bool groundHit, bool noStepDown) {
  if (!body_ || shapeKind_ == kNoShape) return;
  ICollisionScene* scene = GetScene();
  if (scene == nullptr) return;
  const Math::Matrix matrix = body_->GetMatrix();
  Vector axis = Row(matrix, 1);
  const float axisLength = std::sqrt(Dot(axis, axis));
  axis = axisLength > 0.0f ? Mul(axis, 1.0f / axisLength) : V(0.0f, 1.0f, 0.0f);
  const float r = radius_;
  const float h = height_;
  const Vector center =
      Add(Add(Add(Row(matrix, 3), Mul(Row(matrix, 0), center_.x)), Mul(Row(matrix, 1), center_.y)),
          Mul(Row(matrix, 2), center_.z));
  Vector origin;
  float reach;
  float extent;
  if (shapeKind_ == kCapsule) {
    origin = Add(center, Mul(axis, h * 0.5f));
    reach = (h + r) * kRayReachFactor;
    extent = h + r;
  } else {
    origin = Add(center, Mul(axis, r * 0.5f));
    reach = 2.0f * r * kRayReachFactor;
    extent = 2.0f * r;
  }
  const std::uint32_t group = body_->GetShapeCount() > 0 ? body_->GetShapeCollisionGroup(0) : 0;
  std::uint32_t mask = scene->GetCollisionMask(group);
  if (group < kGroupBits) mask &= ~(1u << group);

  RayHit hit;
  if (scene->Raycast(hit, V(origin.x, origin.y, origin.z, 1.0f), Mul(axis, -1.0f), mask, reach)) {
    const float t = hit.distance;
    const float snapReach = extent + (HasFlag(kGrounded) ? kGroundedReach : kAirborneReach) * r;
    if (HasFlag(kStickToGround) || (!(velocity_.y > 0.0f) && t <= snapReach)) {
      body_->SetPosition(V(hit.point.x, hit.point.y, hit.point.z, 1.0f));
      bool ignored = false;
      Move(Mul(axis, -extent), &ignored);
      Land();
      return;
    }
    if (groundHit) {
      Land();
      return;
    }
    if (!HasFlag(kGrounded)) return;
    if (!noStepDown) {
      bool stepped = false;
      Move(Mul(axis, -GetStepLength() * 0.5f), &stepped);
      if (stepped) return;
    }
    if (velocity_.y < 0.0f) velocity_.y = 0.0f;
    SetFlag(kGrounded, false);
    return;
  }
  if (!HasFlag(kFloorPlane)) return;
  const float y = body_->GetPosition().y;
  const float floor = shapeKind_ == kCapsule ? floorHeight_ : 0.0f;
  if (y < floor + kFloorTolerance || groundHit) {
    if (y <= floor + kFloorLanding) {
      SetFlag(kGrounded, true);
      SetFlag(kRiseMode, false);
    }
  } else {
    SetFlag(kGrounded, false);
  }
}

void CharacterProxy::SnapToGround() {
  const bool stick = HasFlag(kStickToGround);
  SetFlag(kStickToGround, true);
  GroundCheck(false, false);
  SetFlag(kStickToGround, stick);
  SetFlag(kGrounded, true);
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
