#include "Component/source/Lua/LoopScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Component/source/Lua/ThreadAccess.h"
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

// Lets the thread go on at its n-th check, handing back n * 10.
class CountedChecker : public ResumeCheckerInterface {
 public:
  explicit CountedChecker(int checks) : checks_(checks) {}
  void Check(std::int32_t& status, LuaGameEngine, LuaThreadRef) override {
    status = ++asked_ >= checks_ ? static_cast<std::int32_t>(ResumeStatus::Resume)
                                 : static_cast<std::int32_t>(ResumeStatus::KeepWaiting);
  }
  void PushResults(LuaGameEngine, LuaThreadRef, ReturnValueList& list) override {
    ValueAppender::AppendInteger(list, checks_ * 10);
  }

 private:
  int checks_;
  int asked_ = 0;
};

// pause(n): waits for n resumption passes as a bound method does (its call
// record, the checker, the switch back to the engine) and answers n * 10.
int Pause(lua_State* L) {
  const int checks = static_cast<int>(luaL_checknumber(L, 1));
  {
    LuaGameEngineImpl* engine = LuaState(L).GetEngine();
    LuaThread* thread = engine->GetThreadManager()->FindThread(LuaState(L));
    if (!thread) return 0;
    thread->PushCall(nullptr, engine->Intern(Utf8String("T")), engine->Intern(Utf8String("pause")),
                     engine->Intern(Utf8String("T:pause")), 0);
    CurrentThread(thread, engine).Wait(new CountedChecker(checks));
    thread->SetWaitResultTypes({&ParameterType::IntegerType()});
  }
  return LuaThread::SuspendForWait(L);
}

// inner(): a native call that calls its control's script function "inner"
// on the calling thread and answers its result (-1 without one).
int CallInner(lua_State* L) {
  double result = -1.0;
  {
    LuaGameEngineImpl* engine = LuaState(L).GetEngine();
    LuaThread* thread = engine->GetThreadManager()->FindThread(LuaState(L));
    if (!thread || !thread->GetControl()) return 0;
    ControlInstance* control = thread->GetControl();
    thread->PushCall(control, control->GetName(), engine->Intern(Utf8String("inner")),
                     engine->Intern(Utf8String("T:inner")), 0);
    FunctionCallValueList values({}, {&ParameterType::IntegerType()});
    CurrentThread(thread, engine).CallFunction(control->GetControl(), Utf8String("inner"), values);
    thread->EndCall();
    if (!values.results.empty()) result = static_cast<double>(values.results[0].GetInteger());
  }
  lua_pushnumber(L, result);
  return 1;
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

// The schedule as a plain map of due time to the entries' controls and
// infos, in insertion order.
using PlainSchedule = std::map<std::uint64_t, std::vector<std::pair<ControlInstance*, std::uint16_t>>>;

PlainSchedule Flatten(const LoopScheduler& scheduler) {
  PlainSchedule out;
  for (const auto& [due, entries] : scheduler.GetSchedule()) {
    for (const LoopEntry& entry : entries) out[due].emplace_back(entry.control, entry.info);
  }
  return out;
}

// Appending to the group of the last entry instead of searching the map
// must file every entry as a search would, whatever removed groups meanwhile.
TEST(LoopScheduleGroups, EntriesLandInTheGroupOfTheirDueTimeAfterEveryRemoval) {
  struct Case {
    const char* name;
    // "a10": schedule control a due 10 ms from 0, "-a": remove control a,
    // "!": clear, "+a10": schedule tenfold.
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"one time", {"a10", "b10", "c10"}},
      {"times taking turns", {"a10", "b20", "c10", "d20", "e30", "f10"}},
      {"the last group removed, then its time again", {"a10", "b20", "-b", "c20", "d10", "e20"}},
      {"another group removed", {"a10", "b20", "-a", "c20", "d10"}},
      {"cleared", {"a10", "b10", "!", "c10", "d20", "e10"}},
      {"tenfold and plain at one time", {"a100", "+b10", "c100", "+d10"}},
      {"a control in two groups removed", {"a10", "a20", "b20", "-a", "c20", "a10"}},
  };
  std::vector<int> controls(8);
  auto control = [&controls](char name) { return reinterpret_cast<ControlInstance*>(&controls[name - 'a']); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopScheduler scheduler(nullptr, nullptr);
    PlainSchedule expected;
    for (const std::string& step : c.steps) {
      if (step == "!") {
        scheduler.Clear();
        expected.clear();
      } else if (step[0] == '-') {
        ControlInstance* gone = control(step[1]);
        scheduler.RemoveControl(gone);
        for (auto group = expected.begin(); group != expected.end();) {
          std::erase_if(group->second, [gone](const auto& entry) { return entry.first == gone; });
          group = group->second.empty() ? expected.erase(group) : std::next(group);
        }
      } else {
        const bool tenfold = step[0] == '+';
        const std::size_t at = tenfold ? 1 : 0;
        const auto interval = static_cast<std::uint16_t>(std::stoi(step.substr(at + 1)));
        scheduler.Schedule(0, interval, control(step[at]), tenfold);
        const std::uint16_t info = tenfold ? static_cast<std::uint16_t>(interval | 0x8000) : interval;
        expected[static_cast<std::uint64_t>(interval) * (tenfold ? 10u : 1u)].emplace_back(control(step[at]),
                                                                                           info);
      }
      EXPECT_EQ(Flatten(scheduler), expected) << "after " << step;
    }
  }
}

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

