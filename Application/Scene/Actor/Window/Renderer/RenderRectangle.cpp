#include "Application/Scene/Actor/Window/Renderer/RenderRectangle.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window::Renderer {

void RenderRectangle::Render(const RenderParameter& parameter) {
  if (colour_.a == 0.0f || env_.target == nullptr) return;
  FillRect(*env_.target, parameter.rect, Cmd::Modulate(colour_, parameter.colour));
}

}  // namespace Application::Scene::Actor::Window::Renderer
