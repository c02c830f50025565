#include "tools/SceneKit/KitCharacter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "tools/SceneGraph/SceneGraphFiles.h"
#include "tools/SceneKit/KitPrograms.h"

namespace SceneKit {

namespace {

constexpr int kSegments = 10;
constexpr float kTile = 0.5f;
constexpr const char* kJointKind = "JointRootNode";
constexpr const char* kLocatorKind = "NullNode";

using Profile = std::vector<std::pair<float, float>>;

const CharaJoint* FindJoint(const std::string& name) {
  for (const CharaJoint& joint : CharacterJoints())
    if (joint.name == name) return &joint;
  return nullptr;
}

// A profile scaled by the build: radii by girth, heights by height.
Profile Scaled(const Profile& profile, const CharaBuild& build) {
  Profile out;
  out.reserve(profile.size());
  for (const auto& [radius, height] : profile) out.emplace_back(radius * build.girth, height * build.height);
  return out;
}

// A segment of revolution standing on (x, y, z) of the rest pose.
void AddLathe(KitMesh& mesh, const Profile& profile, float x, float y, float z, const CharaBuild& build) {
  const float offset[3] = {x * build.height, y * build.height, z * build.height};
  mesh.Append(Lathe(Scaled(profile, build), kSegments, kTile), offset);
}

void AddBlob(KitMesh& mesh, float rx, float ry, float rz, float x, float y, float z, const CharaBuild& build,
             std::uint32_t seed) {
  const float offset[3] = {x * build.height, y * build.height, z * build.height};
  mesh.Append(Blob(rx * build.girth, ry * build.height, rz * build.girth, 8, kSegments, 0.0f, seed), offset);
}

void AddBox(KitMesh& mesh, const float (&lo)[3], const float (&hi)[3], const CharaBuild& build) {
  const float a[3] = {lo[0] * build.height, lo[1] * build.height, lo[2] * build.height};
  const float b[3] = {hi[0] * build.height, hi[1] * build.height, hi[2] * build.height};
  const float none[3] = {0.0f, 0.0f, 0.0f};
  mesh.Append(Box(a, b, kTile), none);
}

// Variants alternate between two looks per slot.
TextureStyle LookOf(CharaPart part, std::uint32_t variant) {
  const bool odd = (variant & 1u) != 0;
  switch (part) {
    case CharaPart::kFace:
      return TextureStyle::kPlaster;
    case CharaPart::kHair:
      return odd ? TextureStyle::kBark : TextureStyle::kWood;
    case CharaPart::kHead:
      return odd ? TextureStyle::kMarble : TextureStyle::kRock;
    case CharaPart::kTop:
    case CharaPart::kBottom:
      return odd ? TextureStyle::kCloth : TextureStyle::kWood;
    case CharaPart::kGloves:
    case CharaPart::kShoes:
    case CharaPart::kPouch:
      return odd ? TextureStyle::kDirt : TextureStyle::kBark;
  }
  return TextureStyle::kCloth;
}

KitMesh PartMesh(CharaPart part, std::uint32_t variant, const CharaBuild& build) {
  KitMesh mesh;
  const float flare = 1.0f + 0.04f * static_cast<float>(variant % 5);
  switch (part) {
    case CharaPart::kFace:
      AddBlob(mesh, 0.095f, 0.115f, 0.105f, 0.0f, 1.66f, 0.01f, build, 3u);
      AddLathe(mesh, {{0.05f, 0.0f}, {0.045f, 0.1f}}, 0.0f, 1.5f, 0.0f, build);
      break;
    case CharaPart::kHair:
      AddBlob(mesh, 0.105f * flare, 0.08f, 0.115f * flare, 0.0f, 1.72f, -0.015f, build, 5u);
      // A tail along the hair chain.
      AddLathe(mesh, {{0.0f, 0.0f}, {0.035f, 0.05f}, {0.03f, 0.2f}, {0.0f, 0.26f}}, 0.0f, 1.48f, -0.12f,
               build);
      break;
    case CharaPart::kHead:
      AddLathe(mesh, {{0.125f * flare, 0.0f}, {0.12f * flare, 0.08f}, {0.09f, 0.17f}, {0.0f, 0.2f}}, 0.0f,
               1.66f, 0.0f, build);
      break;
    case CharaPart::kTop:
      AddLathe(mesh,
               {{0.0f, 0.0f},
                {0.15f * flare, 0.02f},
                {0.16f, 0.25f},
                {0.2f, 0.45f},
                {0.12f, 0.58f},
                {0.06f, 0.61f},
                {0.0f, 0.62f}},
               0.0f, 0.92f, 0.0f, build);
      for (const float side : {1.0f, -1.0f}) {
        AddLathe(mesh, {{0.0f, 0.0f}, {0.055f, 0.02f}, {0.06f * flare, 0.3f}, {0.0f, 0.33f}}, 0.22f * side,
                 1.14f, 0.0f, build);
      }
      break;
    case CharaPart::kBottom:
      AddBlob(mesh, 0.17f, 0.1f, 0.12f, 0.0f, 0.95f, 0.0f, build, 7u);
      for (const float side : {1.0f, -1.0f}) {
        AddLathe(mesh, {{0.0f, 0.0f}, {0.055f, 0.02f}, {0.06f * flare, 0.42f}, {0.08f, 0.8f}, {0.0f, 0.86f}},
                 0.1f * side, 0.08f, 0.0f, build);
      }
      break;
    case CharaPart::kGloves:
      for (const float side : {1.0f, -1.0f}) {
        AddLathe(mesh, {{0.0f, 0.0f}, {0.04f, 0.02f}, {0.05f * flare, 0.26f}, {0.0f, 0.28f}}, 0.24f * side,
                 0.88f, 0.0f, build);
        AddBlob(mesh, 0.04f, 0.06f, 0.035f, 0.26f * side, 0.84f, 0.0f, build, 9u);
      }
      break;
    case CharaPart::kShoes:
      for (const float side : {1.0f, -1.0f}) {
        const float lo[3] = {0.1f * side - 0.05f, 0.0f, -0.06f};
        const float hi[3] = {0.1f * side + 0.05f, 0.09f, 0.16f};
        AddBox(mesh, lo, hi, build);
      }
      break;
    case CharaPart::kPouch: {
      const float lo[3] = {0.1f, 0.86f, 0.08f};
      const float hi[3] = {0.2f, 0.98f, 0.15f};
      AddBox(mesh, lo, hi, build);
      break;
    }
  }
  ComputeNormals(mesh);
  return mesh;
}

}  // namespace

const std::vector<CharaJoint>& CharacterJoints() {
  static const std::vector<CharaJoint> kJoints = {
      {"Root", "", {0.0f, 0.0f, 0.0f}, false},
      {"Hips", "Root", {0.0f, 1.0f, 0.0f}, false},
      {"Spine", "Hips", {0.0f, 1.2f, 0.0f}, false},
      {"Chest", "Spine", {0.0f, 1.4f, 0.0f}, false},
      {"Neck", "Chest", {0.0f, 1.55f, 0.0f}, false},
      {"Head", "Neck", {0.0f, 1.65f, 0.0f}, false},
      {"LeftArm", "Chest", {0.22f, 1.46f, 0.0f}, false},
      {"LeftForeArm", "LeftArm", {0.24f, 1.16f, 0.0f}, false},
      {"LeftHand", "LeftForeArm", {0.26f, 0.88f, 0.0f}, false},
      {"RightArm", "Chest", {-0.22f, 1.46f, 0.0f}, false},
      {"RightForeArm", "RightArm", {-0.24f, 1.16f, 0.0f}, false},
      {"RightHand", "RightForeArm", {-0.26f, 0.88f, 0.0f}, false},
      {"LeftUpLeg", "Hips", {0.1f, 0.95f, 0.0f}, false},
      {"LeftLeg", "LeftUpLeg", {0.1f, 0.5f, 0.0f}, false},
      {"LeftFoot", "LeftLeg", {0.1f, 0.08f, 0.0f}, false},
      {"RightUpLeg", "Hips", {-0.1f, 0.95f, 0.0f}, false},
      {"RightLeg", "RightUpLeg", {-0.1f, 0.5f, 0.0f}, false},
      {"RightFoot", "RightLeg", {-0.1f, 0.08f, 0.0f}, false},
      {"CapeL0", "Chest", {0.1f, 1.45f, -0.12f}, false},
      {"CapeL1", "CapeL0", {0.1f, 1.2f, -0.14f}, false},
      {"CapeL2", "CapeL1", {0.1f, 0.95f, -0.16f}, false},
      {"CapeL3", "CapeL2", {0.1f, 0.7f, -0.18f}, false},
      {"CapeR0", "Chest", {-0.1f, 1.45f, -0.12f}, false},
      {"CapeR1", "CapeR0", {-0.1f, 1.2f, -0.14f}, false},
      {"CapeR2", "CapeR1", {-0.1f, 0.95f, -0.16f}, false},
      {"CapeR3", "CapeR2", {-0.1f, 0.7f, -0.18f}, false},
      {"Hair0", "Head", {0.0f, 1.75f, -0.08f}, false},
      {"Hair1", "Hair0", {0.0f, 1.75f, -0.2f}, false},
      {"Hair2", "Hair1", {0.0f, 1.75f, -0.32f}, false},
      // Named points the character code looks up.
      {"EID_BODY_DYN", "Hips", {0.0f, 1.0f, 0.0f}, true},
      {"EID_SE_FOOT_BODY_DYN", "Hips", {0.0f, 1.0f, 0.0f}, true},
      {"EID_HEIGHT", "Head", {0.0f, 1.8f, 0.0f}, true},
      {"EID_NAME", "Head", {0.0f, 2.0f, 0.0f}, true},
      {"EID_LOOK_AT", "Head", {0.0f, 1.68f, 0.1f}, true},
      {"EID_LOOK_AT1", "Chest", {0.0f, 1.4f, 0.12f}, true},
      {"EID_CAM", "Head", {0.0f, 1.66f, 0.0f}, true},
      {"EID_CAM_HEAD", "Head", {0.0f, 1.7f, 0.0f}, true},
      {"EID_CAM_FACE", "Head", {0.0f, 1.66f, 0.12f}, true},
      {"EID_MOT_FOOT_L", "LeftFoot", {0.1f, 0.0f, 0.0f}, true},
      {"EID_MOT_FOOT_R", "RightFoot", {-0.1f, 0.0f, 0.0f}, true},
      {"EID_SE_FOOT_L", "LeftFoot", {0.1f, 0.0f, 0.05f}, true},
      {"EID_SE_FOOT_R", "RightFoot", {-0.1f, 0.0f, 0.05f}, true},
  };
  return kJoints;
}

void JointRestPosition(const CharaJoint& joint, const CharaBuild& build, float (&out)[3]) {
  for (int c = 0; c < 3; ++c) out[c] = joint.position[c] * build.height;
}

Bytes CharacterSkeletonData(const CharaBuild& build) {
  const std::vector<CharaJoint>& joints = CharacterJoints();
  SceneGraphFiles::SkeletonFileWriter skeleton;
  for (std::size_t i = 0; i < joints.size(); ++i) {
    const CharaJoint& joint = joints[i];
    SceneGraphFiles::SkeletonRecord record;
    record.name = joint.name;
    record.kind = joint.locator ? kLocatorKind : kJointKind;
    record.parentName = joint.parent;
    const CharaJoint* parent = joint.parent.empty() ? nullptr : FindJoint(joint.parent);
    for (int c = 0; c < 3; ++c)
      record.translation[c] =
          (joint.position[c] - (parent != nullptr ? parent->position[c] : 0.0f)) * build.height;
    record.parent = -1;
    for (std::size_t p = 0; p < i; ++p)
      if (joints[p].name == joint.parent) record.parent = static_cast<std::int32_t>(p);
    skeleton.Add(record);
  }
  return skeleton.Build();
}

Bytes WriteCharacterSkeleton(const std::string& name, const CharaBuild& build) {
  SceneGraphFiles::ResourceFileWriter writer;
  writer.Add(name, SceneGraphFiles::TypeCode("skl"), SceneGraphFiles::IdFromText(name + ".skl"),
             CharacterSkeletonData(build));
  return writer.Build();
}

const char* CharaPartCode(CharaPart part) {
  constexpr std::array<const char*, kCharaPartCount> kCodes{"fac", "hir", "met", "top",
                                                            "dwn", "glv", "sho", "pch"};
  return kCodes[static_cast<std::size_t>(part)];
}

CharaBuild BuildOfModel(std::int32_t modelNumber) {
  // Odd model numbers are the taller, leaner builds; the small folk are 3 and 7.
  CharaBuild build;
  if (modelNumber == 3 || modelNumber == 7) {
    build.height = 0.62f;
    build.girth = 0.8f;
  } else if ((modelNumber & 1) != 0) {
    build.height = 1.05f;
    build.girth = 0.95f;
  } else {
    build.height = 0.96f;
    build.girth = 1.05f;
  }
  return build;
}

std::vector<std::string> PartBones(CharaPart part) {
  switch (part) {
    case CharaPart::kFace:
      return {"Neck", "Head"};
    case CharaPart::kHair:
      return {"Head", "Hair0", "Hair1", "Hair2"};
    case CharaPart::kHead:
      return {"Head"};
    case CharaPart::kTop:
      return {"Hips", "Spine", "Chest", "Neck", "LeftArm", "LeftForeArm", "RightArm", "RightForeArm"};
    case CharaPart::kBottom:
      return {"Hips", "LeftUpLeg", "LeftLeg", "LeftFoot", "RightUpLeg", "RightLeg", "RightFoot"};
    case CharaPart::kGloves:
      return {"LeftForeArm", "LeftHand", "RightForeArm", "RightHand"};
    case CharaPart::kShoes:
      return {"LeftFoot", "RightFoot"};
    case CharaPart::kPouch:
      return {"Hips"};
  }
  return {"Root"};
}

std::vector<float> SkinWeights(const KitMesh& mesh, const std::vector<std::string>& bones,
                               const CharaBuild& build) {
  struct Segment {
    double a[3], b[3];
    std::string parent;
  };
  const auto isChain = [](const std::string& name) {
    return name.rfind("Cape", 0) == 0 || name.rfind("Hair", 0) == 0;
  };
  const double endLength = 0.15 * build.height;
  std::vector<Segment> segments;
  for (std::size_t i = 0; i < bones.size() && i < kKitSkinBones; ++i) {
    const std::string& bone = bones[i];
    const CharaJoint* joint = FindJoint(bone);
    Segment s{};
    float at[3] = {0, 0, 0};
    if (joint != nullptr) {
      JointRestPosition(*joint, build, at);
      s.parent = joint->parent;
    }
    bool hasChild = false;
    float end[3] = {at[0], at[1], at[2]};
    // The bone runs to its first body child (a chain joint to its next link).
    for (const CharaJoint& child : CharacterJoints()) {
      if (joint == nullptr || child.parent != bone || child.locator) continue;
      if (isChain(child.name) && !isChain(bone)) continue;
      JointRestPosition(child, build, end);
      hasChild = true;
      break;
    }
    for (int c = 0; c < 3; ++c) {
      s.a[c] = at[c];
      s.b[c] = end[c];
    }
    // An end joint (hand, foot, head, last link) reaches on past itself in
    // the direction its parent's bone points.
    const CharaJoint* parent = joint != nullptr ? FindJoint(joint->parent) : nullptr;
    if (!hasChild && parent != nullptr) {
      float from[3];
      JointRestPosition(*parent, build, from);
      double d[3], length = 0.0;
      for (int c = 0; c < 3; ++c) {
        d[c] = at[c] - from[c];
        length += d[c] * d[c];
      }
      length = std::sqrt(length);
      if (length > 0.0)
        for (int c = 0; c < 3; ++c) s.b[c] = at[c] + d[c] / length * endLength;
    }
    segments.push_back(s);
  }
  const auto distanceSquared = [](const Segment& s, const double(&p)[3]) {
    double ab[3], ap[3], lengthSquared = 0.0, along = 0.0;
    for (int c = 0; c < 3; ++c) {
      ab[c] = s.b[c] - s.a[c];
      ap[c] = p[c] - s.a[c];
      lengthSquared += ab[c] * ab[c];
      along += ab[c] * ap[c];
    }
    const double t = lengthSquared > 0.0 ? std::clamp(along / lengthSquared, 0.0, 1.0) : 0.0;
    double d2 = 0.0;
    for (int c = 0; c < 3; ++c) d2 += (ap[c] - t * ab[c]) * (ap[c] - t * ab[c]);
    return d2;
  };
  const double soft = 0.03 * build.height;
  const std::uint32_t count = mesh.VertexCount();
  std::vector<float> weights(std::size_t{count} * kKitSkinBones, 0.0f);
  if (segments.empty()) return weights;
  for (std::uint32_t v = 0; v < count; ++v) {
    const double p[3] = {mesh.positions[3u * v], mesh.positions[3u * v + 1], mesh.positions[3u * v + 2]};
    std::array<double, kKitSkinBones> d2{};
    std::size_t nearest = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      d2[i] = distanceSquared(segments[i], p);
      if (d2[i] < d2[nearest]) nearest = i;
    }
    // The nearest bone and the bones it joins (its parent's and its
    // children's) share the vertex; a bone of another limb never does.
    std::array<double, kKitSkinBones> w{};
    double sum = 0.0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      const bool joined =
          i == nearest || segments[nearest].parent == bones[i] || segments[i].parent == bones[nearest];
      if (!joined) continue;
      w[i] = 1.0 / ((d2[i] + soft * soft) * (d2[i] + soft * soft));
      sum += w[i];
    }
    double kept = 0.0;
    for (double& x : w) {
      x /= sum;
      if (x < 0.02) x = 0.0;
      kept += x;
    }
    for (std::size_t i = 0; i < kKitSkinBones; ++i)
      weights[std::size_t{v} * kKitSkinBones + i] = static_cast<float>(w[i] / kept);
  }
  return weights;
}

KitModel CharacterPartModel(const std::string& name, CharaPart part, std::uint32_t variant,
                            const CharaBuild& build) {
  KitModel model;
  model.name = name;
  KitPart segment;
  segment.name = std::string(CharaPartCode(part)) + "_0";
  segment.mesh = PartMesh(part, variant, build);
  segment.colour = LookOf(part, variant);
  segment.bones = PartBones(part);
  segment.weights = SkinWeights(segment.mesh, segment.bones, build);
  model.parts.push_back(std::move(segment));
  return model;
}

}  // namespace SceneKit