// Loop calls made one after the other on the tick's fiber, each a fiber of
// its own only once it waits, leave what calls on their own fibers leave:
// the calls and their order, values of waits, errors, hooks, what still
// waits, and a terminated wait unwound.
TEST_F(LoopTest, CallsInPlaceMatchCallsOnTheirOwnFibers) {
  struct Case {
    const char* name;
    const char* aBody;
    const char* bBody;
    // The body of a's script function that inner() calls.
    const char* innerBody;
    // Cancel a's wait after this many steps (0: never).
    int cancelAfter;
    std::uint16_t budgetMs;
  };
  const char* const waits = "return pause(2)";
  const Case cases[] = {
      {"plain calls", "", "", waits, 0, 0},
      {"a wait's value comes two passes later; its control's fires skip meanwhile",
       "got = (got or '') .. pause(2) .. ';'", "", waits, 0, 0},
      {"two waits in one call, and one of another control",
       "got = (got or '') .. pause(1) .. pause(1) .. ';'", "other = (other or '') .. pause(3) .. ';'", waits,
       0, 0},
      {"a wait inside pcall", "local ok, v = pcall(pause, 1) got = (got or '') .. tostring(ok) .. v .. ';'",
       "", waits, 0, 0},
      {"a wait inside a nested call from native code", "got = (got or '') .. inner() .. ';'", "", waits, 0,
       0},
      {"a nested call that does not wait", "got = (got or '') .. inner() .. ';'", "", "return 7", 0, 0},
      {"an error is reported and the entry re-armed", "error('boom')", "", waits, 0, 0},
      {"an error after the wait", "pause(1) error('late')", "", waits, 0, 0},
      {"an error caught by the script", "local ok = pcall(error, 'caught') got = (got or '') .. tostring(ok)",
       "", waits, 0, 0},
      {"a debug hook sees the same lines",
       "debug.sethook(function() hooks = (hooks or 0) + 1 end, 'l')\n local x = 1\n x = x + 1\n "
       "debug.sethook()",
       "", waits, 0, 0},
      {"a hook across a wait",
       "debug.sethook(function() hooks = (hooks or 0) + 1 end, 'l')\n pause(1)\n debug.sethook()", "", waits,
       0, 0},
      {"a waiting call terminated", "got = (got or '') .. pause(100)", "", waits, 2, 0},
      {"a call that waits uses up the budget", "advance(11) got = (got or '') .. pause(1) .. ';'",
       "advance(1)", waits, 0, 10},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string outcome[2];
    for (const bool inPlace : {false, true}) {
      engine.Reset();
      g_loopEngine = &engine;
      errors->runtime.clear();
      Register("advance", &AdvanceClock);
      Register("pause", &Pause);
      Register("inner", &CallInner);
      ASSERT_TRUE(Run("calls = {} function log(name, dt) calls[#calls + 1] = name .. '=' .. dt end"));
      Impl().GetLoopScheduler().SetCallsInPlace(inPlace);
      engine.SetLoopTimeBudget(c.budgetMs);
      ++round;
      const std::string a = "a" + std::to_string(round);
      const std::string b = "b" + std::to_string(round);
      TestControl* control = Looping(a.c_str(), {10}, c.aBody);
      Looping(b.c_str(), {10}, c.bBody);
      ASSERT_TRUE(Run("function " + a + ":inner() " + c.innerBody + " end"));
      engine.Update();
      std::string seen;
      for (int step = 1; step <= 6; ++step) {
        clock.Advance(10);
        engine.Update();
        Impl().GetErrorHandler().ClearPendingError();
        if (step == c.cancelAfter) control->GetInstance()->GetThread()->Cancel();
        seen += Calls() + "/" + std::to_string(Threads().GetWaitingCount()) + "\n";
      }
      for (const std::string& error : errors->runtime) seen += error.substr(0, error.find('\n')) + "\n";
      seen += Text("got") + " " + Text("other") + " " + Text("hooks");
      // The names differ by round only.
      for (const std::string* name : {&a, &b}) {
        for (std::size_t at = seen.find(*name); at != std::string::npos; at = seen.find(*name, at))
          seen.replace(at, name->size(), name == &a ? "A" : "B");
      }
      outcome[inPlace ? 1 : 0] = seen;
    }
    EXPECT_EQ(outcome[1], outcome[0]);
    EXPECT_NE(outcome[0].find("A=0.01"), std::string::npos) << outcome[0];
  }
}

