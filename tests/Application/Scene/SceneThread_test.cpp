// The scene module and its framework subclass: the application's task
// records, the frame task's handling of scene packets, and a real scene thread
// started, fed and stopped through the thread manager.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/EffectControlModules.h"
#include "Application/Scene/SceneModule.h"
#include "Component/source/Resource/FileThread.h"
#include "src/Common/FrameTicks.h"
#include "src/Common/TaskManager.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Fw/Graphics/FrameworkDrawManager.h"
#include "src/Fw/Graphics/GraphicsManager.h"
#include "src/Fw/Graphics/RenderInterfaceOwner.h"
#include "src/Fw/Services/VekManager.h"
#include "src/Memory/PhysicsMemoryAllocator.h"
#include "src/Sd/Resource/SoundResourceNode.h"
#include "src/UlkaVfx/Draw/EffectsGraphics.h"
#include "src/UlkaVfx/Vek/Manager/EffectsDrawSide.h"
#include "src/UlkaVfx/Vek/Manager/UlkaManager.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "yorb/Thread/ThreadManager.h"

namespace {

using Application::Scene::ISceneWorld;
using Application::Scene::SceneModule;
using Application::Scene::ScenePacket;
using Application::Scene::SceneThread;
using Application::Scene::SceneThreadImpl;

// Records what the frame task asks of the world.
struct WorldLog {
  std::vector<std::int32_t> tickSteps;
  std::vector<bool> firstFrames;
  std::vector<std::int64_t> updates;
  std::vector<std::vector<std::uint8_t>> packets;
  std::vector<std::uint16_t> packetTypes;
  std::vector<std::string> setUp;          // the link and options calls, in order
  std::vector<bool> frameStepsWithModule;  // whether a module was set at each frame step
  int destroyed = 0;
  int overlays = 0;
  int finalOverlays = 0;
};

class RecordingWorld : public ISceneWorld {
 public:
  explicit RecordingWorld(WorldLog* log) : log_(log) {}
  ~RecordingWorld() override { ++log_->destroyed; }
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* GetEngineWorld() override { return nullptr; }
  void SetMainModule(Application::Main::MainModule* module) override {
    log_->setUp.push_back("main module");
    module_ = module;
  }
  void ApplyGraphicsOptions() override { log_->setUp.push_back("graphics options"); }
  void TickStep(std::int32_t ticks, bool first) override {
    log_->tickSteps.push_back(ticks);
    log_->firstFrames.push_back(first);
  }
  void DispatchPacket(std::uint16_t type, std::uint32_t, const void* payload, std::uint16_t size) override {
    log_->packetTypes.push_back(type);
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    log_->packets.emplace_back(bytes, bytes + size);
  }
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) override {
    log_->updates.push_back(elapsed.GetTicks());
  }
  void DrawDebug3D() override {}
  void ResetPhysics() override {}
  void ModifyJoint() override {}
  void UpdateCamera(YORB::Ulka::Engine::Common::FrameTicks) override {}
  void PreStep() override {}
  void FrameStep() override { log_->frameStepsWithModule.push_back(module_ != nullptr); }
  void PostInitialize() override { log_->setUp.push_back("post initialize"); }
  void EnableSound(bool on) override { log_->setUp.push_back(on ? "sound on" : "sound off"); }
  void DrawOverlay() override { ++log_->overlays; }
  void DrawFinalOverlay() override { ++log_->finalOverlays; }

 private:
  WorldLog* log_;
  Application::Main::MainModule* module_ = nullptr;
};

ISceneWorld* MakeWorld(void* context) {
  return new RecordingWorld(static_cast<WorldLog*>(context));
}

class SceneModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Boot mode: the scene side loads no data-sheet list.
    config_.SetInt(1, 7, 4);
    threads_.Add(&fileThread_, 0);
  }
  void TearDown() override { threads_.Remove(&fileThread_); }

  Application::Misc::SystemConfig config_;
  Application::Misc::WindowRecord window_{};
  Component::Resource::FileThread fileThread_{16, 16};
  Yorb::Thread::ThreadManager threads_;
};

// Records the scene thread's calls of the application's cut scheduler.
class CutServiceDouble : public YORB::Ulka::Engine::Fw::Framework::ICutSceneService {
 public:
  explicit CutServiceDouble(std::vector<std::string>* log) : log_(log) {}
  void EnsurePlayer() override { log_->push_back("ensure player"); }
  void Initialize(YORB::Ulka::Engine::Fw::SceneObject::IWorld*, std::intptr_t) override {
    log_->push_back("player initialize");
  }
  void Update(YORB::Ulka::Engine::Common::FrameTicks) override {}
  void Finalize() override { log_->push_back("player finalize"); }
  void DeletePlayer() override { log_->push_back("delete player"); }

