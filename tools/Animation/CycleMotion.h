#pragma once

// Motions made from parameterised cycles: each joint swings about fixed axes
// by sine waves over one loop, and may bob along its translation axes. The
// cycle is sampled at 30 frames a second (the engine's motion frame rate)
// into a single-motion animation file: a float quaternion curve "qrot" per
// rotating joint and linear translation curves "tx", "ty", "tz" per bobbing
// joint, the last key equal to the first so the motion loops without a seam.

#include <cstdint>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "tools/Animation/AnimationFiles.h"

namespace AnimationFiles {

inline constexpr double kMotionFramesPerSecond =
    static_cast<double>(YORB::Ulka::Engine::Common::kMotionFramesPerSecond);

// angle(t) = offset + amplitude x sin(2 pi x harmonic x t / period + phase),
// in radians, about the unit axis.
struct Swing {
  double axis[3] = {1, 0, 0};
  double offset = 0;
  double amplitude = 0;
  double phase = 0;
  int harmonic = 1;
};

// value_c(t) = rest_c + amplitude_c x sin(2 pi x harmonic x t / period + phase)
struct Bob {
  double rest[3] = {0, 0, 0};
  double amplitude[3] = {0, 0, 0};
  double phase = 0;
  int harmonic = 1;
};

struct JointCycle {
  std::string joint;
  std::vector<Swing> swings;  // applied in order: q = q_0 x q_1 x ...
  bool bobs = false;
  Bob bob;
};

// A joint of the skeleton a motion is made for, in the skeleton's order.
struct SkeletonJoint {
  std::string name;
  std::string parent;  // empty for the root
};

struct CycleMotion {
  double seconds = 1.0;  // one loop
  std::vector<JointCycle> joints;
  // The skeleton the motion plays on, root first. The engine binds a group
  // that carries a parent name to the joint `id` places after the parent's
  // first child, so with a skeleton each group names its joint's parent and
  // that offset (and joints not in it are left out). Without one, groups are
  // numbered in `joints` order under no parent name.
  std::vector<SkeletonJoint> skeleton;
};

// Frames of one loop at 30 a second (at least 1).
std::uint32_t CycleFrames(const CycleMotion& motion);

// The joint's rotation (x, y, z, w) and translation at time `seconds`, in
// double precision: what the written curves sample.
void CycleRotation(const CycleMotion& motion, const JointCycle& joint, double seconds, double (&q)[4]);
void CycleTranslation(const CycleMotion& motion, const JointCycle& joint, double seconds, double (&t)[3]);

// The animation file ("btm" resources hold it): one unnamed motion whose
// groups name the joints in `motion.joints` order, ending at the loop's last
// frame.
Bytes WriteCycleMotion(const CycleMotion& motion);

}  // namespace AnimationFiles
