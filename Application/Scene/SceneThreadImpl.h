#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Application/Misc/WindowRecord.h"
#include "Application/Scene/SceneCutScheduler.h"
#include "Application/Scene/ScenePacket.h"
#include "Application/Scene/SceneWorld.h"
#include "src/Common/FrameTask.h"
#include "src/Fw/Framework.h"
#include "src/Fw/FrameworkManagerFactory.h"
#include "yorb/Thread/AtomicInt32.h"
#include "yorb/Thread/Queue.h"

namespace Component::Resource {
class FileThread;
class ResourceModule;
}  // namespace Component::Resource
namespace Component::Excel {
class ExcelModule;
}
namespace Application::Misc {
class SystemConfig;
}

namespace Application::Scene {

// The engine framework as the application runs it on the scene thread. It
// owns the scene-side resource and data-sheet modules and the main-to-scene
// packet queue, and adds the application's five frame tasks (a sixth is built
// but never linked). The world, the layout system, the media player and the
// scheduler manager come from later modules: their creation points are here
// and are skipped while the modules do not exist.
class SceneThreadImpl : public YORB::Ulka::Engine::Fw::Framework::Framework {
 public:
  using Queue = Yorb::Thread::Queue<ScenePacket>;

  // The application's task places: each beside a named task of the engine.
  static constexpr std::int32_t kDrawDebug3DPriority = 37;
  static constexpr std::int32_t kUpdateAiPriority = 145;
  static constexpr std::int32_t kResetPhysicsPriority = 403;
  static constexpr std::int32_t kModifyJointPriority = 409;
  static constexpr std::int32_t kUpdateCameraPriority = 411;
  static constexpr std::int32_t kDebugMenuPriority = 519;
  static constexpr int kTaskCount = 6;
  static constexpr int kLinkedTaskCount = 5;
  // Engine ticks per second, and frame units per second.
  static constexpr double kTicksPerSecond = 300000.0;
  static constexpr double kFrameUnitsPerSecond = 30.0;
  // Data-sheet list the scene side loads outside boot mode.
  static constexpr std::uint32_t kSceneSheetList = 0x03A70000;
  static constexpr std::int32_t kReadDoneCapacity = 1000;
  static constexpr const char* kSceneObjectCategory = "Ulka.Engine.Fw.SceneObject";

  SceneThreadImpl(Misc::SystemConfig& config, const Misc::WindowRecord* window,
                  Component::Resource::FileThread* fileThread, std::int32_t queueCapacity);
  ~SceneThreadImpl() override;

  Queue& GetQueue() { return queue_; }
  bool IsSceneReady() const { return ready_.Load() != 0; }
  void SetMainModule(Main::MainModule* mainModule);
  Main::MainModule* GetMainModule() const { return mainModule_.load(); }
  void SetWorldFactory(SceneWorldFactory factory, void* context) {
    worldFactory_ = factory;
    worldContext_ = context;
  }
  ISceneWorld* GetSceneWorld() const { return world_; }
  // Before the thread starts: the application's cut scheduler (not owned;
  // null: no cut scenes). Its player service becomes the framework's.
  void SetCutScheduler(ISceneCutScheduler* cutScheduler);
  ISceneCutScheduler* GetCutScheduler() const { return cutScheduler_; }
  bool GetTypeFourFlag() const { return typeFourFlag_; }
  const YORB::Ulka::Engine::Common::FrameTask& GetTask(int index) const { return tasks_[index]; }
  Component::Resource::ResourceModule* GetResourceModule() const { return resources_.get(); }
  Component::Excel::ExcelModule* GetExcelModule() const { return sheets_.get(); }

  // Framework operations.
  void Start() override;
  void Stop() override;
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* GetWorld() override;
  void Initialize() override;
  void Finalize() override;
  void CreateWorld() override;
  void DestroyWorld() override;
  void OnUpdateEnd(std::int64_t* elapsedTicks) override;
  void OnInterval(std::int64_t* elapsedTicks) override;

  // The frame task that takes the scene packets and updates the world.
  void UpdateAi(std::int64_t* elapsedTicks);

 private:
  void DrawDebug3D();
  void ResetPhysics(std::int64_t* elapsedTicks);
  void ModifyJoint(std::int64_t* elapsedTicks);
  void UpdateCamera(std::int64_t* elapsedTicks);
  void DebugMenu(std::int64_t* elapsedTicks);
  void UpdateResourcesAndReady();

  Misc::SystemConfig& config_;
  const Misc::WindowRecord* window_;
  Queue queue_;
  Yorb::Thread::AtomicInt32 ready_{0};
  std::unique_ptr<Component::Resource::ResourceModule> resources_;
  std::unique_ptr<Component::Excel::ExcelModule> sheets_;
  bool typeFourFlag_ = false;
  bool firstFrame_ = false;
  ISceneWorld* world_ = nullptr;
  SceneWorldFactory worldFactory_ = nullptr;
  void* worldContext_ = nullptr;
  std::int32_t accumulator_ = 0;
  // Set by the main thread, read by the scene thread's frame task.
  std::atomic<Main::MainModule*> mainModule_{nullptr};
  std::int32_t language_ = -1;
  // The graphics and draw managers of this scene thread's framework.
  YORB::Ulka::Engine::Fw::Framework::FrameworkManagerFactory managers_;
  ISceneCutScheduler* cutScheduler_ = nullptr;
  YORB::Ulka::Engine::Common::FrameTask tasks_[kTaskCount];
};

}  // namespace Application::Scene
