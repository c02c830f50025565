// A physics data image attached to a physics instance over a small skeleton
// (the sample character's bone names), then stepped for a few 60-Hz frames,
// rebuilt, asked for its joints and cleared: the chain, clipping, weight and
// IK sub-instances follow every offset, count and index the image holds.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "src/Dramo/Controller/DrfInstanceReader.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Dramo/Controller/WorldPhysics.h"
#include "src/Dramo/IK/IKInstanceFactory.h"
#include "src/Fw/Base/PhysicsInstanceSeam.h"

namespace {
namespace Ctl = YORB::Ulka::Engine::Dramo::Controller;
namespace C = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

constexpr std::size_t kMaxInput = 1u << 16;
constexpr int kFrames = 4;

// Bones in a line along y, each 0.1 above its parent; writes are kept.
class LineSkeleton : public C::IJointObjectProxy {
 public:
  LineSkeleton() {
    for (const char* n :
         {"Hips", "Spine", "Chest", "Neck", "Head", "Hair", "Cape", "Cape1", "LeftLeg", "hair0"})
      names_.emplace_back(n);
    locals_.resize(names_.size());
  }
  bool IsArenaPlaced() const override { return false; }
  void MarkArenaPlaced() override {}
  std::int32_t FindJoint(const char* name) const override {
    if (name == nullptr) return -1;
    for (std::size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return static_cast<std::int32_t>(i);
    return -1;
  }
  std::int32_t GetJointCount() const override { return static_cast<std::int32_t>(names_.size()); }
  const char* GetJointName(std::int32_t i) const override { return Valid(i) ? names_[i].c_str() : nullptr; }
  std::int32_t GetParent(std::int32_t i) const override { return Valid(i) ? i - 1 : -1; }
  void GetWorldMatrix(Matrix& out, std::int32_t i) override {
    out.SetIdentity();
    if (Valid(i)) out.m[3][1] = 0.1f * static_cast<float>(i);
  }
  void GetWorldTransform(C::JointTransform& out, std::int32_t i) override {
    out = C::JointTransform{};
    if (Valid(i)) out.translation.y = 0.1f * static_cast<float>(i);
  }
  void GetWorldPosition(Vector& out, std::int32_t i) override {
    out = Vector{0, Valid(i) ? 0.1f * static_cast<float>(i) : 0.0f, 0, 1};
  }
  void GetLocalTransform(C::JointTransform& out, std::int32_t i) const override {
    out = Valid(i) ? locals_[i] : C::JointTransform{};
  }
  void SetLocalTransform(std::int32_t i, const C::JointTransform& t, const Vector&) override {
    if (Valid(i)) locals_[i] = t;
  }
  void UpdateJoint(std::int32_t) override {}
  void UpdateJointTree(std::int32_t) override {}
  void FlushDirty() override {}
  void GetBounds(C::BoundingBox& out) const override { out = box_; }
  void SetBounds(const C::BoundingBox& box) override { box_ = box; }

 private:
  bool Valid(std::int32_t i) const { return i >= 0 && i < GetJointCount(); }
  std::vector<std::string> names_;
  std::vector<C::JointTransform> locals_;
  C::BoundingBox box_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  // An exact-size copy, so reads past the image's end are caught.
  std::vector<std::uint8_t> image(data, data + size);
  LineSkeleton skeleton;
  Ctl::WorldPhysics world;
  Ctl::IK::RegisterIKInstances(world);
  Ctl::PhysicsInstance instance(&world);
  instance.SetJointProxy(&skeleton);
  if (!Ctl::AddDrfToInstance(&instance, image.data(), image.size(), nullptr, nullptr)) return 0;
  for (std::int32_t i = 0; i < instance.GetEntryCount(); ++i) instance.FadeIn(i, 0.0f, 1);
  for (int f = 0; f < kFrames; ++f) {
    instance.SetStepCount(1.5f);
    instance.Step(1.0f / 60.0f);
  }
  instance.AdvanceAll(0.05f);
  std::vector<std::int16_t> joints;
  for (std::int32_t i = 0; i < instance.GetEntryCount(); ++i) {
    Ctl::Misc::BaseInstance* sub = instance.GetSubInstance(i);
    if (sub == nullptr) continue;
    joints.resize(static_cast<std::size_t>(sub->CollectJointIndices(nullptr)));
    sub->CollectJointIndices(joints.data());
  }
  instance.Clear();
  return 0;
}
