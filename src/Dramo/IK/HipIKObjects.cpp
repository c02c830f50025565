#include "src/Dramo/IK/HipIKObjects.h"

#include <algorithm>
#include <cmath>

#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

namespace {

using Collision::Add;
using Collision::Dot3;
using Collision::Length3;
using Collision::Scale;
using Collision::Sub;

constexpr float kVerticalMinimum = 1e-5f;
constexpr float kDropBias = 0.001f;

IKRayHit NoHit() {
  IKRayHit hit{};
  hit.distance = RigidDynamics::kNoHitDistance;
  hit.bodyIndex = hit.shapeIndex = -1;
  return hit;
}

}  // namespace

// --- Legs -----------------------------------------------------------------

bool HipIKBase::AddLeg(HipLegRecord* record, bool enabled) {
  if (record == nullptr) return false;
  return legs_.PushBack(Leg{record, enabled});
}

void HipIKBase::DeleteLegs() {
  for (std::size_t i = 0; i < legs_.Size(); ++i) delete legs_[i].record;
  legs_.Release();
}

void HipIKBase::ProbeLegs(const HipProbeSettings& settings) {
  JointProxy& joints = *joints_;
  const Matrix model = IKJoints::World(joints, -1);
  Vector up = ClothMath::UnitOrZero(ClothMath::RowOf(model, 1));
  Vector down = Scale(up, -1.0f);
  if (!settings.hipAdjustment) down = ClothMath::UnitOrZero(IKMath::Rotate({0, -1, 0, 0}, model));
  for (std::size_t i = 0; i < legs_.Size(); ++i) {
    HipLegRecord& leg = *legs_[i].record;
    if (settings.hipAdjustment && (leg.flags & HipLegRecord::kProbe) == 0) {
      leg.probe = NoHit();
      leg.heightChange = 0.0f;
      continue;
    }
    const Vector foot = IKMath::Position(IKJoints::World(joints, leg.footJoint));
    const Vector start = Sub(foot, Scale(down, leg.rayLift));
    const IKRayRequester requester{this, static_cast<std::int32_t>(i)};
    if (raycast_ != nullptr) {
      raycast_->Cast(leg.probe, &requester, &start, &down, leg.rayLength);
    } else {
      leg.probe = NoHit();
    }
    if (!IsHit(leg.probe)) {
      leg.heightChange = 0.0f;
      continue;
    }
    const float soleLength = Length3(leg.soleOffset);
    float l = soleLength;
    const float k = settings.hipAdjustment ? Dot3(leg.probe.normal, up) : leg.probe.normal.y;
    if (k > kVerticalMinimum) l = std::min(l / k, 2.0f * soleLength);
    const Vector hit{leg.probe.position.x, leg.probe.position.y, leg.probe.position.z, 1.0f};
    if (settings.verticalProbe) {
      leg.footTarget = hit;
    } else {
      leg.footTarget = Add(hit, Scale(ClothMath::UnitOrZero(IKMath::Rotate(leg.soleOffset, model)), l));
      leg.footTarget.w = 1.0f;
    }
    Vector r = foot;
    if (settings.verticalProbe) r = Add(foot, Scale(up, Dot3(Sub(hit, foot), up)));
    const Vector toTarget = Sub(leg.footTarget, r);
    const float d = Length3(toTarget);
    if (settings.hipAdjustment) {
      if (Dot3(toTarget, down) >= 0.0f) {
        leg.heightChange = -d;
      } else {
        leg.heightChange = settings.allowRaise ? d : 0.0f;
      }
    } else {
      leg.heightChange = leg.footTarget.y > foot.y ? d : -d;
    }
  }
}

// --- Hip adjustment -------------------------------------------------------

void HipAdjustmentIKObject::ResetParameters() {
  DeleteLegs();
  hipJoint = -1;
  allowRaise = true;
  verticalProbe = false;
  threshold = 0.0f;
  solvedOnce = false;
  lastDrop = 0.0f;
  useWeight = true;
  hipPosition = {0, 0, 0, 1};
  currentDrop = 0.0f;
  blendDuration = blendTime = 0.0f;
}

