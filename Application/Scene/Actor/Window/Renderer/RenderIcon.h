#pragma once

#include <cstdint>
#include <vector>

#include "Application/Scene/Actor/Window/Renderer/RenderBase.h"

namespace Application::Scene::Actor::Window::Renderer {

// Icons by image id, each drawn whole over the window at its origin, in list
// order (command 19).
class RenderIcon final : public RenderBase {
 public:
  using RenderBase::RenderBase;
  void Render(const RenderParameter& parameter) override;
  void SetIcons(const std::uint32_t* ids, std::uint32_t count) { ids_.assign(ids, ids + count); }
  const std::vector<std::uint32_t>& GetIcons() const { return ids_; }

 private:
  std::vector<std::uint32_t> ids_;
};

}  // namespace Application::Scene::Actor::Window::Renderer
