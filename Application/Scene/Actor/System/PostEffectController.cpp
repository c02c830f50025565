#include "Application/Scene/Actor/System/PostEffectController.h"

namespace Application::Scene::Actor::System {

PostEffectController::PostEffectController(ITargets& targets)
    : targets_(targets), filters_{&planeFade_,        &crossFade_,   &glare_, &ssao_,     &dof_, &volLight_,
                                  &colourCorrection_, &lookUpTable_, &blur_,  &latitude_, &fog_, &shadow_} {}

void PostEffectController::Update() {
  for (PostFilterBase* filter : filters_) filter->Update(targets_);
}

}  // namespace Application::Scene::Actor::System
