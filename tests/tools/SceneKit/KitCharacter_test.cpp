#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "tools/DrfData/ChainBuilder.h"
#include "tools/SceneKit/KitCharacter.h"

namespace SceneKit {
namespace {

const CharaJoint* Find(const std::string& name) {
  for (const CharaJoint& joint : CharacterJoints())
    if (joint.name == name) return &joint;
  return nullptr;
}

TEST(KitCharacter, SkeletonListsParentsFirstAndHoldsThePhysicsDataBonesAtTheirRestPositions) {
  std::map<std::string, std::size_t> seen;
  const auto& joints = CharacterJoints();
  ASSERT_FALSE(joints.empty());
  EXPECT_TRUE(joints[0].parent.empty());
  for (std::size_t i = 0; i < joints.size(); ++i) {
    SCOPED_TRACE(joints[i].name);
    EXPECT_EQ(seen.count(joints[i].name), 0u) << "named twice";
    if (i > 0) EXPECT_EQ(seen.count(joints[i].parent), 1u) << "parent not listed before";
    seen[joints[i].name] = i;
  }
  // The cape and hair chain files are built over this bone list: each bone
  // must be in the character's skeleton, at the same place, under the same
  // parent (its root hangs under the skeleton's root joint).
  for (const DrfFiles::SkeletonBoneDesc& bone : DrfFiles::SampleCharacterSkeleton()) {
    SCOPED_TRACE(bone.name);
    const CharaJoint* joint = Find(bone.name);
    ASSERT_NE(joint, nullptr);
    EXPECT_FALSE(joint->locator);
    EXPECT_EQ(joint->parent, bone.parent.empty() ? joints[0].name : bone.parent);
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(joint->position[c], bone.position[c]);
  }
  // Named points the character code looks up.
  for (const char* name : {"EID_BODY_DYN", "EID_HEIGHT", "EID_LOOK_AT", "EID_MOT_FOOT_L", "EID_MOT_FOOT_R"}) {
    const CharaJoint* joint = Find(name);
    ASSERT_NE(joint, nullptr) << name;
    EXPECT_TRUE(joint->locator) << name;
  }
}

// Each part covers the joint it dresses, for a tall and a small build and for
// several variants, and has sound indices and unit normals.
TEST(KitCharacter, EachPartCoversItsJointInEveryBuild) {
  struct Case {
    CharaPart part;
    const char* code;
    const char* joint;
  };
  const Case cases[] = {
      {CharaPart::kFace, "fac", "Head"},      {CharaPart::kHair, "hir", "Hair0"},
      {CharaPart::kHead, "met", "Head"},      {CharaPart::kTop, "top", "Chest"},
      {CharaPart::kBottom, "dwn", "LeftLeg"}, {CharaPart::kGloves, "glv", "RightHand"},
      {CharaPart::kShoes, "sho", "LeftFoot"}, {CharaPart::kPouch, "pch", "Hips"},
  };
  for (const std::int32_t modelNumber : {9, 3}) {
    const CharaBuild build = BuildOfModel(modelNumber);
    for (const Case& c : cases) {
      for (std::uint32_t variant : {1u, 16u, 180u}) {
        SCOPED_TRACE(std::string(c.code) + " of c" + std::to_string(modelNumber) + " variant " +
                     std::to_string(variant));
        EXPECT_STREQ(CharaPartCode(c.part), c.code);
        const KitModel model = CharacterPartModel("part", c.part, variant, build);
        ASSERT_EQ(model.parts.size(), 1u);
        const KitMesh& mesh = model.parts[0].mesh;
        ASSERT_GT(mesh.indices.size(), 0u);
        EXPECT_EQ(mesh.indices.size() % 3, 0u);
        for (const std::uint16_t index : mesh.indices) ASSERT_LT(index, mesh.VertexCount());
        for (std::uint32_t v = 0; v < mesh.VertexCount(); ++v) {
          const double x = mesh.normals[3 * v], y = mesh.normals[3 * v + 1], z = mesh.normals[3 * v + 2];
          ASSERT_NEAR(std::sqrt(x * x + y * y + z * z), 1.0, 1e-4);
        }
        float lo[3], hi[3];
        mesh.Bounds(lo, hi);
        const CharaJoint* joint = Find(c.joint);
        ASSERT_NE(joint, nullptr);
        // The pouch hangs at the belt beside the hips: only its height is checked.
        const int first = c.part == CharaPart::kPouch ? 1 : 0;
        const int last = c.part == CharaPart::kPouch ? 1 : 2;
        for (int axis = first; axis <= last; ++axis) {
          const double at = static_cast<double>(joint->position[axis]) * build.height;
          EXPECT_LE(lo[axis], at + 0.05 * build.height) << "axis " << axis;
          EXPECT_GE(hi[axis], at - 0.05 * build.height) << "axis " << axis;
        }
        // Within the figure: above the ground, below the top of the head.
        EXPECT_GE(lo[1], -1e-4);
        EXPECT_LE(hi[1], 1.9 * build.height);
      }
    }
  }
}

}  // namespace
}  // namespace SceneKit
