#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Application/Misc/WindowRecord.h"
#include "Application/Scene/CutToolLinkHost.h"
#include "Application/Scene/EffectActorFinder.h"
#include "Application/Scene/EffectDrawables.h"
#include "Application/Scene/ISceneCutScheduler.h"
#include "Application/Scene/ISceneWorld.h"
#include "Application/Scene/ResultScreenshot.h"
#include "Application/Scene/ScenePacket.h"
#include "src/Common/FrameTask.h"
#include "src/Common/FrameTicks.h"
#include "src/Fw/Frame/Framework.h"
#include "src/Fw/Frame/FrameworkManagerFactory.h"
#include "src/Sd/SoundSystemService.h"
#include "src/UlkaVfx/Vek/Manager/EffectsDrawSide.h"
#include "src/UlkaVfx/Vek/Manager/UlkaManager.h"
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
namespace YORB::Ulka::Engine::Media {
class UlkaMedia;
}

namespace Application::Scene {

// A world that shows scenes (the benchmark's maps) names, once a scene has
// been drawn for a while, the picture to keep of it; the scene thread saves
// the back buffer under that name into the folder CORVANE_SCENE_SHOTS names.
class ISceneShotSource {
 public:
  static constexpr const char kVariable[] = "CORVANE_SCENE_SHOTS";
  virtual ~ISceneShotSource() = default;
  // The name of the scene whose picture is due now (once per scene); empty
  // when none is.
  virtual std::string TakeSceneShotName() = 0;
};

// The engine framework as the application runs it on the scene thread. It
// owns the scene-side resource and data-sheet modules, the main-to-scene
// packet queue and the media player, and adds the application's five frame
// tasks (a sixth is built but never linked) and the 2D overlay passes. The
// world and the cut scheduler are handed in through seams; the layout
// system, the sound driver settings, the effect control modules and the UI
// toolkit come from later modules: their creation points are here and say
// once that they are skipped.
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
  // Data-sheet list the scene side loads outside boot mode.
  static constexpr std::uint32_t kSceneSheetList = 0x03A70000;
  static constexpr std::int32_t kReadDoneCapacity = 1000;
  static constexpr const char* kSceneObjectCategory = "Ulka.Engine.Fw.SceneObject";
  // The render interface's stereo convergence for the scene (no effect while
  // stereo is off, as the shell leaves it).
  static constexpr float kStereoConvergence = -0.5f;
  static constexpr std::uint8_t kOpaqueAlpha = 255;
  // The screen of the overlay passes (a second screen has no pass yet).
  static constexpr std::int32_t kFirstScreen = 0;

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
  // The application's layout: `install` runs after the framework's layout
  // set-up (it puts the application's layout system, object factory and
  // world in place), `interval` once a frame after the world's interval step
  // (the map actor's command-queue passes). Set before the thread starts.
  struct LayoutHooks {
    void (*install)(YORB::Ulka::Engine::Fw::SceneObject::IWorld* world, std::intptr_t worldParameter,
                    void* context) = nullptr;
    void (*interval)(void* context) = nullptr;
    void* context = nullptr;
  };
  void SetLayoutHooks(const LayoutHooks& hooks) { layoutHooks_ = hooks; }
  // The control of the cut-tool link's cut, made when the link starts (only
  // with a tool socket configured). Set before the thread starts.
  void SetCutToolControlFactory(CutToolLinkHost::ControlFactory factory, void* context) {
    cutToolLink_.SetControlFactory(factory, context);
  }
  // Before the thread starts: the application's cut scheduler (not owned;
  // null: no cut scenes). Its player service becomes the framework's.
  void SetCutScheduler(ISceneCutScheduler* cutScheduler);
  ISceneCutScheduler* GetCutScheduler() const { return cutScheduler_; }
  bool GetTypeFourFlag() const { return typeFourFlag_; }
  const YORB::Ulka::Engine::Common::FrameTask& GetTask(int index) const { return tasks_[index]; }
  Component::Resource::ResourceModule* GetResourceModule() const { return resources_.get(); }
  Component::Excel::ExcelModule* GetExcelModule() const { return sheets_.get(); }
  // The media player; null outside the framework's start-up and shutdown.
  YORB::Ulka::Engine::Media::UlkaMedia* GetMediaPlayer() const { return media_.get(); }
  // The colour behind the scene, packed as 0xAARRGGBB with alpha 255.
  void SetBackgroundColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  std::uint32_t GetBackgroundColour() const { return backgroundColour_; }
  // The screen the last overlay pass drew (for tests; -1 before the first).
  std::int32_t GetOverlayScreen() const { return overlayScreen_; }
  // After a frame: whether the next frames hold the picture. They do once the
  // world's screen has been still for kStillFramesBeforeHold frames drawn in
  // full (and the result screenshot, when asked for, is taken); the first
  // change draws again.
  bool UpdatePictureHold();
  static constexpr int kStillFramesBeforeHold = 3;

