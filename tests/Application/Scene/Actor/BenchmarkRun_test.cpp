// The benchmark actor's run through the four maps, driven by a scripted cut
// manager on a frame clock the test owns.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Application/Scene/Actor/BenchmarkManagerActor.h"
#include "BenchmarkDoubles.h"
#include "tests/support/FrameUnitSteps.h"

namespace BenchmarkTest = Application::Scene::Actor::BenchmarkTest;

namespace {

using Application::Misc::BenchmarkManagerCommand;
using Application::Scene::Actor::BenchmarkActorServices;
using Application::Scene::Actor::BenchmarkManagerActor;
using Application::Scene::Actor::BenchmarkState;
using BenchmarkTest::RecordingSink;
using BenchmarkTest::ScriptedCutManager;

constexpr std::uint32_t kId = 0xC000000A;
constexpr std::int32_t kLoopBit = 1;
constexpr std::int32_t kRandomBit = 2;

class BenchmarkRunTest : public ::testing::Test {
 protected:
  BenchmarkRunTest() {
    services_.cutManager = &cuts_;
    services_.events = &sink_;
    services_.systemInfo = &systemInfo_;
    services_.displayWidth = [] { return 1280u; };
    services_.displayHeight = [] { return 720u; };
    services_.stringTableText = [](std::int32_t id) { return Yorb::Misc::Utf8String::Format("<%d>", id); };
    services_.report = [this](const char* message) { reports_.emplace_back(message); };
    services_.dataRoot = Yorb::Misc::Utf8String("/nonexistent-corvane-root");
    // A key or click can come (the run without input devices has its own test).
    services_.inputDevices = true;
  }

  void Create() {
    actor_ = std::make_unique<BenchmarkManagerActor>(kId, services_);
    actor_->OnCreate();
  }

  void Event(std::int32_t code, std::int32_t payload = 0) { actor_->OnReceiveEvent(code, &payload, 4); }

  // One scene frame: the cut scheduler steps, then the actor updates.
  void Tick(float x = 1.0f) {
    cuts_.Step();
    actor_->Update(TestSupport::FrameUnitStep(x));
  }
  // Ticks until the state is reached; false after `limit` ticks.
  bool TickUntil(BenchmarkState state, int limit = 100000, float x = 1.0f) {
    for (int i = 0; i < limit && actor_->GetState() != state; ++i) Tick(x);
    return actor_->GetState() == state;
  }

  ScriptedCutManager cuts_;
  RecordingSink sink_;
  BenchmarkTest::RecordingFontSource fonts_;
  Application::Misc::SystemInfoList systemInfo_;
  BenchmarkActorServices services_;
  std::vector<std::string> reports_;
  std::unique_ptr<BenchmarkManagerActor> actor_;
};

// The reference score of n counted ticks of x units, summed in float as the
// actor does.
float ReferenceScore(int n, float x) {
  float score = 0.0f;
  for (int i = 0; i < n; ++i) score += BenchmarkManagerActor::ScoreOfTick(x);
  return score;
}

TEST_F(BenchmarkRunTest, FourMapsSumTheirLoadingAndCountOnlyTicksAfterTheWarmUp) {
  // Loading steps (the last raises the block count) and playing steps per map.
  cuts_.scripts = {{10, 200}, {4, 95}, {31, 90}, {2, 150}};
  Create();
  Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kWaitResources) << "nothing happens before Start";
  Event(BenchmarkManagerCommand::kStart, 0);
  Tick();
  ASSERT_EQ(actor_->GetState(), BenchmarkState::kLoadMap);

