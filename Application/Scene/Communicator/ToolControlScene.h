#pragma once

// What the application's tool player control reaches in the scene: the cut
// manager actor, the override side of the cut camera's screen-environment
// controller, the world's light environment and the characters the tool's
// cut aims its effects at. Each may be missing (null, none).
// WorldToolControlScene answers them from the program's world.

#include <cstddef>
#include <cstdint>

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

  // The effect targets: the player character's id (false without one), the
  // slots of the scene's table of effect target ids (kNoEffectTarget when
  // empty or past the table) and whether an id names a known character.
  static constexpr std::size_t kEffectTargetSlots = 8;
  static constexpr std::uint32_t kNoEffectTarget = 0xFFFFFFFFu;
  virtual bool FindPlayerCharacterId(std::uint32_t& id) {
    (void)id;
    return false;
  }
  virtual std::uint32_t GetEffectTarget(std::size_t slot) {
    (void)slot;
    return kNoEffectTarget;
  }
  virtual bool IsKnownCharacter(std::uint32_t id) {
    (void)id;
    return false;
  }
};

// The program's world: its container's cut manager actor, its camera
// actor's controller and its default draw environment's lights.
class WorldToolControlScene : public ToolControlScene {
 public:
  explicit WorldToolControlScene(Actor::TalmereWorld& world) : world_(world) {}
  Actor::CutManagerActor* FindCutManagerActor() override;
  Interfaces::IScreenEnvOverrides* FindScreenEnvOverrides() override;
  YORB::Ulka::Engine::Dw::Renderer::LightEnv* FindLightEnv() override;
  // The focus actor (the player's character); the effect-debug actor's
  // ring of target ids; the container's characters.
  bool FindPlayerCharacterId(std::uint32_t& id) override;
  std::uint32_t GetEffectTarget(std::size_t slot) override;
  bool IsKnownCharacter(std::uint32_t id) override;

 private:
  Actor::TalmereWorld& world_;
};

}  // namespace Application::Scene::Communicator::CutToolCommunicator