  // Framework operations.
  void Start() override;
  void Stop() override;
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* GetWorld() override;
  void Initialize() override;
  void Finalize() override;
  void CreateWorld() override;
  void DestroyWorld() override;
  void InitializeSound() override;
  void InitializePhysics() override;
  void InitializeAfterWorld() override;
  void InitializeLayout(std::intptr_t worldParameter) override;
  void OnDraw3D() override;
  void OnDrawEnd() override;
  void OnUpdateEnd(YORB::Ulka::Engine::Common::FrameTicks elapsedTicks) override;
  void OnInterval(YORB::Ulka::Engine::Common::FrameTicks elapsedTicks) override;

  // The frame task that takes the scene packets and updates the world.
  void UpdateAi(YORB::Ulka::Engine::Common::FrameTicks elapsedTicks);

 private:
  void DrawDebug3D();
  void ResetPhysics(YORB::Ulka::Engine::Common::FrameTicks elapsedTicks);
  void ModifyJoint(YORB::Ulka::Engine::Common::FrameTicks elapsedTicks);
  void UpdateCamera(YORB::Ulka::Engine::Common::FrameTicks elapsedTicks);
  void DebugMenu(YORB::Ulka::Engine::Common::FrameTicks elapsedTicks);
  void UpdateResourcesAndReady();
  // The world's draw manager lets go of the framework's render targets
  // before the framework's finalisation destroys them.
  void ReleaseWorldRenderTargets();
  // The picture of a scene the world names, saved into the scene-shot folder.
  void SaveSceneShot();
  // One 2D overlay pass around the world's drawing on one screen.
  void RunOverlayPass(std::int32_t screen, bool finalPass);
  // Notices, one each, of an application module the scene cannot create yet.
  enum Pending : std::uint32_t {
    kPendingSound = 1u << 0,
    kPendingEffectModules = 1u << 1,
    kPendingLayout = 1u << 2,
    kPendingEffectDrawables = 1u << 4,
    kPendingEffectActors = 1u << 5,
  };
  void SayPendingOnce(Pending what, const char* text);
  void DrawMovieFrame();

  Misc::SystemConfig& config_;
  [[maybe_unused]] const Misc::WindowRecord* window_;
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
  // Held by the scene thread's update and by SetMainModule.
  std::mutex mainModuleLock_;
  std::int32_t language_ = -1;
  // The effects engine's drawing side: its screens over the engine's
  // context (told the real screen size) and the effects graphics face the
  // graphics manager draws with.
  YORB::Ulka::Engine::UlkaVfx::Vek::EffectsDrawSide effectsDraw_;
  // The effects context's unit drawables in the world's draw manager.
  EffectDrawables effectDrawables_;
  // Fills the actor slots of new effects from the world's actors.
  EffectActorFinder effectActors_;
  // The effects side's factory: the framework's effect manager runs the
  // effects engine it makes.
  YORB::Ulka::Engine::UlkaVfx::Vek::EffectsManagerFactory effectsManagers_{&effectsDraw_};
  // The graphics and draw managers of this scene thread's framework, and
  // the effects engine and its graphics from the effects side.
  YORB::Ulka::Engine::Fw::Framework::FrameworkManagerFactory managers_{&effectsManagers_,
                                                                       &effectsDraw_.GetGraphics()};
  // The sound facade as the framework starts, updates and stops it.
  YORB::Ulka::Engine::Sd::SoundSystemService soundSystem_;
  // The framework's layout service: the engine's layout system with the
  // layout library's start-up and tear-down.
  std::unique_ptr<YORB::Ulka::Engine::Fw::Framework::ILayoutService> layout_;
  ISceneCutScheduler* cutScheduler_ = nullptr;
  // The cut-scene editing tool's link, when a local tool socket is configured.
  CutToolLinkHost cutToolLink_;
  std::unique_ptr<YORB::Ulka::Engine::Media::UlkaMedia> media_;
  bool drawLayerUp_ = false;
  std::uint32_t backgroundColour_ = 0;
  std::int32_t overlayScreen_ = -1;
  int stillFrames_ = 0;
  std::uint32_t saidPending_ = 0;
  LayoutHooks layoutHooks_;
  YORB::Ulka::Engine::Common::FrameTask tasks_[kTaskCount];
  // CORVANE_SCENE_SHOTS: the folder each scene's picture is saved in.
  std::string sceneShots_;
  // CORVANE_SCREENSHOT: the result screen saved once it is drawn in full.
  ResultScreenshot screenshot_ = ResultScreenshot::FromEnvironment();
};

}  // namespace Application::Scene
