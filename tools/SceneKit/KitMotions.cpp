#include "tools/SceneKit/KitMotions.h"

#include <numbers>
#include <utility>

namespace SceneKit {

AnimationFiles::Swing SwingOf(const double (&axis)[3], double offset, double amplitude, double phase,
                              int harmonic) {
  AnimationFiles::Swing s;
  for (int c = 0; c < 3; ++c) s.axis[c] = axis[c];
  s.offset = offset;
  s.amplitude = amplitude;
  s.phase = phase;
  s.harmonic = harmonic;
  return s;
}

AnimationFiles::JointCycle JointOf(const char* name, std::vector<AnimationFiles::Swing> swings) {
  AnimationFiles::JointCycle joint;
  joint.joint = name;
  joint.swings = std::move(swings);
  return joint;
}

namespace {

namespace AF = AnimationFiles;
constexpr double kHalfTurn = std::numbers::pi;  // radians

// The hips bobbing about their rest height (their offset from the root).
AF::JointCycle Hips(const CharaBuild& build, double drop, double amplitude, int harmonic,
                    std::vector<AF::Swing> swings = {}) {
  AF::JointCycle hips = JointOf("Hips", std::move(swings));
  float rest[3] = {0, 0, 0};
  for (const CharaJoint& joint : CharacterJoints())
    if (joint.name == "Hips") JointRestPosition(joint, build, rest);
  hips.bobs = true;
  for (int c = 0; c < 3; ++c) hips.bob.rest[c] = rest[c];
  hips.bob.rest[1] -= drop * build.height;
  hips.bob.amplitude[1] = amplitude * build.height;
  hips.bob.harmonic = harmonic;
  return hips;
}

// Legs and arms swinging in opposition; `stride` is the thigh's swing.
std::vector<AF::JointCycle> Gait(const CharaBuild& build, double stride, double bob, double lean) {
  return {Hips(build, 0.02, bob, 2),
          JointOf("Spine", {SwingOf(kAxisX, -lean, 0.0), SwingOf(kAxisY, 0.0, 0.12 * stride)}),
          JointOf("LeftUpLeg", {SwingOf(kAxisX, -0.1, stride)}),
          JointOf("LeftLeg", {SwingOf(kAxisX, 0.5 * stride + 0.1, 0.5 * stride, -kHalfTurn / 2)}),
          JointOf("RightUpLeg", {SwingOf(kAxisX, -0.1, stride, kHalfTurn)}),
          JointOf("RightLeg", {SwingOf(kAxisX, 0.5 * stride + 0.1, 0.5 * stride, kHalfTurn / 2)}),
          JointOf("LeftArm", {SwingOf(kAxisX, 0.0, 0.7 * stride, kHalfTurn)}),
          JointOf("LeftForeArm", {SwingOf(kAxisX, -0.25, 0.15)}),
          JointOf("RightArm", {SwingOf(kAxisX, 0.0, 0.7 * stride)}),
          JointOf("RightForeArm", {SwingOf(kAxisX, -0.25, 0.15)})};
}

}  // namespace

const std::vector<CharaMotionName>& CharaMotionNames() {
  static const std::vector<CharaMotionName> kNames = {{CharaMotion::kIdle, "cbnm_id0"},
                                                      {CharaMotion::kWalk, "cbnm_01f_lp0"},
                                                      {CharaMotion::kRun, "cbnm_02f_lp0"},
                                                      {CharaMotion::kWave, "wave"},
                                                      {CharaMotion::kKneel, "kneel"}};
  return kNames;
}

const char* CharaMotionNameOf(CharaMotion motion) {
  for (const CharaMotionName& entry : CharaMotionNames())
    if (entry.motion == motion) return entry.name;
  return "";
}

AnimationFiles::CycleMotion CharacterMotion(CharaMotion motion, const CharaBuild& build) {
  AF::CycleMotion m;
  switch (motion) {
    case CharaMotion::kIdle:
      // Breathing and a slow look around.
      m.seconds = 4.0;
      m.joints = {Hips(build, 0.0, 0.006, 1),
                  JointOf("Spine", {SwingOf(kAxisX, 0.0, 0.025)}),
                  JointOf("Chest", {SwingOf(kAxisX, 0.0, 0.02, kHalfTurn / 3)}),
                  JointOf("Head", {SwingOf(kAxisY, 0.0, 0.25), SwingOf(kAxisX, 0.05, 0.03, 0.0, 2)}),
                  JointOf("LeftArm", {SwingOf(kAxisZ, 0.06, 0.02)}),
                  JointOf("RightArm", {SwingOf(kAxisZ, -0.06, 0.02, kHalfTurn)})};
      break;
    case CharaMotion::kWalk:
      m.seconds = 1.1;
      m.joints = Gait(build, 0.45, 0.015, 0.04);
      break;
    case CharaMotion::kRun:
      m.seconds = 0.7;
      m.joints = Gait(build, 0.8, 0.03, 0.2);
      break;
    case CharaMotion::kWave:
      // The right arm raised to the side, the forearm waving twice a loop.
      m.seconds = 2.0;
      m.joints = {Hips(build, 0.0, 0.004, 1), JointOf("RightArm", {SwingOf(kAxisZ, -2.4, 0.05)}),
                  JointOf("RightForeArm", {SwingOf(kAxisZ, -0.3, 0.45, 0.0, 2)}),
                  JointOf("Head", {SwingOf(kAxisY, -0.2, 0.05)})};
      break;
    case CharaMotion::kKneel:
      // Down on the left knee, the right foot planted, breathing.
      m.seconds = 3.0;
      m.joints = {Hips(build, 0.42, 0.005, 1),
                  JointOf("Spine", {SwingOf(kAxisX, -0.15, 0.02)}),
                  JointOf("RightUpLeg", {SwingOf(kAxisX, -1.45, 0.0)}),
                  JointOf("RightLeg", {SwingOf(kAxisX, 1.5, 0.0)}),
                  JointOf("LeftUpLeg", {SwingOf(kAxisX, 0.15, 0.0)}),
                  JointOf("LeftLeg", {SwingOf(kAxisX, 1.55, 0.0)}),
                  JointOf("LeftFoot", {SwingOf(kAxisX, -0.6, 0.0)}),
                  JointOf("Head", {SwingOf(kAxisX, 0.25, 0.03)})};
      break;
  }
  // Made for the character skeleton: the groups bind to its joints.
  for (const CharaJoint& joint : CharacterJoints()) m.skeleton.push_back({joint.name, joint.parent});
  return m;
}

Bytes WriteCharacterMotion(CharaMotion motion, const CharaBuild& build) {
  return AF::WriteCycleMotion(CharacterMotion(motion, build));
}

}  // namespace SceneKit
