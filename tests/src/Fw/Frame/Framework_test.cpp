#include "src/Fw/Frame/Framework.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FrameworkDoubles.h"
#include "platform/D3D9/D3DX9.h"
#include "platform/Kernel/Time.h"
#include "src/Common/FrameTicks.h"
#include "src/Dw/Threading/FrameServices.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/Frame/FrameworkThread.h"
#include "src/Fw/Services/CompactionManager.h"
#include "src/Fw/Services/SoundManager.h"
#include "src/Fw/Services/VekManager.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/ISpace.h"
#include "src/Memory/MemorySpace.h"
#include "src/Memory/MemoryStartUp.h"

namespace {

namespace Fw = YORB::Ulka::Engine::Fw::Framework;

using namespace YORB::Ulka::Engine::Fw::Framework::FwTest;
using Fw::FrameTaskPriority;
using Fw::Graphics::SwapManager;
using YORB::Ulka::Engine::Common::FrameTask;
using YORB::Ulka::Engine::Common::TaskManager;

// One task call as a probe saw it.
struct Call {
  int frame;
  int priority;
  int id;
  std::int64_t argument;
};

struct Recording {
  int frame = 0;
  std::vector<Call> calls;
  // The frame after which the running scene thread is asked to stop.
  int stopAfter = -1;
  Yorb::Thread::Thread* thread = nullptr;
  Platform::ManualClock* clock = nullptr;
  std::uint64_t advanceMs = 0;

  std::vector<Call> Of(int frame) const {
    std::vector<Call> result;
    for (const Call& call : calls) {
      if (call.frame == frame) result.push_back(call);
    }
    return result;
  }
  int CountOf(int frame, int priority) const {
    int count = 0;
    for (const Call& call : calls) count += call.frame == frame && call.priority == priority;
    return count;
  }
};

// A task that records every call with the run's time.
class Probe {
 public:
  Probe(Recording* recording, int priority, int id) : recording_(recording), priority_(priority), id_(id) {
    task_.Bind<&Probe::Run>(this, priority, "TEST_PROBE");
  }
  bool Link(TaskManager& manager) { return task_.Link(manager); }
  void Run(YORB::Ulka::Engine::Common::FrameTicks elapsed) {
    recording_->calls.push_back({recording_->frame, priority_, id_, elapsed.GetTicks()});
  }

 private:
  Recording* recording_;
  int priority_;
  int id_;
  FrameTask task_;
};

// Last task of every frame: counts frames, moves the clock on for the next
// frame and ends the scene thread's run after the wanted frame.
class FrameEnd {
 public:
  explicit FrameEnd(Recording* recording) : recording_(recording) {
    task_.Bind<&FrameEnd::Run>(this, FrameTaskPriority::INTERVAL_END, "TEST_FRAME_END");
  }
  bool Link(TaskManager& manager) { return task_.Link(manager); }
  void Run() {
    if (recording_->clock) recording_->clock->Advance(recording_->advanceMs);
    if (recording_->thread && recording_->frame >= recording_->stopAfter) {
      recording_->thread->CompareExchangeState(Yorb::Thread::Thread::kStopRequested,
                                               Yorb::Thread::Thread::kRunning);
    }
    ++recording_->frame;
  }

 private:
  Recording* recording_;
  FrameTask task_;
};

class EndOfFrameCounter : public YORB::Ulka::Engine::Dw::RenderInterface::EndOfFrameObject {
 public:
  EndOfFrameCounter() { YORB::Ulka::Engine::Dw::RenderInterface::GRC::RegisterEndOfFrameObject(this); }
  void OnEndOfFrame() override { ++count; }
  int count = 0;
};

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousClock_ = Platform::SetClockSource(&clock_);
    clock_.SetMilliseconds(5000);
  }
  void TearDown() override { Platform::SetClockSource(previousClock_); }

  Fw::FrameworkModules Modules() {
    Fw::FrameworkModules modules;
    modules.managers = &factory_;
    modules.world = &world_;
    modules.cutScene = &cut_;
    modules.layout = &layout_;
    modules.sound = &sound_;
    modules.physics = &physics_;
    return modules;
  }

  // Runs the framework on its scene thread for the given number of frames.
  void RunSceneThread(TestFramework& framework, Recording& recording, int frames) {
    Fw::FrameworkThread thread(framework, "SceneThread");
    recording.thread = &thread;
    recording.stopAfter = frames - 1;
    ASSERT_TRUE(thread.Start(0));
    ASSERT_TRUE(thread.Wait());
    recording.thread = nullptr;
  }

  Platform::ManualClock clock_;
  Platform::ClockSource* previousClock_ = nullptr;
  CallLog log_;
  FactoryDouble factory_{&log_};
  WorldServicesDouble world_{&log_};
  CutSceneDouble cut_{&log_};
  LayoutDouble layout_{&log_};
  SoundSystemDouble sound_{&log_};
  PhysicsLibraryDouble physics_{&log_};
};

// --- The frame on the scene thread -------------------------------------------

