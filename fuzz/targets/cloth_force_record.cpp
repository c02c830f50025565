// A chain's force record from physics data: built into a force (or refused),
// attached to a bone of a small skeleton by the name the record points at,
// then updated and evaluated as a chain's step does.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Dramo/Cloth/Forces.h"
#include "src/Fw/Base/PhysicsInstanceSeam.h"

namespace {
namespace Cloth = YORB::Ulka::Engine::Dramo::ClothDynamics;
namespace C = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

constexpr std::size_t kMaxInput = 1u << 12;

// One named bone at the origin.
class OneBone : public C::IJointObjectProxy {
 public:
  bool IsArenaPlaced() const override { return false; }
  void MarkArenaPlaced() override {}
  std::int32_t FindJoint(const char* name) const override {
    return name != nullptr && std::strcmp(name, "bone") == 0 ? 0 : -1;
  }
  std::int32_t GetJointCount() const override { return 1; }
  const char* GetJointName(std::int32_t) const override { return "bone"; }
  std::int32_t GetParent(std::int32_t) const override { return -1; }
  void GetWorldMatrix(Matrix& out, std::int32_t) override { out.SetIdentity(); }
  void GetWorldTransform(C::JointTransform& out, std::int32_t) override { out = C::JointTransform{}; }
  void GetWorldPosition(Vector& out, std::int32_t) override { out = Vector{0, 0, 0, 1}; }
  void GetLocalTransform(C::JointTransform& out, std::int32_t) const override { out = C::JointTransform{}; }
  void SetLocalTransform(std::int32_t, const C::JointTransform&, const Vector&) override {}
  void UpdateJoint(std::int32_t) override {}
  void UpdateJointTree(std::int32_t) override {}
  void FlushDirty() override {}
  void GetBounds(C::BoundingBox&) const override {}
  void SetBounds(const C::BoundingBox&) override {}
};

volatile float g_sink = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  // An exact-size copy, so reads past the record's end are caught.
  std::vector<std::byte> record(size);
  if (size != 0) std::memcpy(record.data(), data, size);
  OneBone skeleton;
  Cloth::IForce* force = Cloth::CreateForce(record.data(), record.size(), &skeleton);
  if (force == nullptr) return 0;
  switch (force->GetKind()) {
    case Cloth::kGravityForce: {
      auto* g = static_cast<Cloth::GravityForce*>(force);
      g->UpdateGravity();
      g_sink = g_sink + g->GetWorldVector().y;
      break;
    }
    case Cloth::kWindForce: {
      auto* w = static_cast<Cloth::WindForce*>(force);
      w->UpdateWindFrame();
      w->AdvanceClock(1.0f);
      g_sink = g_sink + w->EvaluateWind().x;
      break;
    }
    case Cloth::kExForce:
      g_sink = g_sink + static_cast<Cloth::ExForce*>(force)->UpdateWorldVector().z;
      break;
    default:
      break;
  }
  delete force;
  return 0;
}