void HipAdjustmentIKObject::Reset() {
  ResetParameters();
  IKObject::Reset();
}

void HipAdjustmentIKObject::Pause() {
  if (routine_ == static_cast<Routine>(&HipAdjustmentIKObject::Solve))
    SetRoutine(&HipAdjustmentIKObject::Hold);
}

void HipAdjustmentIKObject::Resume() {
  if (routine_ == static_cast<Routine>(&HipAdjustmentIKObject::Hold))
    SetRoutine(&HipAdjustmentIKObject::Solve);
}

void HipAdjustmentIKObject::Restart() {
  SetRoutine(&HipAdjustmentIKObject::Waiting);
  IKObject::Restart();
}

void HipAdjustmentIKObject::Start() {
  if (IsIdle()) {
    solvedOnce = false;
    weight_ = 1.0f;
    if (joints_ != nullptr) hipPosition = IKMath::Position(IKJoints::Local(*joints_, hipJoint));
  }
  SetRoutine(&HipAdjustmentIKObject::Solve);
  IKObject::Start();
  if (!solvedOnce) Solve(0.0f);
}

void HipAdjustmentIKObject::Waiting(float dt) {
  if (hipJoint == -1 || legs_.Empty()) return;
  SetRoutine(&HipAdjustmentIKObject::Capture);
  Capture(dt);
}

void HipAdjustmentIKObject::Capture(float dt) {
  if (joints_ == nullptr) return;
  hipPosition = IKMath::Position(IKJoints::Local(*joints_, hipJoint));
  SetRoutine(&HipAdjustmentIKObject::Solve);
  SetActive();
  Solve(dt);
}

void HipAdjustmentIKObject::Solve(float dt) {
  if (joints_ == nullptr) return;
  ProbeLegs({verticalProbe, allowRaise, true});
  bool any = false;
  float m = 0.0f;
  for (std::size_t i = 0; i < legs_.Size(); ++i) {
    const HipLegRecord& leg = *legs_[i].record;
    if (!legs_[i].enabled || !IsHit(leg.probe)) continue;
    m = any ? std::min(m, leg.heightChange) : leg.heightChange;
    any = true;
  }
  float h;
  if (any) {
    UpdateFade(true, dt);
    lastDrop = m;
    h = m;
  } else {
    UpdateFade(false, dt);
    h = lastDrop;
  }
  float d = h - kDropBias;
  if (useWeight && std::fabs(h) >= threshold) {
    d *= weight_;
  } else if (!any) {
    d = 0.0f;
  }
  float value;
  if (blendTime < blendDuration) {
    const float s = blendTime / blendDuration;
    value = (1.0f - s) * currentDrop + s * d;
    blendTime += dt;
  } else {
    currentDrop = d;
    value = d;
  }
  JointProxy& joints = *joints_;
  const Matrix local = IKJoints::Local(joints, hipJoint);
  const Matrix parent = IKJoints::World(joints, IKJoints::Parent(joints, hipJoint));
  const Matrix model = IKJoints::World(joints, -1);
  const Vector shift = IKMath::Rotate(IKMath::Rotate({0, -value, 0, 0}, model), IKMath::Inverse3(parent));
  const Vector p = IKMath::Position(local);
  const Vector moved = Sub(p, Scale(shift, instanceWeight_));
  hipPosition = {moved.x, moved.y, moved.z, 1.0f};
  IKJoints::Write(joints, hipJoint, local, hipPosition);
  solvedOnce = true;
}

void HipAdjustmentIKObject::Hold(float /*dt*/) {
  if (joints_ == nullptr) return;
  const Matrix local = IKJoints::Local(*joints_, hipJoint);
  Vector t = IKMath::Position(local);
  t.y = hipPosition.y;
  IKJoints::Write(*joints_, hipJoint, local, t);
}

