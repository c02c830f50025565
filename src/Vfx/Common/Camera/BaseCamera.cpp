#include "src/Vfx/Common/Camera/BaseCamera.h"

#include <cmath>
#include <new>

#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Common::Camera {

namespace {

constexpr std::uint16_t kViewInputs = kChangeUp | kChangeEye | kChangeTarget;
constexpr std::uint16_t kProjectionInputs =
    kChangeProjectionRequest | kChangeAspect | kChangeFov | kChangeNearFar;
constexpr std::uint16_t kD2ProjectionInputs = kProjectionInputs | kChangeScreenOffset;
constexpr double kPi = 3.1415927;

float Cotangent(double angle) {
  return static_cast<float>(1.0 / std::tan(angle));
}

Math::Matrix RowsOf(const float (&rows)[4][4]) {
  Math::Matrix m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = rows[r][c];
  return m;
}

// The value of largest magnitude (the first one on a tie).
void KeepLargest(float& largest, float value) {
  if (std::fabs(value) > std::fabs(largest)) largest = value;
}

}  // namespace

double BaseCamera::DegreesToRadians(double degrees) {
  return degrees * kPi / 180.0;
}

Math::Matrix BaseCamera::MakePerspective(float fov, float aspect, float zNear, float zFar) {
  // The OpenGL-style perspective (depth -1 .. 1) followed by the depth bias
  // z' = (z + w) / 2, folded into one matrix.
  const float e = Cotangent(fov / 2.0);
  const double n = zNear, f = zFar;
  const float rows[4][4] = {
      {e / aspect, 0.0f, 0.0f, 0.0f},
      {0.0f, e, 0.0f, 0.0f},
      {0.0f, 0.0f, static_cast<float>(((n + f) / (n - f) - 1.0) / 2.0), -1.0f},
      {0.0f, 0.0f, static_cast<float>(n * f / (n - f)), 0.0f},
  };
  return RowsOf(rows);
}

BaseCamera::BaseCamera() {
  Update();
}

BaseCamera::BaseCamera(std::uint8_t shakeCount) {
  AllocateShakes(shakeCount);
  Update();
}

