#include "Application/Scene/Actor/Chara/Core/TargetMotion.h"

#include <strings.h>

#include <cmath>
#include <numbers>

namespace Application::Scene::Actor::Chara::Core {

namespace {

using Vector = TargetMotion::Vector;

constexpr float kTurnsToUnits = 16777216.0f;
constexpr std::uint32_t kHeadingMask = 0xFFFFFF;
constexpr std::uint32_t kHeadingSign = 0x800000;
constexpr float kTurnScale = 1.0f / 4194304.0f;  // 2^-22
constexpr float kReturnStretch = 1.01f;
constexpr float kMinReturnGap = 0.1f;
constexpr std::int32_t kModelKindMonster = 1;
constexpr std::size_t kRunLetter = 3;

float Length(const Vector& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The turn toward d against a 24-bit heading, as a signed 24-bit
// difference scaled by 2^-22.
float TurnToward(const Vector& d, std::uint32_t heading) {
  const float yaw = std::atan2(d.x, d.z);
  const auto units = static_cast<std::int32_t>(yaw * kTurnsToUnits / (2.0f * std::numbers::pi_v<float>));
  std::uint32_t diff = (static_cast<std::uint32_t>(units) - heading) & kHeadingMask;
  auto signedDiff = static_cast<std::int32_t>(diff);
  if ((diff & kHeadingSign) != 0) signedDiff -= static_cast<std::int32_t>(kHeadingMask + 1);
  return static_cast<float>(signedDiff) * kTurnScale;
}

}  // namespace

void TargetMotion::Reset() {
  TraceCharaCall(owner_, "TargetMotion.Reset");
  phase_ = kNone;
  handle_ = kNoHandle;
  target_ = kNoTarget;
  start_ = host_ != nullptr ? host_->GetPosition() : Vector{};
  last_.fill('\0');
}

void TargetMotion::ReleaseHeld() {
  if (handle_ != kNoHandle && host_ != nullptr) host_->Release(handle_);
  handle_ = kNoHandle;
}

void TargetMotion::Cancel() {
  TraceCharaCall(owner_, "TargetMotion.Cancel");
  ReleaseHeld();
  Reset();
}

void TargetMotion::EndIfValue(std::int32_t value) {
  if (value == value_ && handle_ != kNoHandle) ReleaseHeld();
}

void TargetMotion::Update() {
  TraceCharaCall(owner_, "TargetMotion.Update");
  if (handle_ == kNoHandle || host_ == nullptr) return;
  if (host_->IsFinished(handle_)) {
    ReleaseHeld();
    return;
  }
  const float hold = host_->GetEndFrame(handle_) - 1.0f;
  if (host_->GetFrame(handle_) >= hold) host_->SetFrame(handle_, hold);
}

bool TargetMotion::Request(const char* name, std::int32_t value) {
  if (host_ == nullptr || name == nullptr || host_->BlocksTurning()) return true;
  if (target_ == kNoTarget || target_ == host_->GetOwnId()) return true;
  Chara::Motion::MotionName motion = Chara::Motion::MakeMotionName(name);
  if (motion[kRunLetter] != '\0') motion[kRunLetter] = 'r';
  if (::strncasecmp(motion.data(), last_.data(), Chara::Motion::kMotionNameSize) == 0) return true;
  last_ = motion;
  value_ = value;
  const std::int32_t handle = host_->Load(motion.data());
  if (handle == kNoHandle) return true;
  ReleaseHeld();
  const Vector own = host_->GetPosition();
  Vector d{};
  float gap = 0.0f;
  if (phase_ == kNone) {
    TargetMotionHost::Target target;
    if (!host_->FindTarget(target_, target)) {
      host_->Release(handle);
      return true;
    }
    host_->StopMove();
    phase_ = kWent;
    start_ = own;
    d = {target.position.x - own.x, target.position.y - own.y, target.position.z - own.z, 0.0f};
    gap = Length(d) - (target.radius + host_->GetRadius());
    const std::array<float, 4> distances = host_->GetDistances();
    if (gap < distances[0]) {
      gap = 0.0f;
    } else if (gap < distances[1]) {
      gap = distances[2];
    } else if (gap > distances[3]) {
      gap = distances[3];
    }
    if (target.targetMotionActive) gap = 0.0f;
  } else if (phase_ == kWent) {
    phase_ = kCameBack;
    d = {own.x - start_.x, own.y - start_.y, own.z - start_.z, 0.0f};
    gap = Length(d);
    if (!host_->IsFocusActor()) gap *= kReturnStretch;
  } else {
    host_->Release(handle);
    Reset();
    return true;
  }
  const float turn = TurnToward(d, host_->GetHeading24());
  const float length = Length(d);
  const Vector direction =
      length > 0.0f ? Vector{d.x / length, d.y / length, d.z / length, 0.0f} : Vector{0.0f, 0.0f, 0.0f, 0.0f};
  host_->SetRoot(handle, direction, Vector{gap, gap, gap, 1.0f}, Vector{turn, turn, turn, 1.0f});
  if (phase_ == kCameBack && host_->GetModelKind() != kModelKindMonster && gap < kMinReturnGap) {
    host_->Release(handle);
    return true;
  }
  handle_ = handle;
  host_->Play(handle_);
  return true;
}

}  // namespace Application::Scene::Actor::Chara::Core
