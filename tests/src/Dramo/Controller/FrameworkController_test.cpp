#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/JointAccess.h"
#include "src/Dramo/Controller/ChainInstance.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/SceneObject/PhysicsController.h"
#include "src/Fw/SceneObject/PhysicsResourceNode.h"
#include "tools/DrfData/ChainBuilder.h"

namespace YORB::Ulka::Engine::Dramo::Controller {
namespace {

namespace C = Fw::SceneObject::Controllers;
namespace R = Dw::SceneGraph::Resource;
using Math::Matrix;
using Math::Vector;

// The sample character's skeleton as the model node shows it to the
// framework: local transforms, current matrices = local x parent current.
class Skeleton : public C::IPhysicsSkeleton {
 public:
  explicit Skeleton(const std::vector<DrfFiles::SkeletonBoneDesc>& bones) {
    for (const auto& b : bones) {
      names.push_back(b.name);
      std::int32_t parent = -1;
      DrfFiles::Vec3 base{};
      for (std::size_t p = 0; p < bones.size(); ++p)
        if (bones[p].name == b.parent) {
          parent = static_cast<std::int32_t>(p);
          base = bones[p].position;
        }
      parents.push_back(parent);
      C::JointTransform t;
      t.translation = {b.position[0] - base[0], b.position[1] - base[1], b.position[2] - base[2], 1};
      local.push_back(t);
    }
    current.resize(names.size());
    world.SetIdentity();
    for (std::int32_t i = 0; i < GetJointCount(); ++i) UpdateJoint(i);
  }
  std::int32_t GetJointCount() const override { return static_cast<std::int32_t>(names.size()); }
  const char* GetJointName(std::int32_t i) const override {
    return names[static_cast<std::size_t>(i)].c_str();
  }
  std::int32_t FindJoint(const char* name) const override {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (name != nullptr && names[i] == name) return static_cast<std::int32_t>(i);
    return -1;
  }
  std::int32_t GetParentIndex(std::int32_t i) const override { return parents[static_cast<std::size_t>(i)]; }
  void GetLocalTransform(C::JointTransform& out, std::int32_t i) const override {
    out = local[static_cast<std::size_t>(i)];
  }
  void SetLocalTransform(std::int32_t i, const C::JointTransform& t, const Vector& position) override {
    local[static_cast<std::size_t>(i)] = t;
    local[static_cast<std::size_t>(i)].translation = position;
  }
  void UpdateJoint(std::int32_t i) override {
    const auto k = static_cast<std::size_t>(i);
    Matrix m = ClothDynamics::Joints::RotationOf(local[k].rotation);
    ClothMath::SetRow(m, 3, {local[k].translation.x, local[k].translation.y, local[k].translation.z, 1});
    current[k] = parents[k] >= 0 ? ClothMath::Multiply(m, current[static_cast<std::size_t>(parents[k])]) : m;
  }
  const Matrix& GetCurrentMatrix(std::int32_t i) const override {
    return current[static_cast<std::size_t>(i)];
  }
  const Matrix& GetWorldTransform() const override { return world; }