  int countedTicks = 0;
  for (int map = 0; map < 4; ++map) {
    SCOPED_TRACE(map);
    Tick();
    ASSERT_EQ(actor_->GetState(), BenchmarkState::kLoading);
    EXPECT_EQ(actor_->GetMapIndex(), map + 1);
    ASSERT_TRUE(TickUntil(BenchmarkState::kRunning));
    ASSERT_TRUE(TickUntil(BenchmarkState::kLoadMap));
    // A map of p playing steps counts the ticks after 90 units of warm-up;
    // a cut scene that ends within the warm-up is seen to end only on the
    // first tick after it, which counts.
    const int play = cuts_.scripts[static_cast<std::size_t>(map)].playSteps;
    countedTicks += play > 90 ? play - 90 : 1;
    EXPECT_FALSE(actor_->IsRunning());
  }
  EXPECT_EQ(cuts_.requests, (std::vector<std::string>{"man0l000", "man0l010", "man0l020", "man0l030"}));
  // Every loading tick but the one that saw the block count rise is summed.
  EXPECT_FLOAT_EQ(actor_->GetLoadTime(), 9.0f + 3.0f + 30.0f + 1.0f);
  EXPECT_EQ(actor_->LoadTimeMilliseconds(), static_cast<std::int32_t>(43.0 * 1000.0 / 30.0));
  EXPECT_EQ(static_cast<int>(actor_->GetSamples().size()), countedTicks);
  EXPECT_FLOAT_EQ(actor_->GetScore(), ReferenceScore(countedTicks, 1.0f));
  EXPECT_NEAR(actor_->GetScore(), 0.18 * countedTicks, 1e-3);

  // The post-run pause: results after more than 90 units, not before.
  for (int i = 0; i < 90; ++i) Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kLoadMap);
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kShowResults), 0);
  Tick();
  ASSERT_EQ(actor_->GetState(), BenchmarkState::kResults);
  ASSERT_EQ(sink_.Count(BenchmarkManagerCommand::kShowResults), 1);
  EXPECT_EQ(sink_.events.back().payload, 0x07FE001C);
  EXPECT_EQ(sink_.events.back().id, kId);

  // Fade in over one second (30 units), rising every tick.
  float previous = actor_->GetAlpha();
  int fadeTicks = 0;
  while (actor_->IsFadingIn() && fadeTicks < 40) {
    Tick();
    ++fadeTicks;
    EXPECT_GT(actor_->GetAlpha(), previous);
    previous = actor_->GetAlpha();
  }
  EXPECT_GE(fadeTicks, 30);
  EXPECT_LE(fadeTicks, 31);
  EXPECT_EQ(actor_->GetAlpha(), 1.0f);

  // Without loop the screen stays until input.
  for (int i = 0; i < 2000; ++i) Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kResults);
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kFadeOut), 0);
  Event(BenchmarkManagerCommand::kKeyPressed);
  Tick();
  EXPECT_TRUE(actor_->IsFadingOut());
  ASSERT_EQ(sink_.Count(BenchmarkManagerCommand::kFadeOut), 1);
  EXPECT_EQ(sink_.events.back().payload, 1000);
  ASSERT_TRUE(TickUntil(BenchmarkState::kEnding, 40));
  EXPECT_EQ(actor_->GetAlpha(), 0.0f);
  Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kDone);
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kFinished), 1);
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kRestart), 0);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(BenchmarkRunTest, TheTickThatEndsTheWarmUpIsCounted) {
  cuts_.scripts = {{1, 1000}};
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  Tick();
  Tick();
  ASSERT_TRUE(TickUntil(BenchmarkState::kRunning));
  // 44 ticks of 2 units reach 88, the 45th lifts the timer to 90 (not
  // above), the 46th to 92: that tick is the first sample.
  for (int i = 0; i < 45; ++i) Tick(2.0f);
  EXPECT_TRUE(actor_->GetSamples().empty());
  EXPECT_FALSE(actor_->IsRunning());
  Tick(2.0f);
  ASSERT_EQ(actor_->GetSamples().size(), 1u);
  EXPECT_EQ(actor_->GetSamples()[0], 2.0f);
  EXPECT_TRUE(actor_->IsRunning());
  EXPECT_FLOAT_EQ(actor_->GetScore(), BenchmarkManagerActor::ScoreOfTick(2.0f));
}

