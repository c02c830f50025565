#include "src/Dramo/Cloth/Forces.h"

#include <cmath>
#include <cstring>
#include <new>

#include "src/Dramo/Base/DebugRenderable.h"
#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/Cloth/ClothMath.h"

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

using namespace Collision;
using ClothMath::RotateRow;

namespace {

constexpr float kDegrees = 0.017453292f;

Vector FrameVector(const Vector& v, const Vector frame[3]) {
  return Add(Add(Scale(frame[0], v.x), Scale(frame[1], v.y)), Scale(frame[2], v.z));
}

Vector BoneRotated(JointProxy* skeleton, std::int32_t bone, const Vector& local) {
  Matrix world;
  skeleton->GetWorldMatrix(world, bone);
  return RotateRow(local, world);
}

void DrawForceLine(const Vector& from, const Vector& to, float r, float g, float b) {
  Base::Misc::IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr) return;
  renderer->SetColour(r, g, b, 0.3764706f);
  renderer->DrawLine(ClothMath::Identity(), from, to);
}

Vector BonePosition(JointProxy* skeleton, std::int32_t bone) {
  if (skeleton == nullptr) return Make(0, 0, 0, 1);
  Matrix world;
  skeleton->GetWorldMatrix(world, bone);
  return Point(ClothMath::RowOf(world, 3));
}

float ReadFloat(const std::byte* record, std::size_t offset) {
  float v;
  std::memcpy(&v, record + offset, sizeof v);
  return v;
}

// The bone name a record names, or null: the name must start inside the
// record's data and end there with its terminator.
const char* RecordBoneName(const std::byte* record, std::size_t available) {
  std::int32_t offset;
  std::memcpy(&offset, record + 8, sizeof offset);
  if (offset == 0) return nullptr;
  const std::int64_t at = 8 + static_cast<std::int64_t>(offset);
  if (at < 0 || static_cast<std::uint64_t>(at) >= available) return nullptr;
  const char* name = reinterpret_cast<const char*>(record + at);
  if (std::memchr(name, 0, available - static_cast<std::size_t>(at)) == nullptr) return nullptr;
  return name;
}

}  // namespace

GravityForce::GravityForce(const Vector& v) : IForce(kGravityForce), world_(v), base_(v), local_(v) {}

void GravityForce::AttachToBone(JointProxy* skeleton, const char* bone, const Vector frame[3]) {
  skeleton_ = skeleton;
  bone_ = FindBone(skeleton, bone);
  local_ = FrameVector(base_, frame);
}

void GravityForce::UpdateGravity() {
  if (skeleton_ == nullptr) return;
  world_ = bone_ == kAllJoints ? local_ : BoneRotated(skeleton_, bone_, local_);
}

void GravityForce::DebugDraw() {
  if (skeleton_ == nullptr) return;
  const Vector at = BonePosition(skeleton_, bone_);
  DrawForceLine(at, Point(Add(at, world_)), 1.0f, 0.39215687f, 0.39215687f);
}

ExForce::ExForce(const Vector& v) : IForce(kExForce), base_(v), world_(v), local_(v) {}

void ExForce::AttachToBone(JointProxy* skeleton, const char* bone, const Vector frame[3]) {
  skeleton_ = skeleton;
  bone_ = FindBone(skeleton, bone);
  local_ = FrameVector(base_, frame);
}

const Vector& ExForce::UpdateWorldVector() {
  if (skeleton_ != nullptr) world_ = bone_ == kAllJoints ? local_ : BoneRotated(skeleton_, bone_, local_);
  return world_;
}

void ExForce::DebugDraw() {
  if (skeleton_ == nullptr) return;
  const Vector at = BonePosition(skeleton_, bone_);
  DrawForceLine(at, Point(Add(at, Scale(world_, magnitude_))), 1.0f, 1.0f, 0.0f);
}

