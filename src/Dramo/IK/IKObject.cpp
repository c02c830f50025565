#include "src/Dramo/IK/IKObject.h"

#include <cstring>

#include "src/Dramo/Cloth/JointAccess.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

namespace {
constexpr float kResetParameter = 0.1f;
}  // namespace

void IKObject::Reset() {
  active_ = false;
  unusedParameter_ = kResetParameter;
  weight_ = 0.0f;
  instanceWeight_ = 0.0f;
  timeScale_ = 1.0f;
}

void IKObject::Restart() {
  if (active_) Start();
}

void IKObject::Start() {
  if (!active_) Restart();
}

void IKObject::Idle(float /*dt*/) {}

void IKObject::Update(float dt) {
  if (routine_ != nullptr) (this->*routine_)(dt);
}

void IKObject::UpdateFade(bool fadeIn, float dt) {
  const float step = (fadeRate_ == 0.0f || fadeRate_ >= kInstantFadeRate) ? 1.0f : fadeRate_ * dt;
  if (fadeIn) {
    weight_ += timeScale_ * step;
    if (weight_ > 1.0f) weight_ = 1.0f;
  } else {
    weight_ -= timeScale_ * step;
    if (weight_ < 0.0f) weight_ = 0.0f;
  }
}

namespace IKRecord {

std::int32_t ReadInt(const std::uint8_t* at) {
  std::int32_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

float ReadFloat(const std::uint8_t* at) {
  float v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

Vector ReadVector3(const std::uint8_t* at, float w) {
  return {ReadFloat(at), ReadFloat(at + 4), ReadFloat(at + 8), w};
}

const char* NameAt(const std::uint8_t* field) {
  const std::int32_t offset = ReadInt(field);
  return offset == 0 ? nullptr : reinterpret_cast<const char*>(field + offset);
}

std::int32_t JointAt(JointProxy* joints, const std::uint8_t* field) {
  const char* name = NameAt(field);
  return (name == nullptr || joints == nullptr) ? -1 : joints->FindJoint(name);
}

const std::uint8_t* TableEntry(const std::uint8_t* tableField, std::int32_t i) {
  const std::uint8_t* slot = tableField + ReadInt(tableField) + 4 * static_cast<std::ptrdiff_t>(i);
  // A slot of 0 is an empty slot, as the data check reads it (it checks no
  // record there).
  const std::int32_t offset = ReadInt(slot);
  return offset == 0 ? nullptr : slot + offset;
}

}  // namespace IKRecord

namespace IKJoints {

Matrix World(JointProxy& joints, std::int32_t joint) {
  return ClothDynamics::Joints::GetWorldMatrix(joints, joint);
}

Matrix Local(const JointProxy& joints, std::int32_t joint) {
  return ClothDynamics::Joints::GetLocalMatrix(joints, joint);
}

std::int32_t Parent(const JointProxy& joints, std::int32_t joint) {
  return ClothDynamics::Joints::GetParentJoint(joints, joint);
}

bool Write(JointProxy& joints, std::int32_t joint, const Matrix& rotation, const Vector& t) {
  for (int r = 0; r < 3; ++r)
    if (!ClothMath::IsFinite(ClothMath::RowOf(rotation, r))) return false;
  if (!ClothMath::IsFinite(t)) return false;
  ClothDynamics::Joints::SetLocalMatrix(joints, joint, rotation, t);
  return true;
}

}  // namespace IKJoints

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