TEST_F(BenchmarkRunTest, ScoreOfATickIsAboutEighteenHundredthsForAnyDelta) {
  for (float x : {0.5f, 1.0f, 1.25f, 2.0f, 3.7f, 30.0f}) {
    EXPECT_NEAR(BenchmarkManagerActor::ScoreOfTick(x), 0.18f, 1e-6f) << x;
  }
  // A zero delta takes the formula's limit instead of 0 / 0.
  EXPECT_FALSE(std::isnan(BenchmarkManagerActor::ScoreOfTick(0.0f)));
  EXPECT_NEAR(BenchmarkManagerActor::ScoreOfTick(0.0f), 0.18f, 1e-6f);
}

TEST_F(BenchmarkRunTest, LoopModeRestartsWithZeroedValuesAfterThirtySeconds) {
  cuts_.scripts = {{5, 120}};
  Create();
  Event(BenchmarkManagerCommand::kStart, kLoopBit);
  ASSERT_TRUE(TickUntil(BenchmarkState::kResults));
  EXPECT_GT(actor_->GetScore(), 0.0f);
  EXPECT_GT(actor_->GetLoadTime(), 0.0f);
  ASSERT_TRUE(TickUntil(BenchmarkState::kWaitResources, 2000));
  // 30 units of fade in, 900 shown, 30 of fade out.
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kFadeOut), 1);
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kRestart), 1);
  EXPECT_EQ(actor_->GetScore(), 0.0f);
  EXPECT_EQ(actor_->GetLoadTime(), 0.0f);
  EXPECT_TRUE(actor_->GetSamples().empty());
  EXPECT_EQ(actor_->GetMapIndex(), 0);
  EXPECT_EQ(actor_->GetAlpha(), 0.0f);
  // It waits for the element's next Start.
  for (int i = 0; i < 100; ++i) Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kWaitResources);

  // The second run shows its own values alone: four maps again.
  Event(BenchmarkManagerCommand::kStart, kLoopBit);
  ASSERT_TRUE(TickUntil(BenchmarkState::kResults));
  EXPECT_EQ(cuts_.requests.size(), 8u);
  EXPECT_FLOAT_EQ(actor_->GetLoadTime(), 4.0f * 4.0f);
  EXPECT_EQ(actor_->GetSamples().size(), 4u * 30u);
  EXPECT_FLOAT_EQ(actor_->GetScore(), ReferenceScore(4 * 30, 1.0f));
}

// Without input devices nothing could ever leave the result screen: it
// leaves by itself after ten seconds, and the run ends as after a key.
TEST_F(BenchmarkRunTest, WithoutInputDevicesTheResultScreenLeavesByItself) {
  services_.inputDevices = false;
  cuts_.scripts = {{2, 91}};
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  ASSERT_TRUE(TickUntil(BenchmarkState::kResults));
  while (actor_->IsFadingIn()) Tick();
  for (int i = 0; i < static_cast<int>(BenchmarkManagerActor::kResultTimeWithoutInput) - 1; ++i) Tick();
  EXPECT_FALSE(actor_->IsFadingOut());
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kFadeOut), 0);
  Tick();
  EXPECT_TRUE(actor_->IsFadingOut());
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kFadeOut), 1);
  ASSERT_TRUE(TickUntil(BenchmarkState::kEnding, 40));
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kRestart), 0);
}

TEST_F(BenchmarkRunTest, EscapeOnTheResultScreenEndsEvenInLoopMode) {
  cuts_.scripts = {{2, 91}};
  Create();
  Event(BenchmarkManagerCommand::kStart, kLoopBit);
  ASSERT_TRUE(TickUntil(BenchmarkState::kResults));
  while (actor_->IsFadingIn()) Tick();
  Event(BenchmarkManagerCommand::kAbort);
  Tick();
  EXPECT_FALSE(actor_->IsLoop());
  EXPECT_TRUE(actor_->IsFadingOut());
  ASSERT_TRUE(TickUntil(BenchmarkState::kDone, 100));
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kRestart), 0);
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kFinished), 1);
}

TEST_F(BenchmarkRunTest, InputWhileFadingIsDropped) {
  cuts_.scripts = {{2, 91}};
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  ASSERT_TRUE(TickUntil(BenchmarkState::kResults));
  Event(BenchmarkManagerCommand::kKeyPressed);
  Event(BenchmarkManagerCommand::kAbort);
  Tick();  // fading in: the flags are cleared at the end of the tick
  while (actor_->IsFadingIn()) Tick();
  for (int i = 0; i < 50; ++i) Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kResults);
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kFadeOut), 0);
  Event(BenchmarkManagerCommand::kClicked);
  Tick();
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kFadeOut), 1);
}

