#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/ResourceLoader/SkeletonData.h"
#include "src/Dw/SceneGraph/AttributedNode.h"
#include "src/Dw/SceneGraph/CharacterSkeletonNode.h"
#include "src/Dw/SceneGraph/ElementIdBinaryParser.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "src/Dw/SceneGraph/SkeletonArena.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace {

using namespace YORB::Ulka::Engine::Dw;
namespace Math = YORB::Ulka::Engine::Math;
using namespace YORB::Ulka::Engine::Dw::SceneGraph;
using ResourceLoader::HierarchyDataContainer;
using ResourceLoader::IHierarchyData;
using SceneGraphFiles::Bytes;
using SceneGraphFiles::SkeletonRecord;

SkeletonRecord Joint(const char* name, std::int32_t parent, float tx = 0, float ty = 0, float tz = 0) {
  SkeletonRecord r;
  r.name = name;
  r.parent = parent;
  r.translation[0] = tx;
  r.translation[1] = ty;
  r.translation[2] = tz;
  return r;
}

// A skeleton file read into a container; the file stays alive with it.
struct Source {
  explicit Source(const std::vector<SkeletonRecord>& records) {
    SceneGraphFiles::SkeletonFileWriter writer;
    for (const SkeletonRecord& r : records) writer.Add(r);
    file = writer.Build();
    ResourceLoader::ReadSkeletonData(file.data(), file.size(), &container);
  }
  Bytes file;
  HierarchyDataContainer container;
};

TEST(SkeletonHash, BytesAbove0x7FCountAsNegative) {
  EXPECT_EQ(Skeleton::HashName("ab\xc3\xa9"), 0x1C57);  // 0x1C68 without sign extension
  EXPECT_EQ(Skeleton::HashName("\xff\xff"), 0x0000);    // 0x003F without sign extension
  EXPECT_EQ(Skeleton::HashName("j0"), 0x001A);
  EXPECT_EQ(Skeleton::HashName("j1"), 0x001A);
}

TEST(Skeleton, TwoSourcesWithCollidingNamesAreJoinedAndEveryJointIsFound) {
  Source first({Joint("Root", -1, 1, 0, 0), Joint("j0", 0, 0, 2, 0)});
  Source second({Joint("j1", -1), Joint("Tip", 0, 0, 0, 3)});
  IHierarchyData* sources[] = {&first.container, &second.container};
  Skeleton skeleton;
  ASSERT_TRUE(skeleton.Build(2, sources));
  ASSERT_EQ(skeleton.GetJointCount(), 4);
  EXPECT_TRUE(skeleton.IsBuilt());
  EXPECT_EQ(skeleton.FindJoint("Root"), 0);
  EXPECT_EQ(skeleton.FindJoint("j0"), 1);
  EXPECT_EQ(skeleton.FindJoint("j1"), 2);
  EXPECT_EQ(skeleton.FindJoint("Tip"), 3);
  EXPECT_EQ(skeleton.FindJoint("j2"), -1);
  EXPECT_EQ(skeleton.FindJoint("tip"), -1);
  // The second source's root hangs under the first source's last joint.
  EXPECT_EQ(skeleton.GetTransformBlock(2)->parent, 1);
  EXPECT_EQ(skeleton.GetTransformBlock(3)->parent, 2);
  EXPECT_EQ(skeleton.GetDepth(3), 3);
  EXPECT_EQ(skeleton.GetSubtree(1), (std::vector<int>{1, 2, 3}));
  // World positions accumulate down the chain: (1,0,0) + (0,2,0) + (0,0,0) + (0,0,3).
  const Math::Matrix& tip = skeleton.GetMatrixBlock(3)->world;
  EXPECT_FLOAT_EQ(tip.m[3][0], 1.0f);
  EXPECT_FLOAT_EQ(tip.m[3][1], 2.0f);
  EXPECT_FLOAT_EQ(tip.m[3][2], 3.0f);
  EXPECT_STREQ(skeleton.GetJoint(1)->GetName(), "j0");
}

