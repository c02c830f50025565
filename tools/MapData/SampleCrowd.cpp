#include "tools/MapData/SampleCrowd.h"

#include <utility>

#include "tools/Animation/CycleMotion.h"
#include "tools/SceneKit/KitCharacter.h"
#include "tools/SceneKit/KitMotions.h"
#include "tools/SceneKit/KitNoise.h"

namespace Tools::MapData {

namespace {

namespace SK = SceneKit;
namespace AF = AnimationFiles;
using SK::JointOf;
using SK::kAxisX;
using SK::kAxisY;
using SK::kAxisZ;
using SK::SwingOf;

constexpr double kHalfTurn = 3.141592653589793;

// The hips shifting the weight: a bob about their rest offset from the root
// (a translation curve replaces the rest one, so the rest is the build's),
// twice a loop, with the given swings.
AF::JointCycle Hips(const SK::CharaBuild& build, double amplitude, std::vector<AF::Swing> swings) {
  AF::JointCycle hips = JointOf("Hips", std::move(swings));
  float rest[3] = {0, 0, 0};
  for (const SK::CharaJoint& joint : SK::CharacterJoints())
    if (joint.name == "Hips") SK::JointRestPosition(joint, build, rest);
  hips.bobs = true;
  for (int c = 0; c < 3; ++c) hips.bob.rest[c] = rest[c];
  hips.bob.amplitude[1] = amplitude * build.height;
  hips.bob.harmonic = 2;
  return hips;
}

// The loop written for the character skeleton, so that every group binds to
// its joint as the engine binds them (by parent and place among the
// parent's children).
SK::Bytes Write(AF::CycleMotion motion) {
  for (const SK::CharaJoint& joint : SK::CharacterJoints())
    motion.skeleton.push_back({joint.name, joint.parent});
  return AF::WriteCycleMotion(motion);
}

double Seconds(std::uint32_t frames) {
  return static_cast<double>(frames) / AF::kMotionFramesPerSecond;
}

// Standing and talking: the weight shifts from foot to foot (the hips bob
// and turn), the chest turns towards the listener, the arms gesture (raised
// forward and out, the forearms bending) and the head nods.
AF::CycleMotion TalkCycle(double energy, const SK::CharaBuild& build) {
  AF::CycleMotion m;
  m.seconds = Seconds(kCrowdLoopFrames);
  m.joints = {
      Hips(build, 0.008 * energy, {SwingOf(kAxisY, 0.0, 0.1 * energy)}),
      JointOf("Chest", {SwingOf(kAxisY, 0.0, 0.18 * energy, 1.0)}),
      JointOf("LeftArm", {SwingOf(kAxisZ, 0.12, 0.1 * energy), SwingOf(kAxisX, -0.3, 0.35 * energy, 0.0)}),
      JointOf("LeftForeArm", {SwingOf(kAxisX, -0.6, 0.4 * energy, 0.5)}),
      JointOf("RightArm",
              {SwingOf(kAxisZ, -0.12, 0.1 * energy, kHalfTurn), SwingOf(kAxisX, -0.2, 0.3 * energy, 2.0)}),
      JointOf("RightForeArm", {SwingOf(kAxisX, -0.5, 0.35 * energy, 2.5)}),
      JointOf("Head",
              {SwingOf(kAxisX, 0.0, 0.08 * energy, 0.7, 2), SwingOf(kAxisY, 0.0, 0.15 * energy, 1.0)})};
  return m;
}

// Standing guard: breathing, the arms still at the sides and a slow look
// about the hall.
AF::CycleMotion GuardCycle(const SK::CharaBuild& build) {
  AF::CycleMotion m;
  m.seconds = Seconds(kGuardLoopFrames);
  m.joints = {Hips(build, 0.004, {}), JointOf("Chest", {SwingOf(kAxisX, 0.0, 0.03, 0.0, 2)}),
              JointOf("LeftArm", {SwingOf(kAxisZ, 0.08, 0.02, 0.0, 2)}),
              JointOf("RightArm", {SwingOf(kAxisZ, -0.08, 0.02, kHalfTurn, 2)}),
              JointOf("Head", {SwingOf(kAxisY, 0.0, 0.35)})};
  return m;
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

AF::CycleMotion CrowdCycle(const std::string& figure, const SK::CharaBuild& build) {
  if (figure == "crowd_a") return TalkCycle(1.0, build);
  if (figure == "crowd_b") return TalkCycle(0.7, build);
  if (figure == "crowd_c") return TalkCycle(1.3, build);
  return GuardCycle(build);
}

std::vector<CrowdFigure> CrowdFigures() {
  struct Kind {
    const char* name;
    std::int32_t modelNumber;
    std::uint32_t variant;
    bool helmet;
    const char* motion;
  };
  static constexpr Kind kKinds[] = {{"crowd_a", 0, 1, false, "crowd_a_talk"},
                                    {"crowd_b", 1, 2, false, "crowd_b_talk"},
                                    {"crowd_c", 2, 3, false, "crowd_c_talk"},
                                    {"guard", 5, 4, true, "guard_idle"}};
  std::vector<CrowdFigure> figures;
  for (const Kind& kind : kKinds) {
    CrowdFigure figure;
    figure.build = SK::BuildOfModel(kind.modelNumber);
    figure.model = Figure(kind.name, kind.modelNumber, kind.variant, kind.helmet);
    figure.motion = kind.motion;
    figure.motionFile = Write(CrowdCycle(kind.name, figure.build));
    figures.push_back(std::move(figure));
  }
  return figures;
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
