#pragma once

#include <vector>

#include "src/Cut/Listeners/ListenerServices.h"
#include "src/Vfx/SceneObject/IEffect.h"

namespace YORB::Ulka::Engine::Cut::Seams {

// What the cut's effect listener asks of an effect, over the engine's
// effect face. Release waits for the end of a running effect: the services
// object listens to it until then. Destroying the services object stops
// listening to the effects it still waits for (they are then left running).
class EffectServices : public Listeners::IEffectServices,
                       private Engine::Common::ISceneObject::IEffectListener {
 public:
  // The end-request bit that stops looping units.
  static constexpr std::uint32_t kStopEmissionBits = 0x1;

  EffectServices() = default;
  ~EffectServices() override;
  EffectServices(const EffectServices&) = delete;
  EffectServices& operator=(const EffectServices&) = delete;

  // Effects released while running, waiting for their end.
  std::size_t GetWaitingCount() const { return waiting_.size(); }

  // Looping units stop looping; the effect ends when its units have.
  void StopEmission(Engine::Common::ISceneObject::IEffect* effect) override;
  // A finished effect is killed now; a running one when it ends. Its
  // context destroys it at the next settle.
  void Release(Engine::Common::ISceneObject::IEffect* effect) override;
  // Killed at once, its units released now.
  void Kill(Engine::Common::ISceneObject::IEffect* effect) override;

 private:
  void OnEffectStarted(Engine::Common::ISceneObject::IEffect*) override {}
  void OnEffectEnded(Engine::Common::ISceneObject::IEffect* effect) override;
  void OnEffectReleased(Engine::Common::ISceneObject::IEffect* effect) override;
  void Forget(Engine::Common::ISceneObject::IEffect* effect);

  std::vector<Engine::Common::ISceneObject::IEffect*> waiting_;
};

}  // namespace YORB::Ulka::Engine::Cut::Seams