TEST_F(BenchmarkRunTest, EscapeDuringLoadingStopsTheCutAndFinishes) {
  cuts_.scripts = {{50, 100}};
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  Tick();
  Tick();
  Tick();
  ASSERT_EQ(actor_->GetState(), BenchmarkState::kLoading);
  Event(BenchmarkManagerCommand::kAbort);
  cuts_.keepPlaying = true;  // the cut scene takes a few frames to stop
  Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kEnding);
  EXPECT_EQ(cuts_.controls, (std::vector<std::int32_t>{2}));
  Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kEnding);
  cuts_.keepPlaying = false;
  cuts_.Control(2);
  Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kDone);
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kFinished), 1);
}

TEST_F(BenchmarkRunTest, AMapWhoseFirstBlockStartsAtOnceIsStillMeasured) {
  // The second map enters its first block on the first frame after the
  // request: the count seen during the first map must not hide that rise.
  cuts_.scripts = {{3, 100}, {1, 100}, {1, 100}, {1, 100}};
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  ASSERT_TRUE(TickUntil(BenchmarkState::kResults, 2000));
  EXPECT_FLOAT_EQ(actor_->GetLoadTime(), 2.0f);
  EXPECT_EQ(actor_->GetSamples().size(), 40u);
}

TEST_F(BenchmarkRunTest, KeyPressDuringRunningDoesNothing) {
  cuts_.scripts = {{2, 200}};
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  ASSERT_TRUE(TickUntil(BenchmarkState::kRunning));
  Event(BenchmarkManagerCommand::kKeyPressed);
  Event(BenchmarkManagerCommand::kClicked);
  Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kRunning);
}

TEST_F(BenchmarkRunTest, EndRequestOnTheResultScreenEndsWithoutAFade) {
  cuts_.scripts = {{2, 91}};
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  ASSERT_TRUE(TickUntil(BenchmarkState::kResults));
  Event(BenchmarkManagerCommand::kEndRequest);
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kEnding);
  EXPECT_TRUE(cuts_.controls.empty()) << "no cut scene plays: nothing to stop";
  Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kDone);
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kFadeOut), 0);
  // A second EndRequest changes nothing.
  Event(BenchmarkManagerCommand::kEndRequest);
  Tick();
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kFinished), 1);
}

TEST_F(BenchmarkRunTest, RandomPresetRestartsBetweenMapsAndKeepsCountingMaps) {
  cuts_.scripts = {{3, 100}};
  Create();
  Event(BenchmarkManagerCommand::kStart, kRandomBit);
  for (int map = 0; map < 4; ++map) {
    SCOPED_TRACE(map);
    ASSERT_TRUE(TickUntil(BenchmarkState::kRunning));
    ASSERT_TRUE(TickUntil(BenchmarkState::kWaitResources));
    EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kRestart), map + 1);
    EXPECT_EQ(actor_->GetMapIndex(), map + 1);
    for (int i = 0; i < 10; ++i) Tick();
    EXPECT_EQ(actor_->GetState(), BenchmarkState::kWaitResources);
    Event(BenchmarkManagerCommand::kStart, kRandomBit);
  }
  ASSERT_TRUE(TickUntil(BenchmarkState::kResults));
  EXPECT_EQ(cuts_.requests.size(), 4u);
  EXPECT_EQ(actor_->GetSamples().size(), 40u);
}

TEST_F(BenchmarkRunTest, ACutManagerThatNeverAcceptsEndsTheRunAfterItsLimit) {
  cuts_.refuse = true;
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  Tick();
  ASSERT_EQ(actor_->GetState(), BenchmarkState::kLoadMap);
  const int limit = static_cast<int>(BenchmarkManagerActor::kCutRequestLimit);
  for (int i = 0; i < limit; ++i) Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kLoadMap) << "refusals are retried every tick";
  EXPECT_EQ(cuts_.requests.size(), static_cast<std::size_t>(limit));
  Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kEnding);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("man0l000"), std::string::npos);
  Tick();
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kFinished), 1);
}

