#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Vfx/Common/EffectObject.h"
#include "src/Vfx/IVfxObject/ICamera.h"

namespace YORB::Ulka::Engine::Vfx::Common::Camera {

class BaseCamera;

// One shake slot. A control module sets the offset (the first three
// components are added to the eye), roll (radians) and fov (radians, 0 = no
// change).
struct ShakeEntry {
  BaseCamera* camera;
  bool active;
  bool locked;
  alignas(16) Math::Vector offset;
  float roll;
  float fov;
};

// What must be recomputed at the next Update.
enum CameraChange : std::uint16_t {
  kChangeProjectionRequest = 0x0001,
  kChangeUp = 0x0002,
  kChangeEye = 0x0004,
  kChangeTarget = 0x0008,
  kChangeAspect = 0x0010,
  kChangeFov = 0x0020,
  kChangeNearFar = 0x0040,
  kChangeScreenSize = 0x0080,
  kChangeScreenOffset = 0x0100,
  kChangeViewGiven = 0x1000,
  kChangeProjectionGiven = 0x2000,
  kChangeAll = 0x00FF,
};

// A perspective camera with look-at parameters and shake entries. The shaken
// matrices apply the shakes: per component the offset and roll of largest
// magnitude over the active entries, and the fov of largest magnitude.
class BaseCamera : public Object, public IVfxObject::ICamera, private NonCopyable {
 public:
  static constexpr std::uint8_t kNoShake = 255;

  BaseCamera();
  // shakeCount shake entries in category 1 (a failed entry leaves its slot
  // empty, and an empty slot never becomes active); then Update.
  explicit BaseCamera(std::uint8_t shakeCount);
  ~BaseCamera() override;

  void Update() override;
  bool IsChanged() const override { return changed_ != 0; }
  const Math::Matrix* GetShakenView() const override { return &shakenView_; }
  const Math::Matrix* GetShakenProjection() const override { return &shakenProjection_; }
  const Math::Matrix* GetView() const override { return &view_; }
  const Math::Matrix* GetProjection() const override { return &projection_; }
  const Math::Vector* GetUp() const override { return &up_; }
  const Math::Vector* GetEye() const override { return &eye_; }
  const Math::Vector* GetTarget() const override { return &target_; }
  float GetAspect() const override { return aspect_; }
  float GetFov() const override { return fov_; }
  float GetNear() const override { return near_; }
  float GetFar() const override { return far_; }
  std::int32_t GetScreenWidth() const override { return screenWidth_; }
  std::int32_t GetScreenHeight() const override { return screenHeight_; }
  void SetView(const Math::Matrix& view) override;
  void SetProjection(const Math::Matrix& projection) override;
  void SetUp(const Math::Vector& up) override;
  void SetEye(const Math::Vector& eye) override;
  void SetTarget(const Math::Vector& target) override;
  void SetAspect(float aspect) override;
  void SetFov(float fov) override;
  void SetNear(float zNear) override;
  void SetFar(float zFar) override;
  void SetScreenWidth(std::int32_t width) override;
  void SetScreenHeight(std::int32_t height) override;

  // Matrices, up, eye, target, the six parameters, the change flags and the
  // shaking state; then Update. Shake entries stay the camera's own.
  void CopyFrom(const BaseCamera& other);

  // Shake slots 0 .. shakeCount - 1; other indices name no entry.
  std::uint8_t AcquireShake();
  void ReleaseShake(std::uint8_t index);
  ShakeEntry* GetShake(std::uint8_t index) const;
  void StartShake(std::uint8_t index);
  void StopShake(std::uint8_t index);
  bool IsShakeActive(std::uint8_t index) const;
  std::uint8_t GetShakeCount() const { return shakeCount_; }
  bool IsShaking() const { return shaking_ != 0; }
  std::uint16_t GetChangeFlags() const { return changed_; }

  // The projection Update computes: perspective with Direct3D depth 0 .. 1.
  static Math::Matrix MakePerspective(float fov, float aspect, float zNear, float zFar);
  static double DegreesToRadians(double degrees);

 private:
  void AllocateShakes(std::uint8_t count);

