#pragma once

// What the camera contexts use of the game camera actor and of the
// characters it follows. The camera actor and the character actor implement
// these faces; the contexts hold plain pointers to characters that they
// compare with the camera's answers every frame, never ownership.

#include <cstdint>

#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Camera {

using Vector = YORB::Ulka::Engine::Math::Vector;

// The camera actor's input block and the two points the contexts write.
struct CameraInput {
  static constexpr std::uint32_t kNoTarget = 0xC0000000u;
  // Button byte bits.
  static constexpr std::uint8_t kZoomIn = 0x01;
  static constexpr std::uint8_t kZoomOut = 0x02;
  static constexpr std::uint8_t kInvertVerticalFirstPerson = 0x20;
  static constexpr std::uint8_t kInvertHorizontalFirstPerson = 0x40;
  static constexpr std::uint8_t kInvertVerticalThirdPerson = 0x80;
  // Option byte bit.
  static constexpr std::uint8_t kInvertHorizontalThirdPerson = 0x01;
  // Full deflection of an axis.
  static constexpr float kFullDeflection = 100.0f;

  std::int32_t horizontalAxis = 0;
  std::int32_t verticalAxis = 0;
  std::int32_t zoomAxis = 0;
  std::uint8_t buttons = 0;
  std::uint8_t options = 0;
  float thirdPersonZoom = 1.0f;
  float firstPersonZoom = 1.0f;
  // The camera actor recomputes it in modes 0 and 2 as 1.8 + 4.2 x zoom.
  float maximumDistance = 4.0f;
  Vector desiredEye{0.0f, 0.0f, 0.0f, 1.0f};
  Vector desiredLookAt{0.0f, 0.0f, 0.0f, 1.0f};
  std::uint32_t targetActorId = kNoTarget;
};

// A character as the camera reads it. Angles are radians; y is up.
class ICameraCharacter {
 public:
  virtual ~ICameraCharacter() = default;
  virtual Vector GetPosition() const = 0;
  // The y rotation angle.
  virtual float GetYaw() const = 0;
  virtual Vector GetHeadPosition() const = 0;
  // The point between the body's two reference bones at that fraction of the
  // way up (the fraction may lie outside 0 to 1).
  virtual Vector GetBodyPoint(float fraction) const = 0;
  virtual Vector GetFacePoint() const = 0;
  virtual Vector GetLockOnPoint() const = 0;
  virtual std::int32_t GetTurnInput() const = 0;
  // Movement flags: the first-person camera takes the character's yaw; the
  // third-person camera keeps its distance.
  virtual bool LetsCameraTakeYaw() const = 0;
  virtual bool KeepsCameraDistance() const = 0;
  // Bits 4 to 7 of the status word.
  virtual std::int32_t GetMovementKind() const = 0;
  // A character bound to a cut keeps the lock camera's stored points.
  virtual bool IsBoundToCut() const = 0;
  virtual void SetHeading(float yaw) = 0;
};

// The camera actor as the contexts drive it.
class ICameraContextHost {
 public:
  virtual ~ICameraContextHost() = default;
  virtual CameraInput& GetCameraInput() = 0;
  // The followed character, else the world's default character; may be null.
  virtual ICameraCharacter* GetTargetActor() = 0;
  // The prepared actor with that id, else null.
  virtual ICameraCharacter* FindActor(std::uint32_t id) = 0;
  virtual ICameraCharacter* GetLockOnTarget() = 0;
  // Collision queries against the scene: true on a hit whose normal faces
  // back toward `from`, with the hit position and normal.
  virtual bool RaycastScene(const Vector& from, const Vector& to, Vector& hitPosition, Vector& hitNormal) = 0;
  virtual bool SweepSphereScene(const Vector& from, const Vector& to, float radius, Vector& hitPosition,
                                Vector& hitNormal) = 0;
};

}  // namespace Application::Scene::Actor::Camera