void BaseCamera::AllocateShakes(std::uint8_t count) {
  if (count == 0) return;
  shakes_ = static_cast<ShakeEntry**>(Memory::VfxAllocate(
      sizeof(ShakeEntry*) * count, Memory::kVfxCategoryMustFix, Memory::kVfxDefaultAlignment,
      "YORB::Ulka::Engine::Vfx::Common::Camera::BaseCamera::Initialize_", __FILE__, __LINE__));
  if (shakes_ == nullptr) return;
  shakeCount_ = count;
  for (std::uint8_t i = 0; i < count; ++i) {
    void* block = Memory::VfxAllocate(sizeof(ShakeEntry), Memory::kVfxCategoryMustFix, alignof(ShakeEntry),
                                      "YORB::Ulka::Engine::Vfx::Common::Camera::BaseCamera::Initialize_",
                                      __FILE__, __LINE__);
    shakes_[i] = block != nullptr
                     ? new (block)
                           ShakeEntry{this, false, false, Math::Vector{0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f}
                     : nullptr;
  }
}

BaseCamera::~BaseCamera() {
  for (std::uint8_t i = 0; i < shakeCount_; ++i) Memory::VfxFree(shakes_[i]);
  Memory::VfxFree(shakes_);
}

void BaseCamera::Update() {
  if ((changed_ & kChangeViewGiven) == 0 && (changed_ & kViewInputs) != 0)
    view_.SetLookAt(eye_, target_, up_);
  changed_ &= static_cast<std::uint16_t>(~(kChangeViewGiven | kViewInputs));
  if ((changed_ & kChangeProjectionGiven) == 0 && (changed_ & kProjectionInputs) != 0)
    projection_ = MakePerspective(fov_, aspect_, near_, far_);
  changed_ &= static_cast<std::uint16_t>(~(kChangeProjectionGiven | kProjectionInputs));

  shakenView_ = view_;
  shakenProjection_ = projection_;
  if (shaking_ != 0) {
    float offset[3] = {0.0f, 0.0f, 0.0f};
    float roll = 0.0f;
    float fov = 0.0f;
    for (std::uint8_t i = 0; i < shakeCount_; ++i) {
      const ShakeEntry* entry = shakes_[i];
      if (entry == nullptr || !entry->active) continue;
      KeepLargest(offset[0], entry->offset.x);
      KeepLargest(offset[1], entry->offset.y);
      KeepLargest(offset[2], entry->offset.z);
      KeepLargest(roll, entry->roll);
      KeepLargest(fov, entry->fov);
    }
    if (roll != 0.0f) {
      const float c = std::cos(roll), s = std::sin(roll);
      const float rows[4][4] = {
          {c, s, 0.0f, 0.0f}, {-s, c, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
      const Math::Matrix rotation = RowsOf(rows);
      view_.Multiply(shakenView_, rotation);  // rotation x view
    }
    for (int i = 0; i < 3; ++i) shakenView_.m[3][i] += offset[i];
    shakenView_.m[3][3] = 1.0f;
    if (fov != 0.0f) {
      const float d = Cotangent(fov / 2.0);
      shakenProjection_.m[0][0] = d / (shakenProjection_.m[1][1] / shakenProjection_.m[0][0]);
      shakenProjection_.m[1][1] = d;
    }
  }
  changed_ = 0;
}

void BaseCamera::SetView(const Math::Matrix& view) {
  view_ = view;
  changed_ |= kChangeViewGiven;
}

void BaseCamera::SetProjection(const Math::Matrix& projection) {
  projection_ = projection;
  changed_ |= kChangeProjectionGiven;
}

void BaseCamera::SetUp(const Math::Vector& up) {
  up_ = up;
  changed_ |= kChangeUp;
}

void BaseCamera::SetEye(const Math::Vector& eye) {
  eye_ = eye;
  changed_ |= kChangeEye;
}

void BaseCamera::SetTarget(const Math::Vector& target) {
  target_ = target;
  changed_ |= kChangeTarget;
}

void BaseCamera::SetAspect(float aspect) {
  aspect_ = aspect;
  changed_ |= kChangeAspect;
}

void BaseCamera::SetFov(float fov) {
  fov_ = fov;
  changed_ |= kChangeFov;
}

void BaseCamera::SetNear(float zNear) {
  near_ = zNear;
  changed_ |= kChangeNearFar;
}

void BaseCamera::SetFar(float zFar) {
  far_ = zFar;
  changed_ |= kChangeNearFar;
}

void BaseCamera::SetScreenWidth(std::int32_t width) {
  screenWidth_ = width;
  changed_ |= kChangeScreenSize;
}

void BaseCamera::SetScreenHeight(std::int32_t height) {
  screenHeight_ = height;
  changed_ |= kChangeScreenSize;
}

void BaseCamera::CopyFrom(const BaseCamera& other) {
  view_ = other.view_;
  projection_ = other.projection_;
  shakenView_ = other.shakenView_;
  shakenProjection_ = other.shakenProjection_;
  up_ = other.up_;
  eye_ = other.eye_;
  target_ = other.target_;
  aspect_ = other.aspect_;
  fov_ = other.fov_;
  near_ = other.near_;
  far_ = other.far_;
  screenWidth_ = other.screenWidth_;
  screenHeight_ = other.screenHeight_;
  changed_ = other.changed_;
  shaking_ = other.shaking_;
  Update();
}

ShakeEntry* BaseCamera::GetShake(std::uint8_t index) const {
  return index < shakeCount_ ? shakes_[index] : nullptr;
}

std::uint8_t BaseCamera::AcquireShake() {
  for (std::uint8_t i = 0; i < shakeCount_; ++i) {
    ShakeEntry* entry = shakes_[i];
    if (entry == nullptr || entry->active) continue;
    if (!entry->locked) entry->active = true;
    return i;
  }
  return kNoShake;
}

void BaseCamera::ReleaseShake(std::uint8_t index) {
  ShakeEntry* entry = GetShake(index);
  if (entry != nullptr && !entry->locked) entry->active = false;
}

void BaseCamera::StartShake(std::uint8_t index) {
  ShakeEntry* entry = GetShake(index);
  if (entry == nullptr) return;
  if (!entry->locked) entry->active = true;
  shaking_ = 1;
}

void BaseCamera::StopShake(std::uint8_t index) {
  ShakeEntry* entry = GetShake(index);
  if (entry == nullptr) return;
  if (!entry->locked) entry->active = false;
  shaking_ = 0;
  for (std::uint8_t i = 0; i < shakeCount_; ++i)
    if (shakes_[i] != nullptr && shakes_[i]->active) shaking_ = 1;
}

bool BaseCamera::IsShakeActive(std::uint8_t index) const {
  const ShakeEntry* entry = GetShake(index);
  return entry != nullptr && entry->active;
}

SphereCamera::SphereCamera() {
  PlaceEye();
}

SphereCamera::SphereCamera(std::uint8_t shakeCount) : BaseCamera(shakeCount) {
  PlaceEye();
}

void SphereCamera::PlaceEye() {
  const double a = DegreesToRadians(elevation_), b = DegreesToRadians(azimuth_), r = radius_;
  const Math::Vector* target = GetTarget();
  BaseCamera::SetEye(Math::Vector{static_cast<float>(target->x + r * std::cos(a) * std::sin(b)),
                                  static_cast<float>(target->y + r * std::sin(a)),
                                  static_cast<float>(target->z + r * std::cos(a) * std::cos(b)), 1.0f});
}

void SphereCamera::SetTarget(const Math::Vector& target) {
  BaseCamera::SetTarget(target);
  PlaceEye();
}

void SphereCamera::SetRadius(float radius) {
  radius_ = radius;
  PlaceEye();
}

void SphereCamera::SetElevation(float degrees) {
  elevation_ = degrees;
  PlaceEye();
}

void SphereCamera::SetAzimuth(float degrees) {
  azimuth_ = degrees;
  PlaceEye();
}

const Math::Vector* D2Camera::GetUp() const {
  static const Math::Vector up{0.0f, 1.0f, 0.0f, 0.0f};
  return &up;
}

void D2Camera::Update() {
  if ((changed_ & kViewInputs) != 0) {
    view_.SetIdentity();
    view_.m[3][2] = target_.z - eye_.z;
  }
  if ((changed_ & kD2ProjectionInputs) != 0) {
    const float e = Cotangent(fov_ / 2.0);
    const double n = near_, f = far_;
    const float rows[4][4] = {
        {e, 0.0f, 0.0f, 0.0f},
        {0.0f, e * aspect_, 0.0f, 0.0f},
        {-offsetX_ / (static_cast<float>(screenWidth_) / 2.0f),
         -offsetY_ / (static_cast<float>(screenHeight_) / 2.0f), static_cast<float>((n + f) / (n - f)),
         -1.0f},
        {0.0f, 0.0f, static_cast<float>(2.0 * n * f / (n - f)), 0.0f},
    };
    projection_ = RowsOf(rows);
  }
  changed_ = 0;
}

void D2Camera::SetEye(const Math::Vector& eye) {
  eye_ = eye;
  changed_ |= kChangeEye;
}

void D2Camera::SetTarget(const Math::Vector& target) {
  target_ = target;
  changed_ |= kChangeTarget;
}

void D2Camera::SetAspect(float aspect) {
  aspect_ = aspect;
  changed_ |= kChangeAspect;
}

void D2Camera::SetFov(float fov) {
  fov_ = fov;
  changed_ |= kChangeFov;
}

void D2Camera::SetNear(float zNear) {
  near_ = zNear;
  changed_ |= kChangeNearFar;
}

void D2Camera::SetFar(float zFar) {
  far_ = zFar;
  changed_ |= kChangeNearFar;
}

void D2Camera::SetScreenWidth(std::int32_t width) {
  screenWidth_ = width;
  changed_ |= kChangeScreenSize;
}

void D2Camera::SetScreenHeight(std::int32_t height) {
  screenHeight_ = height;
  changed_ |= kChangeScreenSize;
}

void D2Camera::SetScreenOffset(float x, float y) {
  offsetX_ = x;
  offsetY_ = y;
  changed_ |= kChangeScreenOffset;
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Camera
