// The framework's small managers: sound, effects and physics.

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "FrameworkDoubles.h"
#include "src/Common/InitialConfiguration.h"
#include "src/Common/TaskManager.h"
#include "src/Dramo/Library/PhysicsManager.h"
#include "src/Fw/Services/SoundManager.h"
#include "src/Fw/Services/VekManager.h"

namespace {

namespace Fw = YORB::Ulka::Engine::Fw::Framework;

using namespace YORB::Ulka::Engine::Fw::Framework::FwTest;
using YORB::Ulka::Engine::Common::TaskManager;
namespace PhysicsLib = YORB::Ulka::Engine::Dramo::Library;

// --- Sound ----------------------------------------------------------------

TEST(SoundManager, StartsTheDriverOrItsInactivePathAndAlwaysTheTimer) {
  CallLog log;
  SoundSystemDouble system(&log);
  Fw::Sound::SoundManager manager(&system);
  Fw::InitialConfiguration options(0, nullptr);
  options.soundConfiguration = "voices=32";
  manager.Start(options);
  options.soundDriverActivation = 0;
  manager.Start(options);
  EXPECT_EQ(log, (CallLog{"sound start voices=32", "sound timer 16 0", "sound start inactive voices=32",
                          "sound timer 16 0"}));
}

TEST(SoundManager, UpdateLeavesTheTimeToTheSoundSystemsClock) {
  CallLog log;
  SoundSystemDouble system(&log);
  Fw::Sound::SoundManager manager(&system);
  manager.Update();
  EXPECT_EQ(system.updates, 1);
  EXPECT_EQ(system.lastElapsed, -1);
}

TEST(SoundManager, StopRunsTheSystemUntilIdleThenShutsItDown) {
  CallLog log;
  SoundSystemDouble system(&log);
  system.stopLatency = 4;
  Fw::Sound::SoundManager manager(&system);
  manager.Stop(true);
  EXPECT_EQ(system.updates, 4);
  EXPECT_EQ(log, (CallLog{"sound stop all 0", "sound stop timer", "sound shutdown 1"}));
  // Termination then finalisation: nothing plays any more, so the second
  // stop finds the system idle at once.
  system.stopLatency = 0;
  log.clear();
  manager.Stop(false);
  EXPECT_EQ(system.updates, 4);
  EXPECT_EQ(log, (CallLog{"sound stop all 0", "sound stop timer", "sound shutdown 0"}));
}

TEST(SoundManager, WithoutASoundSystemNothingHappens) {
  Fw::Sound::SoundManager manager(nullptr);
  Fw::InitialConfiguration options(0, nullptr);
  manager.Start(options);
  manager.Update();
  manager.Stop(false);
  SUCCEED();
}

// --- Effects --------------------------------------------------------------

TEST(VekManager, LinksTenTasksAtTheEffectsPlacesOfTheFrame) {
  TaskManager tasks(TaskManager::kDefaultPriorityCount, nullptr, nullptr);
  CallLog log;
  auto* engine = new EffectsDouble(&log, Fw::Vek::CreationRecord{});
  {
    Fw::Vek::VekManager manager(engine);
    EXPECT_EQ(Fw::Vek::VekManager::Instance(), &manager);
    const std::pair<int, const char*> expected[] = {
        {46, "DRAW_VFX_D3_DEBUG"},     {82, "DRAW_VFX_D2_DEBUG"},      {422, "UPDATE_VFX_BEGIN"},
        {424, "UPDATE_VFX_VEK_ROOT"},  {426, "UPDATE_VFX_GRAPH_HIGH"}, {428, "UPDATE_VFX_VEK_HIGH"},
        {430, "UPDATE_VFX_GRAPH_LOW"}, {432, "UPDATE_VFX_VEK_LOW"},    {434, "UPDATE_VFX_VEK_DRAW_CONSTRUCT"},
        {504, "INTERVAL_VFX_SETTLE"},
    };
    for (int i = 0; i < Fw::Vek::VekManager::kTaskCount; ++i) {
      EXPECT_EQ(manager.Task(i).GetPriority(), expected[i].first);
      EXPECT_STREQ(manager.Task(i).GetName(), expected[i].second);
      EXPECT_TRUE(manager.Task(i).IsLinked());
    }
    for (int i = 0; i < Fw::Vek::VekManager::kSpareTaskCount; ++i) {
      EXPECT_FALSE(manager.SpareTask(i).IsLinked());
      EXPECT_EQ(manager.SpareTask(i).GetName(), nullptr);
      EXPECT_EQ(manager.SpareTask(i).GetOwner(), nullptr);
    }
    std::int64_t elapsed = 10010;
    tasks.RunRange(0, 549, YORB::Ulka::Engine::Common::FrameTicks(elapsed));
    EXPECT_EQ(engine->phases,
              (std::vector<std::string>{"D3", "D2", "begin", "debugState", "root", "graphHigh", "vekHigh",
                                        "graphLow", "vekLow", "construct", "settle"}));
    EXPECT_EQ(engine->rootElapsed, 10010);
    manager.SetStateBits(0x10 | 0x1);
    manager.ClearStateBits(0x10);
    EXPECT_EQ(engine->state, 0x1u);
  }
  EXPECT_EQ(Fw::Vek::VekManager::Instance(), nullptr);
  EXPECT_EQ(log.back(), "effects deleted");
  std::int64_t elapsed = 0;
  tasks.RunRange(0, 549,
                 YORB::Ulka::Engine::Common::FrameTicks(elapsed));  // nothing of the manager is left linked
}

// Without an engine every task would call nothing: none is linked, so a
// frame does not visit the effects places at all; the tasks keep their places.
TEST(VekManager, WithoutAnEngineLinksNoTask) {
  TaskManager tasks(TaskManager::kDefaultPriorityCount, nullptr, nullptr);
  Fw::Vek::VekManager manager(nullptr);
  EXPECT_EQ(Fw::Vek::VekManager::Instance(), &manager);
  for (int i = 0; i < Fw::Vek::VekManager::kTaskCount; ++i) {
    EXPECT_FALSE(manager.Task(i).IsLinked()) << i;
    EXPECT_NE(manager.Task(i).GetName(), nullptr) << i;
  }
  EXPECT_EQ(manager.Task(0).GetPriority(), 46);
  EXPECT_EQ(manager.Task(9).GetPriority(), 504);
  for (std::int32_t priority : {46, 82, 422, 424, 434, 504})
    EXPECT_TRUE(tasks.GetList(priority, 0)->IsEmpty());
  manager.SetStateBits(0x10);  // no engine to tell: nothing happens
  EXPECT_FALSE(manager.ToggleDebugStateByPad());
}

// Frames of one button as a string, one letter a frame: 'x' down, '.' up.
// Each frame answers "held pressed repeated count heldFrames".
std::vector<std::string> PlayButton(Fw::Vek::PadRepeatRecord& pad, int button, const char* frames) {
  std::vector<std::string> out;
  for (const char* f = frames; *f != '\0'; ++f) {
    if (*f == 'x') pad.MarkDown(button);
    out.push_back(std::string(pad.IsHeld(button) ? "H" : "-") + (pad.IsPressed(button) ? "P" : "-") +
                  (pad.IsRepeated(button) ? "R" : "-") + std::to_string(pad.GetPressCount(button)) + "/" +
                  std::to_string(pad.GetHeldFrames(button)));
    pad.EndFrame();
  }
  return out;
}

TEST(PadRepeatRecord, PressesRepeatsAndTheDoublePressWindow) {
  using Frames = std::vector<std::string>;
  const struct {
    const char* name;
    const char* frames;
    Frames expected;
  } cases[] = {
      {"one tap", "x..", {"HPR1/1", "---0/0", "---0/0"}},
      {"second press within the window counts two", "x.x", {"HPR1/1", "---0/0", "HPR2/1"}},
      {"after the window the count starts again",
       "x.........x",
       {"HPR1/1", "---0/0", "---0/0", "---0/0", "---0/0", "---0/0", "---0/0", "---0/0", "---0/0", "---0/0",
        "HPR1/1"}},
      {"the last frame of the window still counts",
       "x........x",
       {"HPR1/1", "---0/0", "---0/0", "---0/0", "---0/0", "---0/0", "---0/0", "---0/0", "---0/0", "HPR2/1"}},
      {"held: first repeat after 12 frames, then every 3",
       "xxxxxxxxxxxxxxxxxx",
       {"HPR1/1", "H--0/2", "H--0/3", "H--0/4", "H--0/5", "H--0/6", "H--0/7", "H--0/8", "H--0/9", "H--0/10",
        "H--0/11", "H--0/12", "H-R0/13", "H--0/14", "H--0/15", "H-R0/16", "H--0/17", "H--0/18"}},
  };
  for (const auto& c : cases) {
    Fw::Vek::PadRepeatRecord pad;
    EXPECT_EQ(PlayButton(pad, 10, c.frames), c.expected) << c.name;
  }
  Fw::Vek::PadRepeatRecord pad;
  for (int i = 0; i < 300; ++i) {
    pad.MarkDown(3);
    pad.EndFrame();
  }
  pad.MarkDown(3);
  EXPECT_EQ(pad.GetHeldFrames(3), 255);  // saturates
  // Buttons outside the record are ignored and answer nothing.
  for (int button : {-1, 16, 99}) {
    pad.MarkDown(button);
    EXPECT_FALSE(pad.IsHeld(button)) << button;
    EXPECT_EQ(pad.GetPressCount(button), 0) << button;
    EXPECT_EQ(pad.GetHeldFrames(button), 0) << button;
    pad.ResetPressCount(button);
  }
}

TEST(VekManager, L1HeldWithADoubleR3PressSwitchesTheDebugOverlay) {
  CallLog log;
  auto* engine = new EffectsDouble(&log, Fw::Vek::CreationRecord{});
  Fw::Vek::VekManager manager(engine);
  EXPECT_EQ(manager.GetPadRepeatRecord(8), nullptr);
  EXPECT_EQ(manager.GetPadRepeatRecord(-1), nullptr);
  Fw::Vek::PadRepeatRecord& pad = *manager.GetPadRepeatRecord(Fw::Vek::VekManager::kDebugPadRecord);
  using Pad = Fw::Vek::PadRepeatRecord;
  // One frame: which buttons are down, then the manager's check.
  auto frame = [&](bool l1, bool r3) {
    if (l1) pad.MarkDown(Pad::kButtonL1);
    if (r3) pad.MarkDown(Pad::kButtonR3);
    const bool switched = manager.ToggleDebugStateByPad();
    pad.EndFrame();
    return switched;
  };
  EXPECT_FALSE(frame(false, true));
  EXPECT_FALSE(frame(false, false));
  EXPECT_FALSE(frame(false, true));  // a double press without L1
  EXPECT_FALSE(frame(true, false));
  EXPECT_FALSE(engine->debugEnabled);
  EXPECT_TRUE(frame(true, true));  // a third press in the window, now with L1
  EXPECT_TRUE(engine->debugEnabled);
  EXPECT_FALSE(frame(true, false));
  EXPECT_FALSE(frame(true, true));  // the count started again: one press
  EXPECT_FALSE(frame(true, false));
  EXPECT_TRUE(frame(true, true));
  EXPECT_FALSE(engine->debugEnabled);
  EXPECT_FALSE(frame(true, false));
  EXPECT_FALSE(frame(true, true));
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(frame(true, false));
  EXPECT_FALSE(frame(true, true));  // the window closed in between
  EXPECT_FALSE(frame(true, true));  // held, not pressed again
  EXPECT_EQ(std::count(engine->phases.begin(), engine->phases.end(), "debug on"), 1);
  EXPECT_EQ(std::count(engine->phases.begin(), engine->phases.end(), "debug off"), 1);
}

TEST(VekManager, ProcessingModesByName) {
  EXPECT_EQ(Fw::Vek::FindProcessingMode("off"), 0);
  EXPECT_EQ(Fw::Vek::FindProcessingMode("ultimate"), 1);
  EXPECT_EQ(Fw::Vek::FindProcessingMode("hyper"), 2);
  EXPECT_EQ(Fw::Vek::FindProcessingMode("spu1"), 3);
  EXPECT_EQ(Fw::Vek::FindProcessingMode("debug"), 4);
  EXPECT_EQ(Fw::Vek::FindProcessingMode("Off"), -1);
  EXPECT_EQ(Fw::Vek::FindProcessingMode(nullptr), -1);
}

// --- Physics --------------------------------------------------------------

TEST(PhysicsManager, HoldsALibraryReferenceWithItsFilterAndRendererWhileItExists) {
  CallLog log;
  PhysicsLibraryDouble library(&log);
  {
    PhysicsLib::PhysicsManager manager(&library);
    EXPECT_EQ(library.handler, &PhysicsLib::PhysicsMessageFilter::Instance());
    ASSERT_NE(manager.GetRenderer(), nullptr);
    EXPECT_EQ(library.renderer, manager.GetRenderer());
  }
  EXPECT_EQ(library.renderer, nullptr);
  EXPECT_EQ(log, (CallLog{"physics reference 0 0 1", "physics renderer set", "physics renderer cleared",
                          "physics release"}));
}

TEST(PhysicsRenderer, StartsWhiteAndLitAndTakesByteColours) {
  PhysicsLib::PhysicsRenderer renderer;
  const float* colour = renderer.GetColour();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(colour[i], 1.0f);
  EXPECT_TRUE(renderer.IsLit());
  renderer.SetColourBytes(255, 0, 51, 102);
  EXPECT_FLOAT_EQ(colour[0], 1.0f);
  EXPECT_FLOAT_EQ(colour[1], 0.0f);
  EXPECT_FLOAT_EQ(colour[2], 0.2f);
  EXPECT_FLOAT_EQ(colour[3], 0.4f);
  renderer.SetLit(false);
  EXPECT_FALSE(renderer.IsLit());
}

}  // namespace
