#include "Application/Scene/Actor/Chara/Core/CharaModelRootMotionPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "src/Fw/SceneObject/MotionController.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
}  // namespace

CharaModelRootMotionPlayer::CharaModelRootMotionPlayer(ControllerSource controller, HeadingSource heading)
    : source_(std::move(controller)), heading_(std::move(heading)) {}

CharaModelRootMotionPlayer::Vector CharaModelRootMotionPlayer::ToModelFrame(const Vector& direction,
                                                                            float heading) {
  const float c = std::cos(heading);
  const float s = std::sin(heading);
  return Vector{direction.x * c - direction.z * s, direction.y, direction.x * s + direction.z * c, 0.0f};
}

CharaModelRootMotionPlayer::MotionController* CharaModelRootMotionPlayer::Holding(std::int32_t handle) const {
  if (handle < 0 || controller_ == nullptr) return nullptr;
  MotionController* now = source_ ? source_() : nullptr;
  if (now != controller_) return nullptr;
  if (std::find(held_.begin(), held_.end(), handle) == held_.end()) return nullptr;
  return now;
}

void CharaModelRootMotionPlayer::SaveRootSettings(MotionController& controller) {
  savedMode_ = controller.GetRootMode();
  savedDirection_ = controller.GetRootDirection();
  savedTranslationScale_ = *controller.GetRootTranslationScale();
  savedScale_ = *controller.GetRootScale();
}

void CharaModelRootMotionPlayer::RestoreRootSettings(MotionController& controller) const {
  controller.SetRootDirection(savedDirection_);
  controller.SetRootTranslationScale(savedTranslationScale_);
  controller.SetRootScale(savedScale_);
  controller.SetRootMode(savedMode_);
}

std::int32_t CharaModelRootMotionPlayer::Load(
    YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* resource) {
  MotionController* controller = source_ ? source_() : nullptr;
  if (controller == nullptr || resource == nullptr) return -1;
  if (controller != controller_) {
    // The motions held on a former controller went with it.
    held_.clear();
    controller_ = controller;
  }
  const std::int32_t handle = controller->CreateMotion(resource);
  if (handle < 0) return -1;
  if (held_.empty()) SaveRootSettings(*controller);
  held_.push_back(handle);
  return handle;
}

void CharaModelRootMotionPlayer::SetRoot(std::int32_t handle, const Vector& direction, const Vector& scale,
                                         const Vector& turn) {
  MotionController* controller = Holding(handle);
  if (controller == nullptr) return;
  controller->SetRootMode(SO::MotionController::kRootMoves);
  controller->SetRootDirection(ToModelFrame(direction, heading_ ? heading_() : 0.0f));
  controller->SetRootTranslationScale(scale);
  controller->SetRootScale(turn);
}

void CharaModelRootMotionPlayer::Play(std::int32_t handle) {
  MotionController* controller = Holding(handle);
  if (controller == nullptr) return;
  if (auto* motion = controller->GetMotion(handle)) {
    motion->SetLoop(false);
  }
  controller->PlayMotion(handle, kPriority);
}

void CharaModelRootMotionPlayer::Release(std::int32_t handle) {
  MotionController* controller = Holding(handle);
  if (controller == nullptr) return;
  controller->StopMotion(handle);
  controller->DestroyMotion(handle);
  held_.erase(std::find(held_.begin(), held_.end(), handle));
  if (held_.empty()) RestoreRootSettings(*controller);
}

bool CharaModelRootMotionPlayer::IsFinished(std::int32_t handle) const {
  const MotionController* controller = Holding(handle);
  if (controller == nullptr) return true;
  const auto* motion = controller->GetMotion(handle);
  return motion == nullptr || motion->IsEnded();
}

float CharaModelRootMotionPlayer::GetFrame(std::int32_t handle) const {
  const MotionController* controller = Holding(handle);
  const auto* motion = controller != nullptr ? controller->GetMotion(handle) : nullptr;
  return motion != nullptr ? motion->GetFrame() : 0.0f;
}

float CharaModelRootMotionPlayer::GetEndFrame(std::int32_t handle) const {
  const MotionController* controller = Holding(handle);
  const auto* motion = controller != nullptr ? controller->GetMotion(handle) : nullptr;
  return motion != nullptr ? motion->GetEndFrame() : 0.0f;
}

void CharaModelRootMotionPlayer::SetFrame(std::int32_t handle, float frame) {
  MotionController* controller = Holding(handle);
  if (auto* motion = controller != nullptr ? controller->GetMotion(handle) : nullptr) motion->SetFrame(frame);
}

}  // namespace Application::Scene::Actor::Chara::Core
