#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "platform/ShaderCode/ShaderInterpreter.h"
#include "src/Dw/Renderer/Drawing/MatrixCollector.h"
#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/ResourceLoader/SkeletonData.h"
#include "src/Dw/SceneGraph/Joint.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "tools/DrfData/ChainBuilder.h"
#include "tools/SceneKit/KitCharacter.h"
#include "tools/SceneKit/KitPrograms.h"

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

// Double-precision quaternions (x, y, z, w) for the reference pose.
using Quat = std::array<double, 4>;
Quat AxisAngle(double x, double y, double z, double angle) {
  const double l = std::sqrt(x * x + y * y + z * z);
  const double s = std::sin(angle / 2) / l;
  return Quat{x * s, y * s, z * s, std::cos(angle / 2)};
}
Quat Times(const Quat& a, const Quat& b) {
  return Quat{a[3] * b[0] + b[3] * a[0] + a[1] * b[2] - a[2] * b[1],
              a[3] * b[1] + b[3] * a[1] + a[2] * b[0] - a[0] * b[2],
              a[3] * b[2] + b[3] * a[2] + a[0] * b[1] - a[1] * b[0],
              a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}
// q v q* for a vector.
std::array<double, 3> Rotate(const Quat& q, const std::array<double, 3>& v) {
  const Quat p = Times(Times(q, Quat{v[0], v[1], v[2], 0}), Quat{-q[0], -q[1], -q[2], q[3]});
  return {p[0], p[1], p[2]};
}

// Every part's vertices carry weights over its bone list that sum to 1, and
// a posed skeleton moves them through the skinned program as a rigid pose
// of each joint would, blended by those weights: the program's skeleton
// (built from the written skeleton data, posed by joint rotations) gives the
// palette exactly as the renderer uploads it, the shader interpreter runs
// the kit's skinned program, and the result is compared with a forward
// kinematics of the joint list in double precision.
TEST(KitCharacter, SkinnedVerticesFollowTheirJointsThroughTheSkinnedProgram) {
  namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
  namespace RL = YORB::Ulka::Engine::Dw::ResourceLoader;
  namespace SC = Platform::ShaderCode;
  namespace VR = YORB::Ulka::Engine::Dw::Renderer::VertexRegister;
  const std::map<std::string, Quat> pose = {
      {"Spine", AxisAngle(0, 1, 0, 0.3)},        {"LeftArm", AxisAngle(0, 0, 1, 0.9)},
      {"LeftForeArm", AxisAngle(1, 0, 0, -0.6)}, {"RightArm", AxisAngle(1, 0, 0, 0.7)},
      {"RightUpLeg", AxisAngle(1, 0, 0, -0.5)},  {"RightLeg", AxisAngle(1, 0, 0, 0.8)},
      {"Head", AxisAngle(0, 1, 0, 0.4)},         {"Hair1", AxisAngle(1, 0, 0, 0.5)},
      {"LeftHand", AxisAngle(0, 0, 1, -0.4)},    {"RightFoot", AxisAngle(1, 0, 0, 0.3)},
  };
  const std::vector<std::uint32_t> program = KitSkinnedVertexProgram();
  for (const std::int32_t modelNumber : {9, 3}) {
    const CharaBuild build = BuildOfModel(modelNumber);
    // The program's skeleton from the written data, posed.
    Bytes data = CharacterSkeletonData(build);
    RL::HierarchyDataContainer container;
    ASSERT_TRUE(RL::ReadSkeletonData(data.data(), data.size(), &container));
    RL::IHierarchyData* sources[] = {&container};
    SG::Skeleton skeleton;
    ASSERT_TRUE(skeleton.Build(1, sources));
    for (const auto& [name, q] : pose) {
      const int index = skeleton.FindJoint(name.c_str());
      ASSERT_GE(index, 0) << name;
      SG::JointTransformBlock* block = skeleton.GetTransformBlock(index);
      block->rotation = {static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]),
                         static_cast<float>(q[3])};
    }
    skeleton.UpdateAll();
    // The reference: each joint's world rotation and position.
    std::map<std::string, Quat> rotation;
    std::map<std::string, std::array<double, 3>> position, rest;
    for (const CharaJoint& joint : CharacterJoints()) {
      float at[3];
      JointRestPosition(joint, build, at);
      rest[joint.name] = {at[0], at[1], at[2]};
      const auto own = pose.count(joint.name) != 0 ? pose.at(joint.name) : Quat{0, 0, 0, 1};
      if (joint.parent.empty()) {
        rotation[joint.name] = own;
        position[joint.name] = rest[joint.name];
        continue;
      }
      const Quat& up = rotation.at(joint.parent);
      const auto& from = rest.at(joint.parent);
      const std::array<double, 3> offset{at[0] - from[0], at[1] - from[1], at[2] - from[2]};
      const auto turned = Rotate(up, offset);
      const auto& base = position.at(joint.parent);
      position[joint.name] = {base[0] + turned[0], base[1] + turned[1], base[2] + turned[2]};
      rotation[joint.name] = Times(up, own);
    }
    for (const CharaPart part : {CharaPart::kFace, CharaPart::kHair, CharaPart::kTop, CharaPart::kBottom,
                                 CharaPart::kGloves, CharaPart::kShoes}) {
      SCOPED_TRACE(std::string(CharaPartCode(part)) + " of c" + std::to_string(modelNumber));
      const KitModel model = CharacterPartModel("part", part, 3u, build);
      ASSERT_EQ(model.parts.size(), 1u);
      const KitPart& skin = model.parts[0];
      ASSERT_FALSE(skin.bones.empty());
      ASSERT_LE(skin.bones.size(), kKitSkinBones);
      ASSERT_EQ(skin.weights.size(), std::size_t{skin.mesh.VertexCount()} * kKitSkinBones);
      SC::ShaderRegisters r;
      for (int i = 0; i < 4; ++i) r.constants[VR::kWorldViewProjection + i][i] = 1.0f;
      r.constants[VR::kSkinning][0] = 1.0f;
      for (std::size_t b = 0; b < skin.bones.size(); ++b) {
        const int joint = skeleton.FindJoint(skin.bones[b].c_str());
        ASSERT_GE(joint, 0) << skin.bones[b];
        const auto& palette = skeleton.GetMatrixBlock(joint)->skinning;
        for (std::uint32_t row = 0; row < 3; ++row)
          for (int k = 0; k < 4; ++k) r.constants[VR::kBonePalette + 3 * b + row][k] = palette.m[row][k];
      }
      double farthest = 0.0;
      for (std::uint32_t v = 0; v < skin.mesh.VertexCount(); ++v) {
        const float* w = &skin.weights[std::size_t{v} * kKitSkinBones];
        double sum = 0.0;
        for (std::uint32_t b = 0; b < kKitSkinBones; ++b) {
          ASSERT_GE(w[b], 0.0f);
          if (b >= skin.bones.size()) ASSERT_EQ(w[b], 0.0f);
          sum += w[b];
        }
        ASSERT_NEAR(sum, 1.0, 1e-5) << "vertex " << v;
        const std::array<double, 3> p{skin.mesh.positions[3 * v], skin.mesh.positions[3 * v + 1],
                                      skin.mesh.positions[3 * v + 2]};
        std::array<double, 3> expected{0, 0, 0};
        for (std::size_t b = 0; b < skin.bones.size(); ++b) {
          const std::string& bone = skin.bones[b];
          const auto& from = rest.at(bone);
          const auto moved = Rotate(rotation.at(bone), {p[0] - from[0], p[1] - from[1], p[2] - from[2]});
          for (int c = 0; c < 3; ++c) expected[c] += w[b] * (position.at(bone)[c] + moved[c]);
        }
        r.input[0] = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), 1.0f};
        r.input[1] = {skin.mesh.normals[3 * v], skin.mesh.normals[3 * v + 1], skin.mesh.normals[3 * v + 2],
                      1};
        for (int k = 0; k < 4; ++k) {
          r.input[3][k] = w[k];
          r.input[4][k] = w[4 + k];
        }
        std::string error;
        ASSERT_TRUE(SC::RunShader(program, r, nullptr, &error)) << error;
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(r.output[0][c], expected[c], 2e-5) << "vertex " << v;
        farthest = std::max(farthest, std::hypot(expected[0] - p[0], expected[1] - p[1], expected[2] - p[2]));
      }
      // The pose moves every one of these parts visibly.
      EXPECT_GT(farthest, 0.05 * build.height);
    }
  }
}