 private:
  std::vector<std::string>* log_;
};

class CutSchedulerDouble : public Application::Scene::ISceneCutScheduler {
 public:
  YORB::Ulka::Engine::Fw::Framework::ICutSceneService* GetCutSceneService() override { return &service; }
  void Initialize(YORB::Ulka::Engine::Fw::Framework::Framework&) override {
    auto* impl = dynamic_cast<SceneThreadImpl*>(YORB::Ulka::Engine::Fw::Framework::Framework::Instance());
    log.push_back(impl != nullptr && impl->GetTask(1).IsLinked() ? "initialize (tasks linked)"
                                                                 : "initialize");
  }
  void SetUpActors(YORB::Ulka::Engine::Fw::Framework::Framework&) override { log.push_back("set up actors"); }
  void Finalize() override { log.push_back("finalize"); }

  std::vector<std::string> log;
  CutServiceDouble service{&log};
};

TEST_F(SceneModuleTest, TheFrameworkRunsWithTheRealGraphicsAndDrawManagers) {
  namespace Fw = YORB::Ulka::Engine::Fw::Framework;
  SceneModule scene(config_, &window_, &fileThread_, 100);
  SceneThreadImpl& impl = scene.GetThread().GetImpl();
  impl.Start();
  EXPECT_NE(dynamic_cast<Fw::Graphics::GraphicsManager*>(impl.GetGraphicsManager()), nullptr);
  EXPECT_NE(dynamic_cast<Fw::Draw::FrameworkDrawManager*>(impl.GetDrawManager()), nullptr);
  EXPECT_EQ(Fw::Graphics::RenderInterfaceOwner::GetReferenceCount(), 1);
  // The effects engine draws through its own graphics face, and its drawing
  // side's screens work on the engine's context.
  auto* graphics = dynamic_cast<Fw::Graphics::GraphicsManager*>(impl.GetGraphicsManager());
  ASSERT_NE(graphics, nullptr);
  EXPECT_NE(dynamic_cast<YORB::Ulka::Engine::UlkaVfx::Draw::EffectsGraphics*>(graphics->GetEffects()),
            nullptr);
  ASSERT_NE(Fw::Vek::VekManager::Instance(), nullptr);
  auto* engine = dynamic_cast<YORB::Ulka::Engine::UlkaVfx::Vek::UlkaManager*>(
      Fw::Vek::VekManager::Instance()->GetEngine());
  ASSERT_NE(engine, nullptr);
  ASSERT_NE(engine->GetDrawSide(), nullptr);
  EXPECT_EQ(engine->GetDrawSide()->GetContext(), engine->GetContext());
  ASSERT_NE(engine->GetContext(), nullptr);
  // The application's table followed the engine's at start-up and the root
  // effect was made over both.
  EXPECT_EQ(engine->GetContext()->GetModuleCount(),
            YORB::Ulka::Engine::Vfx::VekControl::Controls::EngineControlModuleTable().count +
                Application::Scene::ApplicationControlModuleTable().count);
  EXPECT_NE(engine->GetContext()->GetRootEffect(), nullptr);
  EXPECT_FALSE(Application::Scene::HandOverApplicationControlModules(nullptr));
  // Without a window there is no display: the frames still run.
  impl.Idle();
  impl.Idle();
  impl.Stop();
  EXPECT_EQ(impl.GetGraphicsManager(), nullptr);
  EXPECT_EQ(Fw::Graphics::RenderInterfaceOwner::GetReferenceCount(), 0);
}