void HipAdjustmentIKObject::DebugDraw() {
  IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr || joints_ == nullptr) return;
  const Matrix identity = IKMath::Identity();
  const Matrix hip = IKJoints::World(*joints_, hipJoint);
  const Vector at = IKMath::Position(hip);
  renderer->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
  for (int r = 0; r < 3; ++r)
    renderer->DrawLine(identity, at, Add(at, Scale(ClothMath::RowOf(hip, r), 0.1f)));
  for (std::size_t i = 0; i < legs_.Size(); ++i) {
    const HipLegRecord& leg = *legs_[i].record;
    if (!IsHit(leg.probe)) continue;
    Matrix sphere = identity;
    ClothMath::SetRow(sphere, 3, leg.footTarget);
    renderer->SetColour(0.0f, 1.0f, 0.5f, 1.0f);
    renderer->DrawSphere(sphere, 0.02f);
    renderer->SetColour(1.0f, 1.0f, 0.4f, 1.0f);
    renderer->DrawLine(identity, IKMath::Position(IKJoints::World(*joints_, leg.footJoint)), leg.footTarget);
  }
}

// --- Hip rotation ---------------------------------------------------------

void HipRotateIKObject::ResetParameters() {
  DeleteLegs();
  hipJoint = -1;
  tiltScale = 1.0f;
}

void HipRotateIKObject::Reset() {
  ResetParameters();
  IKObject::Reset();
}

void HipRotateIKObject::Restart() {
  SetRoutine(&HipRotateIKObject::Waiting);
  weight_ = 0.0f;
  IKObject::Restart();
}

void HipRotateIKObject::Start() {
  if (!active_) {
    SetRoutine(&HipRotateIKObject::Waiting);
    return;
  }
  SetRoutine(&HipRotateIKObject::Solve);
  IKObject::Start();
  Solve(0.0f);
}

void HipRotateIKObject::Waiting(float dt) {
  if (hipJoint == -1 || legs_.Size() < 2) return;
  SetRoutine(&HipRotateIKObject::Solve);
  SetActive();
  Solve(dt);
}

void HipRotateIKObject::Solve(float /*dt*/) {
  if (joints_ == nullptr || legs_.Size() < 2) return;
  ProbeLegs({false, true, false});
  std::size_t high = 0, low = 0;
  for (std::size_t i = 1; i < legs_.Size(); ++i) {
    if (legs_[i].record->footTarget.y > legs_[high].record->footTarget.y) high = i;
    if (legs_[i].record->footTarget.y < legs_[low].record->footTarget.y) low = i;
  }
  JointProxy& joints = *joints_;
  const HipLegRecord& h = *legs_[high].record;
  const HipLegRecord& l = *legs_[low].record;
  const Matrix model = IKJoints::World(joints, -1);
  const Vector u = ClothMath::UnitOrZero(ClothMath::RowOf(model, 1));
  const Vector g = ClothMath::UnitOrZero(Sub(h.footTarget, l.footTarget));
  const float angle = std::asin(std::clamp(g.y, -1.0f, 1.0f)) * tiltScale;
  const Matrix hipWorld = IKJoints::World(joints, hipJoint);
  const Vector axis =
      ClothMath::UnitOrZero(IKMath::Rotate(Collision::Cross(u, g), IKMath::Inverse3(hipWorld)));
  const Matrix local = IKJoints::Local(joints, hipJoint);
  // The axis u x g turns u towards g; the hip's horizontal axes must turn the
  // other way round it (towards u) to rise with the slope.
  Matrix turned = IKMath::Mul3(ClothMath::AxisRotation(axis, -angle), local);
  SlerpRotation(&turned, &local, &turned, instanceWeight_);
  const std::int32_t legJoints[2] = {h.legJoint, l.legJoint};
  const Matrix legWorlds[2] = {IKJoints::World(joints, legJoints[0]), IKJoints::World(joints, legJoints[1])};
  if (!IKJoints::Write(joints, hipJoint, turned, IKMath::Position(local))) return;
  for (int i = 0; i < 2; ++i) {
    if (i == 1 && legJoints[1] == legJoints[0]) break;
    const Matrix parent = IKJoints::World(joints, IKJoints::Parent(joints, legJoints[i]));
    const Matrix kept = IKMath::Mul3(legWorlds[i], IKMath::Inverse3(parent));
    IKJoints::Write(joints, legJoints[i], kept, IKMath::Position(IKJoints::Local(joints, legJoints[i])));
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
