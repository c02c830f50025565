#pragma once

// The actor a cut scene addresses for one of its lights (actor kind 26): the
// cut manager actor creates one per light of a playing cut, and the cut light
// listener binds the light's model source to it and moves it. It has no
// behaviour of its own: every pass hook and every event does nothing.

#include <cstdint>

#include "Application/Scene/Actor/UlkaActor.h"
#include "Application/Scene/Interfaces/ILightActor.h"

namespace Application::Scene::Actor::Light {

// The light actor's clip listener: the base operations and nothing more.
class LightActorClipListener : public TalmereActorClipListener {};

class LightActor : public UlkaActor, public Interfaces::ILightActor {
 public:
  static constexpr std::int32_t kKind = Interfaces::ILightActor::kActorKind;
  // Every draw layer of the world.
  static constexpr std::uint32_t kAllDrawLayers = 0xFFFFFFFFu;

  LightActor(const char* name, TalmereActorContainer* container, std::uint32_t id, TalmereWorld* world);
  ~LightActor() override;
  LightActor(const LightActor&) = delete;
  LightActor& operator=(const LightActor&) = delete;

  // Only the model object's first set-up step (the scheduler listener is
  // the actor base's; the clip listener its own).
  void OnCreate() override;

  // ILightActor
  void BindModel(YORB::Ulka::Engine::Cut::Plugins::ResourceNode* model) override;
  void SetPosition(const YORB::Ulka::Engine::Math::Vector& position) override;
  void SetRotation(const YORB::Ulka::Engine::Math::Vector& rotation) override;
  void SetScale(const YORB::Ulka::Engine::Math::Vector& scale) override;

  YORB::Ulka::Engine::Cut::Plugins::ResourceNode* GetBoundModel() const { return model_; }

 private:
  LightActorClipListener clipListener_;
  YORB::Ulka::Engine::Cut::Plugins::ResourceNode* model_ = nullptr;
};

}  // namespace Application::Scene::Actor::Light