TEST_F(FrameworkTest, SceneThreadRunsFramesWithoutDrawOnTheFirstAndEachScreenPassPerScreen) {
  factory_.screens = 2;
  EndOfFrameCounter presents;
  Recording recording;
  recording.clock = &clock_;
  recording.advanceMs = 100;
  TestFramework framework(&log_);
  framework.SetModules(Modules());
  const int priorities[] = {0, 19, 20, 37, 59, 60, 74, 75, 99, 100, 145, 466, 499, 500, 519};
  std::vector<std::unique_ptr<Probe>> probes;
  for (int priority : priorities) {
    probes.push_back(std::make_unique<Probe>(&recording, priority, 0));
    ASSERT_TRUE(probes.back()->Link(framework.GetTaskManager()));
  }
  FrameEnd end(&recording);
  ASSERT_TRUE(end.Link(framework.GetTaskManager()));

  RunSceneThread(framework, recording, 4);
  ASSERT_EQ(recording.frame, 4);

  // Frame 0: no draw phase, but update, interval and the swap.
  for (const Call& call : recording.Of(0)) EXPECT_GE(call.priority, 100) << call.priority;
  EXPECT_EQ(recording.CountOf(0, 100), 1);
  EXPECT_EQ(recording.CountOf(0, 519), 1);
  for (int frame = 1; frame < 4; ++frame) {
    for (int priority : priorities) {
      const bool perScreen = priority >= 20 && priority <= 59;
      EXPECT_EQ(recording.CountOf(frame, priority), perScreen ? 2 : 1)
          << "frame " << frame << " p " << priority;
    }
    // Ascending order within the frame, the screen range repeated as a block.
    std::vector<int> order;
    for (const Call& call : recording.Of(frame)) order.push_back(call.priority);
    const std::vector<int> expected = {0,  19, 20, 37,  59,  20,  37,  59,  60,
                                       74, 75, 99, 100, 145, 466, 499, 500, 519};
    EXPECT_EQ(order, expected) << "frame " << frame;
  }
  // Draw tasks get a zero; the first frame's delta is 0, later ones 100 ms cut to one frame at the minimum
  // rate.
  for (const Call& call : recording.calls) {
    if (call.priority < 100) {
      EXPECT_EQ(call.argument, 0);
    } else {
      EXPECT_EQ(call.argument, call.frame == 0 ? 0 : 20019)
          << "frame " << call.frame << " p " << call.priority;
    }
  }
  EXPECT_EQ(presents.count, 4);
  EXPECT_EQ(LiveDoubles().load(), 0);
  EXPECT_EQ(world_.endDrawFrames, 3);
  EXPECT_EQ(cut_.updates, (std::vector<std::int64_t>{0, 20019, 20019, 20019}));
  EXPECT_EQ(layout_.updates, (std::vector<std::int64_t>{0, 20019, 20019, 20019}));
  EXPECT_EQ(layout_.debugDraws, 6);  // 34 lies in the per-screen range
}

TEST_F(FrameworkTest, NoScreenSkipsTheScreenRangeOnly) {
  factory_.screens = 0;
  Recording recording;
  TestFramework framework(&log_);
  framework.SetModules(Modules());
  Probe before(&recording, 19, 0), screen(&recording, 40, 0), after(&recording, 60, 0);
  before.Link(framework.GetTaskManager());
  screen.Link(framework.GetTaskManager());
  after.Link(framework.GetTaskManager());
  framework.Start();
  framework.Idle();
  recording.frame = 1;
  framework.Idle();
  framework.Stop();
  EXPECT_EQ(recording.CountOf(1, 19), 1);
  EXPECT_EQ(recording.CountOf(1, 40), 0);
  EXPECT_EQ(recording.CountOf(1, 60), 1);
}

// Once frames have settled into a routine the frame runs from what the task
// manager learnt of it; a screen count changed between frames is still
// followed at once, back and forth.
TEST_F(FrameworkTest, ScreenCountChangedAfterQuietFramesIsFollowed) {
  Recording recording;
  TestFramework framework(&log_);
  framework.SetModules(Modules());
  Probe before(&recording, 19, 0), screen(&recording, 40, 0), after(&recording, 60, 0),
      update(&recording, 300, 0);
  for (Probe* probe : {&before, &screen, &after, &update}) probe->Link(framework.GetTaskManager());
  framework.Start();
  auto* graphics = dynamic_cast<GraphicsDouble*>(framework.GetGraphicsManager());
  ASSERT_NE(graphics, nullptr);
  const int screens[] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0, 1, 1, 2, 1};
  int frame = 0;
  for (int count : screens) {
    graphics->screens = count;
    recording.frame = ++frame;
    framework.Idle();
    if (frame == 1) continue;  // no draw phase
    EXPECT_EQ(recording.CountOf(frame, 19), 1) << frame;
    EXPECT_EQ(recording.CountOf(frame, 40), count) << frame;
    EXPECT_EQ(recording.CountOf(frame, 60), 1) << frame;
    EXPECT_EQ(recording.CountOf(frame, 300), 1) << frame;
  }
  framework.Stop();
}

