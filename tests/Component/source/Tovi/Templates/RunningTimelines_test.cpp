#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "Component/source/Tovi/Templates/Timeline.h"
#include "Component/source/Tovi/Templates/TimelineGroup.h"

namespace Tovi::Templates::running_timelines_test {

using Testing::Aim;
using Testing::AnimatedProbe;
using Testing::TestClock;
using Log = std::vector<std::string>;

// A root or child timeline that logs its updates ("u time position"),
// iterations and completion, and may act on others from inside an update.
class LoggingTimeline final : public Timeline {
 public:
  void Update(const TimelineProgress& p) override {
    log.push_back("u " + std::to_string(p.time) + " " + std::to_string(p.position));
    if (onUpdate) {
      // Once: the action may destroy the timeline that holds it.
      auto action = std::move(onUpdate);
      onUpdate = nullptr;
      action();
    }
  }
  void OnIteration(bool reversed) override { log.push_back(reversed ? "i 1" : "i 0"); }
  void OnCompleted() override { log.push_back("c"); }

  Log log;
  std::function<void()> onUpdate;
};

struct ClockSetup {
  std::int64_t duration = 0;
  std::int32_t repeat = 1;
  bool forever = false;
  bool autoReverse = false;
  std::int64_t beginTime = 0;
};

// Four clocks that cross iteration boundaries, reverse, wait out a begin
// time and complete within the run.
const ClockSetup kSetups[] = {
    {.duration = 100, .forever = true},
    {.duration = 70, .forever = true, .autoReverse = true},
    {.duration = 130, .repeat = 3},
    {.duration = 50, .repeat = 4, .beginTime = 20},
};
constexpr int kClocks = 4;
constexpr int kPasses = 40;
constexpr std::uint64_t kFrame = 16;

void Apply(Timeline& timeline, const ClockSetup& setup) {
  timeline.SetDuration(TimeSpan(setup.duration));
  RepeatBehavior repeat;
  repeat.count = setup.repeat;
  repeat.forever = setup.forever;
  timeline.SetRepeatBehavior(repeat);
  timeline.SetAutoReverse(setup.autoReverse);
  timeline.SetBeginTime(TimeSpan(setup.beginTime));
}

// What happens to clock `who` before pass `at` (or, with `byClock`, inside
// that clock's update in pass `at`), and the resume of a pause at `until`.
struct Event {
  enum Kind { kNone, kStop, kDestroy, kPause, kBeginLate } kind = kNone;
  int who = 0;
  int at = 0;
  int byClock = -1;
  int until = 0;
};

struct RunCase {
  const char* name;
  Event event;
};

// Runs the clocks on the thread's frame timers, begun in order before the
// first pass (a late one before its pass), and answers each clock's log.
std::vector<Log> RunTogether(const Event& event) {
  AnimatedProbe probe;
  std::vector<std::unique_ptr<LoggingTimeline>> clocks;
  for (const ClockSetup& setup : kSetups) {
    clocks.push_back(std::make_unique<LoggingTimeline>());
    Apply(*clocks.back(), setup);
    Aim(*clocks.back(), &probe);
  }
  std::vector<Log> logs(kClocks);
  const auto act = [&](int who) {
    LoggingTimeline& clock = *clocks[static_cast<std::size_t>(who)];
    switch (event.kind) {
      case Event::kStop:
        clock.Stop();
        break;
      case Event::kDestroy:
        logs[static_cast<std::size_t>(who)] = clock.log;
        clocks[static_cast<std::size_t>(who)].reset();
        break;
      case Event::kPause:
        clock.Pause();
        break;
      case Event::kBeginLate:
        clock.Begin();
        break;
      case Event::kNone:
        break;
    }
  };
  for (int i = 0; i < kClocks; ++i) {
    if (event.kind != Event::kBeginLate || event.who != i) {
      clocks[static_cast<std::size_t>(i)]->Begin();
    }
  }
  TestClock clock;
  for (int pass = 0; pass < kPasses; ++pass) {
    if (pass == event.at) {
      if (event.byClock < 0) {
        act(event.who);
      } else {
        clocks[static_cast<std::size_t>(event.byClock)]->onUpdate = [&act, &event] { act(event.who); };
      }
    }
    if (event.kind == Event::kPause && pass == event.until) {
      clocks[static_cast<std::size_t>(event.who)]->Resume();
    }
    clock.Pass(kFrame);
  }
  for (int i = 0; i < kClocks; ++i) {
    if (clocks[static_cast<std::size_t>(i)]) {
      logs[static_cast<std::size_t>(i)] = clocks[static_cast<std::size_t>(i)]->log;
      clocks[static_cast<std::size_t>(i)]->Stop();
    }
  }
  return logs;
}

// The reference: one clock on its own, begun before pass `from`, paused
// before pass `pausedFrom` up to pass `pausedUntil`, and the passes before
// `lastPass` only.
Log RunAlone(const ClockSetup& setup, int from, int lastPass, int pausedFrom = -1, int pausedUntil = -1) {
  AnimatedProbe probe;
  LoggingTimeline timeline;
  Apply(timeline, setup);
  Aim(timeline, &probe);
  TestClock clock;
  for (int pass = 0; pass < lastPass; ++pass) {
    if (pass == from) {
      timeline.Begin();
    }
    if (pass == pausedFrom) {
      timeline.Pause();
    }
    if (pass == pausedUntil) {
      timeline.Resume();
    }
    clock.Pass(kFrame);
  }
  timeline.Stop();
  return timeline.log;
}

class RunningTimelinesTest : public ::testing::TestWithParam<RunCase> {};

// Each clock gives what it gives alone, whatever happens to the others:
// the one acted on up to the action (a stop or destruction from inside an
// earlier clock's update keeps it from that pass), as if begun late, or
// with its pause.
TEST_P(RunningTimelinesTest, EachClockGivesWhatItGivesAlone) {
  const Event& event = GetParam().event;
  const std::vector<Log> logs = RunTogether(event);
  for (int i = 0; i < kClocks; ++i) {
    const ClockSetup& setup = kSetups[i];
    Log expected = RunAlone(setup, 0, kPasses);
    if (i == event.who) {
      switch (event.kind) {
        case Event::kStop:
        case Event::kDestroy:
          // Acted on by a later clock in the pass: it fired in that pass.
          expected = RunAlone(setup, 0, event.byClock > event.who ? event.at + 1 : event.at);
          break;
        case Event::kPause:
          expected = RunAlone(setup, 0, kPasses, event.at, event.until);
          break;
        case Event::kBeginLate:
          expected = RunAlone(setup, event.at, kPasses);
          break;
        case Event::kNone:
          break;
      }
    }
    EXPECT_EQ(logs[static_cast<std::size_t>(i)], expected) << "clock " << i;
    EXPECT_FALSE(logs[static_cast<std::size_t>(i)].empty()) << "clock " << i;
  }
}

const RunCase kRunCases[] = {
    {"NothingHappens", {}},
    {"TheFirstStopsMidRun", {.kind = Event::kStop, .who = 0, .at = 11}},
    {"AMiddleOneStopsMidRun", {.kind = Event::kStop, .who = 1, .at = 11}},
    {"TheLastIsDestroyedMidRun", {.kind = Event::kDestroy, .who = 3, .at = 5}},
    {"AMiddleOneIsDestroyedMidRun", {.kind = Event::kDestroy, .who = 2, .at = 9}},
    {"AnEarlierClockStopsALaterOneInThePass", {.kind = Event::kStop, .who = 2, .at = 13, .byClock = 0}},
    {"ALaterClockStopsAnEarlierOneInThePass", {.kind = Event::kStop, .who = 0, .at = 13, .byClock = 3}},
    {"AnEarlierClockDestroysALaterOneInThePass", {.kind = Event::kDestroy, .who = 3, .at = 7, .byClock = 1}},
    {"OneBegunWhileOthersRun", {.kind = Event::kBeginLate, .who = 1, .at = 17}},
    {"OneBegunInsideAnotherOnesUpdate", {.kind = Event::kBeginLate, .who = 0, .at = 17, .byClock = 2}},
    {"OnePausedAndResumedWhileOthersRun", {.kind = Event::kPause, .who = 1, .at = 6, .until = 21}},
    {"OnePausedInsideAnotherOnesUpdate",
     {.kind = Event::kPause, .who = 3, .at = 4, .byClock = 0, .until = 12}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunningTimelinesTest, ::testing::ValuesIn(kRunCases),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

TEST(RunningTimelinesTest, AResumedClockGoesOnFromWhereItWasPaused) {
  AnimatedProbe probe;
  LoggingTimeline paused;
  LoggingTimeline running;
  for (LoggingTimeline* timeline : {&paused, &running}) {
    Apply(*timeline, {.duration = 1000});
    Aim(*timeline, &probe);
    timeline->Begin();
  }
  TestClock clock;
  clock.Pass(kFrame);
  clock.Pass(kFrame);
  paused.Pause();
  for (int pass = 0; pass < 10; ++pass) {
    clock.Pass(kFrame);
  }
  paused.Resume();
  clock.Pass(kFrame);
  EXPECT_EQ(paused.log, (Log{"u 16 16", "u 32 32"}));
  EXPECT_EQ(running.log.back(), "u 192 192");
  paused.Stop();
  running.Stop();
}

// A group of three children, each also held by a keeper so a removed one
// can still be read.
struct GroupRig {
  GroupRig() : group(new ParallelTimeline()) {
    for (int i = 0; i < 3; ++i) {
      auto* child = new LoggingTimeline();
      Apply(*child, {.duration = 60 + 20 * i, .forever = true});
      Aim(*child, &probe);
      keeper.Add(child);
      children.push_back(child);
      group->AddChild(child);
    }
    Aim(*group, &probe);
    holder.Add(group);
    group->Begin();
  }
  ~GroupRig() { group->Stop(); }

  // Passes until `passes`, each child still in the group marked in its log
  // before each pass ("p N"); `before` runs first at each pass.
  void Run(int passes, const std::function<void(int)>& before) {
    TestClock clock;
    for (int pass = 0; pass < passes; ++pass) {
      before(pass);
      for (LoggingTimeline* child : children) {
        if (child->GetParent() == group) {
          child->log.push_back("p " + std::to_string(pass));
        }
      }
      clock.Pass(kFrame);
    }
  }

  AnimatedProbe probe;
  TimelineCollection keeper{nullptr, nullptr, false};
  TimelineCollection holder{nullptr, nullptr, false};
  ParallelTimeline* group;
  std::vector<LoggingTimeline*> children;
};

// The log up to the marker (with it when `withMarker`).
Log UpTo(const Log& log, const std::string& marker, bool withMarker) {
  Log prefix;
  for (const std::string& line : log) {
    if (line == marker) {
      if (withMarker) {
        prefix.push_back(line);
      }
      break;
    }
    prefix.push_back(line);
  }
  return prefix;
}

// Children removed while their group runs, before a pass or from inside an
// earlier child's update in it: the others go on as before and the removed
// ones get nothing more.
TEST(RunningTimelinesTest, ChildrenRemovedWhileTheGroupRunsLeaveTheOthersUnchanged) {
  constexpr int kGroupPasses = 24;
  std::vector<Log> reference;
  {
    GroupRig rig;
    rig.Run(kGroupPasses, [](int) {});
    for (LoggingTimeline* child : rig.children) {
      reference.push_back(child->log);
    }
  }
  ASSERT_EQ(reference.size(), 3u);
  ASSERT_GT(reference[0].size(), 2u * kGroupPasses) << "a marker and an update or more a pass";

  GroupRig rig;
  rig.Run(kGroupPasses, [&rig](int pass) {
    if (pass == 5) {
      rig.group->GetChildren().RemoveItem(*rig.children[1]);
    }
    if (pass == 9) {
      rig.children[0]->onUpdate = [&rig] { rig.group->GetChildren().RemoveItem(*rig.children[2]); };
    }
  });
  EXPECT_EQ(rig.children[0]->log, reference[0]);
  EXPECT_EQ(rig.children[1]->log, UpTo(reference[1], "p 5", false));
  EXPECT_EQ(rig.children[2]->log, UpTo(reference[2], "p 9", true));
}

// A paused group holds every child; resumed, each goes on from where it was
// paused, as a group never paused does with the paused interval left out.
TEST(RunningTimelinesTest, APausedGroupResumesEveryChildWhereItStopped) {
  // The updates alone, without the pass markers.
  const auto updatesOf = [](const GroupRig& rig) {
    std::vector<Log> logs;
    for (const LoggingTimeline* child : rig.children) {
      logs.emplace_back();
      for (const std::string& line : child->log) {
        if (line[0] != 'p') {
          logs.back().push_back(line);
        }
      }
    }
    return logs;
  };
  // Never paused, as many passes as the paused run has unpaused.
  std::vector<Log> reference;
  {
    GroupRig rig;
    rig.Run(18, [](int) {});
    reference = updatesOf(rig);
  }
  GroupRig rig;
  rig.Run(30, [&rig](int pass) {
    if (pass == 7) {
      rig.group->Pause();
    }
    if (pass == 19) {
      rig.group->Resume();
    }
  });
  EXPECT_EQ(updatesOf(rig), reference);
}

}  // namespace Tovi::Templates::running_timelines_test