TEST(Skeleton, BlocksArePaddedToFourJointsAndSparesAreTheirOwnParents) {
  Source source({Joint("a", -1), Joint("b", 0), Joint("c", 1), Joint("d", 2), Joint("e", 3)});
  IHierarchyData* sources[] = {&source.container};
  Skeleton skeleton;
  ASSERT_TRUE(skeleton.Build(1, sources));
  EXPECT_EQ(skeleton.GetBlockCapacity(), 8u);
  for (int spare = 5; spare < 8; ++spare) EXPECT_EQ(skeleton.GetTransformBlock(spare)->parent, spare);
  ASSERT_NE(skeleton.GetMatrixBlock(-1), nullptr);
  EXPECT_EQ(skeleton.GetMatrixBlock(-1)->world.m[0][0], 1.0f);
  EXPECT_EQ(skeleton.GetTransformBlock(8), nullptr);
  const auto address = reinterpret_cast<std::uintptr_t>(skeleton.GetTransformBlock(0));
  EXPECT_EQ(address % 16, 0u);
}

TEST(Skeleton, EulerRecordsBecomeQuaternions) {
  SkeletonRecord r = Joint("turned", -1);
  r.rotation[0] = 1.5707963267948966f;
  SkeletonRecord q = Joint("quat", 0);
  q.flags = SkeletonRecord::kQuaternion;
  q.rotation[0] = 0.0f;
  q.rotation[1] = 0.6f;
  q.rotation[2] = 0.0f;
  q.rotation[3] = 0.8f;
  Source source({r, q});
  IHierarchyData* sources[] = {&source.container};
  Skeleton skeleton;
  ASSERT_TRUE(skeleton.Build(1, sources));
  const Math::Vector& rotation = skeleton.GetTransformBlock(0)->rotation;
  EXPECT_NEAR(rotation.x, std::sin(0.7853981633974483), 1e-6);
  EXPECT_NEAR(rotation.y, 0.0f, 1e-6);
  EXPECT_NEAR(rotation.w, std::cos(0.7853981633974483), 1e-6);
  EXPECT_FLOAT_EQ(skeleton.GetTransformBlock(1)->rotation.y, 0.6f);
  EXPECT_FLOAT_EQ(skeleton.GetTransformBlock(1)->rotation.w, 0.8f);
}

TEST(Skeleton, ParentScaleScalesChildOffsetsAndSkinningFollowsMoves) {
  SkeletonRecord root = Joint("root", -1, 1, 0, 0);
  root.scale[0] = root.scale[1] = root.scale[2] = 2.0f;
  Source source({root, Joint("child", 0, 0, 2, 0)});
  IHierarchyData* sources[] = {&source.container};
  Skeleton skeleton;
  ASSERT_TRUE(skeleton.Build(1, sources));
  const JointMatrixBlock& child = *skeleton.GetMatrixBlock(1);
  EXPECT_FLOAT_EQ(child.world.m[3][0], 1.0f);
  EXPECT_FLOAT_EQ(child.world.m[3][1], 4.0f);
  EXPECT_FLOAT_EQ(child.accumulatedScale.x, 2.0f);
  // At bind time every skinning matrix is the identity.
  EXPECT_NEAR(child.skinning.m[1][3], 0.0f, 1e-6f);
  EXPECT_NEAR(child.skinning.m[0][0], 1.0f, 1e-6f);

  float* tx = nullptr;
  ASSERT_TRUE(skeleton.GetJoint(0)->GetFloatAddress("tx", &tx));
  *tx = 3.0f;  // the root moves by +2 in x
  skeleton.UpdateAll();
  // Skinning = inverse bind x world, stored transposed: the move shows in column 3.
  EXPECT_NEAR(skeleton.GetMatrixBlock(1)->skinning.m[0][3], 2.0f, 1e-5f);
  // Reset brings the initial pose back.
  skeleton.ResetAll();
  skeleton.UpdateAll();
  EXPECT_NEAR(skeleton.GetMatrixBlock(1)->skinning.m[0][3], 0.0f, 1e-5f);
}

TEST(Skeleton, AccumulatedScaleModeScalesRotationRowsByTheAccumulatedScale) {
  SkeletonRecord root = Joint("root", -1);
  root.scale[0] = root.scale[1] = root.scale[2] = 2.0f;
  root.flags = SkeletonRecord::kAccumulatedScale;
  SkeletonRecord child = Joint("child", 0, 0, 1, 0);
  child.scale[0] = 3.0f;
  Source source({root, child});
  IHierarchyData* sources[] = {&source.container};
  Skeleton skeleton;
  ASSERT_TRUE(skeleton.Build(1, sources));
  EXPECT_NE(skeleton.GetFlags() & Skeleton::kFlagAccumulatedScale, 0);
  const Math::Matrix& world = skeleton.GetMatrixBlock(1)->world;
  EXPECT_NEAR(world.m[0][0], 6.0f, 1e-5f);
  EXPECT_NEAR(world.m[1][1], 2.0f, 1e-5f);
  EXPECT_NEAR(world.m[3][1], 2.0f, 1e-5f);
}

