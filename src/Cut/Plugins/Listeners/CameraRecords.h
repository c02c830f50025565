#pragma once

// The records the cut camera object and the camera clips hand to the camera
// listener.

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// What the cut camera object evaluates for one time.
struct CameraParameter {
  static constexpr float kDefaultAperture = 10.0f;
  static constexpr float kDefaultNear = 0.5f;
  static constexpr float kDefaultFar = 4960.0f;
  static constexpr float kDefaultFocalLength = 35.0f;

  float horizontalAperture = kDefaultAperture;
  float verticalAperture = kDefaultAperture;
  float nearDistance = kDefaultNear;
  float farDistance = kDefaultFar;
  float focalLength = kDefaultFocalLength;
  float roll = 0.0f;  // radians
  Math::Vector upPoint{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector eye{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector target{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector chainARoot{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector chainAEnd{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector lastChainBOffset{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector eyeInChainA{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector targetInChainA{0.0f, 0.0f, 0.0f, 1.0f};
  std::uint32_t trailing = 0;
};

// What a bound camera clip hands to ApplyCameraParameter / ApplyCameraRecord.
struct CameraClipRecord {
  Math::Vector eye{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector target{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector upPoint{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector chainARoot{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector chainAEnd{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector reference{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector secondChainB{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector chainC{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector firstChainB{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Matrix projection{};
  float roll = 0.0f;  // radians
  float nearPlane = 0.1f;
  float farPlane = 10000.0f;
  float aspect = 1.0f;
  float fieldOfView = 0.0f;  // vertical, degrees
};

// The joint a camera clip follows.
struct CameraTargetBinding {
  void* targetActor = nullptr;  // the IScheduleActor; null = not bound
  std::int32_t joint = -1;
  Math::Vector offsetTranslation{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector offsetRotation{0.0f, 0.0f, 0.0f, 1.0f};  // radians
  std::uint8_t mode = 0;                                // ApplyCameraRecord's binding mode
  std::uint8_t updateMode = 0;                          // 0 every frame, 1 once
  bool computed = false;
};

// The joint's transform as the binding last computed it.
struct CameraBindingTransform {
  Math::Matrix matrix{};
  Math::Vector reference{0.0f, 0.0f, 0.0f, 1.0f};
  bool referenceValid = false;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
