#include "src/Dramo/Cloth/ForceField.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/Dramo/Cloth/CapsuleChainObject.h"
#include "src/Dramo/Cloth/ClothMath.h"

namespace YORB::Ulka::Engine::Dramo {

using namespace Collision;
using ClothMath::RowOf;
using ClothMath::TransformPoint;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kConeApex = 1e-5f;

enum ShapeKind : std::uint8_t { kEverywhere = 0, kBox = 1, kSphere = 2, kCone = 3, kCylinder = 4 };
enum ForceKind : std::uint8_t { kConstant = 0, kWave = 1, kTurbulence = 2, kReferenced = 5 };
constexpr std::uint8_t kPerAxisRates = 1u << 2;
constexpr std::uint8_t kSetsDamping = 1u << 3;

float S(const ForceFieldShapeRecord& r, std::size_t at) {
  float v;
  std::memcpy(&v, r.bytes + at, sizeof v);
  return v;
}
float F(const ForceFieldForceRecord& r, std::size_t at) {
  float v;
  std::memcpy(&v, r.bytes + at, sizeof v);
  return v;
}
std::int32_t Mode(const ForceFieldForceRecord& r) {
  std::int32_t v;
  std::memcpy(&v, r.bytes + 4, sizeof v);
  return v;
}

// 1 inside, falling linearly to 0 over the margin before the edge.
float Fade(float room, float margin) {
  return margin > room ? room / margin : 1.0f;
}

float Sine(float phase) {
  return static_cast<float>(std::sin(static_cast<double>(phase)));
}

}  // namespace

ForceField::ForceField()
    : localMatrix(ClothMath::Identity()),
      worldMatrix(ClothMath::Identity()),
      inverseWorldMatrix(ClothMath::Identity()) {}

void ForceField::UpdateWorld() {
  if (joints != nullptr) {
    Math::Matrix joint;
    joints->GetWorldMatrix(joint, jointIndex);
    worldMatrix = ClothMath::Multiply(localMatrix, joint);
  } else {
    worldMatrix = localMatrix;
  }
  flags = (flags | kWorldValid) & ~(kInverseValid | kRebuilt);
}

void ForceField::UpdateInverse() {
  if (!(flags & kWorldValid)) UpdateWorld();
  ClothMath::InverseAffine(inverseWorldMatrix, worldMatrix);
  flags |= kInverseValid;
}

void ForceField::ToLocal(Math::Vector* out, const Math::Vector* point) {
  if (!(flags & kInverseValid)) UpdateInverse();
  *out = TransformPoint(*point, inverseWorldMatrix);
}

bool ForceField::TestVolume(VolumeResult* out, const Math::Vector* point) {
  if (shape == nullptr) return false;
  if (!(flags & kWorldValid)) UpdateWorld();
  const Math::Matrix& m = worldMatrix;
  const Math::Vector o = Point(RowOf(m, 3));
  const ForceFieldShapeRecord& s = *shape;
  switch (shape->bytes[0]) {
    case kEverywhere: {
      const Math::Vector d = Sub(*point, o);
      auto along = [&](int r) {
        const Math::Vector axis = RowOf(m, r);
        const float len = Length3(axis);
        return len > 0.0f ? Dot3(d, axis) / len : 0.0f;
      };
      out->frame = m;
      out->fade = 1.0f;
      out->local = Make(along(0), along(1), along(2), 1.0f);
      return true;
    }
    case kBox: {
      Math::Vector q;
      ToLocal(&q, point);
      const float extent[3] = {S(s, 8), S(s, 12), S(s, 16)};
      const float margin[3] = {S(s, 20), S(s, 24), S(s, 28)};
      const float c[3] = {std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)};
      float fade = 1.0f;
      for (int i = 0; i < 3; ++i) {
        if (c[i] > extent[i]) return false;
        if (margin[i] > 0.0f)
          fade *= 1.0f - std::clamp((c[i] - (extent[i] - margin[i])) / margin[i], 0.0f, 1.0f);
      }
      out->frame = m;
      out->fade = fade;
      out->local = Point(q);
      return true;
    }
    case kSphere: {
      const Math::Vector d = Direction(Sub(*point, o));
      const float r = Length3(d);
      if (r > S(s, 8)) return false;
      out->fade = Fade(S(s, 8) - r, S(s, 12));
      const Math::Vector z = Make(0, 0, 1);
      const Math::Vector dir = r > 0.0f ? Scale(d, 1.0f / r) : z;
      RotationBetween(&out->frame, &z, &dir);
      ClothMath::SetRow(out->frame, 3, o);
      out->local = Make(0, 0, r, 1);
      return true;
    }
    case kCone:
    case kCylinder: {
      Math::Vector q;
      ToLocal(&q, point);
      const float h = q.z, rho = std::sqrt(q.x * q.x + q.y * q.y);
      const float radius = S(s, 8), height = S(s, 12);
      float w = rho;
      if (shape->bytes[0] == kCone) {
        if (h <= kConeApex || h >= height) return false;
        w = rho / (h / height);
        if (w >= radius) return false;
      } else if (h < 0.0f || h >= height || rho >= radius) {
        return false;
      }
      const float a = Fade(height - h, S(s, 20));
      const float b = Fade(radius - w, S(s, 16));
      out->frame = m;
      out->fade = std::min(a, b);
      out->local = Point(q);
      return true;
    }
    default:
      return false;
  }
}