TEST_F(SceneModuleTest, StartUpSetsTheSceneUpAroundTheWorldAndShutdownTakesItDown) {
  SceneModule scene(config_, &window_, &fileThread_, 100);
  SceneThreadImpl& impl = scene.GetThread().GetImpl();
  WorldLog log;
  impl.SetWorldFactory(&MakeWorld, &log);
  YORB::Ulka::Engine::Memory::SetPhysicsEngineRunning(false);
  EXPECT_EQ(impl.GetMediaPlayer(), nullptr);
  impl.Start();
  // Made, linked, its sound switched on with the sound system, and its
  // post-initialisation last.
  EXPECT_EQ(log.setUp,
            (std::vector<std::string>{"main module", "graphics options", "sound on", "post initialize"}));
  EXPECT_EQ(impl.GetBackgroundColour(), 0xFF000000u) << "opaque black";
  EXPECT_NE(impl.GetMediaPlayer(), nullptr);
  EXPECT_TRUE(YORB::Ulka::Engine::Memory::IsPhysicsEngineRunning()) << "physics allocates at run time now";
  EXPECT_NE(YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceManager::GetInstance()->GetFactory(
                YORB::Ulka::Engine::Sd::Resource::kTypeSoundBank),
            nullptr)
      << "sound banks load as resources";
  impl.Idle();
  impl.Idle();
  // Without a display there is no device to draw the overlays with.
  EXPECT_EQ(log.overlays, 0);
  EXPECT_EQ(log.finalOverlays, 0);
  EXPECT_EQ(impl.GetOverlayScreen(), -1);
  impl.Stop();
  EXPECT_EQ(impl.GetMediaPlayer(), nullptr);
  EXPECT_EQ(log.destroyed, 1);
}

TEST_F(SceneModuleTest, TheBackgroundColourIsPackedOpaque) {
  SceneModule scene(config_, &window_, &fileThread_, 100);
  SceneThreadImpl& impl = scene.GetThread().GetImpl();
  impl.SetBackgroundColour(0x12, 0x34, 0x56);
  EXPECT_EQ(impl.GetBackgroundColour(), 0xFF123456u);
  impl.SetBackgroundColour(255, 0, 128);
  EXPECT_EQ(impl.GetBackgroundColour(), 0xFFFF0080u);
}

TEST_F(SceneModuleTest, TheCutSchedulerRunsAtItsPlacesInTheFrameworksStartAndEnd) {
  SceneModule scene(config_, &window_, &fileThread_, 100);
  SceneThreadImpl& impl = scene.GetThread().GetImpl();
  CutSchedulerDouble cuts;
  impl.SetCutScheduler(&cuts);
  EXPECT_EQ(impl.GetModules().cutScene, &cuts.service);
  impl.Start();
  EXPECT_EQ(cuts.log,
            (std::vector<std::string>{"ensure player", "player initialize", "initialize", "set up actors"}));
  cuts.log.clear();
  impl.Stop();
  ASSERT_FALSE(cuts.log.empty());
  EXPECT_EQ(cuts.log.front(), "finalize") << "before the framework's own shutdown";
  EXPECT_EQ(cuts.log.back(), "delete player");
  impl.SetCutScheduler(nullptr);
  EXPECT_EQ(impl.GetModules().cutScene, nullptr);
}

TEST_F(SceneModuleTest, FiveTasksAreLinkedAtTheirPlacesAndTheSixthNever) {
  SceneModule scene(config_, &window_, &fileThread_, 100);
  SceneThreadImpl& impl = scene.GetThread().GetImpl();
  struct Expected {
    std::int32_t priority;
    const char* name;
  };
  const Expected expected[] = {{37, "DRAW_DEBUG_3D_TALMERE"},         {145, "UPDATE_AI_TALMERE"},
                               {403, "UPDATE_RESET_PHYSICS_TALMERE"}, {409, "UPDATE_MODIFY_JOINT_TALMERE"},
                               {411, "UPDATE_CAMERA_TALMERE"},        {519, "INTERVAL_DEBUG_MENU_TALMERE"}};
  for (int i = 0; i < SceneThreadImpl::kTaskCount; ++i) {
    EXPECT_EQ(expected[i].priority, impl.GetTask(i).GetPriority()) << i;
    EXPECT_STREQ(expected[i].name, impl.GetTask(i).GetName()) << i;
    EXPECT_FALSE(impl.GetTask(i).IsLinked()) << i;
  }
  impl.Start();
  for (int i = 0; i < SceneThreadImpl::kLinkedTaskCount; ++i) {
    const auto& task = impl.GetTask(i);
    ASSERT_TRUE(task.IsLinked()) << i;
    // The task sits in list 0 of its own priority in the framework's manager.
    auto* list = impl.GetTaskManager().GetList(expected[i].priority, 0);
    bool found = false;
    for (auto* link = list->next; link != list; link = link->next) found |= link == &task;
    EXPECT_TRUE(found) << expected[i].name;
  }
  EXPECT_FALSE(impl.GetTask(5).IsLinked());
  impl.Stop();
  for (int i = 0; i < SceneThreadImpl::kTaskCount; ++i) EXPECT_FALSE(impl.GetTask(i).IsLinked()) << i;
}

