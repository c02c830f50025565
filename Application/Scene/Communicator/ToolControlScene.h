#pragma once

// What the application's tool player control reaches in the scene: the cut
// manager actor, the override side of the cut camera's screen-environment
// controller and the world's light environment. Each may be missing (null).
// WorldToolControlScene answers them from the program's world.

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightEnv;
}
namespace Application::Scene::Actor {
class CutManagerActor;
class TalmereWorld;
}  // namespace Application::Scene::Actor
namespace Application::Scene::Interfaces {
class IScreenEnvOverrides;
}

namespace Application::Scene::Communicator::CutToolCommunicator {

class ToolControlScene {
 public:
  virtual ~ToolControlScene() = default;
  virtual Actor::CutManagerActor* FindCutManagerActor() = 0;
  virtual Interfaces::IScreenEnvOverrides* FindScreenEnvOverrides() = 0;
  virtual YORB::Ulka::Engine::Dw::Renderer::LightEnv* FindLightEnv() = 0;
};

// The program's world: its container's cut manager actor, its camera
// actor's controller and its default draw environment's lights.
class WorldToolControlScene : public ToolControlScene {
 public:
  explicit WorldToolControlScene(Actor::TalmereWorld& world) : world_(world) {}
  Actor::CutManagerActor* FindCutManagerActor() override;
  Interfaces::IScreenEnvOverrides* FindScreenEnvOverrides() override;
  YORB::Ulka::Engine::Dw::Renderer::LightEnv* FindLightEnv() override;

 private:
  Actor::TalmereWorld& world_;
};

}  // namespace Application::Scene::Communicator::CutToolCommunicator
