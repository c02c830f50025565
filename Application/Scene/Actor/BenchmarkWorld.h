#pragma once

// The scene world of the program's benchmark path. Its engine world is a
// TalmereWorld (made in scene-object memory) whose actor container holds the
// cut manager actor and the benchmark actor, so the framework, the cut
// scheduler's proxies and the inquiry actor reach them. The rest of the
// application's world (its resource modules, passes, 2D window actor) does
// not exist yet: this world creates the benchmark actor when the element's
// create-actor packet arrives, hands it the element's events and updates it
// every frame. Without a cut scheduler its cut manager refuses every cut
// scene, so the run ends after the actor's limit on refused requests.

#include <chrono>
#include <cstdint>
#include <memory>

#include "Application/Scene/Actor/BenchmarkManagerActor.h"
#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/ISceneWorld.h"
#include "src/Common/FrameTicks.h"

namespace Application::Scene::Actor {

struct BenchmarkWorldSettings {
  ActorEventSink* events = nullptr;
  // Null: a cut manager that refuses every cut scene.
  CutManagerInterface* cutManager = nullptr;
  Misc::SystemInfoList* systemInfo = nullptr;
  std::int32_t language = 1;
  std::uint32_t screenWidth = 1280;
  std::uint32_t screenHeight = 720;
  Utf8String dataRoot;
};

// Stands for the cut manager where there is no cut scheduler.
class UnavailableCutManager : public CutManagerInterface {
 public:
  bool RequestCut(const CutRequest&) override { return false; }
  void Control(std::int32_t) override {}
  bool IsPlaying() const override { return false; }
  std::int32_t GetBlockCount() const override { return 0; }
  void SetBlockCount(std::int32_t) override {}
};

class TalmereWorld;

class BenchmarkWorld : public ISceneWorld {
 public:
  static constexpr std::uint16_t kCreateActorPacket = 12;
  static constexpr std::uint16_t kFirstEventPacket = 20;
  static constexpr std::uint16_t kLastEventPacket = 276;

  explicit BenchmarkWorld(const BenchmarkWorldSettings& settings);
  ~BenchmarkWorld() override;

  // The factory the scene thread calls; context is a BenchmarkWorldSettings.
  static ISceneWorld* Create(void* context);

  // Null only when scene-object memory could not be had.
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* GetEngineWorld() override;
  TalmereWorld* GetTalmereWorld() const { return world_; }
  CutManagerActor* GetCutManagerActor() { return &cutManagerActor_; }
  void SetMainModule(Main::MainModule*) override {}
  void TickStep(std::int32_t, bool) override {}
  void DispatchPacket(std::uint16_t type, std::uint32_t id, const void* payload, std::uint16_t size) override;
  // frameUnits 0 (no elapsed time from the framework): the time since the
  // last update by the world's own clock.
  void Update(float frameUnits) override;
  void DrawDebug3D() override {}
  void ResetPhysics() override {}
  void ModifyJoint() override {}
  void UpdateCamera(const YORB::Ulka::Engine::Common::FrameTicks*) override {}
  void PreStep() override {}
  // The frame's release of what the cut manager actor queued.
  void FrameStep() override { cutManagerActor_.ReleaseQueued(); }

  BenchmarkManagerActor* GetActor() const { return actor_.get(); }

 private:
  BenchmarkWorldSettings settings_;
  UnavailableCutManager unavailable_;
  CutManagerActor cutManagerActor_;
  TalmereWorld* world_ = nullptr;
  std::unique_ptr<BenchmarkManagerActor> actor_;
  std::chrono::steady_clock::time_point lastUpdate_{};
  bool hasLastUpdate_ = false;
};

}  // namespace Application::Scene::Actor
