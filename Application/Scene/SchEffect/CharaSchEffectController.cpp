#include "Application/Scene/SchEffect/CharaSchEffectController.h"

#include <vector>

namespace Application::Scene::SchEffect {

void CharaSchEffectController::Update(float delta) {
  (void)delta;
  controller_.Update();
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
