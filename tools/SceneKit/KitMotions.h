#pragma once

// The benchmark characters' motions: looping cycles over the character
// skeleton's joints (idle breathing, a walk and a run, a wave, a kneel),
// made for one build (the hips' bob rests at that build's hip height) and
// written as animation files ("btm" resources).

#include <string>
#include <vector>

#include "tools/Animation/CycleMotion.h"
#include "tools/SceneKit/KitCharacter.h"

namespace SceneKit {

enum class CharaMotion { kIdle, kWalk, kRun, kWave, kKneel };

struct CharaMotionName {
  CharaMotion motion;
  const char* name;  // the motion's resource name (at most 15 characters)
};
// Every motion with its name: the idle and the loops of the walk and the run
// carry the names the character's status modes play ("cbnm_id0",
// "cbnm_01f_lp0", "cbnm_02f_lp0"); the cut motions are "wave" and "kneel".
const std::vector<CharaMotionName>& CharaMotionNames();
const char* CharaMotionNameOf(CharaMotion motion);

// Building blocks of cycles: the unit axes, a swing about one of them (its
// offset, amplitude, phase and harmonic, as `AnimationFiles::Swing`) and a
// joint's cycle of swings. Rotations about +x swing a hanging limb backwards
// (towards -z) for positive angles; the figure faces +z.
inline constexpr double kAxisX[3] = {1, 0, 0};
inline constexpr double kAxisY[3] = {0, 1, 0};
inline constexpr double kAxisZ[3] = {0, 0, 1};
AnimationFiles::Swing SwingOf(const double (&axis)[3], double offset, double amplitude, double phase = 0.0,
                              int harmonic = 1);
AnimationFiles::JointCycle JointOf(const char* name, std::vector<AnimationFiles::Swing> swings);

// The motion's cycle for a build: joint names of `CharacterJoints()`.
AnimationFiles::CycleMotion CharacterMotion(CharaMotion motion, const CharaBuild& build);
// The animation file of that cycle.
Bytes WriteCharacterMotion(CharaMotion motion, const CharaBuild& build);

}  // namespace SceneKit