// A vertex at a joint with no other bone near follows that joint alone: the
// hands' and the feet's far ends, the head's top.
TEST(KitCharacter, VerticesFarFromOtherBonesFollowOneJoint) {
  const CharaBuild build = BuildOfModel(9);
  struct Case {
    CharaPart part;
    const char* bone;
    std::array<float, 3> point;  // in the unscaled figure
  };
  const Case cases[] = {{CharaPart::kGloves, "LeftHand", {0.26f, 0.78f, 0.0f}},
                        {CharaPart::kShoes, "RightFoot", {-0.1f, 0.02f, 0.15f}},
                        {CharaPart::kHead, "Head", {0.0f, 1.86f, 0.0f}},
                        {CharaPart::kPouch, "Hips", {0.15f, 0.9f, 0.12f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bone);
    KitMesh one;
    one.positions = {c.point[0] * build.height, c.point[1] * build.height, c.point[2] * build.height};
    const std::vector<std::string> bones = PartBones(c.part);
    const std::vector<float> w = SkinWeights(one, bones, build);
    ASSERT_EQ(w.size(), std::size_t{kKitSkinBones});
    const auto at = std::find(bones.begin(), bones.end(), std::string(c.bone));
    ASSERT_NE(at, bones.end());
    EXPECT_FLOAT_EQ(w[static_cast<std::size_t>(at - bones.begin())], 1.0f);
  }
}

}  // namespace
}  // namespace SceneKit