  std::vector<std::string> names;
  std::vector<std::int32_t> parents;
  std::vector<C::JointTransform> local;
  std::vector<Matrix> current;
  Matrix world;
};

class Model : public C::IPhysicsModel {
 public:
  explicit Model(Skeleton* s) : skeleton(s) {}
  C::IPhysicsSkeleton* GetSkeleton() override { return skeleton; }
  std::int32_t GetMeshCount() const override { return 0; }
  const char* GetMeshName(std::int32_t) const override { return nullptr; }
  void SetMeshDeformable(bool, std::int32_t) override {}
  std::int32_t GetStreamCount(std::int32_t) const override { return 0; }
  bool LockStream(std::int32_t, std::int32_t, bool, C::VertexStreamView&) override { return false; }
  void UnlockStream(std::int32_t, std::int32_t) override {}
  bool GetBounds(C::BoundingBox& out) const override {
    out = box;
    return true;
  }
  void SetBounds(const C::BoundingBox& b) override { box = b; }
  Skeleton* skeleton;
  C::BoundingBox box;
};

// The framework's physics controller sizes its arena from the instance's
// entry kinds and work sizes, adds the entries of the physics resource and
// fades by name; the cape and hair hang, the clipping box follows the head.
TEST(FrameworkController, CharacterThroughThePhysicsController) {
  const auto bones = DrfFiles::SampleCharacterSkeleton();
  DrfFiles::DrfDesc desc;
  desc.entries = {DrfFiles::BuildChainEntry(bones, DrfFiles::SampleCape()),
                  DrfFiles::BuildChainEntry(bones, DrfFiles::SampleHair())};
  DrfFiles::EntryDesc clip;
  clip.type = 8;
  clip.name = "clip";
  clip.activeAtStart = 1;
  DrfFiles::ShapeDesc head;
  head.type = 1;
  head.bone = "Head";
  head.size = {0.15f, 0, 0};
  clip.shapes = {head};
  desc.entries.push_back(clip);
  const DrfFiles::Bytes image = DrfFiles::WriteDrf(desc);

  Skeleton skeleton(bones);
  Model model(&skeleton);
  auto owned = std::unique_ptr<C::IPhysicsInstance>(new PhysicsInstance(nullptr));
  auto* instance = static_cast<PhysicsInstance*>(owned.get());
  C::PhysicsController controller(nullptr, &model, std::move(owned));
  R::ResourceNode* root = new R::ResourceRoot(R::ResourceUid::Set(1, 0, 0, 0), 0);
  root->AddRef();
  root->AddChild(new C::PhysicsResourceNode("phb", C::PhysicsResourceNode::kTypeCode, image.data(),
                                            static_cast<std::uint32_t>(image.size())));
  ASSERT_TRUE(controller.Setup(root, nullptr));
  ASSERT_EQ(controller.GetEntryCount(), 3);
  EXPECT_TRUE(instance->GetSubInstance(0)->IsArenaAllocated());
  EXPECT_TRUE(instance->GetSubInstance(2)->IsArenaAllocated());
  const std::int32_t cape = controller.FindEntry("cape");
  ASSERT_EQ(cape, 0);
  controller.FadeOutEntry(cape, 0);
  controller.FadeInEntry(cape, 300000 / 4);  // a quarter of a second
  const std::int32_t tip = skeleton.FindJoint("CapeL3");
  for (int f = 0; f < 90; ++f) {
    instance->SetStepCount(1.0f);
    instance->Step(1.0f / 60.0f);
  }
  auto* chains = static_cast<Misc::ChainInstance*>(instance->GetSubInstance(cape));
  EXPECT_EQ(chains->GetGroupStepCount(), 90u);
  EXPECT_EQ(chains->GetWeight(), 1.0f);
  const float before = skeleton.GetCurrentMatrix(tip).m[3][2];
  skeleton.local[0].translation.z += 0.3f;
  skeleton.UpdateJoint(0);
  for (std::int32_t i = 1; i < skeleton.GetJointCount(); ++i) skeleton.UpdateJoint(i);
  for (int f = 0; f < 3; ++f) {
    instance->SetStepCount(1.0f);
    instance->Step(1.0f / 60.0f);
  }
  EXPECT_LT(skeleton.GetCurrentMatrix(tip).m[3][2], before + 0.3f) << "the cape's tip lags behind the body";
  const Matrix& headAt = skeleton.GetCurrentMatrix(skeleton.FindJoint("Head"));
  EXPECT_NEAR(model.box.min.y, headAt.m[3][1] - 0.15f, 1e-4f);
  EXPECT_NEAR(model.box.max.z, headAt.m[3][2] + 0.15f, 1e-4f);
  controller.Release();
  EXPECT_EQ(instance->GetEntryCount(), 0);
  root->Release();
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Controller
