#pragma once

// The scene actor of kind 19: holds the map layout actor, passes it the
// frame's hooks and the element's packets, and serves it the scene: events
// to the paired element, the camera actor's position as camera and focus,
// and the low-detail near distance it keeps for the renderer.

#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/Scene/MapEffectGraphs.h"
#include "Application/Scene/Actor/Map/Weather/MapLayoutClipMap.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Cut/Clip/Background/BackgroundClipSeams.h"
#include "Application/Scene/Interfaces/IMapLayoutActor.h"

namespace Application::Scene::Actor {
class TalmereActorFactory;
}

namespace Application::Scene::Actor::Map::Weather {
class MapWeatherBinding;
}  // namespace Application::Scene::Actor::Map::Weather

namespace Application::Scene::Actor::Map::Scene {

// What the map needs from the scene thread's set-up; the world must outlive
// the actors the factory makes.
struct MapSceneServices {
  Layout::TalmereLayoutWorld* world = nullptr;
  // Asked for the world when an actor is made and `world` is null: the
  // program's layout world exists only after the layout set-up, which runs
  // after the actor creators are registered.
  Layout::TalmereLayoutWorld* (*findWorld)() = nullptr;
  // Without an effect-graph update of its own the actor makes the map's
  // graph manager; its graph effects come from this maker when it is set,
  // else from the world's resource scene graph.
  MapActorManagers managers;
  MapEffectGraphs::EffectMaker makeGraphEffect;
  Resource::IMapLoadLog* log = nullptr;
  float lowNearDistance = 0.0f;
  // The world's culling distances: near and far of the map layouts (the
  // view's depth range) and the far of the low-detail layouts.
  float nearDistance = 0.5f;
  float farDistance = 2000.0f;
  float lowFarDistance = 10000.0f;
};

// Cuts drive the map through Interfaces::IMapLayoutActor: a map command
// {5, 6 or 7; region in the low 16 bits of the parameter, weather in the
// high 16} runs as ChangeRegion, in cut mode (load mode 2) for a cut's run;
// ending it returns to the mode before the cut. Load requests are tracked
// points around the named layout.
//
// The set-up clip of a cut waits on it through Scene::Cut::Clip::IBackgroundMap:
// layouts loaded (the region's layouts are ready), loading (a region is
// pending, a layout busy or the loading flag up) and the load result.
class MapLayoutSceneActor : public TalmereActor,
                            public Interfaces::IMapLayoutActor,
                            public Weather::MapLayoutClipMap,
                            public Application::Scene::Cut::Clip::IBackgroundMap,
                            private IMapActorHost {
 public:
  static constexpr std::int32_t kKind = 19;

  MapLayoutSceneActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                      TalmereWorld* world, const MapSceneServices& services);
  ~MapLayoutSceneActor() override;

  MapLayoutActor& GetMap() { return *map_; }
  // The map's effect graphs (null when the services brought their own).
  MapEffectGraphs* GetEffectGraphs() { return graphs_.get(); }
  // The scene thread's interval hook: both queue passes of the current map
  // actor, nothing without one.
  static void RunQueuePasses();

  // Interfaces::IMapLayoutActor.
  // The map's weather binding (null when the services brought their own
  // weather manager).
  Interfaces::IWeatherManager* GetWeatherManager() override;
  void GetMapCommand(std::int32_t& command, std::int32_t& parameter) const override {
    command = command_;
    parameter = parameter_;
  }
  void SetMapValue(std::int32_t value) override { mapValue_ = value; }
  void RunMapCommand(std::int32_t command, std::int32_t parameter, Interfaces::MapLoadMode mode) override;
  void EndMapCommand(std::int32_t command, bool release) override;
  bool FocusOnObject(const char* name, float distance) override;
  bool SetFocusOption(bool on) override;
  std::int32_t RequestLoad(const char* name, const YORB::Ulka::Engine::Math::Vector& offset,
                           float radius) override;
  void CancelLoad(std::int32_t id) override;
  std::int32_t ShowHideObjects(const char* name, std::int32_t kind, const char* secondName, bool byValue,
                               std::int32_t value, std::int32_t option) override;
  std::int32_t PlayObjectAction(const char* name, const char* actionName, bool byValue, std::int32_t value,
                                std::int32_t actionKind) override;
  void SetEnvironmentChanged() override { environmentChanged_ = true; }
  bool TakeEnvironmentChanged() {
    const bool changed = environmentChanged_;
    environmentChanged_ = false;
    return changed;
  }

  // Scene::Cut::Clip::IBackgroundMap.
  bool AreLayoutsLoaded() const override { return map_->IsMapReady(); }
  bool IsLoading() const override { return map_->GetLoadingFlag() || map_->IsLoading(); }
  LoadResult GetLoadResult() const override;
  // The map has no named map objects of its own yet: the cut stays where it
  // is placed and the default distance is 0 (the clip's own distance).
  bool GetObjectPosition(const char* /*name*/,
                         Application::Scene::Cut::Clip::BgVector& /*out*/) const override {
    return false;
  }
  float GetDefaultDistance(const char* /*name*/) const override { return 0.0f; }
  void SetMapMode(std::int32_t mode) override { mapMode_ = mode; }
  void AddMapObjectName(const char* name) override {
    if (name != nullptr) mapObjectNames_.emplace_back(name);
  }
  std::int32_t GetMapMode() const { return mapMode_; }
  const std::vector<std::string>& GetMapObjectNames() const { return mapObjectNames_; }