TEST_F(FrameworkTest, OrderInsideAPriorityAlternatesFrameByFrame) {
  Recording recording;
  TestFramework framework(&log_);
  framework.SetModules(Modules());
  Probe a(&recording, 300, 1), b(&recording, 300, 2), c(&recording, 300, 3);
  Probe d(&recording, 50, 1), e(&recording, 50, 2);
  for (Probe* probe : {&a, &b, &c, &d, &e}) probe->Link(framework.GetTaskManager());
  FrameEnd end(&recording);
  end.Link(framework.GetTaskManager());
  RunSceneThread(framework, recording, 4);

  auto idsAt = [&](int frame, int priority) {
    std::vector<int> ids;
    for (const Call& call : recording.Of(frame)) {
      if (call.priority == priority) ids.push_back(call.id);
    }
    return ids;
  };
  EXPECT_EQ(idsAt(0, 300), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(idsAt(1, 300), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(idsAt(2, 300), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(idsAt(3, 300), (std::vector<int>{1, 2, 3}));
  // Draw from frame 1 on; the 1st draw frame runs the priority's list backwards.
  EXPECT_EQ(idsAt(0, 50), (std::vector<int>{}));
  EXPECT_EQ(idsAt(1, 50), (std::vector<int>{2, 1}));
  EXPECT_EQ(idsAt(2, 50), (std::vector<int>{1, 2}));
}

// --- Elapsed ticks on an injected clock -----------------------------------

class ElapsedTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    framework_.SetModules(Modules());
    update_.Link(framework_.GetTaskManager());
    interval_.Link(framework_.GetTaskManager());
    framework_.Start();
    Frame(0);  // the frame clock starts here
  }
  void TearDown() override {
    framework_.Stop();
    FrameworkTest::TearDown();
  }
  // One frame, `ms` milliseconds after the previous one; the ticks the update phase received.
  std::int64_t Frame(std::uint64_t ms) {
    clock_.Advance(ms);
    const std::size_t before = recording_.calls.size();
    framework_.Idle();
    ++recording_.frame;
    for (std::size_t i = before; i < recording_.calls.size(); ++i) {
      if (recording_.calls[i].priority == 200) return recording_.calls[i].argument;
    }
    return -1;
  }

  Recording recording_;
  TestFramework framework_{&log_};
  Probe update_{&recording_, 200, 0};
  Probe interval_{&recording_, 530, 0};
};

TEST_F(ElapsedTest, MeasuredDeltasAreCappedAtOneFrameOfTheMinimumRate) {
  EXPECT_EQ(Frame(16), 4800);
  EXPECT_EQ(Frame(66), 19800);
  EXPECT_EQ(Frame(67), 20019);    // 20100 is above the cap
  EXPECT_EQ(Frame(100), 20019);   // 30000
  EXPECT_EQ(Frame(2000), 20019);  // first cut to 1000 ms by the swap manager
  framework_.GetConfiguration().SetMinimumFrameRate(0.0f);
  EXPECT_EQ(Frame(100), 30000);
  EXPECT_EQ(Frame(2000), 300000);
}

TEST_F(ElapsedTest, FixedFrameTimeGivesOneNominalFrameWhateverTheDelta) {
  framework_.GetConfiguration().SetVariableFrameTime(false);
  EXPECT_EQ(Frame(0), 10010);
  EXPECT_EQ(Frame(100), 10010);
  EXPECT_EQ(Frame(5000), 10010);
}

TEST_F(ElapsedTest, PauseStopsTimeAndASingleStepPassesOnce) {
  Fw::ApplicationConfiguration& configuration = framework_.GetConfiguration();
  configuration.SetPaused(true);
  EXPECT_EQ(Frame(33), 0);
  configuration.GetStepTicks() = 5000;
  EXPECT_EQ(Frame(33), 5000);
  EXPECT_EQ(configuration.GetStepTicks(), 0);
  EXPECT_EQ(Frame(33), 0);
  EXPECT_EQ(Frame(33), 0);
  configuration.SetPaused(false);
  EXPECT_EQ(Frame(33), 9900);
}

TEST_F(ElapsedTest, TimeScaleAppliesAfterTheStep) {
  Fw::ApplicationConfiguration& configuration = framework_.GetConfiguration();
  configuration.SetTimeScale(0.5f);
  EXPECT_EQ(Frame(20), 3000);
  configuration.SetStepTicks(1001);
  EXPECT_EQ(Frame(20), 3500);  // (6000 + 1001) x 0.5, truncated
}

TEST_F(ElapsedTest, WindowMenuLoopPausesUntilItEnds) {
  Fw::Framework::WindowMessage enter{Fw::Framework::kMessageEnterMenuLoop};
  framework_.OnWindowMessage(enter);
  EXPECT_FALSE(enter.handled);
  EXPECT_EQ(Frame(50), 0);
  Fw::Framework::WindowMessage exit{Fw::Framework::kMessageExitMenuLoop};
  framework_.OnWindowMessage(exit);
  EXPECT_EQ(Frame(50), 15000);
}

TEST_F(ElapsedTest, ReducedFrameRunsOnlyTheSoundUpdateWithTheRawDeltaAndTheSwapTask) {
  Probe draw(&recording_, 10, 0), sound(&recording_, 466, 0), swapTask(&recording_, 520, 0),
      end(&recording_, 549, 0);
  for (Probe* probe : {&draw, &sound, &swapTask, &end}) probe->Link(framework_.GetTaskManager());
  framework_.GetConfiguration().SetReducedFrame(true);
  const int updatesBefore = sound_.updates;
  EndOfFrameCounter presents;
  Frame(100);
  const std::vector<Call> calls = recording_.Of(recording_.frame - 1);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].priority, 466);
  EXPECT_EQ(calls[0].argument, 30000);  // neither capped nor scaled
  EXPECT_EQ(calls[1].priority, 520);
  EXPECT_EQ(calls[1].argument, 0);
  EXPECT_EQ(presents.count, 1);
  // The framework's own sound task ran in the same range.
  EXPECT_EQ(sound_.updates, updatesBefore + 1);
  EXPECT_EQ(sound_.lastElapsed, Fw::Sound::ISoundSystem::kOwnClock);
}

// --- Set-up and tear-down -------------------------------------------------

