#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "src/Dramo/Cloth/CapsuleChainObject.h"
#include "src/Dramo/Cloth/ChainObject.h"
#include "src/Dramo/Controller/ChainInstance.h"
#include "src/Dramo/Controller/DrfInstanceReader.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Fw/SceneObject/DefaultCompactionMemory.h"
#include "tests/src/Dramo/Controller/ControllerFixtures.h"
#include "tools/DrfData/ChainBuilder.h"

namespace YORB::Ulka::Engine::Dramo::Controller {
namespace {

using Misc::ChainInstance;
namespace C = Fw::SceneObject::Controllers;

// The sample character's skeleton from its description (local = own rest
// position minus the parent's).
void BuildSkeleton(Testing::BoxSkeleton& s, const std::vector<DrfFiles::SkeletonBoneDesc>& bones) {
  for (const auto& b : bones) {
    const std::int32_t parent = s.FindJoint(b.parent.empty() ? nullptr : b.parent.c_str());
    DrfFiles::Vec3 base{};
    if (parent >= 0)
      for (const auto& p : bones)
        if (p.name == b.parent) base = p.position;
    s.Add(b.name, parent, {b.position[0] - base[0], b.position[1] - base[1], b.position[2] - base[2], 1});
  }
}

TEST(CharacterEndToEnd, CapeHairAndClippingThroughTheFrameworkFace) {
  const auto bones = DrfFiles::SampleCharacterSkeleton();
  std::string error;
  DrfFiles::DrfDesc desc;
  desc.entries.push_back(DrfFiles::BuildChainEntry(bones, DrfFiles::SampleCape(), &error));
  desc.entries.push_back(DrfFiles::BuildChainEntry(bones, DrfFiles::SampleHair(), &error));
  ASSERT_TRUE(error.empty()) << error;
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
  DrfFiles::Bytes image = DrfFiles::WriteDrf(desc);

  Testing::BoxSkeleton skeleton;
  BuildSkeleton(skeleton, bones);
  PhysicsInstance instance(nullptr);
  C::IPhysicsInstance& face = instance;
  face.SetJointProxy(&skeleton);
  C::SetupArena counting;
  std::vector<std::uint32_t> kinds;
  ASSERT_TRUE(face.GetEntryKinds(image.data(), static_cast<std::uint32_t>(image.size()), kinds));
  for (std::uint32_t k : kinds) counting.Allocate(face.GetEntryWorkSize(k));
  std::vector<std::byte> block(counting.GetTotal() + C::SetupArena::kAlignment);
  void* aligned = block.data() + (C::SetupArena::kAlignment - reinterpret_cast<std::uintptr_t>(block.data()) %
                                                                  C::SetupArena::kAlignment) %
                                     C::SetupArena::kAlignment;
  C::SetupArena arena(aligned, counting.GetTotal());
  ASSERT_TRUE(face.AddEntries(image.data(), static_cast<std::uint32_t>(image.size()),
                              &C::DefaultCompactionMemory::Instance(), arena));
  const std::int32_t cape = face.FindEntry("cape"), hair = face.FindEntry("hair"),
                     box = face.FindEntry("clip");
  ASSERT_EQ(cape, 0);
  ASSERT_EQ(hair, 1);
  ASSERT_EQ(box, 2);
  auto* capeChains = static_cast<ChainInstance*>(instance.GetSubInstance(cape));
  ASSERT_EQ(capeChains->GetChainCount(), 2u);
  EXPECT_EQ(capeChains->GetGroup().GetCollisions().Size(), 6u)
      << "each strand its torso and two leg capsules";

  // Fade the cape out and in again by name, then step 60-Hz frames.
  face.FadeOut(cape, 0.0f, 1);
  face.FadeIn(cape, 0.25f, 1);
  const std::int32_t tip = skeleton.FindJoint("CapeL3");
  const float restTipZ = skeleton.WorldPosition(tip).z;
  for (int f = 0; f < 90; ++f) {
    face.SetStepCount(1.0f);
    face.Step(1.0f / 60.0f);
  }
  EXPECT_EQ(capeChains->GetGroupStepCount(), 90u);
  EXPECT_EQ(static_cast<ChainInstance*>(instance.GetSubInstance(hair))->GetGroupStepCount(), 90u);
  EXPECT_EQ(capeChains->GetWeight(), 1.0f);
  // The cape hangs: every strand's particles lie below their parents.
  for (std::size_t k = 0; k < 2; ++k) {
    const auto& strand = *capeChains->GetChain(k);
    for (int i = 1; i < strand.GetJointCount(); ++i)
      EXPECT_LT(strand.Joint(i)->position.y, strand.Joint(i - 1)->position.y) << k << " " << i;
  }
  // The body steps forward (+z): the cape's tip swings back behind it first.
  const float tipBefore = skeleton.WorldPosition(tip).z;
  skeleton.joints[0].local.translation.z += 0.3f;
  for (int f = 0; f < 3; ++f) {
    face.SetStepCount(1.0f);
    face.Step(1.0f / 60.0f);
  }
  EXPECT_LT(skeleton.WorldPosition(tip).z, tipBefore + 0.3f) << "the tip lags behind the body";
  EXPECT_LE(restTipZ, 0.0f);
  // The clipping box follows the head.
  const Math::Vector headAt = skeleton.WorldPosition(skeleton.FindJoint("Head"));
  EXPECT_NEAR(skeleton.box.min.y, headAt.y - 0.15f, 1e-4f);
  EXPECT_NEAR(skeleton.box.max.z, headAt.z + 0.15f, 1e-4f);
  face.ReleaseEntries();
}

// The cape as a capsule chain: two columns of three joints, the top capsules
// hanging from the skeleton, sideways springs between the columns.
TEST(CharacterEndToEnd, CapsuleCapeHangsAndSwings) {
  const auto bones = DrfFiles::SampleCharacterSkeleton();
  DrfFiles::CapsuleChainDesc cape;
  for (const char* b : {"CapeL0", "CapeL1", "CapeL2", "CapeR0", "CapeR1", "CapeR2"}) {
    DrfFiles::CapsuleJointDesc j;
    j.bone = b;
    j.values = {0.02f, 1.0f, 1.0f};
    cape.joints.push_back(j);
  }
  auto segment = [](std::int32_t a, std::uint32_t b) {
    DrfFiles::SegmentDesc s;
    s.joint = a;
    s.word4 = b;
    s.value8 = 0.03f;
    return s;
  };
  cape.segments = {segment(0, 1), segment(3, 4), segment(1, 2), segment(4, 5)};
  cape.count = 2;
  cape.params = {0.5f, 0.4f, 1.2f, 1.0f, 0.35f, 0.0f, 0.5f};
  cape.switches = {1, 1, 1, 0};
  cape.pairs = {1, 4, 2, 5};
  DrfFiles::EntryDesc entry;
  entry.type = 4;
  entry.name = "cape";
  entry.activeAtStart = 1;
  entry.capsuleChains = {cape};
  DrfFiles::DrfDesc desc;
  desc.entries = {entry};
  DrfFiles::Bytes image = DrfFiles::WriteDrf(desc);

  Testing::BoxSkeleton skeleton;
  BuildSkeleton(skeleton, bones);
  PhysicsInstance instance(nullptr);
  instance.SetJointProxy(&skeleton);
  ASSERT_TRUE(AddDrfToInstance(&instance, image.data(), image.size(), nullptr, nullptr));
  auto* chains = static_cast<ChainInstance*>(instance.GetSubInstance(0));
  ClothDynamics::CapsuleChainObject* object = chains->GetCapsuleChain(0);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(chains->GetChain(0), nullptr);
  EXPECT_EQ(object->GetCapsuleCount(), 4);
  EXPECT_EQ(object->GetRootCapsuleCount(), 2);
  for (int f = 0; f < 60; ++f) {
    instance.SetStepCount(1.0f);
    instance.Step(1.0f / 60.0f);
  }
  EXPECT_EQ(chains->GetGroupStepCount(), 60u);
  for (int column = 0; column < 2; ++column) {
    for (int row = 1; row < 3; ++row) {
      const auto* lower = object->Joint(3 * column + row);
      const auto* upper = object->Joint(3 * column + row - 1);
      EXPECT_TRUE(std::isfinite(lower->position.y));
      EXPECT_LT(lower->position.y, upper->position.y) << column << " " << row;
    }
  }
  const std::int32_t tip = skeleton.FindJoint("CapeL2");
  const float before = skeleton.WorldPosition(tip).z;
  skeleton.joints[0].local.translation.z += 0.3f;
  for (int f = 0; f < 3; ++f) {
    instance.SetStepCount(1.0f);
    instance.Step(1.0f / 60.0f);
  }
  EXPECT_LT(skeleton.WorldPosition(tip).z, before + 0.3f) << "the cape's hem lags behind the body";
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Controller