  alignas(16) Math::Matrix view_{};
  alignas(16) Math::Matrix projection_{};
  alignas(16) Math::Matrix shakenView_{};
  alignas(16) Math::Matrix shakenProjection_{};
  alignas(16) Math::Vector up_{0.0f, 1.0f, 0.0f, 1.0f};
  alignas(16) Math::Vector eye_{0.0f, 0.0f, 10.0f, 1.0f};
  alignas(16) Math::Vector target_{0.0f, 0.0f, 0.0f, 1.0f};
  float aspect_ = 1.7777778f;
  float fov_ = 0.7853982f;
  float near_ = 1.0f;
  float far_ = 1000000.0f;
  std::int32_t screenWidth_ = 1280;
  std::int32_t screenHeight_ = 720;
  std::uint16_t changed_ = kChangeAll;
  std::uint8_t shaking_ = 0;
  std::uint8_t shakeCount_ = 0;
  ShakeEntry** shakes_ = nullptr;
};

// The eye on a sphere around the target: elevation and azimuth in degrees,
// radius in units. Setting any of them, or the target, recomputes the eye at
// once (the view follows at the next Update).
class SphereCamera : public BaseCamera {
 public:
  SphereCamera();
  explicit SphereCamera(std::uint8_t shakeCount);

  void SetTarget(const Math::Vector& target) override;
  void SetRadius(float radius);
  void SetElevation(float degrees);
  void SetAzimuth(float degrees);
  float GetRadius() const { return radius_; }
  float GetElevation() const { return elevation_; }
  float GetAzimuth() const { return azimuth_; }

 private:
  void PlaceEye();

  float elevation_ = 0.0f;
  float azimuth_ = 0.0f;
  float radius_ = 10.0f;
};

// A camera for screen-space drawing in which one unit at depth 0 is one
// pixel; the screen offset shifts the picture. Up is the constant (0,1,0,0)
// and the view and projection cannot be given directly.
class D2Camera : public Object, public IVfxObject::ICamera, private NonCopyable {
 public:
  D2Camera() { Update(); }
  ~D2Camera() override = default;

  void Update() override;
  bool IsChanged() const override { return changed_ != 0; }
  const Math::Matrix* GetShakenView() const override { return &view_; }
  const Math::Matrix* GetShakenProjection() const override { return &projection_; }
  const Math::Matrix* GetView() const override { return &view_; }
  const Math::Matrix* GetProjection() const override { return &projection_; }
  const Math::Vector* GetUp() const override;
  const Math::Vector* GetEye() const override { return &eye_; }
  const Math::Vector* GetTarget() const override { return &target_; }
  float GetAspect() const override { return aspect_; }
  float GetFov() const override { return fov_; }
  float GetNear() const override { return near_; }
  float GetFar() const override { return far_; }
  std::int32_t GetScreenWidth() const override { return screenWidth_; }
  std::int32_t GetScreenHeight() const override { return screenHeight_; }
  void SetView(const Math::Matrix&) override {}
  void SetProjection(const Math::Matrix&) override {}
  void SetUp(const Math::Vector&) override {}
  void SetEye(const Math::Vector& eye) override;
  void SetTarget(const Math::Vector& target) override;
  void SetAspect(float aspect) override;
  void SetFov(float fov) override;
  void SetNear(float zNear) override;
  void SetFar(float zFar) override;
  void SetScreenWidth(std::int32_t width) override;
  void SetScreenHeight(std::int32_t height) override;
  void SetScreenOffset(float x, float y);
  std::uint16_t GetChangeFlags() const { return changed_; }

 private:
  alignas(16) Math::Matrix view_{};
  alignas(16) Math::Matrix projection_{};
  alignas(16) Math::Vector eye_{0.0f, 0.0f, 640.0f, 1.0f};
  alignas(16) Math::Vector target_{0.0f, 0.0f, 0.0f, 1.0f};
  float aspect_ = 1.7777778f;
  float fov_ = 1.5707964f;
  float near_ = 1.0f;
  float far_ = 1000000.0f;
  float offsetX_ = 0.0f;
  float offsetY_ = 0.0f;
  std::int32_t screenWidth_ = 1280;
  std::int32_t screenHeight_ = 720;
  std::uint16_t changed_ = kChangeAll;
};

}  // namespace YORB::Ulka::Engine::Vfx::Common::Camera