// An attribute source that takes every float.
class AcceptingSource : public AttributedNode {
 public:
  bool GetFloat(const char*, float* out) const override {
    *out = 42.0f;
    return true;
  }
  bool SetFloat(const char*, float) override { return true; }
};

TEST(Joint, AddressesPointIntoTheTransformBlock) {
  Source source({Joint("only", -1)});
  IHierarchyData* sources[] = {&source.container};
  Skeleton skeleton;
  ASSERT_TRUE(skeleton.Build(1, sources));
  Detail::Joint* joint = skeleton.GetJoint(0);
  float* address = nullptr;
  ASSERT_TRUE(joint->GetFloatAddress("qw", &address));
  EXPECT_EQ(address, &skeleton.GetTransformBlock(0)->rotation.w);
  EXPECT_FALSE(joint->GetFloatAddress("foo", &address));
  float* vector = nullptr;
  EXPECT_TRUE(joint->GetVectorAddress("scale", &vector));
  EXPECT_EQ(vector, &skeleton.GetTransformBlock(0)->scale.x);
  EXPECT_TRUE(joint->GetVectorAddress("bogus", &vector));
  EXPECT_EQ(vector, nullptr);
  int integer = 5;
  EXPECT_TRUE(joint->GetInteger("RootInput", &integer));
  EXPECT_EQ(integer, 0);
  EXPECT_EQ(joint->GetKind(), Detail::Joint::kJointRoot);
}

TEST(Joint, UseEulerGoesThroughTheAttributeSource) {
  Source source({Joint("only", -1)});
  IHierarchyData* sources[] = {&source.container};
  Skeleton skeleton;
  ASSERT_TRUE(skeleton.Build(1, sources));
  Detail::Joint* joint = skeleton.GetJoint(0);
  float value = 0.0f;
  EXPECT_FALSE(joint->SetFloat("useeuler", 1.0f));  // no source yet
  Held<AcceptingSource> accessor(new AcceptingSource());
  joint->SetAttributeSource(accessor.Get());
  EXPECT_TRUE(joint->GetFloat("useeuler", &value));
  EXPECT_EQ(value, 0.0f);  // built joints hold quaternions
  EXPECT_TRUE(joint->SetFloat("useeuler", 1.0f));
  EXPECT_EQ(skeleton.GetTransformBlock(0)->flags & JointTransformBlock::kFlagQuaternion, 0);
  EXPECT_TRUE(joint->GetFloat("rx", &value));
  EXPECT_EQ(value, 42.0f);
}

TEST(Skeleton, BadParentIndicesBecomeRoots) {
  Source source({Joint("a", -1), Joint("b", 7), Joint("c", -5)});
  IHierarchyData* sources[] = {&source.container};
  Skeleton skeleton;
  ASSERT_TRUE(skeleton.Build(1, sources));
  EXPECT_EQ(skeleton.GetTransformBlock(1)->parent, -1);
  EXPECT_EQ(skeleton.GetTransformBlock(2)->parent, -1);
}

Bytes Elements(std::uint32_t version) {
  SceneGraphFiles::Element hand;
  hand.joint = "arm";
  hand.name = "hand";
  hand.position[2] = 1.0f;
  SceneGraphFiles::Element lost;
  lost.joint = "Nope";
  lost.name = "lost";
  return SceneGraphFiles::WriteElementIds({hand, lost}, version, false);
}

