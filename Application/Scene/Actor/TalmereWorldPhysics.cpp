#include "Application/Scene/Actor/TalmereWorldPhysics.h"

namespace Application::Scene::Actor {

TalmereWorldPhysics::TalmereWorldPhysics() {
  scene_.Initialize();
  ConfigureForWorld();
  chains_.SetUp();
  chains_.SetModelSource(&models_);
  chains_.SetFlags(YORB::Ulka::Engine::Dramo::Controller::WorldPhysics::kModelsStep);
}

TalmereWorldPhysics::~TalmereWorldPhysics() {
  // Bodies in flight are finished before any goes.
  scene_.Sync();
}

void TalmereWorldPhysics::ConfigureForWorld() {
  WorldPhysics::ConfigureForWorld();
  for (std::uint32_t a = 0; a < kGroupCount; ++a)
    for (std::uint32_t b = a; b < kGroupCount; ++b)
      scene_.SetCollisionPair(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), Collides(a, b));
  const std::array<float, 3>& gravity = GetGravity();
  scene_.SetGravity(gravity[0], gravity[1], gravity[2]);
  scene_.SetTimeStep(GetTimeStep());
}

}  // namespace Application::Scene::Actor