TEST_F(FrameworkTest, StartCreatesTheManagersAndSetsUpInOrder) {
  TestFramework framework(&log_);
  framework.SetModules(Modules());
  framework.SetWorldParameter(9);
  framework.Start();
  const CallLog expected = {
      "graphics created",
      "physics reference 0 0 1",
      "physics renderer set",
      "draw created",
      "effects created",
      "cut player ensured",
      "world created",
      "graphics initialize",
      "world query installed",
      "sound start -",
      "sound timer 16 0",
      "physics time step",
      "draw bind",
      "effects after world",
      "layout create 9",
      "layout display manager",
      "layout drawable factory",
      "cut initialize 9",
  };
  EXPECT_EQ(log_, expected);
  for (int i = 0; i < Fw::Framework::kTaskCount; ++i) EXPECT_TRUE(framework.Task(i).IsLinked()) << i;
  EXPECT_EQ(Fw::Framework::Instance(), &framework);
  ASSERT_NE(framework.GetCompactionManager(), nullptr);
  EXPECT_TRUE(framework.GetCompactionManager()->Task().IsLinked());
  EXPECT_EQ(Fw::Vek::VekManager::Instance(), framework.GetEffectsManager());
  EXPECT_FLOAT_EQ(world_.timeStep, 0.016683333f);
  // The physics library's connector made the connection (the manager over the library double).
  ASSERT_NE(framework.GetPhysicsConnection(), nullptr);
  EXPECT_EQ(physics_.renderer, dynamic_cast<YORB::Ulka::Engine::Dramo::Library::PhysicsManager&>(
                                   *framework.GetPhysicsConnection())
                                   .GetRenderer());

  // The effects engine after the world exists.
  EffectsDouble& effects = *factory_.effects;
  EXPECT_EQ(effects.record.word1, 7);
  EXPECT_EQ(effects.record.word3, -1);
  EXPECT_EQ(effects.record.word4, 0x8000);
  EXPECT_EQ(effects.record.word6, 0x20000);
  EXPECT_EQ(effects.record.word7, 1);
  EXPECT_EQ(effects.record.word8, 0x60000);
  EXPECT_EQ(factory_.graphics->screenManager, &effects.screenManagerObject);
  EXPECT_EQ(effects.sizes[0], 640);
  EXPECT_EQ(effects.sizes[1], 360);
  EXPECT_FALSE(effects.processingModeFlag);
  EXPECT_EQ(effects.debugFlags, 2u);
  EXPECT_EQ(framework.GetVersionList(), (std::vector<std::string>{"Vek-Engine : Version 1.2.1.6"}));

  // The world's draw manager asks the framework through the installed callback.
  ASSERT_NE(world_.query, nullptr);
  EXPECT_FALSE(world_.query());
  framework.worldQuery = true;
  EXPECT_TRUE(world_.query());

  log_.clear();
  framework.Stop();
  const CallLog finalised = {
      "cut finalize",     "layout finalize",    "effects finalize",         "draw unbind",
      "sound stop all 0", "sound stop timer",   "sound shutdown 0",         "graphics finalize",
      "world destroyed",  "cut player deleted", "layout destroyed",         "effects debug printer",
      "effects deleted",  "draw deleted",       "physics renderer cleared", "physics release",
      "graphics deleted",
  };
  EXPECT_EQ(log_, finalised);
  for (int i = 0; i < Fw::Framework::kTaskCount; ++i) EXPECT_FALSE(framework.Task(i).IsLinked()) << i;
  EXPECT_EQ(framework.GetGraphicsManager(), nullptr);
  EXPECT_EQ(framework.GetCompactionManager(), nullptr);
  EXPECT_EQ(Fw::Vek::VekManager::Instance(), nullptr);
  EXPECT_EQ(LiveDoubles().load(), 0);
}

TEST_F(FrameworkTest, TerminateStopsTheSoundButKeepsItsDriver) {
  TestFramework framework(&log_);
  framework.SetModules(Modules());
  framework.Start();
  sound_.stopLatency = 3;
  log_.clear();
  framework.Terminate();
  EXPECT_EQ(log_,
            (CallLog{"sound stop all 0", "sound stop timer", "sound shutdown 1", "graphics terminate"}));
  EXPECT_EQ(sound_.activeUpdates, 0);
  framework.Stop();
}

TEST_F(FrameworkTest, DrawPhaseMarksTheEffectsEngineAndAsksForTheDepthPrepass) {
  TestFramework framework(&log_);
  framework.SetModules(Modules());
  framework.Start();
  EffectsDouble& effects = *factory_.effects;
  std::vector<std::uint32_t> statesDuringDraw;
  struct StateProbe {
    EffectsDouble* effects;
    std::vector<std::uint32_t>* seen;
    FrameTask task;
    void Run() { seen->push_back(effects->state); }
  } probe{&effects, &statesDuringDraw, {}};
  probe.task.Bind<&StateProbe::Run>(&probe, 50, "TEST_STATE");
  probe.task.Link(framework.GetTaskManager());

  framework.Idle();  // no draw on the first frame
  EXPECT_TRUE(statesDuringDraw.empty());
  EXPECT_EQ(factory_.graphics->draws, 0);

  framework.Idle();
  ASSERT_EQ(statesDuringDraw.size(), 1u);
  EXPECT_EQ(statesDuringDraw[0] & Fw::Framework::kEffectsDrawingBit, Fw::Framework::kEffectsDrawingBit);
  EXPECT_EQ(effects.state & Fw::Framework::kEffectsDrawingBit, 0u);
  EXPECT_FALSE(factory_.draw->depthPrepassWanted);
  EXPECT_EQ(factory_.graphics->draws, 1);
  EXPECT_EQ(factory_.graphics->endDraws, 1);

  effects.depthPrepassCount = 1;
  framework.Idle();
  EXPECT_TRUE(factory_.draw->depthPrepassWanted);
  effects.depthPrepassCount = 0;
  factory_.graphics->depthFilter = true;
  framework.Idle();
  EXPECT_TRUE(factory_.draw->depthPrepassWanted);

  // The effects engine's phases, in the order of their priorities.
  const std::vector<std::string> lastFrame(effects.phases.end() - 11, effects.phases.end());
  EXPECT_EQ(lastFrame, (std::vector<std::string>{"D3", "D2", "begin", "debugState", "root", "graphHigh",
                                                 "vekHigh", "graphLow", "vekLow", "construct", "settle"}));
  framework.Stop();
}

TEST_F(FrameworkTest, PerformanceEventsOfAFramePair) {
  TestFramework framework(&log_);
  framework.SetModules(Modules());
  framework.Start();
  const Platform::D3D9::PerfEventRecorder recorder;
  Platform::D3D9::ClearPerfEvents();
  framework.Idle();
  framework.Idle();
  const auto events = Platform::D3D9::GetPerfEvents();
  int depth = 0;
  int begins = 0;
  for (const auto& event : events) {
    depth += event.begin ? 1 : -1;
    begins += event.begin ? 1 : 0;
    EXPECT_GE(depth, 0);
    if (event.begin) {
      EXPECT_EQ(event.color, Fw::Framework::kPerfEventColour);
    }
  }
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(begins, 3);  // two frames, one draw phase
  EXPECT_EQ(events.front().name, u"Framework::Idle");
  framework.Stop();
}

