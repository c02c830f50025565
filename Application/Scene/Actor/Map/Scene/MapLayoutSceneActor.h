#pragma once

// The scene actor of kind 19: holds the map layout actor, passes it the
// frame's hooks and the element's packets, and serves it the scene: events
// to the paired element, the camera actor's position as camera and focus,
// and the low-detail near distance it keeps for the renderer.

#include <memory>

#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/TalmereActor.h"

namespace Application::Scene::Actor {
class TalmereActorFactory;
}

namespace Application::Scene::Actor::Map {

// What the map needs from the scene thread's set-up; the world must outlive
// the actors the factory makes.
struct MapSceneServices {
  Layout::TalmereLayoutWorld* world = nullptr;
  MapActorManagers managers;
  Resource::IMapLoadLog* log = nullptr;
  float lowNearDistance = 0.0f;
};

class MapLayoutSceneActor : public TalmereActor, private IMapActorHost {
 public:
  static constexpr std::int32_t kKind = 19;

  MapLayoutSceneActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                      TalmereWorld* world, const MapSceneServices& services);
  ~MapLayoutSceneActor() override;

  MapLayoutActor& GetMap() { return *map_; }
  // The scene thread's interval hook: both queue passes of the current map
  // actor, nothing without one.
  static void RunQueuePasses();

  void OnDraw3DEnd() override { map_->OnDraw3DEnd(); }
  void Update(float frameUnits) override { map_->Update(frameUnits); }
  void OnUpdateEnd() override { map_->OnUpdateEnd(); }
  void OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) override {
    map_->OnReceiveEvent(code, payload, size);
  }

 private:
  bool SendEvent(std::int32_t code, const void* payload, std::uint32_t size) override;
  bool GetCameraPosition(Layout::MapVector& out) const override;
  bool GetFocusPosition(Layout::MapVector& out) const override;
  float GetLowNearDistance() const override { return lowNear_; }
  void SetLowNearDistance(float distance) override { lowNear_ = distance; }

  float lowNear_;
  std::unique_ptr<MapLayoutActor> map_;
};

// Registers kind 19; without a layout world the factory makes nothing.
void RegisterMapLayoutActorCreator(TalmereActorFactory& factory, const MapSceneServices& services);

}  // namespace Application::Scene::Actor::Map
