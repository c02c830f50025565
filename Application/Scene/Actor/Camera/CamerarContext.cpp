#include "Application/Scene/Actor/Camera/CamerarContext.h"

namespace Application::Scene::Actor::Camera {

void CamerarContext::Update(ICameraContextHost&, float) {}
void CamerarContext::OnEnter(ICameraContextHost&, int) {}
void CamerarContext::Reset(ICameraContextHost&) {}
void CamerarContext::OverrideHeading(float*) {}

}  // namespace Application::Scene::Actor::Camera
