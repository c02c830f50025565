#include "Application/Scene/Actor/Window/Renderer/RenderRectangle.h"

#include "Application/Scene/World/DrawnTextures.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window::Renderer {

void RenderRectangle::Render(const RenderParameter& parameter) {
  if (colour_.a == 0.0f || env_.target == nullptr) return;
  const SColor colour = Cmd::Modulate(colour_, parameter.colour);
  FillRect(*env_.target, parameter.rect, colour);
  if (env_.drawn != nullptr) env_.drawn->Covered(colour.a, ScreenArea(parameter.rect, parameter.matrix));
}

}  // namespace Application::Scene::Actor::Window::Renderer
