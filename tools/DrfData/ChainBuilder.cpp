#include "tools/DrfData/ChainBuilder.h"

#include <algorithm>

namespace DrfFiles {

namespace {

const SkeletonBoneDesc* Find(const std::vector<SkeletonBoneDesc>& skeleton, const std::string& name) {
  const auto it =
      std::find_if(skeleton.begin(), skeleton.end(), [&](const auto& b) { return b.name == name; });
  return it == skeleton.end() ? nullptr : &*it;
}

bool Missing(const std::vector<SkeletonBoneDesc>& skeleton, const std::string& name, std::string* error) {
  if (Find(skeleton, name) != nullptr) return false;
  if (error != nullptr) *error = "unknown bone: " + name;
  return true;
}

EntryDesc Refused() {
  EntryDesc e;
  e.type = 0;
  return e;
}

}  // namespace

EntryDesc BuildChainEntry(const std::vector<SkeletonBoneDesc>& skeleton, const ChainEntryLayout& layout,
                          std::string* error) {
  EntryDesc entry;
  entry.type = 4;
  entry.name = layout.name;
  entry.activeAtStart = layout.activeAtStart ? 1 : 0;
  entry.chainByte = layout.interval;
  std::vector<ShapeDesc> colliders;
  for (const ColliderDesc& c : layout.colliders) {
    if (Missing(skeleton, c.from, error) || Missing(skeleton, c.to, error)) return Refused();
    ShapeDesc capsule;
    capsule.type = 11;
    capsule.bone = c.from;  // both end points at their bones' origins
    capsule.bone2 = c.to;
    capsule.size = {c.radius, 0.0f, 0.0f};
    capsule.paramA = 0.5f;  // friction
    capsule.paramB = 0.5f;  // response
    colliders.push_back(capsule);
  }
  for (std::size_t k = 0; k < layout.chains.size(); ++k) {
    const StrandDesc& c = layout.chains[k];
    ChainDesc chain;
    for (const std::string& bone : c.bones) {
      if (Missing(skeleton, bone, error)) return Refused();
      ChainJointDesc joint;
      joint.bone = bone;
      joint.values = {c.radius, 1.0f, 1.0f};  // radius, force factor, influence
      chain.joints.push_back(joint);
    }
    if (c.collide) chain.shapes = colliders;
    chain.params = {c.gravityScale, c.spring, c.damping, c.maxStretch, 1.0f, 0.0f};
    chain.switches = {1, 1, c.iterations, 0};
    entry.chains.push_back(chain);
    if (c.pinRoot && !c.bones.empty()) {
      ConstraintDesc pin;
      pin.kind = 1;
      pin.indices = {static_cast<std::uint16_t>(k), 0, 0, 0};
      pin.bone = c.bones.front();
      entry.constraints.push_back(pin);
    }
  }
  return entry;
}

std::vector<SkeletonBoneDesc> SampleCharacterSkeleton() {
  return {
      {"Hips", "", {0, 1.0f, 0}},
      {"Spine", "Hips", {0, 1.2f, 0}},
      {"Chest", "Spine", {0, 1.4f, 0}},
      {"Neck", "Chest", {0, 1.55f, 0}},
      {"Head", "Neck", {0, 1.65f, 0}},
      {"LeftUpLeg", "Hips", {0.1f, 0.95f, 0}},
      {"LeftLeg", "LeftUpLeg", {0.1f, 0.5f, 0}},
      {"LeftFoot", "LeftLeg", {0.1f, 0.08f, 0}},
      {"RightUpLeg", "Hips", {-0.1f, 0.95f, 0}},
      {"RightLeg", "RightUpLeg", {-0.1f, 0.5f, 0}},
      {"RightFoot", "RightLeg", {-0.1f, 0.08f, 0}},
      {"CapeL0", "Chest", {0.1f, 1.45f, -0.12f}},
      {"CapeL1", "CapeL0", {0.1f, 1.2f, -0.14f}},
      {"CapeL2", "CapeL1", {0.1f, 0.95f, -0.16f}},
      {"CapeL3", "CapeL2", {0.1f, 0.7f, -0.18f}},
      {"CapeR0", "Chest", {-0.1f, 1.45f, -0.12f}},
      {"CapeR1", "CapeR0", {-0.1f, 1.2f, -0.14f}},
      {"CapeR2", "CapeR1", {-0.1f, 0.95f, -0.16f}},
      {"CapeR3", "CapeR2", {-0.1f, 0.7f, -0.18f}},
      {"Hair0", "Head", {0, 1.75f, -0.08f}},
      {"Hair1", "Hair0", {0, 1.75f, -0.2f}},
      {"Hair2", "Hair1", {0, 1.75f, -0.32f}},
  };
}

ChainEntryLayout SampleCape() {
  ChainEntryLayout layout;
  layout.name = "cape";
  StrandDesc left;
  left.bones = {"CapeL0", "CapeL1", "CapeL2", "CapeL3"};
  left.radius = 0.03f;
  StrandDesc right = left;
  right.bones = {"CapeR0", "CapeR1", "CapeR2", "CapeR3"};
  layout.chains = {left, right};
  layout.colliders = {
      {"Hips", "Chest", 0.15f}, {"LeftUpLeg", "LeftLeg", 0.07f}, {"RightUpLeg", "RightLeg", 0.07f}};
  return layout;
}

ChainEntryLayout SampleHair() {
  ChainEntryLayout layout;
  layout.name = "hair";
  StrandDesc strand;
  strand.bones = {"Hair0", "Hair1", "Hair2"};
  strand.radius = 0.01f;
  layout.chains = {strand};
  layout.colliders = {{"Neck", "Head", 0.09f}};
  return layout;
}

}  // namespace DrfFiles
