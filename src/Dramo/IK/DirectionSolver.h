#pragma once

#include <cstdint>

#include "src/Dramo/IK/IKObject.h"

// Where a target lies as seen from an eye point (two angles in a frame built
// around a reference axis), and the pose records that drive further joints
// from a direction constraint's blend weights.

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

// The blend of eight preset offsets by how far a direction lies towards each
// limit: flags bit 0 yaw side below zero, bit 1 pitch side below zero.
struct LookAtBlendRecord {
  std::uint8_t flags = 0;
  float pitchFraction = 0.0f;
  float yawFraction = 0.0f;
  float cornerWeight = 0.0f;
};

struct DirectionSolveInput {
  std::int32_t aimJoint = -1;
  std::int32_t axisJoint = -1;
  Vector target{0, 0, 0, 1};
  Vector eyeOffset{0, 0, 0, 1};
  Vector axis{0, 0, 1, 0};
};

struct DirectionSolveResult {
  bool solved = false;
  float firstAngle = 0.0f;
  float secondAngle = 0.0f;
  Vector firstAxis{0, 1, 0, 0};
  Vector secondAxis{0, 0, 0, 0};
};

// First angle: -atan2(d.a1, |(d.a2, d.a3)|); second: -atan2(d.a2, d.a3); both wrapped.
void DirectionAngles(const Vector& a1, const Vector& a2, const Vector& a3, const Vector& d, float* first,
                     float* second);
// A side and an up axis perpendicular to direction (world z stands in for y
// when direction is nearly vertical).
void BuildPerpendicularAxes(Vector* upOut, Vector* sideOut, const Vector& direction);
DirectionSolveResult& DirectionSolve(DirectionSolveResult* result, const DirectionSolveInput* input,
                                     JointProxy* joints);

class ConstraintDirectionIKObject;

// One further joint driven by the constraint's blend weights: Euler offsets
// (mode 0) or translation offsets (mode 1) blended from eight presets and
// applied on top of the joint's current local transform.
class DirectionPoseRecord : public Base::Memory::Allocatable {
 public:
  enum Mode : std::int32_t { kRotation = 0, kTranslation = 1 };
  // Pose order: corner (both bits), yaw side (bit 0), corner (bit 0 only),
  // corner (bit 1 only), yaw side (bit 0 clear), corner (none), pitch side
  // (bit 1), pitch side (bit 1 clear).
  static constexpr int kPoseCount = 8;

  DirectionPoseRecord(std::int32_t joint, ConstraintDirectionIKObject* owner)
      : joint_(joint), owner_(owner) {}

  void ConvertToRadians();
  void ApplyWeights(std::uint8_t flags, float pitchFraction, float yawFraction, float cornerWeight,
                    JointProxy* joints);
  void ApplyHold(JointProxy* joints);

  std::int32_t GetJoint() const { return joint_; }
  ConstraintDirectionIKObject* GetOwner() const { return owner_; }
  std::int32_t mode = kRotation;
  bool borrowed = false;
  Vector poses[kPoseCount] = {};
  Vector offset{0, 0, 0, 0};
  Matrix pose = IKMath::Identity();

 private:
  std::int32_t joint_;
  ConstraintDirectionIKObject* owner_;
};

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
