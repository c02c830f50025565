#pragma once

// Readable descriptions of the IK elements the IK objects read (look-at,
// constraint direction, foot fixation, joint fixation), turned into the
// writer's element descriptions: every named field lands at its offset, floats
// as their bit patterns, angles in degrees as the data keeps them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/DrfData/DrfWriter.h"

namespace DrfFiles {

struct IKLookAtDesc {
  std::string name, anchor, frame;
  Vec3 eye{};
  // Pitch decreasing, pitch increasing, yaw decreasing, yaw increasing; the
  // decreasing sides below zero.
  std::array<float, 4> deadZone{-1, 1, -1, 1};
  std::array<float, 4> braking{-10, 10, -10, 10};
  // Up, down, right, left.
  std::array<float, 4> limits{-30, 30, -60, 60};
  float maxSpeed = 90, yawWrap = 10, acceleration = 360;
  std::int32_t retargetMax = 0, retargetMin = 0;
  float minSpeed = 0, limitFactor = 0.3f;
  float pitchOffset = 0, yawOffset = 0;
  std::int32_t axisMode = 2;
  float pitchCorner = 1, yawCorner = 1;
  // The option block: bit 0 of the flags byte, then the option bits (1 centre
  // factor, 2 distance acceleration, 4 braking direction factors, 8 clamp,
  // 0x10 reversal damping) and the fields they bring.
  bool options = false;
  std::uint8_t optionBits = 0;
  float centreFactor = 1, accelNear = 0, farDistance = 90, nearDistance = 0;
  std::uint8_t reversalMode = 0;
  float reversalThreshold = 0, reversalValue = 0;
  // Vectors: left-up, left, left-down, right-up, right, right-down, up, down;
  // last: the delay in frames.
  std::vector<IKChainJointDesc> joints;
};

struct IKDirectionDesc {
  std::string name, aim, axis;
  Vec3 eye{};
  float pitchMin = -30, pitchMax = 30, yawMin = -60, yawMax = 60;
  float maxSpeed = 180, acceleration = 720;
  std::int32_t axisMode = 2, interval = 0;
  float pitchCorner = 1, yawCorner = 1;
  // Last: the pose mode.
  std::vector<IKChainJointDesc> poses;
};

struct IKFootDesc {
  std::string name, root, mid, foot;
  Vec3 bendAxis{1, 0, 0};
};

struct IKJointFixationDesc {
  std::string name, root, held;
  bool fixPosition = false;
};

IKElementDesc LookAtElement(const IKLookAtDesc& d);
IKElementDesc DirectionElement(const IKDirectionDesc& d);
IKElementDesc FootElement(const IKFootDesc& d);
IKElementDesc JointFixationElement(const IKJointFixationDesc& d);

}  // namespace DrfFiles
