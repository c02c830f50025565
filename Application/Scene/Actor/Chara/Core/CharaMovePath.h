#pragma once

// The path follower of a character: the points of a walk become three smooth
// curves of travel time (x, y and z), resampled so that time runs with the
// arc length; each movement sub-step advances along them and hands the move
// controller a direction until the character is within its arrival distance
// of the end, after which the move controller slows it down onto the end.

#include <cstdint>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Movement/CharaPathCurve.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

struct CharaMovePathRequest {
  std::vector<YORB::Ulka::Engine::Math::Vector> points;
  std::int32_t moveIndex = 0;
  float speed = 0.0f;  // units per second
  std::int32_t endMotion = -1;
  bool faceStart = false;
  bool fullDirection = false;
};

class CharaMovePath {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;

  enum State : std::int32_t {
    kStarted = 0,
    kWalking = 1,
    kArrived = 2,
    kSlowingDown = 3,
    kNoPath = 4,
  };
  // The travel time at which the walk begins (frames).
  static constexpr float kStartTime = 3.0f;
  // Keys of the resampled curves per input point.
  static constexpr std::int32_t kKeysPerPoint = 5;

  explicit CharaMovePath(CharaActor* owner) : owner_(owner) {}
  CharaMovePath(const CharaMovePath&) = delete;
  CharaMovePath& operator=(const CharaMovePath&) = delete;

  // Builds the curves and starts the walk. A request of fewer than two points
  // (or without a positive speed) has no direction to walk in: the path is
  // cleared and false answered.
  bool Start(const CharaMovePathRequest& request);
  // The speed (units per second) that walks the polyline `points` in
  // `frames`: the auto-move clip gives a duration where Start takes a speed.
  // 0 for no length or no frames (Start then refuses the path).
  static float SpeedForDuration(const std::vector<Vector>& points, float frames);
  void Clear();
  void SetArrival(float distance);
  // Advances the path by `step` frame units from the character's `position`;
  // once the path's time is over, a character at or past its end arrives.
  void Advance(float step, const Vector& position);
  bool IsActive() const { return state_ != kNoPath; }

  std::int32_t GetState() const { return state_; }
  void SetState(std::int32_t state) { state_ = state; }
  const Vector& GetDirection() const { return direction_; }
  const Vector& GetEndPoint() const { return endPoint_; }
  Vector GetCurrentPoint() const { return {current_[0], current_[1], current_[2], 1.0f}; }
  Vector PointAt(float time) const;
  const Chara::Movement::CharaPathCurve& GetCurve(std::int32_t axis) const { return curves_[axis]; }
  std::int32_t GetKeyCount() const { return keyCount_; }
  std::int32_t GetMoveIndex() const { return moveIndex_; }
  float GetSpeed() const { return speed_; }
  float GetCurrentTime() const { return currentTime_; }
  float GetTotalTime() const { return totalTime_; }
  float GetArrivalTime() const { return arrivalTime_; }
  float GetArrivalDistance() const { return arrivalDistance_; }
  bool IsFullDirection() const { return fullDirection_; }

 private:
  void SetPointKeys(std::int32_t index, float time, const Vector& point);
  // Whether a character at `position` is within one step's travel of the end
  // point (horizontally unless the path moves in full direction) or has
  // passed it along the walk's direction.
  bool ReachedEnd(float step, const Vector& position) const;

  CharaActor* owner_;
  Chara::Movement::CharaPathCurve curves_[3];
  Vector endPoint_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector direction_{0.0f, 0.0f, 0.0f, 0.0f};
  float current_[3] = {0.0f, 0.0f, 0.0f};
  std::int32_t keyCount_ = 0;
  float arrivalTime_ = 0.0f;
  float currentTime_ = 0.0f;
  float totalTime_ = 0.0f;
  float speed_ = 0.0f;
  std::int32_t moveIndex_ = 0;
  float arrivalDistance_ = 0.0f;
  std::int32_t state_ = kNoPath;
  bool fullDirection_ = false;
};

}  // namespace Application::Scene::Actor::Chara::Core
