#pragma once

// A character's position, heading, speeds and turning. Its movement is not
// built yet: it keeps the position and heading it is given, takes them over
// from the actor and writes them back each frame, and produces no
// displacement of its own.

#include <cstdint>

#include "Application/Scene/Actor/Chara/CharaTrace.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaMoveController {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  static constexpr float kKeepBaseSpeed = -1.0f;
  static constexpr std::int32_t kTurnRunning = 1;

  explicit CharaMoveController(CharaActor* owner) : owner_(owner) {}
  CharaMoveController(const CharaMoveController&) = delete;
  CharaMoveController& operator=(const CharaMoveController&) = delete;

  void FullReset();
  void StepTimers(float delta);
  // Takes over the actor's current position and heading.
  void SyncFromActor();
  void Step(float step);
  // Writes position and heading to the actor.
  void ApplyToActor();

  // Placement to `position` (w forced to 1) through the actor's SetPosition.
  void SetPosition(const Vector& position);
  // Turned to the heading (radians) at once.
  void SetHeading(float heading);
  void StartTurn(float heading, bool commandTurn, bool flag, bool waitForEnd);
  void CancelCommandTurn();
  void SetTargetHeading(float heading);
  void SetDestination(const Vector& destination);
  void SetMoveEndMotion(std::int32_t index);
  void SetSpeed(std::uint32_t index, float speed, float base);
  void SetKeepMoving(bool on);
  bool IsKeepMoving() const { return keepMoving_; }
  void SetRequestedIndex(std::int32_t index);
  void Reevaluate();
  void SetLockTimerA(float value);
  void SetLockTimerB(float value);
  void StartDisplacement(std::int32_t kind, const Vector& target, std::int32_t frames);

  const Vector& GetPosition() const { return position_; }
  float GetHeading() const { return heading_; }
  std::uint8_t GetCurrentMoveIndex() const { return moveIndex_; }
  float GetCurrentSpeed() const { return 0.0f; }
  std::int32_t GetMotionSetNumber() const { return 0; }
  std::int32_t GetTurnState() const { return 0; }
  std::int32_t GetMoveEndMotion() const { return moveEndMotion_; }
  // The sub-steps of the last frame (count, sum and the last one).
  std::uint32_t GetFrameStepCount() const { return frameSteps_; }
  float GetFrameStepSum() const { return frameStepSum_; }
  float GetLastStep() const { return lastStep_; }

 private:
  CharaActor* owner_;
  Vector position_{0.0f, 0.0f, 0.0f, 1.0f};
  float heading_ = 0.0f;
  std::int32_t moveEndMotion_ = 0;
  std::uint32_t frameSteps_ = 0;
  float frameStepSum_ = 0.0f;
  float lastStep_ = 0.0f;
  std::uint8_t moveIndex_ = 0;
  bool keepMoving_ = false;
};

}  // namespace Application::Scene::Actor::Chara