TEST_F(BenchmarkRunTest, ACutSceneThatNeverStartsEndsTheRunAfterItsLimit) {
  cuts_.scripts = {{1000000, 10}};
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  ASSERT_TRUE(TickUntil(BenchmarkState::kLoading));
  ASSERT_TRUE(TickUntil(BenchmarkState::kEnding, 20000));
  EXPECT_FLOAT_EQ(actor_->GetLoadTime(), BenchmarkManagerActor::kLoadingLimit + 1.0f);
  EXPECT_EQ(cuts_.controls, (std::vector<std::int32_t>{2}));
  ASSERT_EQ(reports_.size(), 1u);
  Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kDone);
}

TEST_F(BenchmarkRunTest, ACutSceneThatEndsBeforeItsFirstBlockEndsTheRunAtOnce) {
  cuts_.scripts = {{1000000, 10}};
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  ASSERT_TRUE(TickUntil(BenchmarkState::kLoading));
  Tick();
  ASSERT_EQ(actor_->GetState(), BenchmarkState::kLoading);
  // The cut manager ends the cut (a missing file) before any block.
  cuts_.Control(Application::Scene::Actor::CutManagerInterface::kControlStop);
  Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kEnding);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("man0l000"), std::string::npos);
  EXPECT_LT(actor_->GetLoadTime(), 5.0f);
}

TEST_F(BenchmarkRunTest, ACutManagerThatDoesNotStopIsLeftAfterItsLimit) {
  cuts_.scripts = {{5, 1000}};
  cuts_.keepPlaying = true;
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  ASSERT_TRUE(TickUntil(BenchmarkState::kRunning));
  Event(BenchmarkManagerCommand::kAbort);
  Tick();
  ASSERT_EQ(actor_->GetState(), BenchmarkState::kEnding);
  ASSERT_TRUE(TickUntil(BenchmarkState::kDone, 400));
  EXPECT_EQ(sink_.Count(BenchmarkManagerCommand::kFinished), 1);
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(BenchmarkRunTest, FontsThatNeverLoadHoldTheStartOnlyUntilTheLimit) {
  fonts_.FontOf(15).ready = false;
  services_.fonts = &fonts_;
  systemInfo_.push_back({Yorb::Misc::Utf8String("Operating system"), 0});
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  const int limit = static_cast<int>(BenchmarkManagerActor::kResourceWaitLimit);
  for (int i = 0; i < limit; ++i) Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kWaitResources);
  Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kLoadMap);
  EXPECT_EQ(reports_.size(), 1u);
  // Escape while waiting ends the run at once.
  Create();
  Event(BenchmarkManagerCommand::kAbort);
  Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kEnding);
}

TEST_F(BenchmarkRunTest, ReadyFontsMeasureTheSystemLinesOnce) {
  services_.fonts = &fonts_;
  systemInfo_.push_back({Yorb::Misc::Utf8String("Operating system"), 0});
  systemInfo_.push_back({Yorb::Misc::Utf8String("CPU"), 0});
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  Tick();
  EXPECT_EQ(actor_->GetState(), BenchmarkState::kLoadMap);
  EXPECT_EQ(systemInfo_[0].width, 16 * 7);
  EXPECT_EQ(systemInfo_[1].width, 3 * 7);
  actor_.reset();
  // Two references per font (measuring and drawing) are given back.
  EXPECT_EQ(fonts_.FontOf(20).releases, 2);
  EXPECT_EQ(fonts_.FontOf(15).releases, 4) << "sizes 15 serve two indices";
}

}  // namespace

