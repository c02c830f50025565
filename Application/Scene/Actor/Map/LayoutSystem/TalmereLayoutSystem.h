#pragma once

// The application's layout system: the map layout actor steps and draws its
// layouts itself, so the framework's per-frame layout update and layout draw
// do nothing.

#include "src/Lay/Parvel/LayoutSystem.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

class TalmereLayoutSystem : public YORB::Ulka::Engine::Lay::Parvel::LayoutSystem {
 public:
  void Update(YORB::Ulka::Engine::Common::FrameTicks) override {}
  void Draw() override {}
};

}  // namespace Application::Scene::Actor::Map::LayoutSystem