void ForceField::EvaluateForce(ForceResult* out, const VolumeResult* volume,
                               const Math::Vector* point) const {
  out->force[0] = out->force[1] = out->force[2] = Make(0, 0, 0);
  out->point = *point;
  out->damping = 1.0f;
  if (force == nullptr) return;
  const ForceFieldForceRecord& f = *force;
  const float g = strength * volume->fade;
  const Math::Vector r0 = Direction(RowOf(volume->frame, 0)), r1 = Direction(RowOf(volume->frame, 1)),
                     r2 = Direction(RowOf(volume->frame, 2));
  const Math::Vector& l = volume->local;
  const float t = time, v = variation;
  switch (f.bytes[0]) {
    case kConstant:
      out->force[2] = Scale(r2, F(f, 12) * g);
      break;
    case kWave: {
      const float phase = (t / F(f, 8) + F(f, 32) * l.x + F(f, 36) * l.y + l.z / F(f, 20)) * kTwoPi;
      const float a = Sine(phase);
      out->force[2] = Scale(r2, (a * (F(f, 24) * v + F(f, 12)) + (F(f, 28) * v + F(f, 16))) * g);
      if (f.bytes[1] & kSetsDamping) out->damping = F(f, 48);
      break;
    }
    case kTurbulence: {
      const float base = F(f, 84) * l.x + F(f, 88) * l.y;
      float rate[3] = {t / F(f, 8), t / F(f, 8), t / F(f, 8)};
      if (f.bytes[1] & kPerAxisRates) {
        rate[0] *= F(f, 100);
        rate[1] *= F(f, 104);
        rate[2] *= F(f, 108);
      }
      const float lc[3] = {l.x, l.y, l.z};
      const Math::Vector rows[3] = {r0, r1, r2};
      for (int k = 0; k < 3; ++k) {
        const float phase = (base + rate[k] + lc[k] / F(f, 36 + 4 * k)) * kTwoPi;
        const float amplitude = F(f, 60 + 4 * k) * v + F(f, 12 + 4 * k);
        const float offset = F(f, 72 + 4 * k) * v + F(f, 24 + 4 * k);
        out->force[k] = Scale(rows[k], (Sine(phase) * amplitude + offset) * g);
      }
      if (f.bytes[1] & kSetsDamping) out->damping = F(f, 112);
      break;
    }
    default:
      break;
  }
}

bool ForceField::Evaluate(ForceResult* out, const Math::Vector* point) {
  VolumeResult volume;
  if (!TestVolume(&volume, point)) return false;
  if (force != nullptr && force->bytes[0] == kReferenced) {
    const std::size_t index = force->bytes[12];
    if (references == nullptr || index >= referenceCount || references[index] == nullptr) return false;
    references[index]->EvaluateForce(out, &volume, point);
    return true;
  }
  EvaluateForce(out, &volume, point);
  return true;
}

void ForceField::ApplyTo(const Base::BaseArray<ClothDynamics::IObject*>& objects) {
  if (!(flags & kEnabled)) return;
  for (std::size_t i = 0; i < objects.Size(); ++i) {
    ClothDynamics::IObject* object = objects[i];
    if (object == nullptr) continue;
    if (object->GetKind() == ClothDynamics::kChainObject) {
      ApplyToChain(*object);
    } else if (object->GetKind() == ClothDynamics::kCapsuleChainObject) {
      ApplyToCapsuleChain(*object);
    }
  }
}

void ForceField::ApplyToChain(ClothDynamics::IObject& object) {
  const std::int32_t mode = force != nullptr ? Mode(*force) : 0;
  for (std::int32_t i = 0; i < object.GetJointCount(); ++i) {
    Math::Vector p;
    object.GetJointPosition(&p, i);
    p = Point(p);
    ForceResult r;
    if (!Evaluate(&r, &p)) continue;
    object.ApplyFieldForce(Direction(Add(Add(r.force[0], r.force[1]), r.force[2])), mode, i);
    if (r.damping < 1.0f) object.ApplyFieldDamping(r.damping, i);
  }
}

void ForceField::ApplyToCapsuleChain(ClothDynamics::IObject& object) {
  auto& capsules = static_cast<ClothDynamics::CapsuleChainObject&>(object);
  const std::int32_t mode = force != nullptr ? Mode(*force) : 0;
  for (std::int32_t i = 0; i < capsules.GetCapsuleCount(); ++i) {
    Math::Vector ends[2];
    capsules.GetCapsuleEnds(ends, i);
    Math::Vector p = Point(Scale(Add(ends[0], ends[1]), 0.5f));
    ForceResult r;
    if (!Evaluate(&r, &p)) continue;
    // A capsule chain takes neither the push nor the damping of a field.
    object.ApplyFieldForce(Direction(Add(Add(r.force[0], r.force[1]), r.force[2])), mode, i);
    if (r.damping < 1.0f) object.ApplyFieldDamping(r.damping, i);
  }
}

}  // namespace YORB::Ulka::Engine::Dramo