  void OnDraw3DEnd() override {
    drawn_ = true;
    map_->OnDraw3DEnd();
  }
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) override { map_->Update(elapsed); }
  // A scene that draws nothing (no device: the draw passes do not run) still
  // ends the map's loading once a frame, where the draw pass would have.
  void OnUpdateEnd() override {
    map_->OnUpdateEnd();
    if (!drawn_) map_->OnDraw3DEnd();
    drawn_ = false;
  }
  void OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) override {
    map_->OnReceiveEvent(code, payload, size);
  }

 private:
  bool SendEvent(std::int32_t code, const void* payload, std::uint32_t size) override;
  bool GetCameraPosition(Layout::MapVector& out) const override;
  bool IsFocusCamera() const override;
  // In cut mode the cut's background focus comes first (once a focus clip
  // set it); otherwise the focus actor, else the camera standing in.
  bool GetFocusPosition(Layout::MapVector& out) const override;
  // The three answers above with one look-up of the camera and the focus.
  bool GetCameraAndFocus(Layout::MapVector& camera, Layout::MapVector& focus) const override;
  // The offset from the two actors' positions as they stand, without
  // handing them out.
  float GetFocusDistanceOffset(const YORB::Ulka::Engine::Math::VectorA& position) const override;
  // The camera actor and the focus actor, kept while the container's look-up
  // generation holds; the map asks each query while the focus is an actor
  // that does not report its readiness changes.
  void FindFocusPair(FocusPair& out) const override;
  std::string GetFocusName() const override;
  // The layout the focus character last stood in (its ground probe), -2
  // without a focus character or before it stood in one.
  std::int32_t GetFocusLayoutId() const override;
  YORB::Ulka::Engine::Common::ISceneObject::ICharacterController* GetFocusCharacterController()
      const override;
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv* GetDefaultDrawEnv() const override;
  void DumpResourceTree(YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node) const override;
  bool GetViewCameraPosition(Layout::MapVector& out) const;
  bool InCutMode() const { return map_ != nullptr && map_->GetLoadMode() == Interfaces::MapLoadMode::kCut; }
  // The cut's background focus while the map is in cut mode and a focus clip
  // set one; false otherwise.
  bool GetCutFocus(Layout::MapVector& out) const;
  // The actor the map follows: the character the camera actor follows, else
  // the scene's focus (the element's focus packet), once it reports itself
  // ready; null without a camera actor or such an actor.
  TalmereActor* FindFocusActor() const;
  // What the last look-up of the camera actor and the focus found, valid
  // while the container's look-up generation stays `generation`: the camera
  // actor, the focus candidate (the followed character, else the scene's
  // focus actor) and that candidate again when it is not the camera (the
  // pair's focus). Readiness is not kept: actors change it unannounced, so
  // it is asked at each use, as are the positions.
  struct FocusLookup {
    std::uint64_t generation = 0;
    const TalmereActor* camera = nullptr;
    TalmereActor* candidate = nullptr;
    const TalmereActor* pairFocus = nullptr;
  };
  const FocusLookup& LookUpFocus() const {
    if (focusLookup_.generation != *lookupGeneration_) RefreshFocusLookup();
    return focusLookup_;
  }
  void RefreshFocusLookup() const;
  float GetLowNearDistance() const override { return lowNear_; }
  void GetCullDistances(float (&out)[4]) const override {
    out[0] = near_;
    out[1] = far_;
    out[2] = lowNear_;
    out[3] = lowFar_;
  }
  void SetLowNearDistance(float distance) override { lowNear_ = distance; }

  float lowNear_;
  // Made before the map actor and gone after it.
  std::unique_ptr<Weather::MapWeatherBinding> weather_;
  // Made after the weather, gone before it and the map actor.
  std::unique_ptr<MapEffectGraphs> graphs_;
  float near_;
  float far_;
  float lowFar_;
  std::unique_ptr<MapLayoutActor> map_;
  std::int32_t command_ = 0;
  std::int32_t parameter_ = 0;
  std::int32_t mapValue_ = 0;
  bool focusOption_ = false;
  bool environmentChanged_ = false;
  // A draw pass reached the actor since its last update end.
  bool drawn_ = false;
  std::int32_t mapMode_ = 0;
  std::vector<std::string> mapObjectNames_;
  // The reason of the last failed result, kept for the pointer handed out.
  mutable std::string failure_;
  // The container's look-up generation (a word that never changes without
  // a container); generations start at 1, so the first look-up always runs.
  static constexpr std::uint64_t kNoContainerGeneration = 1;
  const std::uint64_t* lookupGeneration_ = &kNoContainerGeneration;
  mutable FocusLookup focusLookup_;
};

// Registers kind 19; without a layout world (neither given nor found) the
// factory makes nothing.
void RegisterMapLayoutActorCreator(TalmereActorFactory& factory, const MapSceneServices& services);

}  // namespace Application::Scene::Actor::Map::Scene
