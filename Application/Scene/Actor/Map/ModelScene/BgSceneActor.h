#pragma once

// The scene actor of a background model (kind 20 for BGParts, 21 for BGChip
// instances) or of a layout character's model (kind 11): a TalmereActor
// holding the map's BgModelActor, whose culling runs from the actor's
// late-update hook. The renderer model lives in the actor's model object.

#include <cstdint>
#include <memory>

#include "Application/Scene/Actor/Map/Model/BgModelActor.h"
#include "Application/Scene/Actor/TalmereActor.h"

namespace Application::Scene::Actor {
class TalmereActorFactory;
}

namespace Application::Scene::Actor::Map::ModelScene {

class BgSceneActor;

// The map's background actor of a scene actor.
class SceneBgModelActor final : public Model::BgModelActor {
 public:
  SceneBgModelActor(std::int32_t kind, Model::IBgCullingView& view, BgSceneActor& scene)
      : Model::BgModelActor(kind, view), scene_(scene) {}
  BgSceneActor& GetSceneActor() const { return scene_; }

 private:
  BgSceneActor& scene_;
};

class BgSceneActor : public TalmereActor {
 public:
  // kind: 20 (BgObjActor), 21 (BgPlateActor) or 11 (a layout character's model).
  BgSceneActor(const char* name, std::int32_t kind, TalmereActorContainer* container, std::uint32_t id,
               TalmereWorld* world, Model::IBgCullingView& view);
  ~BgSceneActor() override;

  SceneBgModelActor& GetBgActor() { return *bg_; }
  const SceneBgModelActor& GetBgActor() const { return *bg_; }

  // The late-update hook: distance culling.
  void OnUpdateEnd() override { bg_->LateUpdate(); }

 private:
  std::unique_ptr<SceneBgModelActor> bg_;
};

// Registers kinds 20 and 21 with the factory; the view must outlive the actors.
void RegisterBgActorCreators(TalmereActorFactory& factory, Model::IBgCullingView& view);

}  // namespace Application::Scene::Actor::Map::ModelScene
