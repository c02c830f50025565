#pragma once

#include <cstdint>

#include "src/Dramo/IK/IKObject.h"

// Turns one joint about a hinge axis so that a point at a fixed distance from
// it (a given end point, or a child joint) lands on a probe ray; the hinge
// angle is clamped and set on top of a fixed Euler rest rotation.

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

struct PlaceToPointInput {
  bool axisRay = false;
  std::int32_t joint = -1;
  float minAngle = 0.0f, maxAngle = 0.0f;
  float weight = 1.0f;
  Vector endPoint{0, 0, 0, 1};
  Vector rayOrigin{0, 0, 0, 1};
  Vector rayBack{0, 0, 0, 1};
  Vector hingeAxis{0, 0, 1, 0};
  Vector upHint{0, 1, 0, 0};
  Vector restEuler{0, 0, 0, 0};
};

struct PlaceToChildInput {
  bool axisRay = false;
  std::int32_t joint = -1;
  std::int32_t childJoint = -1;
  float minAngle = 0.0f, maxAngle = 0.0f;
  float weight = 1.0f;
  Vector rayOrigin{0, 0, 0, 1};
  Vector rayBack{0, 0, 0, 1};
  Vector hingeAxis{0, 0, 1, 0};
  Vector upHint{0, 1, 0, 0};
  Vector restEuler{0, 0, 0, 0};
};

struct PlacementResult {
  bool solved = false;
  Vector jointPosition{0, 0, 0, 1};
  Vector secondPoint{0, 0, 0, 1};
  Vector axes[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  Vector lastRow{0, 0, 0, 1};
};

PlacementResult& PlaceJointToPoint(PlacementResult* result, const PlaceToPointInput* input,
                                   JointProxy* joints);
PlacementResult& PlaceJointToChild(PlacementResult* result, const PlaceToChildInput* input,
                                   JointProxy* joints);
void DrawPlacementResult(const PlacementResult* result);

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
