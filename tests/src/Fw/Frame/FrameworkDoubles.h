#pragma once

// Stand-ins for the modules the framework drives, for the tests only: each
// records what it is asked, in one shared log, so that tests can check order.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Common/TimerCallback.h"
#include "src/Dramo/Library/PhysicsManager.h"
#include "src/Fw/Base/FrameworkModules.h"
#include "src/Fw/Frame/Framework.h"
#include "src/Fw/Graphics/SwapManager.h"
#include "src/Fw/Services/SoundManager.h"

namespace YORB::Ulka::Engine::Fw::Framework::FwTest {

using World = YORB::Ulka::Engine::Fw::SceneObject::IWorld;

using CallLog = std::vector<std::string>;

// Ticks only when told to.
class ManualTickSource : public YORB::Ulka::Engine::Common::Timer::TickSource {
 public:
  void Begin(std::uint32_t periodMs, Tick tick, void* context) override {
    period = periodMs;
    tick_ = tick;
    context_ = context;
    begun.store(true);
  }
  void End() override { ended.store(true); }

  std::atomic<bool> begun{false};
  std::atomic<bool> ended{false};
  std::uint32_t period = 0;

 private:
  Tick tick_ = nullptr;
  void* context_ = nullptr;
};

// Counts the doubles alive, to show that everything made is also gone.
inline std::atomic<int>& LiveDoubles() {
  static std::atomic<int> live{0};
  return live;
}

struct Counted {
  Counted() { ++LiveDoubles(); }
  ~Counted() { --LiveDoubles(); }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
};

// Like the real graphics manager, it embeds and runs the swap manager (on the
// multimedia timer; the pacing reads whatever clock the test installed).
class GraphicsDouble : public YORB::Ulka::Engine::Fw::Framework::Graphics::IGraphicsManager, Counted {
 public:
  explicit GraphicsDouble(CallLog* log) : log_(log) {
    log_->push_back("graphics created");
    swap_.Start();
    swap_.SetFrameRate(30.0f);
  }
  ~GraphicsDouble() override {
    swap_.Stop();
    log_->push_back("graphics deleted");
  }
  void Initialize(World*) override { log_->push_back("graphics initialize"); }
  void Finalize() override { log_->push_back("graphics finalize"); }
  void Terminate() override { log_->push_back("graphics terminate"); }
  bool Draw() override {
    ++draws;
    return true;
  }
  void EndDraw() override { ++endDraws; }
  std::int32_t GetScreenCount() override { return screens; }
  bool IsDepthFilterActive() override { return depthFilter; }
  void SetScreenManager(void* manager) override { screenManager = manager; }
  void GetScreenSizes(std::int32_t* first, std::int32_t* second) override {
    *first = 640;
    *second = 360;
  }

  YORB::Ulka::Engine::Fw::Framework::Graphics::SwapManager& Swap() { return swap_; }

  std::int32_t screens = 1;
  bool depthFilter = false;
  int draws = 0;
  int endDraws = 0;
  void* screenManager = nullptr;

 private:
  CallLog* log_;
  YORB::Ulka::Engine::Fw::Framework::Graphics::SwapManager swap_;
};

class DrawDouble : public YORB::Ulka::Engine::Fw::Framework::Draw::IFrameworkDrawManager, Counted {
 public:
  explicit DrawDouble(CallLog* log) : log_(log) { log_->push_back("draw created"); }
  ~DrawDouble() override { log_->push_back("draw deleted"); }
  void Bind(World*) override { log_->push_back("draw bind"); }
  void Unbind() override { log_->push_back("draw unbind"); }
  void SetDepthPrepassWanted(bool wanted) override { depthPrepassWanted = wanted; }

  bool depthPrepassWanted = false;