TEST_F(SceneModuleTest, FrameTaskTakesPacketsAndStepsTheWorldOncePerFrame) {
  WorldLog log;
  {
    SceneModule scene(config_, &window_, &fileThread_, 100);
    SceneThreadImpl& impl = scene.GetThread().GetImpl();
    impl.SetWorldFactory(&MakeWorld, &log);
    impl.Start();
    ASSERT_NE(nullptr, impl.GetSceneWorld());
    // A new world is linked first and then takes the graphics options, once.
    ASSERT_GE(log.setUp.size(), 2u);
    EXPECT_EQ(log.setUp[0], "main module");
    EXPECT_EQ(log.setUp[1], "graphics options");

    // Two frame ticks, a flag packet, an ignored one and two world packets
    // (one with its payload on the heap) in one frame.
    std::vector<std::uint8_t> small{1, 2, 3};
    std::vector<std::uint8_t> large(200);
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i);
    ScenePacket packets[] = {ScenePacket(0, ScenePacket::kTypeFrameTick, nullptr, 0),
                             ScenePacket(9, 40, small.data(), 3),
                             ScenePacket(0, ScenePacket::kTypeFrameTick, nullptr, 0),
                             ScenePacket(0, ScenePacket::kTypeFlag, nullptr, 0),
                             ScenePacket(0, ScenePacket::kTypeIgnored, nullptr, 0),
                             ScenePacket(9, 41, large.data(), 200)};
    for (ScenePacket& packet : packets) ASSERT_TRUE(scene.Send(packet));

    YORB::Ulka::Engine::Common::FrameTicks elapsed(5000);  // one frame at 60 per second
    impl.UpdateAi(elapsed);
    ASSERT_EQ(1u, log.tickSteps.size());
    EXPECT_EQ(5000, log.tickSteps[0]);
    EXPECT_FALSE(log.firstFrames[0]);
    EXPECT_TRUE(impl.GetTypeFourFlag());
    EXPECT_EQ((std::vector<std::uint16_t>{40, 41}), log.packetTypes);
    EXPECT_EQ(small, log.packets[0]);
    EXPECT_EQ(large, log.packets[1]);
    ASSERT_EQ(1u, log.updates.size());
    EXPECT_EQ(5000, log.updates[0]);  // the frame's own ticks
    EXPECT_EQ(0, scene.GetQueueCount());
    // Boot mode loads nothing, so the scene is ready after the frame tick.
    EXPECT_TRUE(scene.IsReady());

    // A frame without packets still updates the world; the ticks gather
    // until the next frame tick.
    impl.UpdateAi(elapsed);
    EXPECT_EQ(1u, log.tickSteps.size());
    EXPECT_EQ(2u, log.updates.size());
    ScenePacket tick(0, ScenePacket::kTypeFrameTick, nullptr, 0);
    scene.Send(tick);
    impl.UpdateAi(elapsed);
    ASSERT_EQ(2u, log.tickSteps.size());
    EXPECT_EQ(10000, log.tickSteps[1]);
    impl.Stop();
  }
  EXPECT_EQ(1, log.destroyed);
}

// The frame step deletes released actors, and a character ending its queued
// actions reports to the main module. At the program's end the main thread
// takes the module away and frees it between two scene-thread tasks: the
// frame step must see that at once, not only at the next update.
TEST_F(SceneModuleTest, TheFrameStepNeverSeesAMainModuleThatWasTakenAway) {
  WorldLog log;
  SceneModule scene(config_, &window_, &fileThread_, 100);
  SceneThreadImpl& impl = scene.GetThread().GetImpl();
  impl.SetWorldFactory(&MakeWorld, &log);
  impl.Start();
  // Only told apart from null, never followed.
  alignas(16) static std::byte moduleStandIn[16];
  auto* const module = reinterpret_cast<Application::Main::MainModule*>(moduleStandIn);
  const YORB::Ulka::Engine::Common::FrameTicks elapsed(5000);
  scene.SetMainModule(module);
  impl.UpdateAi(elapsed);
  impl.OnInterval(elapsed);
  scene.SetMainModule(nullptr);
  impl.OnInterval(elapsed);
  EXPECT_EQ(log.frameStepsWithModule, (std::vector<bool>{true, false}));
  impl.Stop();
}

