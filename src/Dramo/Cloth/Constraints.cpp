#include "src/Dramo/Cloth/Constraints.h"

#include <cmath>

#include "src/Dramo/Base/DebugRenderable.h"
#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/Cloth/ClothMath.h"

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

using namespace Collision;

namespace {

constexpr float kMarkerHalfExtent = 0.005f;

Vector BoneTarget(JointProxy* skeleton, std::int32_t bone, const Vector& local) {
  Matrix world;
  skeleton->GetWorldMatrix(world, bone);
  return ClothMath::TransformPoint(local, world);
}

Base::Misc::IDebugRenderable* MarkerRenderer() {
  Base::Misc::IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer != nullptr) renderer->SetColour(1.0f, 0.7529412f, 0.7529412f, 0.3764706f);
  return renderer;
}

void DrawMarker(const Vector& at) {
  if (Base::Misc::IDebugRenderable* renderer = MarkerRenderer()) {
    Matrix m = ClothMath::Identity();
    ClothMath::SetRow(m, 3, Point(at));
    renderer->DrawBox(m, Make(kMarkerHalfExtent, kMarkerHalfExtent, kMarkerHalfExtent));
  }
}

}  // namespace

bool PinConstraint::Attach(IObject* owner, std::int32_t joint, Vector* external) {
  owner_ = owner;
  joint_ = joint;
  external_ = external;
  enabled_ = true;
  if (owner_ != nullptr) owner_->AddConstraint(this);
  return true;
}

void PinConstraint::AttachToBone(JointProxy* skeleton, const char* bone, const Vector& localOffset) {
  skeleton_ = skeleton;
  bone_ = FindBone(skeleton, bone);
  localOffset_ = localOffset;
}

void PinConstraint::Detach() {
  if (owner_ != nullptr) owner_->RemoveConstraint(this);
  owner_ = nullptr;
}

void PinConstraint::Update() {
  if (skeleton_ == nullptr) return;
  SetTarget(BoneTarget(skeleton_, bone_, localOffset_));
}

void PinConstraint::Solve(IObject* object) {
  ParticleState* p = object != nullptr ? object->Particle(joint_) : nullptr;
  if (p == nullptr) return;
  p->position = Target();
  p->accumulator = Make(0, 0, 0);
}

void PinConstraint::Translate(const Vector& offset) {
  const Vector& t = Target();
  SetTarget(Add(t, Direction(offset)));
}

void PinConstraint::DebugDraw() {
  if (skeleton_ != nullptr) DrawMarker(Target());
}

bool NailConstraint::Attach(IObject* owner, std::int32_t joint, Vector* external, float distance,
                            float stiffness) {
  updated_ = false;
  usePrevious_ = false;
  owner_ = owner;
  joint_ = joint;
  external_ = external;
  distance_ = distance;
  stiffness_ = stiffness;
  enabled_ = true;
  if (owner_ != nullptr) owner_->AddConstraint(this);
  return true;
}

void NailConstraint::AttachToBone(JointProxy* skeleton, const char* bone, const Vector& localOffset) {
  skeleton_ = skeleton;
  bone_ = FindBone(skeleton, bone);
  localOffset_ = localOffset;
}

void NailConstraint::Detach() {
  if (owner_ != nullptr) owner_->RemoveConstraint(this);
  owner_ = nullptr;
}

void NailConstraint::Update() {
  if (skeleton_ == nullptr) return;
  if (updated_) {
    previous_ = Target();
    usePrevious_ = true;
  }
  SetTarget(BoneTarget(skeleton_, bone_, localOffset_));
  updated_ = true;
}

void NailConstraint::Solve(IObject* object) {
  ParticleState* p = object != nullptr ? object->Particle(joint_) : nullptr;
  if (p == nullptr) return;
  const Vector r = usePrevious_ ? previous_ : Target();
  const Vector b = Direction(Sub(p->previous, r));
  const float x = Length3(b);
  if (!(x > 0.0f)) return;
  p->accumulator = Add(p->accumulator, Scale(b, (distance_ - x) * stiffness_ / x));
}

void NailConstraint::Translate(const Vector& offset) {
  SetTarget(Add(Target(), Direction(offset)));
}

void NailConstraint::DebugDraw() {
  if (skeleton_ != nullptr) DrawMarker(Target());
}

void SpringConstraint::Attach(IObject* a, std::int32_t jointA, IObject* b, std::int32_t jointB, float rest,
                              float stiffness) {
  a_ = a;
  jointA_ = jointA;
  b_ = b;
  jointB_ = jointB;
  rest_ = rest;
  stiffness_ = stiffness;
  enabled_ = true;
}

void SpringConstraint::Prepare() {
  if (a_ == b_ && jointA_ == jointB_) return;
  ParticleState* pa = a_ != nullptr ? a_->Particle(jointA_) : nullptr;
  ParticleState* pb = b_ != nullptr ? b_->Particle(jointB_) : nullptr;
  if (pa == nullptr || pb == nullptr) return;
  const Vector d = Direction(Sub(pb->previous, pa->previous));
  const float x = Length3(d);
  if (!(x > 0.0f)) return;
  const Vector f = Scale(d, (rest_ - x) * stiffness_ / x);
  pa->accumulator = Sub(pa->accumulator, f);
  pb->accumulator = Add(pb->accumulator, f);
}

void SpringConstraint::DebugDraw() {
  ParticleState* pa = a_ != nullptr ? a_->Particle(jointA_) : nullptr;
  ParticleState* pb = b_ != nullptr ? b_->Particle(jointB_) : nullptr;
  if (pa == nullptr || pb == nullptr) return;
  Base::Misc::IDebugRenderable* renderer = MarkerRenderer();
  if (renderer == nullptr) return;
  renderer->DrawLine(ClothMath::Identity(), pa->position, pb->position);
  for (const ParticleState* p : {pa, pb}) {
    Matrix m = ClothMath::Identity();
    ClothMath::SetRow(m, 3, Point(p->position));
    renderer->DrawSphere(m, kMarkerHalfExtent);
  }
}

ConstContainer::~ConstContainer() {
  ConstContainer::Release();
}

IConstraint* ConstContainer::GetConstraint(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.Size()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

void ConstContainer::Release() {
  for (std::size_t i = 0; i < items_.Size(); ++i) {
    items_[i]->Release();
    delete items_[i];
  }
  items_.Release();
}

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
