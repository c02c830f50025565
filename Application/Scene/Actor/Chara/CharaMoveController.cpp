#include "Application/Scene/Actor/Chara/CharaMoveController.h"

#include "Application/Scene/Actor/Chara/CharaActor.h"

namespace Application::Scene::Actor::Chara {

void CharaMoveController::FullReset() {
  TraceCharaCall(owner_, "Move.FullReset");
  keepMoving_ = false;
  moveIndex_ = 0;
  moveEndMotion_ = 0;
}

void CharaMoveController::StepTimers(float) {
  TraceCharaCall(owner_, "Move.StepTimers");
  frameSteps_ = 0;
  frameStepSum_ = 0.0f;
}

void CharaMoveController::SyncFromActor() {
  TraceCharaCall(owner_, "Move.SyncFromActor");
  owner_->GetPosition(position_);
  heading_ = owner_->GetHeading();
}

void CharaMoveController::Step(float step) {
  TraceCharaCall(owner_, "Move.Step");
  ++frameSteps_;
  frameStepSum_ += step;
  lastStep_ = step;
}

void CharaMoveController::ApplyToActor() {
  TraceCharaCall(owner_, "Move.ApplyToActor");
  owner_->PlaceAt(position_);
  owner_->SetHeading(heading_);
}

void CharaMoveController::SetPosition(const Vector& position) {
  TraceCharaCall(owner_, "Move.SetPosition");
  position_ = position;
  position_.w = 1.0f;
  owner_->SetPosition(position_);
}

void CharaMoveController::SetHeading(float heading) {
  TraceCharaCall(owner_, "Move.SetHeading");
  heading_ = heading;
  owner_->SetHeading(heading_);
}

void CharaMoveController::StartTurn(float, bool, bool, bool) {
  TraceCharaCall(owner_, "Move.StartTurn");
}

void CharaMoveController::CancelCommandTurn() {
  TraceCharaCall(owner_, "Move.CancelCommandTurn");
}

void CharaMoveController::SetTargetHeading(float) {
  TraceCharaCall(owner_, "Move.SetTargetHeading");
}

void CharaMoveController::SetDestination(const Vector&) {
  TraceCharaCall(owner_, "Move.SetDestination");
}

void CharaMoveController::SetMoveEndMotion(std::int32_t index) {
  TraceCharaCall(owner_, "Move.SetMoveEndMotion");
  moveEndMotion_ = index;
}

void CharaMoveController::SetSpeed(std::uint32_t, float, float) {
  TraceCharaCall(owner_, "Move.SetSpeed");
}

void CharaMoveController::SetKeepMoving(bool on) {
  TraceCharaCall(owner_, on ? "Move.SetKeepMoving.On" : "Move.SetKeepMoving.Off");
  keepMoving_ = on;
}

void CharaMoveController::SetRequestedIndex(std::int32_t) {
  TraceCharaCall(owner_, "Move.SetRequestedIndex");
}

void CharaMoveController::Reevaluate() {
  TraceCharaCall(owner_, "Move.Reevaluate");
}

void CharaMoveController::SetLockTimerA(float) {
  TraceCharaCall(owner_, "Move.SetLockTimerA");
}

void CharaMoveController::SetLockTimerB(float) {
  TraceCharaCall(owner_, "Move.SetLockTimerB");
}

void CharaMoveController::StartDisplacement(std::int32_t, const Vector&, std::int32_t) {
  TraceCharaCall(owner_, "Move.StartDisplacement");
}

}  // namespace Application::Scene::Actor::Chara
