#include "Component/source/Lua/LoopScheduler.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"

namespace Component::Lua::GameEngine::loop_test {

using engine_fixture::EngineTest;
using engine_fixture::FakeClock;
using engine_fixture::TestControl;
using Yorb::Misc::Utf8String;

FakeClock* g_loopClock = nullptr;
LuaGameEngine* g_loopEngine = nullptr;

int AdvanceClock(lua_State* L) {
  g_loopClock->Advance(static_cast<std::uint32_t>(luaL_checknumber(L, 1)));
  return 0;
}

// stop(name): takes the named control out of the scheduler.
int StopLoop(lua_State* L) {
  LuaControlBase* control = g_loopEngine->FindControl(Utf8String(luaL_checkstring(L, 1)));
  if (control) g_loopEngine->GetImpl()->GetLoopScheduler().RemoveControl(control->GetInstance());
  return 0;
}

class LoopTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_loopClock = &clock;
    g_loopEngine = &engine;
    Register("advance", &AdvanceClock);
    Register("stop", &StopLoop);
    ASSERT_TRUE(Run("calls = {} function log(name, dt) calls[#calls + 1] = name .. '=' .. dt end"));
  }
  TestControl* Looping(const char* name, std::initializer_list<std::uint16_t> intervals,
                       const char* body = "") {
    TestControl* control = AddControl(name);
    for (const std::uint16_t interval : intervals) engine.AddLoopInterval(control, interval);
    const std::string text =
        std::string("function ") + name + ":_onLoop(dt) log('" + name + "', dt) " + body + " end";
    EXPECT_TRUE(Run(text));
    engine.SetControlActive(control, true);
    return control;
  }
  std::string Calls() {
    Run("joined = table.concat(calls, ' ') calls = {}");
    return Text("joined");
  }
  void Step(std::uint32_t ms, int times) {
    for (int i = 0; i < times; ++i) {
      clock.Advance(ms);
      engine.Update();
    }
  }
};

TEST_F(LoopTest, EachIntervalHasItsOwnEntry) {
  Looping("npc", {50, 200});
  engine.Update();  // the pending loop starts
  EXPECT_EQ(Calls(), "");
  Step(50, 4);
  EXPECT_EQ(Calls(), "npc=0.05 npc=0.05 npc=0.05 npc=0.2 npc=0.05");
}

TEST_F(LoopTest, IntervalVariantsTable) {
  struct Case {
    const char* name;
    std::initializer_list<std::uint16_t> intervals;
    bool defaultLoop;
    bool tenfold;
    std::uint32_t step;
    int steps;
    const char* expected;
  };
  const Case cases[] = {
      {"no loop", {0x7FFF}, true, false, 100, 3, ""},
      {"no intervals, no default", {}, false, false, 100, 3, ""},
      {"no intervals, default 100 ms", {}, true, false, 100, 2, "a=0.1 a=0.1"},
      {"tenfold: every second, still 0.1", {100}, false, true, 500, 4, "a=0.1 a=0.1"},
      {"bit 15 of the entry is not part of the interval", {0x8064}, false, false, 100, 1, "a=0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.Reset();
    g_loopEngine = &engine;
    Register("advance", &AdvanceClock);
    ASSERT_TRUE(Run("calls = {} function log(name, dt) calls[#calls + 1] = name .. '=' .. dt end"));
    TestControl* control = AddControl("a");
    control->defaultLoop = c.defaultLoop;
    for (const std::uint16_t interval : c.intervals) engine.AddLoopInterval(control, interval);
    ASSERT_TRUE(Run("function a:_onLoop(dt) log('a', dt) end"));
    engine.SetControlActive(control, true);
    engine.Update();
    if (c.tenfold) {
      engine.RestartLoopInTens(control);
      const auto& schedule = Impl().GetLoopScheduler().GetSchedule();
      ASSERT_FALSE(schedule.empty());
      EXPECT_NE(schedule.begin()->second.front().info & LoopScheduler::kTenfoldFlag, 0);
    }
    Step(c.step, c.steps);
    EXPECT_EQ(Calls(), c.expected);
  }
}

TEST_F(LoopTest, BudgetOfTenMillisecondsRunsThreeCallsOfFour) {
  engine.SetLoopTimeBudget(10);
  for (const char* name : {"a", "b", "c", "d", "e"}) Looping(name, {10}, "advance(4)");
  engine.Update();
  clock.Advance(10);
  engine.Update();
  EXPECT_EQ(Calls(), "a=0.01 b=0.01 c=0.01");
  EXPECT_EQ(Impl().GetLoopScheduler().GetDue().size(), 2u);
  engine.Update();
  EXPECT_EQ(Calls(), "d=0.01 e=0.01") << "the rest of the due entries run first";
}

TEST_F(LoopTest, LoopThatRemovesItsControlIsNotRearmed) {
  Looping("a", {10}, "stop('a')");
  Looping("b", {10});
  engine.Update();
  Step(10, 3);
  EXPECT_EQ(Calls(), "a=0.01 b=0.01 b=0.01 b=0.01");
  std::vector<ControlInstance*> controls;
  Impl().GetLoopScheduler().CollectControls(controls);
  ASSERT_EQ(controls.size(), 1u);
}

TEST_F(LoopTest, CollectControlsListsEachOnceAndSurvivesTimerWrap) {
  clock.milliseconds = 0xFFFFFFF0u;
  TestControl* control = Looping("a", {10, 20, 30});
  engine.Update();
  std::vector<ControlInstance*> controls;
  Impl().GetLoopScheduler().CollectControls(controls);
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0], control->GetInstance());
  EXPECT_TRUE(Impl().GetLoopScheduler().HasEarliestEntry(control->GetInstance()));
  // The 32-bit timer wraps between the start and the first due time.
  Step(10, 1);
  EXPECT_EQ(Calls(), "a=0.01");
}

}  // namespace Component::Lua::GameEngine::loop_test
