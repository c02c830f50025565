#pragma once

#include <cstdint>

#include "src/Dramo/IK/IKObject.h"

// The two-bone limb solver: bends the root about its bend axis by the law of
// cosines, aims the limb at the target, then turns the lower bone onto it.
// Writes the root and middle joints' local rotations (translations kept).

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

// The bend limits the callers pass (not read by the solver), degrees.
inline constexpr float kLimbMaxBendDegrees = 180.0f;

struct LimbInput3 {
  std::int32_t rootJoint = -1;
  std::int32_t midJoint = -1;
  std::int32_t endJoint = -1;
  Vector target{0, 0, 0, 1};
  Vector bendAxis{0, 0, 1, 0};
  float minBend = 0.0f;    // filled by the callers, not read
  float maxBend = 180.0f;  // filled by the callers, not read
  float weight = 1.0f;
};

struct LimbInput2 {
  std::int32_t rootJoint = -1;
  std::int32_t midJoint = -1;
  Vector tipOffset{0, 0, 0, 1};
  Vector target{0, 0, 0, 1};
  Vector bendAxis{0, 0, 1, 0};
  float minBend = 0.0f;
  float maxBend = 180.0f;
  float weight = 1.0f;
};

struct LimbResult {
  bool solved = false;
  Vector root{0, 0, 0, 1};
  Vector middle{0, 0, 0, 1};
  Vector end{0, 0, 0, 1};
};

// A limb whose upper bone or reach has no length, or whose bend axis is zero,
// cannot be solved: the pose is kept and solved stays false.
LimbResult& SolveLimb3(LimbResult* result, const LimbInput3* input, JointProxy* joints);
LimbResult& SolveLimb2(LimbResult* result, const LimbInput2* input, JointProxy* joints);
void DrawLimbResult(const LimbResult* result);

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
