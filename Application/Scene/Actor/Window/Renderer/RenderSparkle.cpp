#include "Application/Scene/Actor/Window/Renderer/RenderSparkle.h"

namespace Application::Scene::Actor::Window::Renderer {

void RenderSparkle::Load(std::string_view name) {
  Unload();
  if (env_.styleKeys != nullptr) name_ = env_.styleKeys->Acquire(name);
}

void RenderSparkle::Unload() {
  if (env_.styleKeys != nullptr) env_.styleKeys->Release(name_);
  name_ = nullptr;
}

}  // namespace Application::Scene::Actor::Window::Renderer
