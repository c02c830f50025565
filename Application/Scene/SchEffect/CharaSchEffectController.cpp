#include "Application/Scene/SchEffect/CharaSchEffectController.h"

#include <vector>

namespace Application::Scene::SchEffect {

void CharaSchEffectController::Update(float delta) {
  (void)delta;
  controller_.Update();
}

void CharaSchEffectController::Reset() {
  controller_.RemoveAll();
  current_ = 0;
  previous_ = 0;
  followUp_ = 0;
  nextAction_ = 0;
}

std::uint8_t CharaSchEffectController::Play(const char* name, const MotionSlot::MotionPlayParams& params) {
  if (layers_ == nullptr || name == nullptr) return 0;
  return layers_->PlayMotion(name, params);
}

void CharaSchEffectController::MakeCurrent(std::uint8_t handle) {
  previous_ = current_;
  current_ = handle;
}

void CharaSchEffectController::QueueFollowUp(std::uint8_t handle, const char* name) {
  if (layers_ == nullptr) return;
  layers_->SetFollowUp(handle, name);
  // The slots keep one follow-up; a name they refuse leaves none.
  const auto* slot = layers_->FindSlot(handle);
  followUp_ = slot != nullptr && slot->Has(MotionSlot::CharaMotionSlotController::kFollowUp) ? handle : 0;
}

bool CharaSchEffectController::StartScheduleDirect(std::uint32_t actorId, std::int32_t mode,
                                                   ResourceNode* schedule, std::int32_t value,
                                                   const std::uint32_t* targets, std::size_t targetCount) {
  const auto parameter = TalmereSchEffectContainer::MakeParameter(
      actorId, targets != nullptr ? std::vector<std::uint32_t>(targets, targets + targetCount)
                                  : std::vector<std::uint32_t>{});
  parameter->SetMode(static_cast<std::uint8_t>(mode));
  return controller_.Start(value, nullptr, schedule, *parameter) != nullptr;
}

}  // namespace Application::Scene::SchEffect
