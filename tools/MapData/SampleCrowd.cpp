#include "tools/MapData/SampleCrowd.h"

#include <array>
#include <cmath>

#include "tools/Animation/AnimationFiles.h"
#include "tools/SceneKit/KitCharacter.h"
#include "tools/SceneKit/KitNoise.h"

namespace Tools::MapData {

namespace {

namespace SK = SceneKit;
namespace AF = AnimationFiles;

constexpr double kTwoPi = 6.283185307179586;

// One channel of a joint swinging as a sine over the loop, sampled every
// `step` frames; the last key equals the first so that the loop has no seam.
AF::Curve Wave(const char* channel, float rest, float amplitude, float phase, std::uint32_t frames,
               std::uint32_t step, int harmonic = 1) {
  AF::Curve curve;
  curve.name = channel;
  curve.kind = AF::Kind::kLinear16;
  for (std::uint32_t f = 0; f <= frames; f += step) {
    const double t = static_cast<double>(f) / static_cast<double>(frames);
    const double angle = kTwoPi * harmonic * t + phase;
    curve.keys.push_back({static_cast<float>(f), static_cast<float>(rest + amplitude * std::sin(angle))});
  }
  if (curve.keys.back().time != static_cast<float>(frames))
    curve.keys.push_back({static_cast<float>(frames), curve.keys.front().value});
  curve.keys.back().value = curve.keys.front().value;
  return curve;
}

struct JointWaves {
  const char* joint;
  std::vector<AF::Curve> curves;
};

// The joints' rest translations relative to their parents, as the
// skeleton holds them (a translation curve replaces the rest one).
std::array<float, 3> RestOffset(const std::string& joint) {
  const auto& joints = SK::CharacterJoints();
  for (const SK::CharaJoint& j : joints) {
    if (j.name != joint) continue;
    std::array<float, 3> at{j.position[0], j.position[1], j.position[2]};
    for (const SK::CharaJoint& p : joints)
      if (p.name == j.parent)
        for (int c = 0; c < 3; ++c) at[c] -= p.position[c];
    return at;
  }
  return {0, 0, 0};
}

SK::Bytes Motion(std::uint32_t frames, const std::vector<JointWaves>& joints) {
  AF::AnimationFileWriter writer;
  writer.SetEndFrame(static_cast<float>(frames));
  std::vector<std::string> names;
  std::vector<AF::Group> groups;
  for (const JointWaves& joint : joints) {
    AF::Group group;
    group.id = static_cast<std::uint32_t>(names.size());
    group.curves = joint.curves;
    names.push_back(joint.joint);
    groups.push_back(std::move(group));
  }
  writer.SetNodeNames(names);
  writer.SetCurveGroups(groups);
  return writer.Build();
}

constexpr std::uint32_t kKeyStep = 5;

// Standing and talking: the whole figure shifts its weight (a slow sway
// and turn), the chest turns and the arms gesture.
SK::Bytes TalkMotion(float energy) {
  const std::uint32_t n = kCrowdLoopFrames;
  const float hipsY = RestOffset("Hips")[1];
  return Motion(n, {{"Root",
                     {Wave("ty", 0.0f, 0.02f * energy, 0.0f, n, kKeyStep, 2),
                      Wave("ry", 0.0f, 0.12f * energy, 0.0f, n, kKeyStep)}},
                    {"Hips", {Wave("ty", hipsY, 0.015f * energy, 0.5f, n, kKeyStep, 2)}},
                    {"Chest", {Wave("ry", 0.0f, 0.2f * energy, 1.0f, n, kKeyStep)}},
                    {"LeftArm", {Wave("rz", 0.15f, 0.35f * energy, 0.0f, n, kKeyStep)}},
                    {"RightArm", {Wave("rz", -0.15f, 0.3f * energy, 2.0f, n, kKeyStep)}},
                    {"Head", {Wave("rx", 0.0f, 0.1f * energy, 0.7f, n, kKeyStep, 2)}}});
}

// Standing guard: breathing and a slow look about.
SK::Bytes GuardMotion() {
  const std::uint32_t n = kGuardLoopFrames;
  return Motion(n, {{"Root", {Wave("ty", 0.0f, 0.01f, 0.0f, n, kKeyStep, 2)}},
                    {"Chest", {Wave("rx", 0.0f, 0.04f, 0.0f, n, kKeyStep, 2)}},
                    {"Head", {Wave("ry", 0.0f, 0.3f, 0.0f, n, kKeyStep)}}});
}

// The figure of one character build: face, hair, top, bottom, gloves and
// shoes (the guard with a helmet in place of the hair), one model.
SK::KitModel Figure(const std::string& name, std::int32_t modelNumber, std::uint32_t variant, bool helmet) {
  SK::KitModel figure;
  figure.name = name;
  const SK::CharaBuild build = SK::BuildOfModel(modelNumber);
  const SK::CharaPart parts[] = {SK::CharaPart::kFace,   helmet ? SK::CharaPart::kHead : SK::CharaPart::kHair,
                                 SK::CharaPart::kTop,    SK::CharaPart::kBottom,
                                 SK::CharaPart::kGloves, SK::CharaPart::kShoes};
  for (const SK::CharaPart part : parts) {
    SK::KitModel one = SK::CharacterPartModel(name, part, variant, build);
    for (SK::KitPart& p : one.parts) figure.parts.push_back(std::move(p));
  }
  return figure;
}

}  // namespace

std::vector<CrowdFigure> CrowdFigures() {
  return {{Figure("crowd_a", 0, 1, false), "crowd_a_talk", TalkMotion(1.0f)},
          {Figure("crowd_b", 1, 2, false), "crowd_b_talk", TalkMotion(0.7f)},
          {Figure("crowd_c", 2, 3, false), "crowd_c_talk", TalkMotion(1.3f)},
          {Figure("guard", 5, 4, true), "guard_idle", GuardMotion()}};
}

std::vector<CrowdMember> CrowdOf(std::uint32_t map) {
  std::vector<CrowdMember> members;
  if (map == kMarketMap) {
    // Along both rows of stalls, in front of them, and a few in small groups
    // on the walkway's edges; every one at its own point of its loop.
    const char* figures[] = {"crowd_a", "crowd_b", "crowd_c"};
    SK::Random random(0x0000C0DEu);
    const std::int32_t spread = static_cast<std::int32_t>(kCrowdLoopFrames / 2);
    for (int k = 0; k < 24; ++k) {
      CrowdMember member;
      member.figure = figures[k % 3];
      const int row = k % 2;
      const float x = -27.0f + 2.5f * static_cast<float>(k) + random.Range(-0.6f, 0.6f);
      const float z = (row == 0 ? -5.2f : 5.2f) + random.Range(-0.5f, 0.5f);
      member.position[0] = x;
      member.position[2] = z;
      // Facing the stall of its row, a little turned either way.
      member.yaw = (row == 0 ? SK::kPi : 0.0f) + random.Range(-0.6f, 0.6f);
      member.offset = spread;
      member.randomise = true;
      members.push_back(member);
    }
  } else if (map == kHallMap) {
    // Two guards either side of the dais steps, facing down the aisle.
    for (int side = 0; side < 2; ++side) {
      CrowdMember member;
      member.figure = "guard";
      member.position[0] = side == 0 ? -4.0f : 4.0f;
      member.position[2] = 44.0f;
      member.yaw = SK::kPi;
      member.offset = 0;
      members.push_back(member);
    }
  }
  return members;
}

}  // namespace Tools::MapData
