#pragma once

// The scene thread's side of the benchmark run as the main module sets it
// up before the scene thread starts: the scene world with the benchmark
// actor, the maps, characters, cameras, effects and windows, and the sink
// through which the world's actors send their events back as main packets.
// The elements themselves live in the element container.

#include <cstdint>
#include <memory>

#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/BenchmarkWorld.h"
#include "Application/Scene/Resource/UlkaActorSetResourceWithExcelEvent.h"

namespace Application::Misc {
class SystemConfig;
}
namespace Application::Scene {
class SceneModule;
}

namespace Application::Main {

class MainModule;

class BenchmarkWorldSetup : public Scene::Actor::ActorEventSink {
 public:
  BenchmarkWorldSetup(MainModule& module, Scene::SceneModule* scene, Misc::SystemConfig& config);
  ~BenchmarkWorldSetup() override;
  BenchmarkWorldSetup(const BenchmarkWorldSetup&) = delete;
  BenchmarkWorldSetup& operator=(const BenchmarkWorldSetup&) = delete;

  // Before the scene thread starts: its world becomes a BenchmarkWorld.
  void InstallWorld();

  // Actor events, pushed from the scene thread as main packets.
  bool SendActorEvent(std::uint32_t actorId, std::int32_t code, const void* payload,
                      std::uint32_t size) override;

 private:
  MainModule& module_;
  Scene::SceneModule* scene_;
  Misc::SystemConfig& config_;
  Scene::Actor::BenchmarkWorldSettings world_;
  // The scene thread's own data sheets as the world's sheet source.
  // Shared with the world, which may outlive this set-up.
  std::shared_ptr<Scene::Actor::ExcelModuleSheetSource> sheets_;
};

}  // namespace Application::Main