TEST_F(FrameworkTest, PhaseModeRecordsOneSamplePairPerDrawHalfAndACpuSamplePerLaterPhase) {
  TestFramework framework(&log_);
  framework.SetModules(Modules());
  framework.Start();
  framework.Idle();
  // Settings reach the profiler at the start of the next frame.
  framework.SetProfilerEnabled(true);
  framework.SetProfilerPhaseMode(true);
  // Sample buffers start small and grow as they fill, one ring turn at a time.
  for (int frame = 0; frame < 16; ++frame) framework.Idle();
  const auto* cpu = framework.GetTaskProfiler().GetCpuRing(0);
  const auto* gpu = framework.GetTaskProfiler().GetGpuRing(0);
  ASSERT_NE(cpu, nullptr);
  ASSERT_NE(gpu, nullptr);
  ASSERT_EQ(cpu->Current()->count, 4u);  // draw 0-74, draw 75-99, update, interval
  ASSERT_EQ(gpu->Current()->count, 2u);
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_STREQ(cpu->Current()->samples[i].name, "CPU");
  EXPECT_STREQ(gpu->Current()->samples[0].name, "GPU");
  framework.SetProfilerEnabled(false);
  framework.Idle();
  EXPECT_FALSE(framework.GetTaskProfiler().IsEnabled());
  framework.Stop();
}

TEST_F(FrameworkTest, CloseMessageRequestsTheCloseAndIsAnsweredHandled) {
  TestFramework framework(&log_);
  EXPECT_FALSE(framework.IsCloseRequested());
  Fw::Framework::WindowMessage close{Fw::Framework::kMessageClose};
  close.result = 99;
  framework.OnWindowMessage(close);
  EXPECT_TRUE(framework.IsCloseRequested());
  EXPECT_TRUE(close.handled);
  EXPECT_EQ(close.result, 0);
  Fw::Framework::WindowMessage other{15};
  framework.OnWindowMessage(other);
  EXPECT_FALSE(other.handled);
}

// The managers below the framework reach it as the running frame: the
// graphics layer's world look-up and depth-pass hook go through it.
TEST_F(FrameworkTest, IsTheRunningFrameWhileItExists) {
  {
    TestFramework framework(&log_);
    const Fw::IFrame* frame = &framework;
    EXPECT_EQ(Fw::IFrame::GetRunning(), frame);
    EXPECT_EQ(Fw::Framework::Instance(), &framework);
  }
  EXPECT_EQ(Fw::IFrame::GetRunning(), nullptr);
  EXPECT_EQ(Fw::Framework::Instance(), nullptr);
}

TEST_F(FrameworkTest, ConstructedFrameworkHasItsDefaults) {
  TestFramework framework(&log_);
  EXPECT_STREQ(framework.GetName(), "Ulka-FrameWork");
  EXPECT_TRUE(framework.IsSkipDraw());
  EXPECT_TRUE(framework.IsAssertOutput());
  EXPECT_TRUE(framework.IsAssertFatal());
  EXPECT_EQ(framework.GetWorldParameter(), 0);
  EXPECT_EQ(framework.GetTaskManager().GetPriorityCount(), 550);
  EXPECT_EQ(TaskManager::GetInstance(), &framework.GetTaskManager());
  const std::pair<int, const char*> tasks[Fw::Framework::kTaskCount] = {
      {10, "DRAW_FRAMEWORK_BEGIN"},  {34, "DRAW_LAY_DEBUG"},          {36, "DRAW_FRAMEWORK_3D"},
      {70, "DRAW_FRAMEWORK_2D"},     {90, "DRAW_FRAMEWORK_END"},      {102, "UPDATE_FRAMEWORK_BEGIN"},
      {124, "UPDATE_FRAMEWORK"},     {130, "UPDATE_CUT_SCHEDULER"},   {420, "UPDATE_LAY"},
      {466, "UPDATE_SOUND_MANAGER"}, {468, "UPDATE_FRAMEWORK_END"},   {502, "INTERVAL_FRAMEWORK_BEGIN"},
      {510, "INTERVAL_FRAMEWORK"},   {516, "INTERVAL_FRAMEWORK_END"}, {520, "INTERVAL_FRAMEWORK_SWAP"},
  };
  for (int i = 0; i < Fw::Framework::kTaskCount; ++i) {
    EXPECT_EQ(framework.Task(i).GetPriority(), tasks[i].first);
    EXPECT_STREQ(framework.Task(i).GetName(), tasks[i].second);
    EXPECT_FALSE(framework.Task(i).IsLinked());
    // Update and interval tasks take the elapsed ticks, draw and swap tasks nothing.
    const bool takesArgument = tasks[i].first >= 100 && tasks[i].first != 520;
    EXPECT_EQ(framework.Task(i).GetInvoker() == &FrameTask::InvokeWithArgument, takesArgument) << i;
  }
}

TEST(FrameworkAssert, ReportLineWithAndWithoutContext) {
  EXPECT_EQ(Fw::Framework::FormatAssertReport("x > 0", "bad x", "a.cpp", 12, "Scene"),
            "a.cpp(12):[Scene] <assert> (x > 0) bad x\n");
  EXPECT_EQ(Fw::Framework::FormatAssertReport("x > 0", "bad x", "a.cpp", 12, nullptr),
            "a.cpp(12): <assert> (x > 0) bad x\n");
  // A report longer than the buffer is cut, not overrun.
  const std::string longMessage(5000, 'm');
  EXPECT_EQ(Fw::Framework::FormatAssertReport("e", longMessage.c_str(), "f", 1, nullptr).size(), 2047u);
}

// Without any module the framework still runs its frames and its own tasks.
TEST_F(FrameworkTest, RunsWithoutModules) {
  TestFramework framework(&log_);
  Recording recording;
  Probe update(&recording, 200, 0);
  update.Link(framework.GetTaskManager());
  framework.Start();
  // No physics connector: the managers come without a physics connection.
  EXPECT_EQ(framework.GetPhysicsConnection(), nullptr);
  framework.Idle();
  framework.Idle();
  framework.Stop();
  EXPECT_EQ(recording.calls.size(), 2u);
  EXPECT_EQ(recording.calls[0].argument, 0);  // nothing measures time
}

