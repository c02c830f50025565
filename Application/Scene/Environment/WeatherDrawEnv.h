#pragma once

// The draw environments and lights the weather manager blends into: a draw
// environment that keeps its own copy of its name (up to 255 characters) and
// a light node of the weather's own kind.

#include <array>
#include <cstddef>

#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"

namespace Application::Scene::Actor::Map::Weather {

class DrawEnv : public YORB::Ulka::Engine::Dw::Renderer::DrawEnv {
 public:
  static constexpr std::size_t kNameBufferSize = 256;

  DrawEnv();
  ~DrawEnv() override = default;

  // A null name empties the buffer; a name of more than 255 characters is
  // refused and the previous name stays.
  void SetName(const char* text) override;
  // The same, answering whether the name was taken.
  bool AssignName(const char* text);

 private:
  std::array<char, kNameBufferSize> name_{};
};

class LightNode : public YORB::Ulka::Engine::Dw::Renderer::LightNode {
 public:
  LightNode() = default;
  ~LightNode() override = default;
};

}  // namespace Application::Scene::Actor::Map::Weather