 private:
  CallLog* log_;
};

class EffectsDouble : public YORB::Ulka::Engine::Fw::Framework::Vek::IEffectsEngine, Counted {
 public:
  EffectsDouble(CallLog* log, const YORB::Ulka::Engine::Fw::Framework::Vek::CreationRecord& record)
      : record(record), log_(log) {
    log_->push_back("effects created");
  }
  ~EffectsDouble() override { log_->push_back("effects deleted"); }
  std::uint32_t& StateWord() override { return state; }
  void Draw3DDebug() override { phases.push_back("D3"); }
  void Draw2DDebug() override { phases.push_back("D2"); }
  void BeginUpdate() override { phases.push_back("begin"); }
  void UpdateDebugState() override { phases.push_back("debugState"); }
  void UpdateRoot(YORB::Ulka::Engine::Common::FrameTicks elapsed) override {
    phases.push_back("root");
    rootElapsed = elapsed.GetTicks();
  }
  void UpdateGraphHigh() override { phases.push_back("graphHigh"); }
  void UpdateVekHigh() override { phases.push_back("vekHigh"); }
  void UpdateGraphLow() override { phases.push_back("graphLow"); }
  void UpdateVekLow() override { phases.push_back("vekLow"); }
  void ConstructDrawData() override { phases.push_back("construct"); }
  void Settle() override { phases.push_back("settle"); }
  void InitializeAfterWorld(World*) override { log_->push_back("effects after world"); }
  void Finalize() override { log_->push_back("effects finalize"); }
  void* GetScreenManager() override { return &screenManagerObject; }
  void SetScreenSizes(std::int32_t first, std::int32_t second) override {
    sizes[0] = first;
    sizes[1] = second;
  }
  void SetProcessingModeFlag(bool on) override { processingModeFlag = on; }
  void AddDebugStateFlags(std::uint32_t bits) override { debugFlags |= bits; }
  bool IsDebugStateEnabled() override { return debugEnabled; }
  void EnableDebugState() override {
    debugEnabled = true;
    phases.push_back("debug on");
  }
  void DisableDebugState() override {
    debugEnabled = false;
    phases.push_back("debug off");
  }
  const char* GetVersionText() override { return "Vek-Engine : Version 1.2.1.6"; }
  std::int32_t GetDepthPrepassCount() override { return depthPrepassCount; }
  void DeleteDebugPrinter() override { log_->push_back("effects debug printer"); }

  YORB::Ulka::Engine::Fw::Framework::Vek::CreationRecord record;
  std::uint32_t state = 0;
  std::vector<std::string> phases;
  std::int64_t rootElapsed = -1;
  int screenManagerObject = 0;
  std::int32_t sizes[2] = {};
  bool processingModeFlag = true;
  std::uint32_t debugFlags = 0;
  bool debugEnabled = false;
  std::int32_t depthPrepassCount = 0;

 private:
  CallLog* log_;
};

// Hands out the doubles and keeps the latest of each.
class FactoryDouble : public YORB::Ulka::Engine::Fw::Framework::IManagerFactory {
 public:
  explicit FactoryDouble(CallLog* log) : log_(log) {}
  YORB::Ulka::Engine::Fw::Framework::Graphics::IGraphicsManager* CreateGraphicsManager() override {
    graphics = new GraphicsDouble(log_);
    graphics->screens = screens;
    return graphics;
  }
  YORB::Ulka::Engine::Fw::Framework::Draw::IFrameworkDrawManager* CreateDrawManager() override {
    return draw = new DrawDouble(log_);
  }
  YORB::Ulka::Engine::Fw::Framework::Vek::IEffectsEngine* CreateEffectsEngine(
      const YORB::Ulka::Engine::Fw::Framework::Vek::CreationRecord& record) override {
    return effects = new EffectsDouble(log_, record);
  }

  std::int32_t screens = 1;
  GraphicsDouble* graphics = nullptr;
  DrawDouble* draw = nullptr;
  EffectsDouble* effects = nullptr;

 private:
  CallLog* log_;
};

class WorldServicesDouble : public YORB::Ulka::Engine::Fw::Framework::IWorldServices {
 public:
  explicit WorldServicesDouble(CallLog* log) : log_(log) {}
  void EndDrawFrame(World*) override { ++endDrawFrames; }
  void InstallWorldQuery(World*, QueryCallback callback) override {
    log_->push_back("world query installed");
    query = callback;
  }
  void SetPhysicsTimeStep(World*, float seconds) override {
    log_->push_back("physics time step");
    timeStep = seconds;
  }

  int endDrawFrames = 0;
  QueryCallback query = nullptr;
  float timeStep = 0.0f;

 private:
  CallLog* log_;
};

class CutSceneDouble : public YORB::Ulka::Engine::Fw::Framework::ICutSceneService {
 public:
  explicit CutSceneDouble(CallLog* log) : log_(log) {}
  void EnsurePlayer() override { log_->push_back("cut player ensured"); }
  void Initialize(World*, std::intptr_t parameter) override {
    log_->push_back("cut initialize " + std::to_string(parameter));
  }
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) override {
    updates.push_back(elapsed.GetTicks());
  }
  void Finalize() override { log_->push_back("cut finalize"); }
  void DeletePlayer() override { log_->push_back("cut player deleted"); }