// --- Compaction once a frame ----------------------------------------------

class CountingSpace : public YORB::Ulka::Engine::Memory::Alternative::ISpace {
 public:
  using ISpace = YORB::Ulka::Engine::Memory::Alternative::ISpace;
  void* Self() override { return this; }
  YORB::Ulka::Engine::Memory::Alternative::RelocatableKind Kind() const override {
    return YORB::Ulka::Engine::Memory::Alternative::RelocatableKind::kSeparateHeap;
  }
  YORB::Ulka::Engine::Memory::Alternative::IHandle* Allocate(std::size_t, std::uint32_t,
                                                             const char*) override {
    return nullptr;
  }
  void Free(YORB::Ulka::Engine::Memory::Alternative::IHandle*) override {}
  void Compact() override { log.push_back("compact"); }
  void NotifyMovable() override {}
  void CompactBothWays() override { log.push_back("both"); }
  std::size_t RegionSize() const override { return 0; }
  void* RegionMemory() const override { return nullptr; }
  const char* Name() const override { return "Counting"; }
  void Lock() override { log.push_back("lock"); }
  void Unlock() override { log.push_back("unlock"); }
  bool IsCompacting() const override { return false; }
  void SetHooks(YORB::Ulka::Engine::Memory::AllocationHook, YORB::Ulka::Engine::Memory::FreeHook) override {}
  YORB::Ulka::Engine::Memory::Alternative::IDebugSpace* DebugView() override { return nullptr; }

  std::vector<std::string> log;
};

TEST_F(FrameworkTest, CompactionManagerCompactsARegisteredSpaceOnceAFrame) {
  TestFramework framework(&log_);
  framework.SetModules(Modules());
  CountingSpace space;
  Recording recording;
  Probe afterCompaction(&recording, 513, 0);
  afterCompaction.Link(framework.GetTaskManager());
  framework.Start();
  framework.GetCompactionManager()->Register(&space);
  framework.Idle();
  EXPECT_EQ(space.log, (std::vector<std::string>{"lock", "compact", "unlock"}));
  framework.Idle();
  framework.Idle();
  EXPECT_EQ(space.log.size(), 9u);
  EXPECT_EQ(recording.calls.size(), 3u);
  framework.Stop();
  EXPECT_EQ(space.log.size(), 9u);
}

// --- Start and stop of the scene thread -------------------------------------

TEST_F(FrameworkTest, SceneThreadStartsAndStopsWithNothingLeft) {
  using namespace YORB::Ulka::Engine::Memory;
  MemorySpace* space = MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, "FwTestSpace");
  ASSERT_NE(space, nullptr);
  ASSERT_TRUE(CurrentSpaceStack::Push(space));
  {
    TestFramework framework(&log_);
    framework.SetModules(Modules());
    Recording recording;
    FrameEnd end(&recording);
    end.Link(framework.GetTaskManager());
    for (int run = 0; run < 2; ++run) {
      recording.frame = 0;
      RunSceneThread(framework, recording, 3);
      EXPECT_EQ(recording.frame, 3);
      EXPECT_EQ(SwapManager::Instance(), nullptr);
      EXPECT_EQ(framework.GetCompactionManager(), nullptr);
      EXPECT_EQ(framework.GetSoundManager(), nullptr);
      EXPECT_EQ(framework.GetPhysicsConnection(), nullptr);
      EXPECT_EQ(framework.GetEffectsManager(), nullptr);
      EXPECT_EQ(LiveDoubles().load(), 0);
      for (int i = 0; i < Fw::Framework::kTaskCount; ++i) EXPECT_FALSE(framework.Task(i).IsLinked());
    }
  }
  EXPECT_FALSE(space->HasLiveBlocks());
  ASSERT_TRUE(CurrentSpaceStack::Pop());
  MemorySpace::Destroy(space);
}

}  // namespace

// --- Hooks with nothing to do are left out, overrides always run ----------

namespace QuietHooks {

using P = FrameTaskPriority;

// Every hook the framework's tasks call, overridden to record its priority;
// OnUpdate also calls the framework's own (empty) hook first.
class OverridingFramework : public TestFramework {
 public:
  explicit OverridingFramework(CallLog* log, Recording* recording)
      : TestFramework(log), recording_(recording) {}
  void OnDrawLayoutDebug() override { Record(P::DRAW_LAY_DEBUG); }
  void OnDraw3D() override { Record(P::DRAW_FRAMEWORK_3D); }
  void OnDraw2D() override { Record(P::DRAW_FRAMEWORK_2D); }
  void OnUpdate(YORB::Ulka::Engine::Common::FrameTicks elapsed) override {
    Fw::Framework::OnUpdate(elapsed);
    Record(P::UPDATE_FRAMEWORK);
  }
  void OnUpdateBegin(YORB::Ulka::Engine::Common::FrameTicks elapsed) override {
    Fw::Framework::OnUpdateBegin(elapsed);
    Record(P::UPDATE_FRAMEWORK_BEGIN);
  }
  void OnUpdateCutScene(YORB::Ulka::Engine::Common::FrameTicks) override { Record(P::UPDATE_CUT_SCHEDULER); }
  void OnUpdateLayout(YORB::Ulka::Engine::Common::FrameTicks) override { Record(P::UPDATE_LAY); }
  void OnUpdateSound(YORB::Ulka::Engine::Common::FrameTicks) override { Record(P::UPDATE_SOUND_MANAGER); }
  void OnUpdateEnd(YORB::Ulka::Engine::Common::FrameTicks) override { Record(P::UPDATE_FRAMEWORK_END); }
  void OnIntervalBegin(YORB::Ulka::Engine::Common::FrameTicks) override {
    Record(P::INTERVAL_FRAMEWORK_BEGIN);
  }
  void OnInterval(YORB::Ulka::Engine::Common::FrameTicks) override { Record(P::INTERVAL_FRAMEWORK); }
  void OnIntervalEnd(YORB::Ulka::Engine::Common::FrameTicks elapsed) override {
    Fw::Framework::OnIntervalEnd(elapsed);
    Record(P::INTERVAL_FRAMEWORK_END);
  }
  void OnSwap() override { Record(P::INTERVAL_FRAMEWORK_SWAP); }

