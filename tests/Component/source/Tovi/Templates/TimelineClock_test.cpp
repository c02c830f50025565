#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Tovi/Templates/Timeline.h"

namespace Tovi::Templates::timeline_clock_test {

using Log = std::vector<std::string>;

// A timeline that logs its updates ("u pairTime time pairLength
// iterationLength position"), iterations ("i 0/1") and completion ("c").
class RecordingTimeline final : public Timeline {
 public:
  explicit RecordingTimeline(Log& log) : log_(&log) {}

  void Update(const TimelineProgress& p) override {
    log_->push_back("u " + std::to_string(p.pairTime) + " " + std::to_string(p.time) + " " +
                    std::to_string(p.pairLength) + " " + std::to_string(p.iterationLength) + " " +
                    std::to_string(p.position));
  }
  void OnIteration(bool reversed) override { log_->push_back(reversed ? "i 1" : "i 0"); }
  void OnCompleted() override { log_->push_back("c"); }

  // What Begin does for a timeline with a target, without the timer.
  void PrepareRun() { SetActivePeriod(Prepare()); }
  void TickAt(std::int64_t now) { Tick({now, now, now, now, now}); }

 private:
  Log* log_;
};

struct Setup {
  std::int64_t duration = 0;
  std::int32_t repeat = 1;
  bool forever = false;
  bool autoReverse = false;
  std::int64_t beginTime = 0;
  float speed = 1.0f;
};

void Apply(RecordingTimeline& timeline, const Setup& setup) {
  timeline.SetDuration(TimeSpan(setup.duration));
  RepeatBehavior repeat;
  repeat.count = setup.repeat;
  repeat.forever = setup.forever;
  timeline.SetRepeatBehavior(repeat);
  timeline.SetAutoReverse(setup.autoReverse);
  timeline.SetBeginTime(TimeSpan(setup.beginTime));
  timeline.SetSpeedRatio(setup.speed);
}

// One step of a case: a tick at a clock value, or a pause or resume.
struct Step {
  enum Kind { kTick, kPause, kResume } kind = kTick;
  std::int64_t now = 0;
};

Step T(std::int64_t now) {
  return {Step::kTick, now};
}
const Step kPause{Step::kPause, 0};
const Step kResume{Step::kResume, 0};

struct ClockCase {
  const char* name;
  Setup setup;
  std::vector<Step> steps;
  Log expected;
};

class TimelineClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(TimelineClockTest, UpdatesIterationsAndCompletion) {
  const ClockCase& test = GetParam();
  Log log;
  RecordingTimeline timeline(log);
  Apply(timeline, test.setup);
  timeline.PrepareRun();
  for (const Step& step : test.steps) {
    switch (step.kind) {
      case Step::kTick:
        timeline.TickAt(step.now);
        break;
      case Step::kPause:
        timeline.Pause();
        break;
      case Step::kResume:
        timeline.Resume();
        break;
    }
  }
  EXPECT_EQ(log, test.expected);
}

const ClockCase kClockCases[] = {
    {"OneSecondUpdatesThenReportsTheBoundaryAndCompletes",
     {.duration = 1000},
     {T(0), T(400), T(1000), T(1200)},
     {"u 400 400 1000 1000 400", "u 1000 1000 1000 1000 1000", "c"}},
    {"ALateTickReportsOnlyTheBoundary",
     {.duration = 1000},
     {T(5000), T(6000)},
     {"u 1000 1000 1000 1000 1000", "c"}},
    {"AutoReverseRunsBackInTheSecondHalf",
     {.duration = 1000, .autoReverse = true},
     {T(1500), T(2000)},
     {"u 1000 1000 2000 1000 1000", "i 1", "u 1500 500 2000 1000 1500", "u 2000 0 2000 1000 2000", "c"}},
    {"ForeverAutoReverseTicksWithinLaterIterations",
     {.duration = 100, .forever = true, .autoReverse = true},
     {T(50), T(150), T(250), T(260), T(370)},
     {"u 50 50 200 100 50", "u 100 100 200 100 100", "i 1", "u 150 50 200 100 150", "u 200 0 200 100 200",
      "i 0", "u 50 50 200 100 250", "u 60 60 200 100 260", "u 100 100 200 100 300", "i 1",
      "u 170 30 200 100 370"}},
    {"RepeatThreeReportsEachBoundaryOfOneTick",
     {.duration = 200, .repeat = 3},
     {T(450)},
     {"u 200 200 200 200 200", "i 0", "u 200 200 200 200 400", "i 0", "u 50 50 200 200 450"}},
    {"RepeatThreeCompletesWithoutAFurtherUpdate",
     {.duration = 200, .repeat = 3},
     {T(650)},
     {"u 200 200 200 200 200", "i 0", "u 200 200 200 200 400", "i 0", "u 200 200 200 200 600", "c"}},
    {"BeginTimeCountsInScaledTime",
     {.duration = 1000, .beginTime = 500, .speed = 2.0f},
     {T(100), T(249), T(250), T(300)},
     {"u 100 100 1000 1000 100"}},
    {"PauseSkipsThePausedInterval",
     {.duration = 2000},
     {T(100), T(300), kPause, T(800), T(1300), kResume, T(1350)},
     {"u 100 100 2000 2000 100", "u 300 300 2000 2000 300", "u 350 350 2000 2000 350"}},
    {"ForeverAtLengthZeroCompletesOneIterationPerTick",
     {.duration = 0, .forever = true},
     {T(0), T(10), T(20)},
     {"u 0 0 0 0 0", "i 0", "u 0 0 0 0 0", "i 0", "u 0 0 0 0 0", "i 0"}},
    {"LengthZeroWithACountRunsItsIterationsAtOnce",
     {.duration = 0, .repeat = 2},
     {T(0)},
     {"u 0 0 0 0 0", "i 0", "u 0 0 0 0 0", "c"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TimelineClockTest, ::testing::ValuesIn(kClockCases),
                         [](const ::testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

// Runs the steps on a timeline, closing the inline step's window before
// every step when `fullStepsOnly` (writing the active period it has changes
// nothing else), so each step takes the whole algebra. Answers the log and
// counts the steps that found the window open.
Log RunSteps(const Setup& setup, const std::vector<Step>& steps, bool fullStepsOnly, int& inlineSteps) {
  Log log;
  RecordingTimeline timeline(log);
  Apply(timeline, setup);
  timeline.PrepareRun();
  inlineSteps = 0;
  for (const Step& step : steps) {
    if (fullStepsOnly) {
      timeline.SetActivePeriod(timeline.GetActivePeriod());
    }
    switch (step.kind) {
      case Step::kTick:
        inlineSteps += timeline.HasFastWindow() ? 1 : 0;
        timeline.TickAt(step.now);
        // Read after every step: the inline step keeps only the clock up to
        // date, so the elapsed time must be worked out from it.
        log.push_back("e " + std::to_string(timeline.GetElapsed()));
        break;
      case Step::kPause:
        timeline.Pause();
        break;
      case Step::kResume:
        timeline.Resume();
        break;
    }
  }
  log.push_back("forward " + std::to_string(timeline.GetForwardIterations()) + " elapsed " +
                std::to_string(timeline.GetElapsed()));
  return log;
}

// Clock runs with many steps inside iterations, where the inline step
// applies, and steps that leave it: back in time, standing still, pauses,
// the end of the active period.
struct InlineCase {
  const char* name;
  Setup setup;
  std::vector<Step> steps;
  // Whether some step must take the inline path.
  bool inlineExpected;
};

std::vector<Step> Ticks(std::int64_t from, std::int64_t step, int count) {
  std::vector<Step> steps;
  for (int i = 0; i < count; ++i) {
    steps.push_back(T(from + step * i));
  }
  return steps;
}

std::vector<Step> Join(std::vector<std::vector<Step>> parts) {
  std::vector<Step> steps;
  for (const auto& part : parts) {
    steps.insert(steps.end(), part.begin(), part.end());
  }
  return steps;
}

const InlineCase kInlineCases[] = {
    {"FramesThroughOneRun", {.duration = 100}, Ticks(0, 16, 10), true},
    {"FramesThroughRepeats", {.duration = 100, .repeat = 3}, Ticks(0, 7, 60), true},
    {"FramesForeverAutoReverse",
     {.duration = 50, .forever = true, .autoReverse = true},
     Ticks(3, 9, 40),
     true},
    {"FramesAfterABeginTime", {.duration = 80, .repeat = 2, .beginTime = 35}, Ticks(0, 6, 50), true},
    {"StandingStillAndSteppingBack",
     {.duration = 100, .repeat = 4},
     {T(10), T(20), T(20), T(30), T(25), T(40), T(120), T(110), T(130), T(130), T(260)},
     true},
    {"PausedInsideAnIteration",
     {.duration = 100, .forever = true},
     Join({Ticks(0, 10, 5), {kPause}, Ticks(50, 10, 3), {kResume}, Ticks(80, 10, 8)}),
     true},
    {"TheLastIterationEndsInsideAStep",
     {.duration = 30, .repeat = 2, .autoReverse = true},
     Ticks(1, 11, 14),
     true},
    {"ALongPauseLeavesTheClockFarFromTheElapsedTime",
     {.duration = 100, .forever = true},
     Join({Ticks(0, 16, 4), {kPause}, {T(1'000'000'000'000)}, {kResume}, Ticks(1'000'000'000'016, 16, 20)}),
     true},
    {"PausedAndResumedRightAfterInlineSteps",
     {.duration = 100, .repeat = 3, .beginTime = 20},
     Join({Ticks(0, 10, 6),
           {kPause, kResume},
           Ticks(60, 10, 4),
           {kPause},
           Ticks(100, 10, 2),
           {kResume},
           Ticks(120, 10, 30)}),
     true},
    {"AutoReverseAcrossPairsWithABeginTime",
     {.duration = 40, .repeat = 3, .autoReverse = true, .beginTime = 15},
     Ticks(0, 7, 50),
     true},
    {"SpeedTwoNeverTakesTheInlineStep",
     {.duration = 100, .repeat = 2, .speed = 2.0f},
     Ticks(0, 9, 20),
     false},
    {"LengthZeroNeverTakesIt", {.duration = 0, .forever = true}, Ticks(0, 5, 6), false},
};

class TimelineInlineStepTest : public ::testing::TestWithParam<InlineCase> {};

TEST_P(TimelineInlineStepTest, GivesWhatTheFullStepGives) {
  const InlineCase& test = GetParam();
  int inlineSteps = 0;
  int none = 0;
  const Log fast = RunSteps(test.setup, test.steps, false, inlineSteps);
  const Log full = RunSteps(test.setup, test.steps, true, none);
  EXPECT_EQ(fast, full);
  EXPECT_EQ(none, 0) << "writing the active period closes the window";
  EXPECT_EQ(inlineSteps > 0, test.inlineExpected) << inlineSteps << " inline steps";
}

INSTANTIATE_TEST_SUITE_P(Cases, TimelineInlineStepTest, ::testing::ValuesIn(kInlineCases),
                         [](const ::testing::TestParamInfo<InlineCase>& info) { return info.param.name; });

TEST(TimelineTest, EveryClockCaseGivesTheSameWithFullStepsOnly) {
  for (const ClockCase& test : kClockCases) {
    int inlineSteps = 0;
    int none = 0;
    EXPECT_EQ(RunSteps(test.setup, test.steps, false, inlineSteps),
              RunSteps(test.setup, test.steps, true, none))
        << test.name;
  }
}

// The comparison above closes the window the same way in both runs, so the
// elapsed time kept across a long pause is checked against the plain sum.
TEST(TimelineTest, AfterALongPauseTheElapsedTimeGoesOnFromWhereItStopped) {
  Log log;
  RecordingTimeline timeline(log);
  Apply(timeline, {.duration = 100, .forever = true});
  timeline.PrepareRun();
  for (std::int64_t now = 0; now <= 48; now += 16) {
    timeline.TickAt(now);
  }
  timeline.Pause();
  constexpr std::int64_t kResumed = 1'000'000'000'000;
  timeline.TickAt(kResumed);
  timeline.Resume();
  int inlineSteps = 0;
  for (int step = 1; step <= 20; ++step) {
    const std::int64_t elapsed = 48 + 16 * step;
    inlineSteps += timeline.HasFastWindow() ? 1 : 0;
    log.clear();
    timeline.TickAt(kResumed + 16 * step);
    ASSERT_EQ(timeline.GetElapsed(), elapsed) << step;
    ASSERT_FALSE(log.empty()) << step;
    const std::string position = std::to_string(elapsed % 100);
    EXPECT_EQ(log.back(), "u " + position + " " + position + " 100 100 " + std::to_string(elapsed)) << step;
  }
  EXPECT_GT(inlineSteps, 10);
}

TEST(TimelineTest, TheActivePeriodScalesRepeatsPairsAndBeginTime) {
  Log log;
  RecordingTimeline timeline(log);
  Apply(timeline, {.duration = 1000, .repeat = 2, .autoReverse = true, .beginTime = 500, .speed = 2.0f});
  EXPECT_EQ(timeline.Prepare(), 2250);
  EXPECT_EQ(timeline.GetLimit(), 4);
  EXPECT_EQ(timeline.GetPairLength(), 2000);
  Apply(timeline, {.duration = 1000, .forever = true});
  EXPECT_EQ(timeline.Prepare(), Timeline::kUnbounded);
  EXPECT_EQ(timeline.GetLimit(), Timeline::kForeverLimit);
}

TEST(TimelineTest, BeforeItsFirstPreparationATimelineProducesNothing) {
  Log log;
  RecordingTimeline timeline(log);
  timeline.SetDuration(TimeSpan(100));
  timeline.TickAt(0);
  timeline.TickAt(500);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(timeline.GetLimit(), 1);
  EXPECT_EQ(timeline.GetForwardIterations(), 1);
}

TEST(TimelineTest, StopLeavesTheRunWithoutCompletion) {
  Log log;
  RecordingTimeline timeline(log);
  Apply(timeline, {.duration = 1000});
  timeline.PrepareRun();
  timeline.TickAt(300);
  timeline.Stop();
  EXPECT_FALSE(timeline.IsRunning());
  EXPECT_EQ(log, Log{"u 300 300 1000 1000 300"});
}

TEST(TimelineTest, TheClockRunningBackwardWalksTheIterationsDown) {
  Log log;
  RecordingTimeline timeline(log);
  Apply(timeline, {.duration = 100, .repeat = 2});
  timeline.PrepareRun();
  timeline.Restart(true);
  log.clear();
  timeline.TickAt(150);
  timeline.TickAt(50);
  timeline.TickAt(0);
  EXPECT_EQ(log, (Log{"u 50 50 100 100 150", "u 0 0 100 100 0", "i 0", "u 50 50 100 100 50",
                      "u 0 0 100 100 100", "c"}));
}

TEST(TimelineTest, TimeTextsAndRepeatTextsReadAsTheToolkitWritesThem) {
  Log log;
  RecordingTimeline timeline(log);
  using Yorb::Misc::Utf8String;
  EXPECT_TRUE(timeline.SetValueFromString("Duration", Utf8String("0.25"), Local));
  EXPECT_EQ(timeline.GetDuration().GetMilliseconds(), 250);
  EXPECT_TRUE(timeline.SetValueFromString("BeginTime", Utf8String("1:30:00"), Local));
  EXPECT_EQ(timeline.GetBeginTime().GetMilliseconds(), 5400000);
  EXPECT_TRUE(timeline.SetValueFromString("RepeatBehavior", Utf8String("Forever"), Local));
  EXPECT_TRUE(timeline.GetRepeatBehavior().forever);
  EXPECT_TRUE(timeline.SetValueFromString("SpeedRatio", Utf8String("2"), Local));
  EXPECT_FLOAT_EQ(timeline.GetSpeedRatio(), 2.0f);
}

}  // namespace Tovi::Templates::timeline_clock_test
