#include "Application/Scene/Actor/Chara/Core/CharaMovePath.h"

#include <cmath>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

constexpr float kPathFramesPerSecond = 30.0f;
constexpr float kPathDirectionMinLength = 0.001f;
constexpr std::int32_t kMinPoints = 2;
constexpr std::int32_t kResampleFrom = 3;

float PathDistance(const CharaMovePath::Vector& a, const CharaMovePath::Vector& b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

float CharaMovePath::SpeedForDuration(const std::vector<Vector>& points, float frames) {
  if (!(frames > 0.0f)) return 0.0f;
  float length = 0.0f;
  for (std::size_t i = 1; i < points.size(); ++i) length += PathDistance(points[i - 1], points[i]);
  return length * kPathFramesPerSecond / frames;
}

void CharaMovePath::Clear() {
  TraceCharaCall(owner_, "MovePath.Clear");
  state_ = kNoPath;
  fullDirection_ = false;
  current_[0] = current_[1] = current_[2] = 0.0f;
  keyCount_ = 0;
  arrivalTime_ = 0.0f;
  currentTime_ = 0.0f;
  for (Chara::Movement::CharaPathCurve& curve : curves_) curve.Free();
  owner_->GetMove().RestoreBaseSpeeds();
}

void CharaMovePath::SetPointKeys(std::int32_t index, float time, const Vector& point) {
  curves_[0].SetKey(index, time, point.x);
  curves_[1].SetKey(index, time, point.y);
  curves_[2].SetKey(index, time, point.z);
}

CharaMovePath::Vector CharaMovePath::PointAt(float time) const {
  return {curves_[0].Evaluate(time), curves_[1].Evaluate(time), curves_[2].Evaluate(time), 1.0f};
}

bool CharaMovePath::Start(const CharaMovePathRequest& request) {
  Clear();
  const auto n = static_cast<std::int32_t>(request.points.size());
  // Points 0 and 1 give the first segment and the start heading; without
  // them, or without a speed to divide the distances by, there is no walk.
  if (n < kMinPoints || !(request.speed > 0.0f)) return false;
  const float s = request.speed / kPathFramesPerSecond;
  const std::vector<Vector>& p = request.points;
  CharaMoveController& move = owner_->GetMove();

  if (n < kResampleFrom) {
    for (Chara::Movement::CharaPathCurve& curve : curves_) curve.Create(2);
    SetPointKeys(0, 0.0f, p[0]);
    SetPointKeys(1, PathDistance(p[0], p[1]) / s, p[1]);
  } else {
    Chara::Movement::CharaPathCurve rough[3];
    for (Chara::Movement::CharaPathCurve& curve : rough) curve.Create(n);
    float time = 0.0f;
    for (std::int32_t i = 0; i < n; ++i) {
      if (i > 0) time += PathDistance(p[i - 1], p[i]) / s;
      rough[0].SetKey(i, time, p[i].x);
      rough[1].SetKey(i, time, p[i].y);
      rough[2].SetKey(i, time, p[i].z);
    }
    const float roughTotal = time;
    const std::int32_t m = kKeysPerPoint * n;
    for (Chara::Movement::CharaPathCurve& curve : curves_) curve.Create(m);
    Vector previous{};
    float arcTime = 0.0f;
    for (std::int32_t i = 0; i < m; ++i) {
      const float t = static_cast<float>(i) * roughTotal / static_cast<float>(m - 1);
      const Vector point{rough[0].Evaluate(t), rough[1].Evaluate(t), rough[2].Evaluate(t), 1.0f};
      if (i > 0) arcTime += PathDistance(previous, point) / s;
      SetPointKeys(i, arcTime, point);
      previous = point;
    }
  }

  if (request.faceStart) {
    move.SetPosition(p[0]);
    move.SetHeading(std::atan2(p[1].x - p[0].x, p[1].z - p[0].z));
  }
  move.SetSpeedEntry(request.moveIndex, s);
  move.SetEndMotion(request.endMotion);

  currentTime_ = kStartTime;
  totalTime_ = curves_[0].GetLastTime();
  arrivalDistance_ = 0.0f;
  moveIndex_ = request.moveIndex;
  speed_ = s;
  keyCount_ = curves_[0].GetKeyCount();
  state_ = kStarted;
  endPoint_ = p[static_cast<std::size_t>(n - 1)];
  fullDirection_ = request.fullDirection;

  const Vector a = PointAt(0.0f);
  const Vector b = PointAt(1.0f / kPathFramesPerSecond);
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float dz = b.z - a.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (length > 0.0f) {
    direction_.x = dx / length;
    direction_.y = dy / length;
    direction_.z = dz / length;
  }
  return true;
}

bool CharaMovePath::ReachedEnd(float step, const Vector& position) const {
  const float dx = endPoint_.x - position.x;
  const float dy = fullDirection_ ? endPoint_.y - position.y : 0.0f;
  const float dz = endPoint_.z - position.z;
  if (std::sqrt(dx * dx + dy * dy + dz * dz) < speed_ * step) return true;
  // The end lies behind the walk.
  return dx * direction_.x + dy * direction_.y + dz * direction_.z <= 0.0f;
}

void CharaMovePath::SetArrival(float distance) {
  arrivalDistance_ = distance;
  state_ = kWalking;
  arrivalTime_ = distance == 0.0f ? -1.0f : totalTime_ - distance / speed_;
}

void CharaMovePath::Advance(float step, const Vector& position) {
  TraceCharaCall(owner_, "MovePath.Advance");
  if (state_ != kStarted && state_ != kWalking) return;
  if (arrivalTime_ < 0.0f || currentTime_ >= arrivalTime_) {
    if (PathDistance(endPoint_, position) <= arrivalDistance_) state_ = kArrived;
  }
  // Once the path's time is over its direction no longer changes: a character
  // that reaches its end point within a step, or has walked past it, has
  // arrived. Without this a walk whose arrival distance is 0 (no stop motion
  // gave one) only ends on the exact end point, and the character walks on
  // past it for ever.
  if (state_ != kArrived && currentTime_ >= totalTime_ && ReachedEnd(step, position)) state_ = kArrived;
  if (currentTime_ < totalTime_) {
    currentTime_ += step;
    const Vector point = PointAt(currentTime_);
    current_[0] = point.x;
    current_[1] = point.y;
    current_[2] = point.z;
    const float dx = point.x - position.x;
    const float dy = point.y - position.y;
    const float dz = point.z - position.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    direction_.x = dx;
    direction_.y = dy;
    direction_.z = dz;
    if (length > kPathDirectionMinLength) {
      direction_.x /= length;
      direction_.y /= length;
      direction_.z /= length;
    }
  }
}

}  // namespace Application::Scene::Actor::Chara::Core