 private:
  void Record(int priority) { recording_->calls.push_back({recording_->frame, priority, -1, 0}); }
  Recording* recording_;
};

// The framework's tasks whose default hook has nothing to do without
// modules and without memory's transfer spaces (the test program does not
// start memory): the draw hooks have work in every frame.
constexpr int kIdleWithoutModules[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

bool IsIdleWithoutModules(int index) {
  return std::find(std::begin(kIdleWithoutModules), std::end(kIdleWithoutModules), index) !=
         std::end(kIdleWithoutModules);
}

}  // namespace QuietHooks

TEST_F(FrameworkTest, OverriddenHooksAreCalledInEveryFrameInPriorityOrder) {
  using namespace QuietHooks;
  Recording recording;
  OverridingFramework framework(&log_, &recording);
  // A probe beside each overridden hook: at every shared priority the two
  // alternate from frame to frame.
  std::vector<std::unique_ptr<Probe>> probes;
  for (int priority : {34, 36, 70, 102, 124, 130, 420, 466, 468, 502, 510, 516, 520}) {
    probes.push_back(std::make_unique<Probe>(&recording, priority, priority));
    probes.back()->Link(framework.GetTaskManager());
  }
  framework.Start();
  for (int i = 0; i < Fw::Framework::kTaskCount; ++i) {
    EXPECT_FALSE(framework.GetTaskManager().IsQuiet(framework.Task(i))) << i;
  }
  constexpr int kFrames = 8;
  for (int frame = 0; frame < kFrames; ++frame) {
    recording.frame = frame;
    framework.Idle();
  }
  framework.Stop();
  for (int frame = 0; frame < kFrames; ++frame) {
    const std::vector<Call> calls = recording.Of(frame);
    // The first frame has no draw phase.
    ASSERT_EQ(calls.size(), frame == 0 ? 20u : 26u) << frame;
    for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
      EXPECT_LE(calls[i].priority, calls[i + 1].priority) << frame;
      if (calls[i].priority != calls[i + 1].priority) continue;
      // The hook (id -1), linked after the probe, comes first in its list's
      // first run, then the two swap places every run (the first frame does
      // not run the draw lists).
      const bool drawRange = calls[i].priority < P::DRAW_END;
      const int run = drawRange ? frame - 1 : frame;
      const int first = run % 2 == 0 ? -1 : calls[i].priority;
      EXPECT_EQ(calls[i].id, first) << "frame " << frame << ", priority " << calls[i].priority;
    }
  }
}

// A held picture: its frames run the update and interval phases (timers,
// sound, the screen's own state) but no draw phase; releasing it draws again.
TEST_F(FrameworkTest, AHeldPictureSkipsTheDrawPhaseButKeepsUpdating) {
  using namespace QuietHooks;
  Recording recording;
  OverridingFramework framework(&log_, &recording);
  framework.Start();
  framework.SetProfilerEnabled(true);
  // Not started: the framework only reaches it through its instance.
  SwapManager pacing;
  constexpr int kFrames = 6;
  const auto held = [](int frame) { return frame == 2 || frame == 3; };
  for (int frame = 0; frame < kFrames; ++frame) {
    recording.frame = frame;
    framework.SetPictureHeld(held(frame));
    // The swap pacing is held with the picture (nothing is presented), and
    // the held frames are not profiled.
    EXPECT_EQ(pacing.IsPacingHeld(), held(frame)) << frame;
    framework.Idle();
    EXPECT_EQ(framework.GetTaskProfiler().IsEnabled(), !held(frame)) << frame;
  }
  EXPECT_FALSE(framework.IsPictureHeld());
  framework.Stop();
  for (int frame = 1; frame < kFrames; ++frame) {
    SCOPED_TRACE(frame);
    int draws = 0, updates = 0, intervals = 0;
    for (const Call& call : recording.Of(frame)) {
      if (call.priority < P::DRAW_END) ++draws;
      if (call.priority == P::UPDATE_FRAMEWORK) ++updates;
      if (call.priority == P::INTERVAL_FRAMEWORK) ++intervals;
    }
    EXPECT_EQ(draws, held(frame) ? 0 : 3);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(intervals, 1);
  }
}

TEST_F(FrameworkTest, DefaultHooksWithNothingToDoAreLeftOutButStayLinked) {
  using namespace QuietHooks;
  TestFramework framework(&log_);
  framework.Start();
  for (int i = 0; i < Fw::Framework::kTaskCount; ++i) {
    EXPECT_TRUE(framework.Task(i).IsLinked()) << i;
    EXPECT_EQ(framework.GetTaskManager().IsQuiet(framework.Task(i)), IsIdleWithoutModules(i)) << i;
  }
  // No space to compact yet.
  const FrameTask& compaction = framework.GetCompactionManager()->Task();
  EXPECT_TRUE(compaction.IsLinked());
  EXPECT_TRUE(framework.GetTaskManager().IsQuiet(compaction));
  CountingSpace space;
  framework.GetCompactionManager()->Register(&space);
  EXPECT_FALSE(framework.GetTaskManager().IsQuiet(compaction));
  framework.Idle();
  framework.Idle();
  EXPECT_EQ(space.log.size(), 6u);
  framework.GetCompactionManager()->Unregister(&space);
  EXPECT_TRUE(framework.GetTaskManager().IsQuiet(compaction));
  framework.Idle();
  EXPECT_EQ(space.log.size(), 6u);

  // Modules given while frames run wake the hooks that drive them, at once.
  framework.SetModules(Modules());
  for (int i : {1, 7, 8}) EXPECT_FALSE(framework.GetTaskManager().IsQuiet(framework.Task(i))) << i;
  // The sound manager was made without a sound system, and there is no
  // resource service: still nothing to do for those two.
  for (int i : {9, 10}) EXPECT_TRUE(framework.GetTaskManager().IsQuiet(framework.Task(i))) << i;
  framework.Idle();
  framework.Idle();
  EXPECT_EQ(cut_.updates.size(), 2u);
  EXPECT_EQ(layout_.updates.size(), 2u);
  EXPECT_EQ(layout_.debugDraws, 2);
  // And taken away again, they are left out again.
  framework.SetModules(Fw::FrameworkModules{});
  for (int i = 0; i < Fw::Framework::kTaskCount; ++i) {
    EXPECT_EQ(framework.GetTaskManager().IsQuiet(framework.Task(i)), IsIdleWithoutModules(i)) << i;
  }
  framework.Idle();
  EXPECT_EQ(cut_.updates.size(), 2u);
  framework.Stop();
  for (int i = 0; i < Fw::Framework::kTaskCount; ++i) {
    EXPECT_FALSE(framework.GetTaskManager().IsQuiet(framework.Task(i))) << i;
  }
}

