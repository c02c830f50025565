#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <queue>
#include <string>
#include <vector>

#include "Component/source/Lua/Work/WorkTime.h"
#include "WorkVariablesFixture.h"

namespace Component::Lua::GameEngine::Work::work_variables_test {

TEST(WorkTimeConversions, FiveBytesOfSecondsAndHundredths) {
  const WorkTime t1234{34, 12, 0, 0, 0};
  EXPECT_EQ(ToMilliseconds(t1234), 12340u);
  EXPECT_EQ(FromMilliseconds(12345), t1234);
  EXPECT_DOUBLE_EQ(ToSeconds(t1234), 12.34);
  const WorkTime rounded = FromSeconds(2.999);
  EXPECT_EQ(rounded, (WorkTime{100, 2, 0, 0, 0})) << "99.9 + 0.5 truncated";
  EXPECT_EQ(ToMilliseconds(rounded), 3000u);
  EXPECT_DOUBLE_EQ(ToSeconds(rounded), 3.0);
  EXPECT_EQ(ToMilliseconds(ZeroTime()), 0u);
  EXPECT_EQ(FromSeconds(0x01020304 + 0.5), (WorkTime{50, 4, 3, 2, 1})) << "seconds little-endian";
  EXPECT_EQ(FromSeconds(-3.0), ZeroTime());
  EXPECT_EQ(FromSeconds(1e300), (WorkTime{0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(WorkTimerScheduleTimes, RemainingSecondsFollowTheClock) {
  WorkScript script;
  script.clock.micros = 10 * kMicrosecondsPerSecond;
  script.Timers().Tick();
  EXPECT_EQ(script.Timers().TimeAfter(1.5), (WorkTime{50, 11, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(script.Timers().RemainingSeconds(WorkTime{0, 12, 0, 0, 0}), 2.0);
  EXPECT_EQ(script.Timers().RemainingSeconds(WorkTime{0, 3, 0, 0, 0}), 0.0) << "a past time has 0 left";
}

// A declared notifying timer on a manual clock.
class TimerVariable : public ::testing::Test {
 protected:
  void SetUp() override {
    script.AddWork("work", "Foo", "", 0);
    ASSERT_EQ(
        script.Run(R"(work._temp = {{"pad","integer8"},{"t","timer",true},{"q","array",2,"timer",true}})"),
        "ok");
  }
  void Advance(double seconds) {
    script.clock.micros += static_cast<std::uint64_t>(seconds * kMicrosecondsPerSecond);
    script.Timers().Tick();
  }
  const std::string kCall = std::to_string(WorkScript::kControl) + ": work t";
  WorkScript script;
};

TEST_F(TimerVariable, ExpiresReadsNilAndCallsOnce) {
  ASSERT_EQ(script.Run("work.t = 5"), "ok");
  EXPECT_EQ(script.Eval("work.t"), "5");
  Advance(2);
  EXPECT_EQ(script.Eval("work.t"), "3");
  Advance(3);
  EXPECT_EQ(script.target.calls, (std::vector<std::string>{kCall}));
  EXPECT_EQ(script.Eval("work.t"), "nil");
  EXPECT_EQ(script.Area(kTempArea), Bytes(16, 0)) << "the read of a run-out timer clears its five bytes";
  Advance(10);
  EXPECT_EQ(script.target.calls.size(), 1u) << "once";
  EXPECT_EQ(script.Timers().ScheduledCount(), 0u);
}

TEST_F(TimerVariable, ArrayElementsPassTheirOneBasedIndex) {
  ASSERT_EQ(script.Run("work.q[2] = 1"), "ok");
  Advance(1);
  EXPECT_EQ(script.target.calls,
            (std::vector<std::string>{std::to_string(WorkScript::kControl) + ": work q 2"}));
}

TEST_F(TimerVariable, TwoDimensionalElementsPassRowAndColumn) {
  ASSERT_EQ(script.Run(R"(work._save = {{"g","2Darray",2,3,"timer",true}}; work.g[2][3] = 1)"), "ok");
  Advance(1);
  EXPECT_EQ(script.target.calls,
            (std::vector<std::string>{std::to_string(WorkScript::kControl) + ": work g 2 3"}));
}

TEST_F(TimerVariable, ReassignedInsideItsOwnCallFiresAgain) {
  script.target.onCall = [this] {
    if (script.target.calls.size() == 1) {
      ASSERT_EQ(script.Run("work.t = 2"), "ok");
    }
  };
  ASSERT_EQ(script.Run("work.t = 1"), "ok");
  Advance(1);
  EXPECT_EQ(script.target.calls.size(), 1u);
  EXPECT_EQ(script.Timers().ScheduledCount(), 1u) << "the change made during the tick is applied after it";
  Advance(2);
  EXPECT_EQ(script.target.calls, (std::vector<std::string>{kCall, kCall}));
}

TEST_F(TimerVariable, ADormantControlHearsLateAndAGoneOneNever) {
  script.target.answer = TimerTarget::Answer::NotCallable;
  ASSERT_EQ(script.Run("work.t = 1"), "ok");
  Advance(1);
  Advance(1);
  EXPECT_EQ(script.Timers().ScheduledCount(), 1u) << "kept while the control cannot be called";
  script.target.answer = TimerTarget::Answer::Called;
  Advance(0.1);
  EXPECT_EQ(script.target.calls.size(), 3u);
  EXPECT_EQ(script.Timers().ScheduledCount(), 0u);

  ASSERT_EQ(script.Run("work.t = 1; work.q[1] = 1"), "ok");
  script.Timers().InvalidateControl(WorkScript::kControl);
  Advance(1);
  EXPECT_EQ(script.target.calls.size(), 3u) << "entries of a released control are dropped";
  EXPECT_EQ(script.Timers().ScheduledCount(), 0u);
}

TEST_F(TimerVariable, MovingOrStoppingATimerMovesItsEntry) {
  ASSERT_EQ(script.Run("work.t = 1; work.t = 3"), "ok");
  EXPECT_EQ(script.Timers().ScheduledCount(), 1u);
  Advance(1);
  EXPECT_TRUE(script.target.calls.empty());
  ASSERT_EQ(script.Run("work.t = nil"), "ok");
  EXPECT_EQ(script.Timers().ScheduledCount(), 0u);
  Advance(5);
  EXPECT_TRUE(script.target.calls.empty());
}

// The schedule's rules in their plainest form, the reference for the one
// the engine keeps: a list per expiry in scheduling order; a change removes
// every equal entry at the old expiry and appends at the new one.
class ModelSchedule {
 public:
  void Change(std::uint64_t oldMs, std::uint64_t newMs, const TimerEntry& entry) {
    if (oldMs != 0) {
      auto it = lists_.find(oldMs);
      if (it != lists_.end()) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), entry), list.end());
        if (list.empty()) lists_.erase(it);
      }
    }
    if (newMs != 0) lists_[newMs].push_back(entry);
  }
  void Invalidate(IndividualIndex control) {
    for (auto& [ms, list] : lists_) {
      for (auto& entry : list) {
        if (entry.control == control) entry.control = kInvalidIndividualIndex;
      }
    }
  }
  // Calls fire(entry) for the due entries; false keeps one.
  template <class Fire>
  void Tick(std::uint64_t nowMs, Fire fire) {
    for (auto it = lists_.begin(); it != lists_.end() && it->first <= nowMs;) {
      std::vector<TimerEntry> kept;
      for (const TimerEntry& entry : it->second) {
        if (entry.control != kInvalidIndividualIndex && !fire(entry)) kept.push_back(entry);
      }
      it->second = kept;
      it = kept.empty() ? lists_.erase(it) : std::next(it);
    }
  }
  std::size_t Count() const {
    std::size_t n = 0;
    for (const auto& [ms, list] : lists_) n += list.size();
    return n;
  }

 private:
  std::map<std::uint64_t, std::vector<TimerEntry>> lists_;
};

// Random changes, invalidations and ticks, with calls that answer "not now"
// and timer functions that set their timer again, give the same calls in the
// same order and the same counts as the reference.
TEST(WorkTimerScheduleOrder, MatchesTheReferenceUnderRandomChanges) {
  struct Target : TimerTarget {
    Answer CallTimerFunction(IndividualIndex control, const std::vector<TimerArgument>& arguments) override {
      TimerEntry entry;
      entry.control = control;
      entry.workName = *arguments[0].text;
      entry.variableName = *arguments[1].text;
      entry.index = arguments.size() > 2 ? arguments[2].number - 1 : -1;
      return react(entry) ? Answer::Called : Answer::NotCallable;
    }
    std::function<bool(const TimerEntry&)> react;
  };
  StringPool pool;
  ManualClock clock;
  Target target;
  WorkTimerSchedule schedule(clock, 0, &target);
  ModelSchedule model;
  const InternedString work = pool.Intern(Yorb::Misc::Utf8String("work"));
  const InternedString names[] = {pool.Intern(Yorb::Misc::Utf8String("t")),
                                  pool.Intern(Yorb::Misc::Utf8String("u"))};
  std::vector<TimerEntry> entries;
  for (IndividualIndex control = 1; control <= 3; ++control) {
    for (const InternedString& name : names) {
      for (std::int32_t index = -1; index <= 1; ++index) {
        TimerEntry e;
        e.control = control;
        e.workName = work;
        e.variableName = name;
        e.index = index;
        entries.push_back(e);
      }
    }
  }
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  std::uint64_t nowMs = 0;
  std::vector<std::uint64_t> lastMs(entries.size(), 0);
  std::vector<std::string> calls;
  std::vector<std::string> modelCalls;
  std::uint32_t tick = 0;
  std::vector<TimerEntry> deferred;
  // Answers depend on the entry and the tick only, so both sides decide alike;
  // some timer functions set their timer 20 ms on.
  const auto decide = [&](const TimerEntry& e, std::vector<std::string>& log, bool real) {
    log.push_back(std::to_string(e.control) + e.variableName.GetString().GetBuffer() +
                  std::to_string(e.index));
    const bool called = (e.control + static_cast<std::uint32_t>(e.index + 1) + tick) % 5 != 0;
    if (called && e.index == 0 && e.control == 2) {
      // The schedule applies it after the tick; the reference is told then.
      if (real) {
        schedule.Change(ZeroTime(), FromMilliseconds(nowMs + 20), e);
      } else {
        deferred.push_back(e);
      }
    }
    return called;
  };
  target.react = [&](const TimerEntry& e) { return decide(e, calls, true); };
  for (int step = 0; step < 4000; ++step) {
    if (step % 997 == 500) {
      // A burst between two ticks: many items of equal and close expiries
      // sorted at once (the large-batch sort).
      for (int i = 0; i < 700; ++i) {
        const std::size_t k = next(static_cast<std::uint32_t>(entries.size()));
        const std::uint64_t newMs = nowMs + 10 * (1 + next(i % 2 == 0 ? 5 : 3000));
        schedule.Change(ZeroTime(), FromMilliseconds(newMs), entries[k]);
        model.Change(0, newMs, entries[k]);
        lastMs[k] = newMs;
      }
    }
    const std::uint32_t what = next(10);
    if (what < 6) {
      const std::size_t k = next(static_cast<std::uint32_t>(entries.size()));
      const std::uint64_t oldMs = next(3) == 0 ? 10 * (1 + next(40)) + nowMs : lastMs[k];
      const std::uint64_t newMs = next(4) == 0 ? 0 : nowMs + 10 * (1 + next(30));
      schedule.Change(FromMilliseconds(oldMs), FromMilliseconds(newMs), entries[k]);
      model.Change(ToMilliseconds(FromMilliseconds(oldMs)), ToMilliseconds(FromMilliseconds(newMs)),
                   entries[k]);
      lastMs[k] = newMs;
    } else if (what == 6) {
      const IndividualIndex control = 1 + next(3);
      schedule.InvalidateControl(control);
      model.Invalidate(control);
    } else {
      nowMs += 10 * next(8);
      ++tick;
      clock.micros = nowMs * 1000;
      schedule.Tick();
      deferred.clear();
      model.Tick(nowMs, [&](const TimerEntry& e) { return decide(e, modelCalls, false); });
      for (const TimerEntry& e : deferred) model.Change(0, nowMs + 20, e);
      ASSERT_EQ(calls, modelCalls) << "step " << step;
    }
    ASSERT_EQ(schedule.ScheduledCount(), model.Count()) << "step " << step;
  }
  EXPECT_GT(calls.size(), 2500u) << "the run made calls";
}

TEST(WorkTimerScheduleBytes, ClassBytesAreKeptPerClass) {
  WorkScript script;
  const InternedString player = script.pool.Intern(Yorb::Misc::Utf8String("PlayerBaseClass"));
  script.Timers().SetClassBytes(player, 2, 0);
  EXPECT_EQ(script.Timers().GetClassBytes(player), (std::pair<std::uint8_t, std::uint8_t>{2, 0}));
  EXPECT_EQ(script.Timers().GetClassBytes(script.pool.Intern(Yorb::Misc::Utf8String("NpcBaseClass"))),
            (std::pair<std::uint8_t, std::uint8_t>{0, 0}));
}

}  // namespace Component::Lua::GameEngine::Work::work_variables_test
