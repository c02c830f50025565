#include "Application/Scene/Actor/Window/Renderer/RenderIcon.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window::Renderer {

void RenderIcon::Render(const RenderParameter& parameter) {
  if (env_.textures == nullptr || env_.target == nullptr) return;
  const auto width = static_cast<std::int32_t>(parameter.rect.width);
  const auto height = static_cast<std::int32_t>(parameter.rect.height);
  for (const std::uint32_t id : ids_) {
    const Cmd::CachedImage image = env_.textures->AcquireCachedImage(static_cast<std::int32_t>(id));
    if (image.texture == nullptr) continue;  // loading; drawn once it is there
    const bool scaled = static_cast<std::uint32_t>(width) != image.texture->GetWidth() ||
                        static_cast<std::uint32_t>(height) != image.texture->GetHeight();
    env_.target->SetLinearFilter(scaled);
    env_.target->DrawTexture(Rect{0.0f, 0.0f, parameter.rect.width, parameter.rect.height}, parameter.colour,
                             image.texture);
    env_.textures->ReturnImage(image);
  }
}

}  // namespace Application::Scene::Actor::Window::Renderer
