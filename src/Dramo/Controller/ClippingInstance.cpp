#include "src/Dramo/Controller/ClippingInstance.h"

#include <algorithm>
#include <cmath>

#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Controller/DrfRecordAccess.h"

namespace YORB::Ulka::Engine::Dramo::Controller::Clipping {

namespace {

using Math::Matrix;
using Math::Vector;
namespace ClothMath = Dramo::ClothMath;

constexpr std::size_t kShapes = 24, kShapeCount = 28;
constexpr std::size_t kType = 0, kJointName = 8, kPosition = 16, kAngles = 28, kP0 = 40, kP1 = 44, kP2 = 48;

Vector Min4(const Vector& a, const Vector& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}
Vector Max4(const Vector& a, const Vector& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}
Vector Add4(const Vector& a, const Vector& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
Vector Sub4(const Vector& a, const Vector& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
// Row vector times the full matrix, using the point's own w.
Vector Times(const Vector& p, const Matrix& m) {
  Vector r;
  float* out = &r.x;
  for (int c = 0; c < 4; ++c) out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + p.w * m.m[3][c];
  return r;
}

}  // namespace

ClippingInstance::ClippingInstance(PhysicsInstance* owner, JointProxy* joints, const std::uint8_t* record,
                                   CompactionMemory* memory)
    : BaseInstance(Misc::kClippingInstance, owner), jointProxy(joints), recordMemory(memory) {
  if (record == nullptr || memory == nullptr) return;
  recordRef = memory->ToOffset(reinterpret_cast<std::uintptr_t>(record));
  const std::int32_t n = Records::Count(record, kShapeCount);
  if (n == 0 || !shapes_.Reserve(static_cast<std::size_t>(n))) return;
  for (std::int32_t i = 0; i < n; ++i) {
    ClipShape shape{};
    const std::uint8_t* r = Records::TableAt(record, kShapes, i);
    if (r == nullptr) {
      shape.joint = -1;
      shapes_.PushBack(shape);
      continue;
    }
    const float ax = Records::F32(r, kAngles), ay = Records::F32(r, kAngles + 4),
                az = Records::F32(r, kAngles + 8);
    const float cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay), cz = std::cos(az),
                sz = std::sin(az);
    shape.rotation[0] = {cy * cz, cy * sz, -sy, 0.0f};
    shape.rotation[1] = {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy, 0.0f};
    shape.rotation[2] = {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy, 0.0f};
    shape.position = Records::Vec3(r, kPosition, 1.0f);
    shape.type = Records::I32(r, kType);
    // The image check vouches for the name and the sizes of the known types
    // only, and for each type's own sizes: read nothing else.
    const bool known = shape.type >= kSphere && shape.type <= kBoxToo;
    shape.joint = joints != nullptr && known ? joints->FindJoint(Records::Name(r, kJointName)) : -1;
    const float p0 = known ? Records::F32(r, kP0) : 0.0f;
    const float p1 = known && shape.type != kSphere ? Records::F32(r, kP1) : 0.0f;
    const float p2 = shape.type == kBox || shape.type == kBoxToo ? Records::F32(r, kP2) : 0.0f;
    switch (shape.type) {
      case kSphere:
        shape.radius = {p0, p0, p0, 0.0f};
        break;
      case kBox:
        shape.lower = {-p0, -p1, -p2, 1.0f};
        shape.upper = {p0, p1, p2, 1.0f};
        break;
      case kCapsule:
      case kCapsuleToo: {
        Matrix frame = ClothMath::Identity();
        for (int row = 0; row < 3; ++row) ClothMath::SetRow(frame, row, shape.rotation[row]);
        ClothMath::SetRow(frame, 3, shape.position);
        shape.lower = Times({0.0f, -p1 * 0.5f, 0.0f, 1.0f}, frame);
        shape.upper = Times({0.0f, p1 * 0.5f, 0.0f, 1.0f}, frame);
        shape.radius = {p0, p0, p0, 0.0f};
        break;
      }
      case kBoxToo:
        shape.lower = {-p0, -p1, -p2, 0.0f};
        shape.upper = {p0, p1, p2, 0.0f};
        break;
      default:
        shape.type = kNone;
        break;
    }
    shapes_.PushBack(shape);
  }
}

ClippingInstance::~ClippingInstance() {
  enabled_ = false;
  shapes_.Release();
}

void ClippingInstance::PrepareFrame() {
  if (!enabled_ || jointProxy == nullptr) return;
  Fw::SceneObject::Controllers::BoundingBox empty;
  empty.min = {kEmpty, kEmpty, kEmpty, 1.0f};
  empty.max = {-kEmpty, -kEmpty, -kEmpty, -1.0f};
  jointProxy->SetBounds(empty);
}

void ClippingInstance::Step(float dt) {
  BaseInstance::Step(dt);
  UpdateBounds();
}

void ClippingInstance::UpdateBounds() {
  if (jointProxy == nullptr) return;
  Matrix model;
  jointProxy->GetWorldMatrix(model, -1);
  Matrix inverse;
  ClothMath::InverseAffine(inverse, model);
  Fw::SceneObject::Controllers::BoundingBox box;
  jointProxy->GetBounds(box);
  Vector lo = box.min, hi = box.max;
  for (std::size_t i = 0; i < shapes_.Size(); ++i) {
    const ClipShape& s = shapes_[i];
    if (s.type == kNone) continue;
    Matrix joint;
    jointProxy->GetWorldMatrix(joint, s.joint);
    const Matrix toModel = ClothMath::Multiply(joint, inverse);
    switch (s.type) {
      case kSphere: {
        Vector c = Times(s.position, toModel);
        c.w = 1.0f;
        lo = Min4(lo, Sub4(c, s.radius));
        hi = Max4(hi, Add4(c, s.radius));
        break;
      }
      case kBox:
      case kBoxToo: {
        Matrix shape = ClothMath::Identity();
        for (int row = 0; row < 3; ++row) ClothMath::SetRow(shape, row, s.rotation[row]);
        ClothMath::SetRow(shape, 3, s.position);
        const Matrix all = ClothMath::Multiply(shape, toModel);
        for (int corner = 0; corner < 8; ++corner) {
          const Vector p{(corner & 1) ? s.upper.x : s.lower.x, (corner & 2) ? s.upper.y : s.lower.y,
                         (corner & 4) ? s.upper.z : s.lower.z, s.lower.w};
          const Vector q = Times(p, all);
          lo = Min4(lo, q);
          hi = Max4(hi, q);
        }
        break;
      }
      default: {
        const Vector a = Times(s.lower, toModel), b = Times(s.upper, toModel);
        lo = Min4(lo, Sub4(Min4(a, b), s.radius));
        hi = Max4(hi, Add4(Max4(a, b), s.radius));
        break;
      }
    }
  }
  box.min = lo;
  box.max = hi;
  jointProxy->SetBounds(box);
}

}  // namespace YORB::Ulka::Engine::Dramo::Controller::Clipping