namespace QuietHooks {

class ResourceServiceDouble : public Fw::IResourceService {
 public:
  bool HasAsyncManager() override { return true; }
  void StepAsyncManager() override { ++steps; }
  int steps = 0;
};

}  // namespace QuietHooks

// The memory hand-over hooks have work only while memory's transfer spaces
// exist: the first frame after a start-up or a teardown looks again.
TEST_F(FrameworkTest, MemoryStartUpWakesTheHandOverHooks) {
  namespace EngineMemory = YORB::Ulka::Engine::Memory;
  TestFramework framework(&log_);
  framework.Start();
  const auto quiet = [&](int index) { return framework.GetTaskManager().IsQuiet(framework.Task(index)); };
  EXPECT_TRUE(quiet(5));
  EXPECT_TRUE(quiet(13));
  framework.Idle();
  framework.Idle();
  // What the framework takes from the current space while memory is up comes
  // from "DefaultSpace", and goes back after the teardown: the test's own
  // space, kept for the rest of the process, stands in for it.
  static EngineMemory::MemorySpace* const defaultSpace =
      EngineMemory::MemorySpace::Create(EngineMemory::SpaceKind::kSystemHeap, 0, nullptr, "DefaultSpace");
  EngineMemory::SetReadyMadeSpace(EngineMemory::ConfiguredSpace::kDefault, defaultSpace);
  ASSERT_TRUE(EngineMemory::MemoryStartUp()) << EngineMemory::MemoryStartUpError();
  ASSERT_NE(EngineMemory::GetReceivableSpace(), nullptr);
  EXPECT_TRUE(quiet(5));  // until the next frame
  framework.Idle();
  EXPECT_FALSE(quiet(5));
  EXPECT_FALSE(quiet(13));
  framework.Idle();
  EngineMemory::MemoryShutdown();
  EngineMemory::SetReadyMadeSpace(EngineMemory::ConfiguredSpace::kDefault, nullptr);
  framework.Idle();
  EXPECT_TRUE(quiet(5));
  EXPECT_TRUE(quiet(13));
  framework.Idle();
  framework.Stop();
}

TEST_F(FrameworkTest, AResourceServiceWakesTheUpdateEndHook) {
  TestFramework framework(&log_);
  framework.Start();
  EXPECT_TRUE(framework.GetTaskManager().IsQuiet(framework.Task(10)));
  framework.Idle();
  framework.Idle();
  QuietHooks::ResourceServiceDouble resources;
  Fw::FrameworkModules modules;
  modules.resources = &resources;
  framework.SetModules(modules);
  EXPECT_FALSE(framework.GetTaskManager().IsQuiet(framework.Task(10)));
  for (int frame = 0; frame < 3; ++frame) framework.Idle();
  EXPECT_EQ(resources.steps, 3);
  framework.Stop();
}

TEST_F(FrameworkTest, ModulesGivenBeforeStartAreDrivenFromTheFirstFrame) {
  using namespace QuietHooks;
  TestFramework framework(&log_);
  framework.SetModules(Modules());
  framework.Start();
  for (int i : {1, 7, 8, 9}) EXPECT_FALSE(framework.GetTaskManager().IsQuiet(framework.Task(i))) << i;
  // No resource service among the modules.
  for (int i : {2, 3, 6, 10, 11, 12, 14})
    EXPECT_TRUE(framework.GetTaskManager().IsQuiet(framework.Task(i))) << i;
  const int soundUpdates = sound_.updates;
  for (int frame = 0; frame < 4; ++frame) framework.Idle();
  EXPECT_EQ(sound_.updates - soundUpdates, 4);
  EXPECT_EQ(cut_.updates.size(), 4u);
  EXPECT_EQ(layout_.updates.size(), 4u);
  framework.Stop();
}

namespace QuietHooks {

// An application that starts its frames from its own constructor: a class
// derived from it that overrides a hook is only constructed afterwards.
class SelfStartingFramework : public TestFramework {
 public:
  explicit SelfStartingFramework(CallLog* log) : TestFramework(log) { Start(); }
};

class LaterOverride : public SelfStartingFramework {
 public:
  explicit LaterOverride(CallLog* log) : SelfStartingFramework(log) {}
  void OnUpdate(YORB::Ulka::Engine::Common::FrameTicks) override { ++updates; }
  int updates = 0;
};

}  // namespace QuietHooks

TEST_F(FrameworkTest, AnOverrideSeenOnlyAfterStartIsStillCalled) {
  QuietHooks::LaterOverride framework(&log_);
  for (int frame = 0; frame < 5; ++frame) framework.Idle();
  EXPECT_EQ(framework.updates, 5);
  framework.Stop();
}