namespace {

// The figures the run's end reports for the state report, per round.
class BenchmarkResultLinesTest : public BenchmarkRunTest {
 protected:
  BenchmarkResultLinesTest() {
    services_.results = [this](const std::string& lines) { results_.push_back(lines); };
  }
  std::vector<std::string> results_;
};

TEST_F(BenchmarkResultLinesTest, AFinishedRunReportsScoreLoadingTimeAndEachMapsFrames) {
  cuts_.scripts = {{10, 200}, {4, 95}, {31, 90}, {2, 150}};
  systemInfo_.push_back({Yorb::Misc::Utf8String("Operating system"), 0});
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  ASSERT_TRUE(TickUntil(BenchmarkState::kResults));
  for (int i = 0; i < 40; ++i) Tick();  // past the fade in, which drops input
  EXPECT_TRUE(results_.empty()) << "nothing is reported before the run ends";
  Event(BenchmarkManagerCommand::kKeyPressed);
  ASSERT_TRUE(TickUntil(BenchmarkState::kDone));
  ASSERT_EQ(results_.size(), 1u);
  // Each map loads until the tick its first block comes in: 9, 3, 30 and 1
  // ticks of 1/30 s (300, 100, 1000 and 33 ms, together the 1433 ms).
  // Frames after the warm-up: 110, 5, 1 (the tick that sees the end), 60;
  // then the texts the result screen drew (string-table texts as "<id>").
  const std::string score = std::to_string(static_cast<int>(actor_->GetScore()));
  EXPECT_EQ(results_[0], "benchmark_score=" + score +
                             "\nbenchmark_load_ms=1433\nbenchmark_maps=4\nbenchmark_map_frames=110,5,1,60\n"
                             "benchmark_map_load_ms=300,100,1000,33\nbenchmark_results_shown=1\n"
                             "benchmark_screen_text=<126>" +
                             score +
                             "\nbenchmark_screen_text=<131>1433<133>\n"
                             "benchmark_screen_text=www.corvane-benchmark.example\n"
                             "benchmark_screen_text=Operating system\n");
  EXPECT_EQ(static_cast<int>(actor_->GetScore()), static_cast<int>(ReferenceScore(176, 1.0f)));
}

// Long loads in uneven ticks: a map's own single-precision sum of its ticks
// parts from the run's sum of the same ticks by rounding, so each map's
// figure is read off the run's; the maps then add up to the whole exactly.
TEST_F(BenchmarkResultLinesTest, LongLoadsInUnevenTicksAddUpToTheWholeLoadingTime) {
  cuts_.scripts = {{2101, 20}, {1703, 20}, {2909, 20}, {1207, 20}};
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  constexpr float kUnevenStep = 1.37f;
  ASSERT_TRUE(TickUntil(BenchmarkState::kResults, 100000, kUnevenStep));
  const std::vector<std::int32_t>& maps = actor_->GetMapLoadMilliseconds();
  ASSERT_EQ(maps.size(), 4u);
  std::int32_t sum = 0;
  for (std::size_t map = 0; map < maps.size(); ++map) {
    // The ticks' own length (ticks x 1.37 units of 1/30 s), within the
    // rounding of single-precision sums of thousands of ticks.
    const double exact = (cuts_.scripts[map].loadSteps - 1) * kUnevenStep * 1000.0 / 30.0;
    EXPECT_NEAR(maps[map], exact, exact * 1e-3) << "map " << map;
    sum += maps[map];
  }
  EXPECT_EQ(sum, actor_->LoadTimeMilliseconds());
}

TEST_F(BenchmarkResultLinesTest, ARunThatGaveUpReportsWhatItHad) {
  cuts_.refuse = true;
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  ASSERT_TRUE(TickUntil(BenchmarkState::kDone));
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0],
            "benchmark_score=0\nbenchmark_load_ms=0\nbenchmark_maps=0\nbenchmark_map_frames=0,0,0,0\n"
            "benchmark_map_load_ms=0,0,0,0\nbenchmark_results_shown=0\n");
}