// What a tick should call, worked out on a plain list of (due time, order
// of arming) entries: the due ones move to the due list in that order, run
// one after the other, each re-armed one interval after its call unless it
// is gone, until the budget is used up.
struct ModelControl {
  char name;
  std::vector<std::uint16_t> intervals;
  std::uint32_t cost;
  // The control each call takes out of the schedule (0: none).
  char stops;
};

class LoopModel {
 public:
  explicit LoopModel(const std::vector<ModelControl>& controls, std::uint16_t budget)
      : controls_(controls), budget_(budget) {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
      for (const std::uint16_t interval : controls_[i].intervals) Arm(i, interval);
    }
  }
  std::string Step(std::uint32_t ms) {
    now_ += ms;
    std::string called;
    if (schedule_.empty()) return called;
    std::sort(schedule_.begin(), schedule_.end(), [](const Entry& x, const Entry& y) {
      return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    while (!schedule_.empty() && schedule_.front().due <= now_) {
      due_.push_back(schedule_.front());
      schedule_.erase(schedule_.begin());
    }
    const std::uint64_t start = now_;
    while (!due_.empty()) {
      const Entry entry = due_.front();
      const ModelControl& control = controls_[entry.control];
      called += control.name;
      now_ += control.cost;
      if (control.stops != 0) Remove(control.stops);
      if (!due_.empty() && due_.front().control == entry.control) {
        due_.pop_front();
        Arm(entry.control, entry.interval);
      }
      if (budget_ != 0 && now_ - start > budget_) break;
    }
    return called;
  }

 private:
  struct Entry {
    std::uint64_t due;
    std::uint64_t order;
    std::size_t control;
    std::uint16_t interval;
  };
  void Arm(std::size_t control, std::uint16_t interval) {
    schedule_.push_back({now_ + interval, order_++, control, interval});
  }
  void Remove(char name) {
    auto named = [this, name](const Entry& e) { return controls_[e.control].name == name; };
    std::erase_if(schedule_, named);
    std::erase_if(due_, named);
  }

  std::vector<ModelControl> controls_;
  std::uint16_t budget_;
  std::uint64_t now_ = 0;
  std::uint64_t order_ = 0;
  std::vector<Entry> schedule_;
  std::deque<Entry> due_;
};

// Ticks call what the plain model calls, in its order, on both paths:
// groups falling due one or several at a time, calls left by the budget
// going before the groups due later, and calls that take controls out.
TEST_F(LoopTest, TicksCallWhatAPlainModelOfTheScheduleCalls) {
  struct Case {
    const char* name;
    std::vector<ModelControl> controls;
    std::uint16_t budgetMs;
    std::uint32_t stepMs;
    int steps;
  };
  const Case cases[] = {
      {"one group", {{'a', {10}, 0, 0}, {'b', {10}, 0, 0}, {'c', {10}, 0, 0}}, 0, 10, 4},
      {"intervals taking turns", {{'a', {10, 25}, 1, 0}, {'b', {20}, 2, 0}, {'c', {30}, 0, 0}}, 0, 5, 14},
      {"several groups due in one tick", {{'a', {10}, 0, 0}, {'b', {20}, 0, 0}, {'c', {30}, 3, 0}}, 0, 35, 4},
      {"the budget leaves calls that go before the next groups",
       {{'a', {10}, 4, 0}, {'b', {10}, 4, 0}, {'c', {10}, 4, 0}, {'d', {10}, 4, 0}, {'e', {10}, 4, 0}},
       10,
       10,
       6},
      {"left calls and a group due at once",
       {{'a', {10}, 6, 0}, {'b', {10}, 6, 0}, {'c', {10}, 6, 0}, {'d', {20}, 0, 0}},
       10,
       10,
       6},
      {"a call takes out a control due after it",
       {{'a', {10}, 0, 'c'}, {'b', {10}, 0, 0}, {'c', {10}, 0, 0}},
       0,
       10,
       3},
      {"a call takes out its own control", {{'a', {10}, 0, 'a'}, {'b', {10}, 0, 0}}, 0, 10, 3},
      {"a call takes out a control that ran before it", {{'a', {10}, 0, 0}, {'b', {10}, 0, 'a'}}, 0, 10, 3},
      {"a call takes out a call the budget left",
       {{'a', {10}, 6, 0}, {'b', {10}, 6, 'd'}, {'c', {10}, 6, 0}, {'d', {10}, 6, 0}},
       10,
       10,
       5},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopModel model(c.controls, c.budgetMs);
    std::string expected;
    for (int step = 0; step < c.steps; ++step) expected += model.Step(c.stepMs) + "|";
    for (const bool inPlace : {false, true}) {
      SCOPED_TRACE(inPlace ? "in place" : "own fibers");
      engine.Reset();
      g_loopEngine = &engine;
      Register("advance", &AdvanceClock);
      Register("stop", &StopLoop);
      ASSERT_TRUE(Run("calls = {}"));
      Impl().GetLoopScheduler().SetCallsInPlace(inPlace);
      engine.SetLoopTimeBudget(c.budgetMs);
      ++round;
      auto named = [round](char name) { return std::string(1, name) + "_" + std::to_string(round); };
      for (const ModelControl& control : c.controls) {
        TestControl* made = AddControl(named(control.name).c_str());
        for (const std::uint16_t interval : control.intervals) engine.AddLoopInterval(made, interval);
        std::string body = "calls[#calls + 1] = '" + std::string(1, control.name) + "' advance(" +
                           std::to_string(control.cost) + ")";
        if (control.stops != 0) body += " stop('" + named(control.stops) + "')";
        ASSERT_TRUE(Run("function " + named(control.name) + ":_onLoop(dt) " + body + " end"));
        engine.SetControlActive(made, true);
      }
      engine.Update();
      std::string seen;
      for (int step = 0; step < c.steps; ++step) {
        clock.Advance(c.stepMs);
        engine.Update();
        Run("joined = table.concat(calls) calls = {}");
        seen += Text("joined") + "|";
      }
      EXPECT_EQ(seen, expected);
      for (const ModelControl& control : c.controls)
        Impl().GetLoopScheduler().RemoveControl(
            engine.FindControl(Utf8String(named(control.name)))->GetInstance());
    }
  }
}

// Counts the runs it is told have ended.
class CountingListener : public LuaThreadEndListenerInterface {
 public:
  void OnRunEnded(LuaGameEngine, LuaControlBase*, const IndividualIndex&, LuaThreadRef) override { ++ended; }
  int ended = 0;
};

CountingListener* g_listener = nullptr;

// listen(): the calling thread tells the listener when its run ends.
int Listen(lua_State* L) {
  LuaThread* thread = LuaState(L).GetEngine()->GetThreadManager()->FindThread(LuaState(L));
  if (thread) thread->AddEndListener(g_listener);
  return 0;
}

// notify(): the calling thread tells its control of its calls from now on.
int Notify(lua_State* L) {
  LuaThread* thread = LuaState(L).GetEngine()->GetThreadManager()->FindThread(LuaState(L));
  if (thread) thread->SetNotifyControl(true);
  return 0;
}

// A loop call's run end, mostly with nothing to tell, still tells what
// waits for it, and leaves no current function and the thread that was
// current before it.
TEST_F(LoopTest, ALoopCallsRunEndTellsWhatWaitsForIt) {
  struct Case {
    const char* name;
    const char* body;
    int listened;
    int callsEnded;
  };
  const Case cases[] = {
      {"nothing waits", "", 0, 0},
      {"a listener the call added", "listen()", 3, 0},
      {"the control told of its calls", "notify()", 0, 3},
      {"both", "notify() listen()", 3, 3},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool inPlace : {false, true}) {
      SCOPED_TRACE(inPlace ? "in place" : "own fibers");
      engine.Reset();
      g_loopEngine = &engine;
      CountingListener listener;
      g_listener = &listener;
      Register("listen", &Listen);
      Register("notify", &Notify);
      ASSERT_TRUE(Run("calls = {} function log(name, dt) calls[#calls + 1] = name .. '=' .. dt end"));
      Impl().GetLoopScheduler().SetCallsInPlace(inPlace);
      const std::string name = "r" + std::to_string(++round);
      TestControl* control = Looping(name.c_str(), {10}, c.body);
      engine.Update();
      for (int step = 0; step < 3; ++step) {
        Step(10, 1);
        EXPECT_EQ(Threads().GetCurrentThread(), Threads().GetMainThread());
        ASSERT_NE(control->GetInstance()->GetThread(), nullptr);
        EXPECT_TRUE(control->GetInstance()->GetThread()->GetCurrentFunction().IsEmpty());
      }
      EXPECT_EQ(Calls(), name + "=0.01 " + name + "=0.01 " + name + "=0.01");
      EXPECT_EQ(listener.ended, c.listened);
      EXPECT_EQ(control->callsEnded, c.callsEnded);
      Impl().GetLoopScheduler().RemoveControl(control->GetInstance());
      g_listener = nullptr;
    }
  }
}

// Terminating a control's own thread while its loop call waits ends the
// thread's slot; once the collector has released the thread, the control's
// loop calls stop rather than run on the freed thread.
TEST_F(LoopTest, AControlWhoseOwnThreadEndedStopsLooping) {
  Register("pause", &Pause);
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "own fibers");
    Impl().GetLoopScheduler().SetCallsInPlace(inPlace);
    TestControl* control = Looping(inPlace ? "p" : "f", {10}, "pause(100)");
    engine.Update();
    Step(10, 1);
    ASSERT_EQ(Threads().GetWaitingCount(), 1u);
    control->GetInstance()->GetThread()->Cancel();
    Step(10, 1);
    EXPECT_EQ(Threads().GetWaitingCount(), 0u);
    lua_gc(L(), LUA_GCCOLLECT, 0);
    EXPECT_EQ(control->GetInstance()->GetThread(), nullptr);
    Calls();
    Step(10, 3);
    EXPECT_EQ(Calls(), "");
    Impl().GetLoopScheduler().RemoveControl(control->GetInstance());
  }
}

}  // namespace Component::Lua::GameEngine::loop_test