TEST(CharacterSkeletonNode, ElementsArePlacedOnTheirJoints) {
  Source source({Joint("root", -1, 5, 0, 0), Joint("arm", 0, 0, 1, 0)});
  Bytes elements = Elements(3);
  auto* container = new ElementId::ElementIdBinaryParser(elements.data(), elements.size());
  CharacterSkeletonNode* node =
      SceneGraphManager::CreateCharacterSkeletonNode(&source.container, container, false);
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->GetSkeleton(), nullptr);
  EXPECT_EQ(node->FindElement("hand"), 0);
  EXPECT_EQ(node->FindElement("Hand"), -1);
  EXPECT_EQ(node->GetElementJoint(0), 1);
  EXPECT_EQ(node->GetElementJoint(1), 0);  // a joint the skeleton lacks maps to joint 0
  Math::Matrix out;
  ASSERT_TRUE(node->GetElementMatrix(out, 0));
  EXPECT_FLOAT_EQ(out.m[3][0], 5.0f);
  EXPECT_FLOAT_EQ(out.m[3][1], 1.0f);
  EXPECT_FLOAT_EQ(out.m[3][2], 1.0f);
  node->GetSkeleton()->GetBaseMatrix().m[3][0] = 100.0f;
  ASSERT_TRUE(node->GetElementMatrix(out, 0));
  EXPECT_FLOAT_EQ(out.m[3][0], 105.0f);
  ASSERT_TRUE(node->GetElementJointMatrix(out, 0));
  EXPECT_FLOAT_EQ(out.m[3][0], 5.0f);
  EXPECT_FALSE(node->GetElementMatrix(out, 2));
  EXPECT_EQ(node->GetJoints().size(), 2u);
  SceneGraphManager::DestroyCharacterSkeletonNode(node);  // deletes the container too
}

TEST(CharacterSkeletonNode, AnEmptyContainerFindsNothing) {
  Source source({Joint("root", -1)});
  Bytes elements = Elements(2);
  ElementId::ElementIdBinaryParser container(elements.data(), elements.size());
  CharacterSkeletonNode* node =
      SceneGraphManager::CreateCharacterSkeletonNode(&source.container, &container, true);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->FindElement("hand"), -1);
  Math::Matrix out;
  EXPECT_FALSE(node->GetElementMatrix(out, 0));
  SceneGraphManager::DestroyCharacterSkeletonNode(node);
}

TEST(SkeletonArena, SkeletonsAreBuiltInTheArenaWhileItIsActiveAndRefusedWhenItIsFull) {
  Source source({Joint("a", -1), Joint("b", 0)});
  alignas(16) static std::uint8_t block[16384];
  std::uint32_t used = 0;
  SkeletonArena& arena = GetSkeletonArena();
  arena = SkeletonArena{block, &used, 256};
  CharacterSkeletonNode* tooSmall =
      SceneGraphManager::CreateCharacterSkeletonNode(&source.container, nullptr, true);
  ASSERT_NE(tooSmall, nullptr);
  EXPECT_EQ(tooSmall->GetSkeleton(), nullptr);
  SceneGraphManager::DestroyCharacterSkeletonNode(tooSmall);

  used = 0;
  arena.limit = sizeof block;
  CharacterSkeletonNode* node =
      SceneGraphManager::CreateCharacterSkeletonNode(&source.container, nullptr, true);
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->GetSkeleton(), nullptr);
  EXPECT_TRUE(node->IsInArena());
  const auto* at = reinterpret_cast<const std::uint8_t*>(node->GetSkeleton()->GetTransformBlock(0));
  EXPECT_TRUE(at >= block && at < block + sizeof block);
  EXPECT_EQ(node->GetSkeleton()->GetFlags() & Skeleton::kFlagOwnsMemory, 0);
  EXPECT_EQ(used % 16, 0u);
  SceneGraphManager::DestroyCharacterSkeletonNode(node);
  arena = SkeletonArena{};
}

TEST(Skeleton, CopyFromNeedsTheSameJointCount) {
  Source two({Joint("a", -1, 1), Joint("b", 0)});
  Source one({Joint("a", -1)});
  IHierarchyData* twoSources[] = {&two.container};
  IHierarchyData* oneSource[] = {&one.container};
  Skeleton a, b, c;
  ASSERT_TRUE(a.Build(1, twoSources));
  ASSERT_TRUE(b.BuildFrom(1, twoSources));
  ASSERT_TRUE(c.Build(1, oneSource));
  EXPECT_FALSE(c.CopyFrom(a));
  *b.GetTransformBlock(0) = JointTransformBlock{};
  EXPECT_TRUE(b.CopyFrom(a));
  EXPECT_FLOAT_EQ(b.GetTransformBlock(0)->translation.x, 1.0f);
  EXPECT_STREQ(b.GetJoint(1)->GetName(), "b");
}

}  // namespace
