#pragma once

// The benchmark's scene world with its maps. Beside the TalmereWorld it is
// the scene world the cut clips look for (Cut::Clip::ICutSceneWorld): the map
// layout actor (kind 19), the camera (the camera actor when the scene has
// one, else the view camera the cuts drive) and the cut manager services that
// run the background set-up's map command on the map actor.
//
// It owns the map model drawables (the layout's drawable factory makes every
// background model through them) and tears the map down before its actor
// container: the map actor goes first, with its layouts and their drawables,
// which give their background actors back to the container while it and the
// drawables' host are still whole; then the display manager forgets the
// factory, then the host goes.
//
// Per scene (the region the map shows, named after its cut) it counts the
// frames drawn, the draw calls of the model pass and the visible background
// instances, and writes them to the state report when it goes.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Application/Scene/Actor/Map/ModelScene/MapLayoutModelView.h"
#include "Application/Scene/Actor/Map/ModelScene/SceneMapModelHost.h"
#include "Application/Scene/Actor/MapCut/MapCutCamera.h"
#include "Application/Scene/Actor/MapCut/MapCutServices.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"

namespace Application::Scene::Actor::MapCut {

// What a scene drew while the map showed it.
struct SceneFigures {
  std::uint64_t frames = 0;
  std::uint64_t drawCalls = 0;
  std::uint64_t visibleInstances = 0;  // summed over the frames
  std::uint32_t maxVisibleInstances = 0;
  std::uint32_t maxDrawCalls = 0;
};

class MapCutWorld final : public TalmereWorld, public Cut::Clip::ICutSceneWorld {
 public:
  // `reportPath`: where the per-scene lines go (empty: the state report named
  // by CORVANE_STATE_REPORT, none without it).
  explicit MapCutWorld(const TalmereWorldSetup& setup, float aspect = 16.0f / 9.0f,
                       std::string reportPath = std::string());
  ~MapCutWorld() override;

  // The scene thread's layout set-up has run: the map model drawables go in
  // (background actor kinds 20 and 21 and the layout's drawable factory).
  // False when they cannot be installed (no draw manager or display manager).
  bool InstallMapDrawables();
  bool HasMapDrawables() const { return drawables_ != nullptr; }
  Map::MapModelDrawables* GetMapDrawables() const { return drawables_.get(); }

  MapCutCamera& GetViewCamera() { return camera_; }
  MapCutServices& GetCutServices() { return services_; }
  const std::map<std::string, SceneFigures>& GetSceneFigures() const { return figures_; }
  // The lines WriteSceneReport writes.
  std::string SceneReportLines() const;

  // Cut::Clip::ICutSceneWorld.
  using TalmereWorld::GetCameraActor;
  Interfaces::ICameraActor* GetCameraActor() override;
  Interfaces::IMapLayoutActor* GetMapLayoutActor() override;
  Cut::Clip::ICutManagerServices* GetCutManagerServices() override { return &services_; }

  // A frame's end: the current scene's figures.
  void FrameStep() override;

  // The world a scene thread's factory makes: context is the world settings
  // the benchmark path keeps (BenchmarkWorldSettings).
  static ISceneWorld* Create(void* context);

 private:
  void CountFrame();
  void ReleaseMap();
  void WriteSceneReport() const;

  float aspect_;
  std::string reportPath_;
  MapCutCamera camera_;
  MapCutServices services_;
  Map::MapLayoutModelView culling_;
  std::unique_ptr<Map::MapModelDrawables> drawables_;
  std::map<std::string, SceneFigures> figures_;
};

// The scene thread's layout hook for this world: the application's layout
// over the resource module given as context, then the map drawables.
void InstallMapCutLayout(YORB::Ulka::Engine::Fw::SceneObject::IWorld* engineWorld, std::intptr_t startValue,
                         void* resourceModule);

}  // namespace Application::Scene::Actor::MapCut
