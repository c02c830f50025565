#include "src/Fw/SceneObject/CharacterController.h"

#include <algorithm>

#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/CharacterProxy.h"
#include "src/Fw/SceneObject/ModelObject.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

namespace {

constexpr std::uint16_t kReloadMask = 0x00FE;
constexpr std::uint16_t kCountdownMask = 0x7F00;
constexpr int kReloadShift = 1;
constexpr int kCountdownShift = 8;

}  // namespace

CharacterController::CharacterController(Actor* actor, CharacterProxy* proxy,
                                         ICollisionScene* const* sceneHolder)
    : proxy_(proxy), actor_(actor) {
  if (proxy_ == nullptr) proxy_ = new (CharacterProxy::kCategory) CharacterProxy(sceneHolder);
  if (proxy_ != nullptr) proxy_->SetController(this);
  Framework::BindFrameTask<&CharacterController::Update>(
      task_, this, Framework::FrameTaskPriority::UPDATE_CHARACTER_CONTROLLER);
  if (RunsOwnTask()) task_.Link();
}

CharacterController::~CharacterController() {
  task_.Unlink();
  delete proxy_;
  proxy_ = nullptr;
}

bool CharacterController::RunsOwnTask() const {
  const std::int32_t kind = actor_ != nullptr ? actor_->GetKind() : 0;
  return kind != kUnlinkedKindA && kind != kUnlinkedKindB;
}

void CharacterController::RelinkTask(std::int32_t offset) {
  if (RunsOwnTask()) task_.Relink(Framework::FrameTaskPriority::UPDATE_CHARACTER_CONTROLLER + offset);
}

void CharacterController::Update(Common::FrameTicks elapsed) {
  lastTicks_ = elapsed.GetTicks();
  if (actor_ != nullptr && actor_->GetAttachParent() != nullptr) return;
  if (proxy_ != nullptr) proxy_->Update(elapsed.GetSecondsFloat());
  UpdateGroundProbe();
}

void CharacterController::SetGroundProbeEnabled(bool on) {
  control_ = static_cast<std::uint16_t>(on ? (control_ | kProbeEnabled) : (control_ & ~kProbeEnabled));
}

void CharacterController::UpdateGroundProbe() {
  if (!IsGroundProbeEnabled()) return;
  std::uint16_t countdown = static_cast<std::uint16_t>((control_ & kCountdownMask) >> kCountdownShift);
  if (countdown > 0) --countdown;
  if (countdown == 0) {
    countdown = static_cast<std::uint16_t>((control_ & kReloadMask) >> kReloadShift);
    if (layout_ != nullptr && layout_->IsAvailable() && actor_ != nullptr) {
      Math::Vector position;
      actor_->GetPosition(position);
      const Math::Vector from{position.x, position.y + kProbeLift, position.z, 1.0f};
      const Math::Vector to{position.x, position.y - kProbeDepth, position.z, 1.0f};
      const std::uintptr_t environment = layout_->FindDrawEnvironment(from, to);
      if (environment != 0 && actor_->GetModelObject() != nullptr)
        actor_->GetModelObject()->SetDrawEnv(environment);
    }
  }
  control_ = static_cast<std::uint16_t>((control_ & ~kCountdownMask) |
                                        ((countdown << kCountdownShift) & kCountdownMask));
}

bool CharacterController::CreateCapsule(float radius, float height, const Math::Vector& offset) {
  if (proxy_ == nullptr) return false;
  const float cylinder = std::max(height - 2.0f * radius, kMinCylinderHeight);
  const Math::Vector center{offset.x, cylinder * 0.5f + radius + offset.y, offset.z, 0.0f};
  return proxy_->CreateCapsuleShape(radius, cylinder, center);
}

bool CharacterController::CreateCapsuleFromBounds(float radiusScale, float heightScale) {
  ModelObject* model = actor_ != nullptr ? actor_->GetModelObject() : nullptr;
  if (model == nullptr) return false;
  Math::Vector min, max;
  model->GetBoundingBox(min, max);
  const float sizeX = max.x - min.x;
  const float sizeY = max.y - min.y;
  const float sizeZ = max.z - min.z;
  const float height = sizeY * heightScale;
  const float radius = radiusScale * 0.5f * std::max(sizeX, sizeZ);
  if (!CreateCapsule(radius, height, Math::Vector{0.0f, 0.0f, 0.0f, 0.0f})) return false;
  if (proxy_->GetBody() != nullptr) proxy_->GetBody()->SetCollisionGroup(kDefaultShapeGroup);
  return true;
}

bool CharacterController::CreateBody(float radius, std::uint32_t shapeKind, const Math::Vector& offset) {
  if (proxy_ == nullptr || !(radius > 0.0f)) return false;
  switch (shapeKind) {
    case CharacterProxy::kSphere:
      return proxy_->CreateSphereShape(radius, Math::Vector{offset.x, radius + offset.y, offset.z, 0.0f});
    case CharacterProxy::kCapsule:
      return CreateCapsule(radius, 2.0f * radius, offset);
    default:
      return false;
  }
}

void CharacterController::ReleaseShape() {
  if (proxy_ != nullptr) proxy_->ReleaseShape();
}

void CharacterController::SetMatrix(const Math::Matrix& matrix, bool warp) {
  const Math::Vector position{matrix.m[3][0], matrix.m[3][1], matrix.m[3][2], 1.0f};
  if (warp) {
    WarpTo(position);
  } else {
    RequestMoveTo(position);
  }
  if (actor_ != nullptr && actor_->GetModelObject() != nullptr)
    actor_->GetModelObject()->SetWorldMatrix(matrix);
}