WindForce::WindForce(const WindAxis& x, const WindAxis& y, const WindAxis& z, float windParameter)
    : IForce(kWindForce),
      world_(ClothMath::Identity()),
      local_(ClothMath::Identity()),
      windParameter_(windParameter),
      axes_{x, y, z} {}

void WindForce::AttachToBone(JointProxy* skeleton, const char* bone, const Matrix& localFrame) {
  skeleton_ = skeleton;
  bone_ = FindBone(skeleton, bone);
  local_ = localFrame;
}

void WindForce::UpdateWindFrame() {
  if (skeleton_ == nullptr) return;
  Matrix bone;
  skeleton_->GetWorldMatrix(bone, bone_);
  const Matrix world = ClothMath::Multiply(local_, bone);
  if (std::memcmp(&world, &world_, sizeof world) != 0) cached_ = false;
  world_ = world;
}

Vector WindForce::EvaluateWind() const {
  if (cached_) return wind_;
  const float o = phaseOffset_ * kDegrees;
  float c[3];
  for (int i = 0; i < 3; ++i) {
    const WindAxis& a = axes_[i];
    // A zero period would divide by zero: such an axis holds its phase.
    const float cycles = a.period != 0.0f ? clock_ / a.period : 0.0f;
    c[i] = std::sin((cycles + a.phase) * kDegrees + o) * a.amplitude + a.base;
  }
  const Vector v =
      Add(Add(Scale(ClothMath::RowOf(world_, 0), c[0]), Scale(ClothMath::RowOf(world_, 1), c[1])),
          Scale(ClothMath::RowOf(world_, 2), c[2]));
  wind_ = Direction(Scale(v, strength_));
  cached_ = true;
  return wind_;
}

void WindForce::DebugDraw() {
  const Vector at = Point(ClothMath::RowOf(world_, 3));
  DrawForceLine(at, Point(Add(at, EvaluateWind())), 0.39215687f, 0.39215687f, 1.0f);
}

IForce* CreateForce(const std::byte* record, std::size_t available, JointProxy* skeleton) {
  if (record == nullptr || available < 16) return nullptr;
  const auto kind = static_cast<std::uint8_t>(record[12]);
  const Vector identity[3] = {Make(1, 0, 0), Make(0, 1, 0), Make(0, 0, 1)};
  const char* bone = RecordBoneName(record, available);
  auto vectorAt = [&](std::size_t at, float s) {
    return Make(ReadFloat(record, at) * s, ReadFloat(record, at + 4) * s, ReadFloat(record, at + 8) * s);
  };
  switch (kind) {
    case 1:
    case 3: {
      if (available < 32) return nullptr;
      const Vector v = vectorAt(16, ReadFloat(record, 28));
      if (kind == 1) {
        auto* g = new GravityForce(v);
        if (g != nullptr) g->AttachToBone(skeleton, bone, identity);
        return g;
      }
      auto* e = new ExForce(v);
      if (e != nullptr) e->AttachToBone(skeleton, bone, identity);
      return e;
    }
    case 2: {
      if (available < 72) return nullptr;
      const float s = ReadFloat(record, 68);
      const Vector base = vectorAt(16, s), amplitude = vectorAt(28, s), period = vectorAt(40, 1.0f),
                   phase = vectorAt(52, 1.0f);
      auto* w =
          new WindForce({base.x, amplitude.x, period.x, phase.x}, {base.y, amplitude.y, period.y, phase.y},
                        {base.z, amplitude.z, period.z, phase.z}, ReadFloat(record, 64));
      if (w != nullptr) w->AttachToBone(skeleton, bone, ClothMath::Identity());
      return w;
    }
    default:
      return nullptr;
  }
}

GravityForce* CreateDefaultGravity(JointProxy* skeleton) {
  const Vector identity[3] = {Make(1, 0, 0), Make(0, 1, 0), Make(0, 0, 1)};
  auto* g = new GravityForce(Make(0, -1, 0));
  if (g != nullptr) g->AttachToBone(skeleton, nullptr, identity);
  return g;
}

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