TEST_F(BenchmarkResultLinesTest, LoopModeReportsEveryRoundBeforeZeroingIt) {
  cuts_.scripts = {{5, 120}};
  Create();
  Event(BenchmarkManagerCommand::kStart, kLoopBit);
  ASSERT_TRUE(TickUntil(BenchmarkState::kResults));
  ASSERT_TRUE(TickUntil(BenchmarkState::kWaitResources, 2000));
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_NE(results_[0].find("benchmark_maps=4\nbenchmark_map_frames=30,30,30,30\n"), std::string::npos)
      << results_[0];
  EXPECT_EQ(actor_->GetMapFrames(), (std::vector<std::int32_t>{0, 0, 0, 0}));
  // The next round's loading times start from nothing too (its first map
  // has not come in yet).
  EXPECT_EQ(actor_->GetMapLoadMilliseconds(), (std::vector<std::int32_t>{0, 0, 0, 0}));
}

}  // namespace

// The files each map's load read: what the program's readers report from the
// map's cut start to its first block, and nothing read before or after.
TEST_F(BenchmarkResultLinesTest, EachMapsLoadKeepsTheFilesReadWhileItLoads) {
  using Yorb::File::ReadLog;
  cuts_.scripts = {{3, 40}, {2, 40}, {1, 40}, {2, 40}};
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  ReadLog::Add("data/before.DAT", 7);  // no map loads yet
  int reads = 0;
  for (int i = 0; i < 2000 && actor_->GetState() != BenchmarkState::kResults; ++i) {
    if (actor_->GetState() == BenchmarkState::kLoading) {
      const std::string path = "data/map" + std::to_string(actor_->GetMapIndex()) + ".DAT";
      ReadLog::Add(path, 100);
      ++reads;
    } else {
      ReadLog::Add("data/running.DAT", 1);  // between loads
    }
    Tick();
  }
  ASSERT_EQ(actor_->GetState(), BenchmarkState::kResults);
  EXPECT_FALSE(ReadLog::IsRecording()) << "no recording outlives a map's load";
  const auto& maps = actor_->GetMapReads();
  ASSERT_EQ(maps.size(), 4u);
  std::uint64_t total = 0;
  for (std::size_t map = 0; map < maps.size(); ++map) {
    ASSERT_EQ(maps[map].size(), 1u) << "map " << map;
    EXPECT_EQ(maps[map][0].path, "data/map" + std::to_string(map + 1) + ".DAT");
    total += maps[map][0].bytes;
  }
  EXPECT_EQ(total, static_cast<std::uint64_t>(reads) * 100u);
  // A load spans the ticks from its cut's start to the one that sees the
  // first block: the scheduler's steps the block took to come in.
  EXPECT_EQ(actor_->GetMapLoadFrames(), (std::vector<std::int32_t>{3, 2, 1, 2}));
  for (int i = 0; i < 40; ++i) Tick();
  Event(BenchmarkManagerCommand::kKeyPressed);
  ASSERT_TRUE(TickUntil(BenchmarkState::kDone));
  ASSERT_EQ(results_.size(), 1u);
  const std::string& lines = results_[0];
  EXPECT_NE(lines.find("\nbenchmark_map_read_files=1,1,1,1\n"), std::string::npos) << lines;
  EXPECT_NE(
      lines.find("\nbenchmark_map_read=man0l000 " + std::to_string(maps[0][0].bytes) + " data/map1.DAT\n"),
      std::string::npos)
      << lines;
  EXPECT_NE(
      lines.find("\nbenchmark_map_read=man0l030 " + std::to_string(maps[3][0].bytes) + " data/map4.DAT\n"),
      std::string::npos)
      << lines;
  EXPECT_EQ(lines.find("before.DAT"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("running.DAT"), std::string::npos) << lines;
}

TEST_F(BenchmarkResultLinesTest, ARunThatGivesUpWhileLoadingStopsTheRecording) {
  using Yorb::File::ReadLog;
  cuts_.scripts = {{1000000, 10}};
  Create();
  Event(BenchmarkManagerCommand::kStart, 0);
  ASSERT_TRUE(TickUntil(BenchmarkState::kLoading));
  EXPECT_TRUE(ReadLog::IsRecording());
  Event(BenchmarkManagerCommand::kAbort);
  ASSERT_TRUE(TickUntil(BenchmarkState::kDone));
  EXPECT_FALSE(ReadLog::IsRecording());
  EXPECT_TRUE(actor_->GetMapReads()[0].empty()) << "an unfinished load reports no reads";
}