TEST_F(SceneModuleTest, SceneThreadRunsFramesAndDrainsTheQueueBeforeItStops) {
  SceneModule scene(config_, &window_, &fileThread_, 100);
  ASSERT_TRUE(scene.Start(threads_));
  // More packets than the ring holds: Send waits for the scene thread.
  for (int i = 0; i < 300; ++i) {
    ScenePacket tick(0, ScenePacket::kTypeFrameTick, nullptr, 0);
    scene.Send(tick);
  }
  while (scene.GetQueueCount() != 0) std::this_thread::yield();
  EXPECT_TRUE(scene.IsReady());
  scene.Stop(threads_);
  EXPECT_GT(scene.GetThread().GetFrameCount(), 0u);
  EXPECT_FALSE(scene.IsReady());  // the thread has ended
  EXPECT_FALSE(threads_.Contains(&scene.GetThread()));
}

// A held step waits until the still screen's next timed change, within
// bounds; a world that does not say keeps the short wait.
TEST(SceneThreadHeldWait, TheWaitFollowsTheScreensNextTimedChange) {
  struct Case {
    const char* name;
    std::optional<std::uint32_t> stillMs;
    std::uint32_t waitMs;
  };
  const Case cases[] = {
      {"not known", std::nullopt, SceneThread::kHeldFrameMs},
      {"due now", 0u, 1u},
      {"one frame unit", 34u, 34u},
      {"a quarter second", 250u, 250u},
      {"at the limit", SceneThread::kHeldWaitLimitMs, SceneThread::kHeldWaitLimitMs},
      {"past the limit", 9000u, SceneThread::kHeldWaitLimitMs},
      {"only events change it", ISceneWorld::kNoTimedChange, SceneThread::kHeldWaitLimitMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SceneThread::HeldWaitMs(c.stillMs), c.waitMs);
  }
}

// An event for the world ends a held wait: one that came first at once, one
// that comes during it then (the bounds are far above either).
TEST_F(SceneModuleTest, AWakeEndsAHeldWait) {
  SceneModule scene(config_, &window_, &fileThread_, 100);
  SceneThread& thread = scene.GetThread();
  using Clock = std::chrono::steady_clock;
  thread.Wake();
  Clock::time_point start = Clock::now();
  thread.WaitHeld(60'000);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(20)) << "a wake before the wait";
  // The wake was used up: a short wait runs its course.
  start = Clock::now();
  thread.WaitHeld(20);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(20));
  std::thread waker([&thread] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    thread.Wake();
  });
  start = Clock::now();
  thread.WaitHeld(60'000);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(20)) << "a wake during the wait";
  waker.join();
}

// An event packet sent to the scene wakes a held wait; the main thread's
// ticks do not.
TEST_F(SceneModuleTest, EventPacketsWakeAHeldWaitAndTicksDoNot) {
  SceneModule scene(config_, &window_, &fileThread_, 100);
  SceneThread& thread = scene.GetThread();
  using Clock = std::chrono::steady_clock;
  ScenePacket tick(0, ScenePacket::kTypeFrameTick, nullptr, 0);
  scene.Send(tick);
  Clock::time_point start = Clock::now();
  thread.WaitHeld(30);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30)) << "a tick woke the wait";
  ScenePacket event(0, ScenePacket::kTypeFlag, nullptr, 0);
  scene.Send(event);
  start = Clock::now();
  thread.WaitHeld(60'000);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(20)) << "the event did not wake the wait";
}

// A full ring wakes a held wait, so the step takes the packets the main
// thread waits to hand over (the bounds are far above the wait a wake ends).
TEST_F(SceneModuleTest, AFullQueueWakesAHeldWait) {
  SceneModule scene(config_, &window_, &fileThread_, 1);
  SceneThread& thread = scene.GetThread();
  ScenePacket first(0, ScenePacket::kTypeFrameTick, nullptr, 0);
  scene.Send(first);
  using Clock = std::chrono::steady_clock;
  Clock::duration waited{};
  std::thread step([&] {
    const Clock::time_point start = Clock::now();
    thread.WaitHeld(60'000);
    waited = Clock::now() - start;
    // What the step does next: it takes the queued packets.
    SceneThreadImpl::Queue& queue = thread.GetImpl().GetQueue();
    for (int taken = 0; taken < 2 && scene.GetQueueCount() != 0;) {
      std::int32_t index = 0;
      if (ScenePacket* packet = queue.TryPop(index)) {
        packet->FreePayload();
        queue.Release(index);
        ++taken;
      } else {
        std::this_thread::yield();
      }
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ScenePacket second(0, ScenePacket::kTypeFrameTick, nullptr, 0);
  scene.Send(second);
  step.join();
  EXPECT_LT(waited, std::chrono::seconds(20)) << "the full ring did not wake the wait";
}

}  // namespace
