#pragma once

#include "Application/Scene/Actor/Window/Renderer/RenderBase.h"

namespace Application::Scene::Actor::Window::Renderer {

// A plain coloured background rectangle (command 1).
class RenderRectangle final : public RenderBase {
 public:
  using RenderBase::RenderBase;
  void Render(const RenderParameter& parameter) override;
  void SetColour(const SColor& colour) { colour_ = colour; }
  const SColor& GetColour() const { return colour_; }

 private:
  SColor colour_{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Application::Scene::Actor::Window::Renderer