void CharacterController::GetMatrix(Math::Matrix& out) const {
  if (actor_ != nullptr && actor_->GetModelObject() != nullptr) {
    out = actor_->GetModelObject()->GetWorldMatrix();
  } else {
    out.SetIdentity();
  }
}

Math::Vector CharacterController::RequestMoveTo(const Math::Vector& target) {
  pendingKind_ = kMoveToTarget;
  pending_ = target;
  return target;
}

void CharacterController::RequestMoveBy(const Math::Vector& delta) {
  pendingKind_ = kMoveByDelta;
  pending_ = delta;
}

void CharacterController::WarpTo(const Math::Vector& position) {
  pendingKind_ = kWarp;
  pending_ = position;
  ApplyPendingMove();
}

void CharacterController::ApplyPendingMove() {
  const std::uint32_t kind = pendingKind_;
  pendingKind_ = kNoMove;
  switch (kind) {
    case kMoveToTarget:
      MoveTo(pending_);
      break;
    case kMoveByDelta:
      MoveBy(pending_);
      break;
    case kWarp:
      SetPosition(pending_);
      break;
    default:
      break;
  }
}

void CharacterController::MoveTo(const Math::Vector& target) {
  if (proxy_ != nullptr) proxy_->MoveTo(target);
}

void CharacterController::MoveBy(const Math::Vector& delta) {
  if (proxy_ == nullptr) return;
  Math::Vector target = delta;
  if (proxy_->GetBody() != nullptr) {
    const Math::Vector p = proxy_->GetBody()->GetPosition();
    target = Math::Vector{p.x + delta.x, p.y + delta.y, p.z + delta.z, 1.0f};
  }
  proxy_->MoveTo(target);
}

void CharacterController::SetPosition(const Math::Vector& position) {
  if (proxy_ != nullptr) proxy_->SetPosition(position);
}

void CharacterController::GetVelocity(Math::Vector& out) const {
  out = proxy_ != nullptr ? proxy_->GetVelocity() : Math::Vector{0.0f, 0.0f, 0.0f, 0.0f};
}

void CharacterController::SetVelocity(const Math::Vector& v) {
  if (proxy_ != nullptr) proxy_->SetVelocity(v);
}

void CharacterController::AddVelocity(const Math::Vector& v) {
  if (proxy_ == nullptr) return;
  const Math::Vector& now = proxy_->GetVelocity();
  proxy_->SetVelocity(Math::Vector{now.x + v.x, now.y + v.y, now.z + v.z, now.w + v.w});
}

void CharacterController::SetDriveActor(bool on) {
  if (proxy_ != nullptr) proxy_->SetFlag(CharacterProxy::kDriveActor, on);
}
bool CharacterController::IsDriveActor() const {
  return proxy_ != nullptr && proxy_->HasFlag(CharacterProxy::kDriveActor);
}
void CharacterController::SetGravityEnabled(bool on) {
  if (proxy_ != nullptr) proxy_->SetFlag(CharacterProxy::kGravity, on);
}
bool CharacterController::IsGravityEnabled() const {
  return proxy_ != nullptr && proxy_->HasFlag(CharacterProxy::kGravity);
}
void CharacterController::SetCollisionEnabled(bool on) {
  if (proxy_ != nullptr) proxy_->SetFlag(CharacterProxy::kPassThrough, !on);
}
bool CharacterController::IsCollisionEnabled() const {
  return proxy_ != nullptr && !proxy_->HasFlag(CharacterProxy::kPassThrough);
}
void CharacterController::SetStickToGround(bool on) {
  if (proxy_ != nullptr) proxy_->SetFlag(CharacterProxy::kStickToGround, on);
}
bool CharacterController::IsStickToGround() const {
  return proxy_ != nullptr && proxy_->HasFlag(CharacterProxy::kStickToGround);
}
bool CharacterController::IsGrounded() const {
  return proxy_ != nullptr && proxy_->HasFlag(CharacterProxy::kGrounded);
}
void CharacterController::SetRiseMode(bool on) {
  if (proxy_ != nullptr) proxy_->SetFlag(CharacterProxy::kRiseMode, on);
}
bool CharacterController::IsRiseMode() const {
  return proxy_ != nullptr && proxy_->HasFlag(CharacterProxy::kRiseMode);
}

Math::Vector CharacterController::GetBodyPosition() const {
  if (proxy_ == nullptr || proxy_->GetBody() == nullptr) return Math::Vector{0.0f, 0.0f, 0.0f, 1.0f};
  return proxy_->GetBody()->GetPosition();
}

void CharacterController::SnapAndGetPosition(Math::Vector& out) {
  if (proxy_ != nullptr) proxy_->SnapToGround();
  out = GetBodyPosition();
}

void CharacterController::SetCollisionGroup(std::uint32_t group) {
  if (proxy_ != nullptr && proxy_->GetBody() != nullptr) proxy_->GetBody()->SetCollisionGroup(group);
}

std::uint32_t CharacterController::GetCollisionGroup() const {
  if (proxy_ == nullptr || proxy_->GetBody() == nullptr || proxy_->GetBody()->GetShapeCount() == 0) return 0;
  return proxy_->GetBody()->GetShapeCollisionGroup(0);
}

void CharacterController::SetUserValue(std::int32_t v) {
  if (proxy_ != nullptr) proxy_->SetUserValue(v);
}

std::int32_t CharacterController::GetUserValue() const {
  return proxy_ != nullptr ? proxy_->GetUserValue() : 0;
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