  std::vector<std::int64_t> updates;

 private:
  CallLog* log_;
};

class LayoutDouble : public YORB::Ulka::Engine::Fw::Framework::ILayoutService {
 public:
  explicit LayoutDouble(CallLog* log) : log_(log) {}
  void CreateSystem(World*, std::intptr_t parameter) override {
    log_->push_back("layout create " + std::to_string(parameter));
  }
  void CreateDisplayManager() override { log_->push_back("layout display manager"); }
  void RegisterDrawableFactory(World*) override { log_->push_back("layout drawable factory"); }
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) override {
    updates.push_back(elapsed.GetTicks());
    elapsed = YORB::Ulka::Engine::Common::FrameTicks(-7);  // a copy: the frame's own value stays
  }
  void DrawDebug() override { ++debugDraws; }
  void Finalize() override { log_->push_back("layout finalize"); }
  void DestroySystem() override { log_->push_back("layout destroyed"); }

  std::vector<std::int64_t> updates;
  int debugDraws = 0;

 private:
  CallLog* log_;
};

// The sound system: reports itself active for a number of updates after StopAll.
class SoundSystemDouble : public YORB::Ulka::Engine::Fw::Framework::Sound::ISoundSystem {
 public:
  explicit SoundSystemDouble(CallLog* log) : log_(log) {}
  void Start(void*, const char* configuration) override {
    log_->push_back(std::string("sound start ") + (configuration ? configuration : "-"));
  }
  void StartInactive(void*, const char* configuration) override {
    log_->push_back(std::string("sound start inactive ") + (configuration ? configuration : "-"));
  }
  void StartTimer(std::uint32_t period, std::int32_t priority) override {
    log_->push_back("sound timer " + std::to_string(period) + " " + std::to_string(priority));
  }
  void Update(std::int32_t elapsed) override {
    ++updates;
    lastElapsed = elapsed;
    if (activeUpdates > 0) --activeUpdates;
  }
  void StopAll(YORB::Ulka::Engine::Common::FrameTicks fade) override {
    log_->push_back("sound stop all " + std::to_string(fade.GetTicks()));
    activeUpdates = stopLatency;
  }
  bool IsActive() override { return activeUpdates > 0; }
  void StopTimer() override { log_->push_back("sound stop timer"); }
  void Shutdown(bool keepDriver) override {
    log_->push_back(std::string("sound shutdown ") + (keepDriver ? "1" : "0"));
  }

  int updates = 0;
  std::int32_t lastElapsed = 0;
  int stopLatency = 0;
  int activeUpdates = 0;

 private:
  CallLog* log_;
};

// The framework's physics connector over a recording library: each connection
// is the physics side's manager over it.
class PhysicsLibraryDouble : public YORB::Ulka::Engine::Dramo::Library::IPhysicsLibrary {
 public:
  explicit PhysicsLibraryDouble(CallLog* log) : log_(log) {}
  void AddGlobalReference(std::int32_t a, std::int32_t b, std::int32_t flag) override {
    log_->push_back("physics reference " + std::to_string(a) + " " + std::to_string(b) + " " +
                    std::to_string(flag));
  }
  void ReleaseGlobalReference() override { log_->push_back("physics release"); }
  void SetMessageHandler(YORB::Ulka::Engine::Dramo::Library::IPhysicsMessageHandler* h) override {
    handler = h;
  }
  void SetDebugRenderer(YORB::Ulka::Engine::Dramo::Library::IDebugRenderable* r) override {
    log_->push_back(r ? "physics renderer set" : "physics renderer cleared");
    renderer = r;
  }

  YORB::Ulka::Engine::Dramo::Library::IPhysicsMessageHandler* handler = nullptr;
  YORB::Ulka::Engine::Dramo::Library::IDebugRenderable* renderer = nullptr;

 private:
  CallLog* log_;
};

// An application's framework: owns a stand-in world object.
class TestFramework : public YORB::Ulka::Engine::Fw::Framework::Framework {
 public:
  explicit TestFramework(CallLog* log) : log_(log) {}
  World* GetWorld() override { return world_; }
  void CreateWorld() override {
    log_->push_back("world created");
    world_ = reinterpret_cast<World*>(&worldObject_);
  }
  void DestroyWorld() override {
    log_->push_back("world destroyed");
    world_ = nullptr;
  }
  bool IsWorldQueryEnabled() override { return worldQuery; }

  bool worldQuery = false;

 private:
  CallLog* log_;
  int worldObject_ = 0;
  World* world_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::FwTest
