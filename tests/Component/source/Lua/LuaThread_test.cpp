#include "Component/source/Lua/LuaThread.h"

#include <gtest/gtest.h>

#include <string>

#include "Component/source/Lua/ThreadAccess.h"
#include "EngineFixture.h"

namespace Component::Lua::GameEngine::thread_test {

using engine_fixture::EngineTest;
using engine_fixture::FakeClock;
using engine_fixture::TestControl;
using Yorb::Misc::Utf8String;

// Lets the thread go on at its n-th check, handing back n * 10.
class TickChecker : public ResumeCheckerInterface {
 public:
  explicit TickChecker(int ticks) : ticks_(ticks) {}
  void Check(std::int32_t& status, LuaGameEngine, LuaThreadRef) override {
    status = ++asked_ >= ticks_ ? static_cast<std::int32_t>(ResumeStatus::Resume)
                                : static_cast<std::int32_t>(ResumeStatus::KeepWaiting);
  }
  void PushResults(LuaGameEngine, LuaThreadRef, ReturnValueList& list) override {
    ValueAppender::AppendInteger(list, ticks_ * 10);
  }

 private:
  int ticks_;
  int asked_ = 0;
};

FakeClock* g_clock = nullptr;
TestControl* g_control = nullptr;

// wait(n): what a bound method that waits does, as the dispatcher runs it:
// a call record, the checker, then the switch back to the engine.
int WaitTicks(lua_State* L) {
  const int ticks = static_cast<int>(luaL_checknumber(L, 1));
  {
    LuaGameEngineImpl* engine = LuaState(L).GetEngine();
    LuaThread* thread = engine->GetThreadManager()->FindThread(LuaState(L));
    if (!thread) return 0;
    thread->PushCall(nullptr, engine->Intern(Utf8String("T")), engine->Intern(Utf8String("wait")),
                     engine->Intern(Utf8String("T:wait")), 0);
    CurrentThread(thread, engine).Wait(new TickChecker(ticks));
    thread->SetWaitResultTypes({&ParameterType::IntegerType()});
  }
  return LuaThread::SuspendForWait(L);
}

// advance(ms): moves the fake clock.
int Advance(lua_State* L) {
  g_clock->Advance(static_cast<std::uint32_t>(luaL_checknumber(L, 1)));
  return 0;
}

// nest(): a bound method that calls the control's script function "inner"
// on the calling thread and returns its result.
int Nest(lua_State* L) {
  {
    LuaGameEngineImpl* engine = LuaState(L).GetEngine();
    LuaThread* thread = engine->GetThreadManager()->FindThread(LuaState(L));
    if (!thread) return 0;
    thread->PushCall(g_control->GetInstance(), engine->Intern(Utf8String("npc")),
                     engine->Intern(Utf8String("nest")), engine->Intern(Utf8String("npc:nest")), 0);
    FunctionCallValueList values({}, {&ParameterType::IntegerType()});
    CurrentThread(thread, engine).CallFunction(g_control, Utf8String("inner"), values);
    thread->EndCall();
    lua_pushnumber(L, values.results.empty() ? -1.0 : static_cast<double>(values.results[0].GetInteger()));
  }
  return 1;
}

std::string g_probed;

// note(): notes what the running script method sees of its thread: the
// depth of its calls, the running function and whether the thread is the
// manager's current one.
int NoteCall(lua_State* L) {
  LuaGameEngineImpl* engine = LuaState(L).GetEngine();
  LuaThreadManager* manager = engine->GetThreadManager();
  LuaThread* thread = manager->FindThread(LuaState(L));
  if (!thread) {
    g_probed += "none;";
    return 0;
  }
  g_probed += std::to_string(thread->GetCalls().GetDepth()) + ":" +
              thread->GetCurrentFunction().GetString().GetBuffer() +
              (manager->GetCurrentThread() == thread ? ";" : "!;");
  return 0;
}

class ThreadTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_clock = &clock;
    g_control = AddControl("npc");
    engine.SetControlActive(g_control, true);
    Register("wait", &WaitTicks);
    Register("advance", &Advance);
    Register("nest", &Nest);
    Register("note", &NoteCall);
    g_probed.clear();
  }
  void TearDown() override {
    EngineTest::TearDown();
    g_control = nullptr;
  }
  LuaThreadHandle Kick(const char* function, std::uint16_t id = 50, int kind = 1, std::uint8_t notify = 0) {
    ThreadStartOptions options;
    options.threadId = id;
    options.kind = kind;
    options.notifyControl = notify;
    LuaThreadHandle handle = engine.KickFunction(g_control, options);
    FunctionKickValueList values({}, {});
    handle.KickFunction(g_control, Utf8String(function), values);
    return handle;
  }
};

TEST_F(ThreadTest, WaitingNativeCallGetsItsResultsOnTheThirdUpdate) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"plain", "function npc:run() result = wait(3) end"},
      {"inside pcall", "function npc:run() local ok, v = pcall(wait, 3) result = ok and v end"},
      {"inside a script method called by native code",
       "function npc:inner() return wait(3) + 1 end function npc:run() result = nest() end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Run("result = nil " + std::string(c.script)));
    LuaThreadHandle handle = Kick("run");
    ASSERT_TRUE(handle.IsBusy());
    EXPECT_TRUE(handle.GetThread()->IsSuspended());
    for (int update = 1; update <= 2; ++update) {
      engine.Update();
      EXPECT_EQ(Text("result"), "<nil>") << "update " << update;
    }
    engine.Update();
    const double expected = std::string(c.name).find("native code") != std::string::npos ? 31 : 30;
    EXPECT_EQ(Number("result"), expected);
    EXPECT_EQ(Threads().GetWaitingCount(), 0u);
    EXPECT_TRUE(errors->runtime.empty());
  }
}

TEST_F(ThreadTest, AWaitWhoseLastArgumentIsAnEmptyMethodStillResumes) {
  // The values below a resumed wait's results are the waiting call's own
  // arguments, not a function to call: an empty method among them must not
  // make the resumption skip the coroutine.
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"empty method last",
       "function npc:nothing() end function npc:run() result = wait(3, npc.nothing) end"},
      {"empty method first",
       "function npc:nothing() end function npc:run() result = wait(3, npc.nothing, 1) end"},
      {"plain function last", "function npc:run() result = wait(3, print) end"},
  };
  std::uint16_t id = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Run("result = nil " + std::string(c.script)));
    LuaThreadHandle handle = Kick("run", ++id);
    ASSERT_TRUE(handle.GetThread()->IsSuspended());
    for (int update = 0; update < 3; ++update) engine.Update();
    EXPECT_EQ(Number("result"), 30);
    EXPECT_FALSE(handle.GetThread() && handle.GetThread()->IsSuspended());
    EXPECT_EQ(Threads().GetWaitingCount(), 0u);
  }
}

// probe(): whether the look-up by coroutine finds the calling thread.
int Probe(lua_State* L) {
  LuaGameEngineImpl* engine = LuaState(L).GetEngine();
  lua_pushboolean(L, engine->GetThreadManager()->FindThread(LuaState(L)) != nullptr ? 1 : 0);
  return 1;
}

// stopAll(): takes every thread of the control out of service, the caller's too.
int StopAll(lua_State* L) {
  LuaState(L).GetEngine()->GetFacade().StopControlThreads(g_control, true);
  return 0;
}

TEST_F(ThreadTest, TheRunningThreadIsFoundByItsCoroutineOnlyWhileItIsFiled) {
  Register("probe", &Probe);
  Register("stopAll", &StopAll);
  ASSERT_TRUE(Run("function npc:run() before = tostring(probe()) stopAll() after = tostring(probe()) end"));
  Kick("run", 70);
  EXPECT_EQ(Text("before"), "true");
  EXPECT_EQ(Text("after"), "false") << "a thread the manager forgot is not found while it runs";
}

TEST_F(ThreadTest, TerminationUnwindsThroughProtectedCalls) {
  ASSERT_TRUE(Run("reached = 0 function npc:run() pcall(wait, 100) reached = 1 end"));
  LuaThreadHandle handle = Kick("run", 50, 1, 1);
  LuaThread* thread = handle.GetThread();
  ASSERT_TRUE(thread->IsSuspended());
  handle.Cancel();
  engine.Update();
  EXPECT_FALSE(thread->IsSuspended()) << "the fiber was unwound, not dropped";
  EXPECT_EQ(Number("reached"), 0) << "no script code ran after the wait";
  EXPECT_EQ(g_control->terminated, 1);
  EXPECT_TRUE(errors->runtime.empty()) << "a termination is no fault";
  EXPECT_FALSE(engine.HasPendingError());
}

TEST_F(ThreadTest, WaitingThreadsEndWithTheirOwner) {
  ASSERT_TRUE(Run("function npc:run() local t = {} for i = 1, 100 do t[i] = {i} end wait(1000) end"));
  LuaThread* first = Kick("run", 50).GetThread();
  LuaThread* second = Kick("run", 51).GetThread();
  ASSERT_TRUE(first->IsSuspended());
  ASSERT_TRUE(second->IsSuspended());
  engine.StopControlThreads(g_control, true);
  EXPECT_FALSE(first->IsSuspended());
  EXPECT_FALSE(second->IsSuspended());
  Kick("run", 52);
  EXPECT_EQ(Threads().GetWaitingCount(), 1u);
  // Destroying the engine unwinds the last one before the state closes.
  engine.Destroy();
}

TEST_F(ThreadTest, ResumptionBudgetStopsAfterTheResumeThatPassesIt) {
  engine.SetResumeTimeBudget(10);
  ASSERT_TRUE(Run("done = 0 function npc:run() wait(1) advance(6) done = done + 1 end"));
  Kick("run", 50);
  Kick("run", 51);
  Kick("run", 52);
  engine.Update();
  EXPECT_EQ(Number("done"), 2) << "6 ms, then 12 ms > 10 ms: the pass ends";
  EXPECT_EQ(Threads().GetWaitingCount(), 1u);
  engine.Update();
  EXPECT_EQ(Number("done"), 3);
}

TEST_F(ThreadTest, AWaitBegunDuringAPassWaitsForTheNextOneHoweverManyWait) {
  // One waiting thread takes a pass of its own; several share a copied list.
  ASSERT_TRUE(Run("function npc:twice() wait(1) done = done + 1 wait(1) done = done + 10 end"));
  for (const int threads : {1, 2, 3}) {
    SCOPED_TRACE(threads);
    ASSERT_TRUE(Run("done = 0"));
    for (int i = 0; i < threads; ++i) Kick("twice", static_cast<std::uint16_t>(60 + i));
    ASSERT_EQ(Threads().GetWaitingCount(), static_cast<std::size_t>(threads));
    Threads().ResumeWaitingThreads();
    EXPECT_EQ(Number("done"), threads);
    EXPECT_EQ(Threads().GetWaitingCount(), static_cast<std::size_t>(threads));
    Threads().ResumeWaitingThreads();
    EXPECT_EQ(Number("done"), 11 * threads);
    EXPECT_EQ(Threads().GetWaitingCount(), 0u);
    Threads().ResumeWaitingThreads();
    EXPECT_EQ(Number("done"), 11 * threads);
  }
  EXPECT_TRUE(errors->runtime.empty());
}

TEST_F(ThreadTest, KeepWaitingKeepsItsPlaceAndWaitingAgainGoesLast) {
  ASSERT_TRUE(Run("function npc:slow() wait(2) end function npc:twice() wait(1) wait(5) end"));
  LuaThread* slow = Kick("slow", 50).GetThread();
  LuaThread* twice = Kick("twice", 51).GetThread();
  engine.Update();
  ASSERT_EQ(Threads().GetWaitingCount(), 2u);
  EXPECT_EQ(Threads().GetWaiting().front(), slow->GetState());
  EXPECT_EQ(Threads().GetWaiting().back(), twice->GetState());
}

TEST_F(ThreadTest, EmptyPassReadsNoClockAndGoneThreadsLeaveTheList) {
  struct CountingClock : FakeClock {
    std::uint32_t Milliseconds() override {
      ++reads;
      return milliseconds;
    }
    int reads = 0;
  } counting;
  engine.SetClock(&counting);
  Threads().ResumeWaitingThreads();
  EXPECT_EQ(counting.reads, 0);
  // A coroutine no thread belongs to.
  lua_State* stray = lua_newthread(L());
  Threads().AddWaiting(LuaState(stray));
  Threads().ResumeWaitingThreads();
  EXPECT_EQ(Threads().GetWaitingCount(), 0u);
  lua_pop(L(), 1);
  engine.SetClock(&clock);
}

TEST_F(ThreadTest, DormantAndNotCallableControlsByThreadKind) {
  ASSERT_TRUE(Run("count = 0 function npc:run() wait(1) count = count + 1 end"));
  struct Case {
    const char* name;
    int kind;
    bool dormant;
    bool callable;
    bool resumed;
    std::size_t waitingAfter;
  };
  const Case cases[] = {
      {"own thread, dormant: kept", 3, true, true, false, 1},
      {"client thread, dormant: dropped", 1, true, true, false, 0},
      {"own thread, not callable: kept", 3, false, false, false, 1},
      {"client thread, not callable: resumed", 1, false, false, true, 0},
  };
  std::uint16_t id = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.Reset();
    errors = new engine_fixture::RecordingErrors;
    engine.SetErrorHandler(errors);
    g_control = AddControl("npc");
    engine.SetControlActive(g_control, true);
    Register("wait", &WaitTicks);
    ASSERT_TRUE(Run("count = 0 function npc:run() wait(1) count = count + 1 end"));
    Kick("run", ++id, c.kind);
    ASSERT_EQ(Threads().GetWaitingCount(), 1u);
    g_control->GetInstance()->SetDormant(c.dormant);
    g_control->GetInstance()->SetCallable(c.callable);
    Threads().ResumeWaitingThreads();
    EXPECT_EQ(Number("count"), c.resumed ? 1 : 0);
    EXPECT_EQ(Threads().GetWaitingCount(), c.waitingAfter);
  }
}

TEST_F(ThreadTest, ACallWithoutAnEndListenerEndsQuietly) {
  ASSERT_TRUE(Run("function npc:quick() quickRuns = (quickRuns or 0) + 1 end"));
  ThreadStartOptions options;
  options.threadId = 71;
  options.kind = 1;
  LuaThreadHandle handle = engine.KickFunction(g_control, options);
  FunctionKickValueList values({}, {});
  handle.CallFunction(g_control, Utf8String("quick"), values, nullptr);
  engine.Update();
  EXPECT_EQ(Number("quickRuns"), 1);
  EXPECT_FALSE(handle.IsBusy());
}

TEST_F(ThreadTest, StartThreadReusesTheSlotUntilItsRunEnds) {
  ThreadStartOptions options;
  options.threadId = 70;
  options.kind = 1;
  LuaThreadManager& manager = Threads();
  LuaThread* first = manager.StartThread(g_control->GetInstance(), options);
  options.kind = 2;
  options.notifyControl = 1;
  LuaThread* again = manager.StartThread(g_control->GetInstance(), options);
  EXPECT_EQ(first, again);
  EXPECT_EQ(again->GetYieldMode(), YieldMode::Synchronous);
  EXPECT_TRUE(again->NotifiesControl());
  const std::uint16_t threads = g_control->GetInstance()->GetThreadCount();
  ASSERT_TRUE(Run("function npc:quick() end"));
  FunctionKickValueList values({}, {});
  again->KickFunction(g_control->GetInstance(), Utf8String("quick"), values);
  options.notifyControl = 0;
  LuaThread* fresh = manager.StartThread(g_control->GetInstance(), options);
  EXPECT_FALSE(fresh->IsRunning());
  EXPECT_FALSE(fresh->NotifiesControl()) << "after the run ended the slot holds a thread started afresh";
  EXPECT_EQ(g_control->GetInstance()->GetThreadCount(), threads) << "the ended run's thread left the control";
}

// A thread whose run ended lends its coroutine to the next thread started
// only when nothing of the run is left on it, not even the mark of an
// error the run caught itself.
TEST_F(ThreadTest, ARetiredCoroutineServesTheNextThreadOnlyWhenItsRunEndedCleanly) {
  ASSERT_TRUE(Run(
      "function npc:quick() end "
      "function npc:fails() error('no') end "
      "function npc:caught() pcall(function() error('caught') end) end "
      "function npc:ownGlobals() setfenv(0, {}) end "
      "function npc:seesGlobals() seen = (loadstring('return type(print)')() == 'function') and 1 or 0 end"));
  struct Case {
    const char* name;
    const char* function;
    bool reused;
  };
  const Case cases[] = {
      {"a run that returned", "quick", true},
      {"a run that replaced its thread's globals", "ownGlobals", true},
      {"a run that caught an error it raised (its mark stays)", "caught", false},
      {"a run that raised an error", "fails", false},
  };
  LuaThreadManager& manager = Threads();
  const std::uint16_t threads = g_control->GetInstance()->GetThreadCount();
  std::uint16_t id = 80;
  for (const Case& c : cases) {
    ThreadStartOptions options;
    options.threadId = id++;
    options.kind = 1;
    LuaThread* thread = manager.StartThread(g_control->GetInstance(), options);
    const LuaState used = thread->GetState();
    FunctionKickValueList values({}, {});
    thread->KickFunction(g_control->GetInstance(), Utf8String(c.function), values);
    options.threadId = id++;
    LuaThread* next = manager.StartThread(g_control->GetInstance(), options);
    EXPECT_EQ(next->GetState() == used, c.reused) << c.name;
    EXPECT_FALSE(next->IsRunning()) << c.name;
    // A reported error stops the engine's calls: the error case comes last.
    if (!c.reused) continue;
    FunctionKickValueList none({}, {});
    next->KickFunction(g_control->GetInstance(), Utf8String("seesGlobals"), none);
    EXPECT_EQ(Number("seen"), 1.0) << c.name << ": the next thread runs on the shared globals";
    ASSERT_TRUE(Run("seen = nil"));
    // The same run again on that id, whose next start takes back the
    // thread parked in its own slot.
    LuaThread* own = manager.StartThread(g_control->GetInstance(), options);
    EXPECT_EQ(own, next) << c.name;
    FunctionKickValueList again({}, {});
    own->KickFunction(g_control->GetInstance(), Utf8String(c.function), again);
    LuaThread* parked = manager.StartThread(g_control->GetInstance(), options);
    EXPECT_EQ(parked, own) << c.name << ": the parked thread serves its slot's next start";
    FunctionKickValueList look({}, {});
    parked->KickFunction(g_control->GetInstance(), Utf8String("seesGlobals"), look);
    EXPECT_EQ(Number("seen"), 1.0) << c.name << ": the parked thread runs on the shared globals again";
    ASSERT_TRUE(Run("seen = nil"));
    EXPECT_EQ(g_control->GetInstance()->GetThreadCount(), threads)
        << c.name << ": both runs left their slots";
  }
}

// The last thread whose run ended cleanly stays in its slot, where no lookup
// sees it: the next start of the same control and id takes it back, and
// whatever else happens in between leaves every start a thread that runs.
TEST_F(ThreadTest, ARetiredThreadLeftInItsSlotIsSeenByNoLookupAndEveryNextStartRuns) {
  ASSERT_TRUE(Run("function npc:count() runs = (runs or 0) + 1 end"));
  TestControl* other = AddControl("other");
  engine.SetControlActive(other, true);
  ASSERT_TRUE(Run("function other:count() runs = (runs or 0) + 1 end"));
  constexpr std::uint16_t kId = 90;
  enum Between { kNothing, kOtherId, kOtherControl, kStopped, kSlotRemoved };
  struct Case {
    const char* name;
    Between between;
    bool sameCoroutine;
    double runs;
  };
  const Case cases[] = {
      {"nothing in between", kNothing, true, 2},
      {"another id of the control started and run", kOtherId, false, 3},
      {"the same id of another control started and run", kOtherControl, false, 3},
      {"the control's threads stopped", kStopped, false, 2},
      {"the slot removed", kSlotRemoved, false, 2},
  };
  const std::uint16_t threads = g_control->GetInstance()->GetThreadCount();
  for (const Case& c : cases) {
    ASSERT_TRUE(Run("runs = 0"));
    const LuaState used = Kick("count", kId).GetThread()->GetState();
    EXPECT_FALSE(engine.FindThread(g_control, kId).IsValid()) << c.name << ": the ended run left no thread";
    EXPECT_EQ(g_control->GetInstance()->GetThreadCount(), threads) << c.name;
    ThreadStartOptions options;
    options.threadId = kId;
    options.kind = 1;
    FunctionKickValueList values({}, {});
    switch (c.between) {
      case kNothing:
        break;
      case kOtherId:
        Kick("count", kId + 1);
        break;
      case kOtherControl:
        engine.KickFunction(other, options).KickFunction(other, Utf8String("count"), values);
        break;
      case kStopped:
        engine.StopControlThreads(g_control, true);
        break;
      case kSlotRemoved:
        Threads().RemoveThreadSlot(g_control->GetInstance()->GetCell(), kId);
        break;
    }
    EXPECT_FALSE(engine.FindThread(g_control, kId).IsValid()) << c.name;
    LuaThreadHandle next = engine.KickFunction(g_control, options);
    ASSERT_TRUE(next.IsValid()) << c.name;
    EXPECT_FALSE(next.IsBusy()) << c.name;
    if (c.sameCoroutine) EXPECT_EQ(next.GetThread()->GetState(), used) << c.name;
    EXPECT_EQ(engine.FindThread(g_control, kId).GetThread(), next.GetThread())
        << c.name << ": the started thread is seen";
    EXPECT_EQ(g_control->GetInstance()->GetThreadCount(), threads + 1) << c.name;
    next.KickFunction(g_control, Utf8String("count"), values);
    EXPECT_EQ(Number("runs"), c.runs) << c.name << ": every start ran";
    EXPECT_FALSE(engine.FindThread(g_control, kId).IsValid()) << c.name;
    EXPECT_EQ(g_control->GetInstance()->GetThreadCount(), threads) << c.name;
  }
  EXPECT_TRUE(errors->notFound.empty());
}

// Counts how often it was asked for the values, and gives one integer.
class CountingSource final : public CallValueSource {
 public:
  void Fill(FunctionCallValueList& values) const override {
    ++asked;
    values.argumentTypes.push_back(&ParameterType::IntegerType());
    values.arguments.push_back(Variant::Integer(41));
  }
  mutable int asked = 0;
};

TEST_F(ThreadTest, ACallOfAFunctionTheControlMayLackAsksForItsValuesOnlyWhenItIsThere) {
  ASSERT_TRUE(Run("function npc:hook(n) hooked = n + 1 end"));
  struct Case {
    const char* name;
    const char* function;
    std::uint8_t result;
    int asked;
    double hooked;
  };
  const Case cases[] = {
      {"a defined function", "hook", 1, 1, 42.0},
      {"a function the script lacks", "absent", 0, 0, 0.0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Run("hooked = nil"));
    CountingSource source;
    FunctionCallValueList values({}, {});
    EXPECT_EQ(Threads().GetMainThread()->CallDefinedFunction(g_control->GetInstance(), Utf8String(c.function),
                                                             values, source),
              c.result)
        << c.name;
    EXPECT_EQ(source.asked, c.asked) << c.name;
    EXPECT_EQ(Number("hooked"), c.hooked) << c.name;
  }
  EXPECT_TRUE(errors->notFound.empty()) << "a missing function is no fault here";
}

TEST_F(ThreadTest, CallReportsTable) {
  ASSERT_TRUE(
      Run("function npc:three() return 1, 2, 3 end function npc:talk() talked = true end "
          "function npc:_onInit() inited = 1 end"));
  LuaThread* main = Threads().GetMainThread();
  FunctionCallValueList one({}, {&ParameterType::IntegerType()});
  EXPECT_EQ(main->CallFunction(g_control->GetInstance(), Utf8String("three"), one), 1);
  ASSERT_EQ(one.results.size(), 1u);
  EXPECT_EQ(one.results[0].GetInteger(), 1);
  ASSERT_EQ(errors->tooManyResults.size(), 1u);
  EXPECT_EQ(errors->tooManyResults[0], "npc:three/2")
      << "script methods run in a method context of their own";
  FunctionCallValueList noResults({}, {});
  EXPECT_EQ(main->CallFunction(g_control->GetInstance(), Utf8String("three"), noResults), 1);
  EXPECT_TRUE(noResults.results.empty());
  ASSERT_EQ(errors->tooManyResults.size(), 2u);
  EXPECT_EQ(errors->tooManyResults[1], "npc:three/3") << "no result declared: every value is a surplus";

  FunctionCallValueList none({}, {});
  main->CallFunction(g_control->GetInstance(), Utf8String("missing"), none);
  ASSERT_EQ(errors->notFound.size(), 1u);
  EXPECT_EQ(errors->notFound[0], ":missing") << "the class name, empty for a control without a class";

  main->CallBaseFunction(g_control->GetInstance(), Utf8String("talk"), none);
  ASSERT_EQ(errors->notFound.size(), 2u);
  EXPECT_EQ(errors->notFound[1], "npc:talk") << "no parent: the control's own name";
  EXPECT_EQ(Text("talked"), "<nil>");

  g_control->GetInstance()->SetDormant(true);
  main->CallFunction(g_control->GetInstance(), Utf8String("talk"), none);
  ASSERT_EQ(errors->dormant.size(), 1u);
  EXPECT_EQ(Text("talked"), "<nil>");
  main->CallFunction(g_control->GetInstance(), Utf8String("_onInit"), none);
  EXPECT_EQ(Number("inited"), 1) << (errors->runtime.empty() ? "" : errors->runtime[0]);
  EXPECT_FALSE(g_control->GetInstance()->IsDormant());

  g_control->GetInstance()->SetCallable(false);
  FunctionCallValueList defaults({}, {&ParameterType::StringType(), &ParameterType::BooleanType()});
  EXPECT_EQ(main->CallFunction(g_control->GetInstance(), Utf8String("talk"), defaults), 0);
  ASSERT_EQ(defaults.results.size(), 2u);
  EXPECT_EQ(defaults.results[0].GetKind(), VariantKind::String);
  EXPECT_FALSE(defaults.results[1].GetBoolean());
}

TEST_F(ThreadTest, KickWhileSuspendedLeavesTheWaitAlone) {
  ASSERT_TRUE(Run("function npc:run() result = wait(1) end"));
  LuaThreadHandle handle = Kick("run", 50);
  FunctionKickValueList values({}, {});
  handle.KickFunction(g_control, Utf8String("run"), values);
  ASSERT_EQ(errors->kickWhileSuspended.size(), 1u);
  EXPECT_EQ(errors->kickWhileSuspended[0], "T:wait");
  engine.Update();
  EXPECT_EQ(Number("result"), 10);
}

TEST_F(ThreadTest, YieldModes) {
  struct Case {
    const char* name;
    int kind;
    bool restrict;
    bool lift;
    YieldMode expected;
    int violations;
  };
  const Case cases[] = {
      {"free, restricted", 1, true, false, YieldMode::Restricted, 0},
      {"restricted, lifted", 0, true, true, YieldMode::Free, 0},
      {"synchronous, restrict changes nothing", 2, true, false, YieldMode::Synchronous, 0},
      {"synchronous, lift reports", 2, false, true, YieldMode::Synchronous, 1},
  };
  std::uint16_t id = 80;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThreadStartOptions options;
    options.threadId = ++id;
    options.kind = c.kind;
    LuaThread* thread = Threads().StartThread(g_control->GetInstance(), options);
    CurrentThread current(thread, &Impl());
    const int before = errors->yieldViolations;
    if (c.restrict) current.RestrictYield();
    if (c.lift) current.LiftYieldRestriction();
    EXPECT_EQ(thread->GetYieldMode(), c.expected);
    EXPECT_EQ(errors->yieldViolations - before, c.violations);
  }
  CurrentThread onMain(Threads().GetMainThread(), &Impl());
  EXPECT_EQ(onMain.GetControlIndex(), kInvalidIndividualIndex);
  EXPECT_EQ(onMain.GetThreadId(), LuaThreadManager::kMainThreadId);
}

TEST_F(ThreadTest, ThreadLimitIsReportedNotEnforced) {
  g_control->maxThreads = 1;
  ThreadStartOptions options;
  options.threadId = 90;
  options.kind = 1;
  ASSERT_NE(Threads().StartThread(g_control->GetInstance(), options), nullptr);
  ASSERT_EQ(errors->tooManyThreads.size(), 1u) << "the control's own thread plus this one";
  EXPECT_EQ(errors->tooManyThreads[0], "90/1");
}

TEST_F(ThreadTest, EndCallbacksRunWhenTheirCallingFunctionEnds) {
  struct Callback : FunctionEndCallbackInterface {
    Callback(int* ran, int* deleted) : ran_(ran), deleted_(deleted) {}
    ~Callback() override { ++*deleted_; }
    void OnFunctionEnd(LuaGameEngine) override { ++*ran_; }
    int* ran_;
    int* deleted_;
  };
  struct Any : FunctionEndCallbackFinderInterface {
    bool Matches(FunctionEndCallbackInterface*) const override { return true; }
  };
  int ran = 0, deleted = 0;
  LuaThread* main = Threads().GetMainThread();
  main->AddEndCallback(new Callback(&ran, &deleted));
  EXPECT_EQ(deleted, 1) << "no script function to file it under";
  auto name = [this](const char* text) { return Impl().Intern(Utf8String(text)); };
  main->PushCall(nullptr, name("A"), name("f"), name("A:f"), 0);
  main->PushCall(nullptr, name("A"), name("g"), name("A:g"), 0);
  CurrentThread current(main, &Impl());
  current.AddEndCallback(new Callback(&ran, &deleted));
  EXPECT_NE(current.FindEndCallback(Any()), nullptr);
  main->EndCall();
  EXPECT_EQ(ran, 0) << "A:g ended, the callback waits for A:f";
  main->EndCall();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(deleted, 2);
}

TEST_F(ThreadTest, CancelOnAnIdleThreadEndsItAtTheNextCheck) {
  ASSERT_TRUE(Run("function npc:quick() end"));
  ThreadStartOptions options;
  options.threadId = 95;
  options.kind = 3;
  options.notifyControl = 1;
  LuaThreadHandle handle = engine.KickFunction(g_control, options);
  FunctionKickValueList values({}, {});
  handle.KickFunction(g_control, Utf8String("quick"), values);
  EXPECT_FALSE(handle.IsBusy()) << "the run finished and nothing waits";
  handle.Cancel();
  EXPECT_TRUE(handle.IsBusy());
  EXPECT_EQ(Threads().GetWaitingCount(), 1u);
  engine.Update();
  EXPECT_EQ(Threads().GetWaitingCount(), 0u);
  EXPECT_EQ(g_control->terminated, 1);
}

// A script method the way the binding registers it: a closure whose third
// upvalue is the script function, so its source position can be found.
int MethodWrapper(lua_State*) {
  return 0;
}

// A thread whose run starts at a script method enters the method's context
// itself and calls the script function without the method's closure; with
// the control told of its calls, the closure runs as it does for every
// nested call. Both must look the same from inside and after the run.
TEST_F(ThreadTest, AScriptMethodAtARunsBaseRunsAsItsClosureRunsIt) {
  struct Case {
    const char* name;
    const char* script;
    int updates;
  };
  const Case cases[] = {
      {"returns", "function npc:m() note() result = 1 return 1, 2 end", 0},
      {"nested method",
       "function npc:inner() note() return 2 end function npc:m() result = self:inner() note() end", 0},
      {"native code calls back",
       "function npc:inner() note() return 3 end function npc:m() result = nest() note() end", 0},
      {"waits", "function npc:m() note() result = wait(1) note() end", 1},
      {"waits in a nested method",
       "function npc:inner() note() return wait(2) end function npc:m() result = self:inner() note() end", 2},
      {"raises", "function npc:m() note() result = 4 local x = nil x = x + 1 end", 0},
      {"raises after a wait", "function npc:m() result = wait(1) note() error('late') end", 1},
      {"raises inside pcall", "function npc:m() result = tostring(pcall(error, 'inner')) note() end", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string seen[2];
    for (int general = 0; general < 2; ++general) {
      // Keys a chunk assigns again take the function raw (no metamethod
      // runs for a key that exists): each round starts without them.
      ASSERT_TRUE(
          Run("result = nil rawset(npc, 'm', nil) rawset(npc, 'inner', nil) " + std::string(c.script)));
      g_probed.clear();
      errors->runtime.clear();
      Impl().GetErrorHandler().ClearPendingError();
      const std::uint16_t id = general ? 61 : 60;
      LuaThreadHandle handle = Kick("m", id, 1, general ? 1 : 0);
      for (int update = 0; update < c.updates; ++update) Threads().ResumeWaitingThreads();
      LuaThread* thread = handle.GetThread();
      ASSERT_NE(thread, nullptr);
      seen[general] = g_probed + "|" + Text("result") + "|" + std::to_string(thread->GetCalls().GetDepth()) +
                      (thread->IsRunning() || thread->IsSuspended() ? " busy" : " idle") + "|" +
                      thread->GetCurrentFunction().GetString().GetBuffer() + "|";
      for (const std::string& text : errors->runtime) seen[general] += text + "#";
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_NE(g_probed, "");
  }
}

// The records of the two closures last found at a run's base serve the
// next runs only while they are those closures: other methods, methods
// taking turns with more than two, and a method assigned again after the
// former closure was collected, run as themselves.
TEST_F(ThreadTest, TheBaseMethodsSeenLastServeOnlyTheirOwnClosures) {
  ASSERT_TRUE(Run("function npc:a() note() end function npc:b() note() end function npc:c() note() end"));
  std::string expected;
  for (const char* name : {"a", "b", "a", "b", "c", "a", "c", "b", "b", "a", "c", "c", "b"}) {
    Kick(name, 60);
    expected += std::string("1:npc:") + name + ";";
  }
  EXPECT_EQ(g_probed, expected);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    g_probed.clear();
    // Both remembered closures are in use: the one of the other method
    // stays remembered while this one is replaced.
    Kick("a", 60);
    Kick("b", 60);
    // The key is gone before the store, so the control table's __newindex
    // makes a new closure, which may take the collected one's address.
    ASSERT_TRUE(Run("rawset(npc, 'a', nil)"));
    lua_gc(L(), LUA_GCCOLLECT, 0);
    lua_gc(L(), LUA_GCCOLLECT, 0);
    ASSERT_TRUE(Run("function npc:a() note() hit = " + std::to_string(round) + " end"));
    Kick("a", 60);
    Kick("b", 60);
    EXPECT_EQ(g_probed, "1:npc:a;1:npc:b;1:npc:a;1:npc:b;");
    EXPECT_EQ(Number("hit"), round);
  }
}

// The pass takes the latest wait's thread as remembered when the wait was
// filed; a thread the manager forgot since is not taken, as the search
// would not find it.
TEST_F(ThreadTest, APassResumesTheLatestWaitsThreadAsTheSearchFindsIt) {
  struct Case {
    const char* name;
    const char* kicks;
    bool stopFirst;
    const char* log;
  };
  const Case cases[] = {
      {"one wait", "a", false, "a"},
      {"two waits, oldest first", "ab", false, "ab"},
      {"the waiting threads stopped", "ab", true, "<nil>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(
        Run("log = nil rawset(npc, 'a', nil) rawset(npc, 'b', nil) "
            "function npc:a() wait(1) log = (log or '') .. 'a' end "
            "function npc:b() wait(1) log = (log or '') .. 'b' end"));
    std::uint16_t id = 70;
    for (const char* kick = c.kicks; *kick != 0; ++kick) Kick(std::string(1, *kick).c_str(), id++);
    if (c.stopFirst) {
      engine.StopControlThreads(g_control, true);
      lua_gc(L(), LUA_GCCOLLECT, 0);
    }
    Threads().ResumeWaitingThreads();
    EXPECT_EQ(Text("log"), c.log);
    EXPECT_EQ(Threads().GetWaitingCount(), 0u);
  }
}

// Loop calls read the loop function's name by its registry reference,
// which a new name replaces.
TEST_F(ThreadTest, LoopCallsFollowTheLoopFunctionName) {
  ASSERT_TRUE(
      Run("function npc:_onLoop(dt) loops = (loops or 0) + 1 end "
          "function npc:_tick(dt) ticks = (ticks or 0) + 1 note() end"));
  engine.SetLoopFunctionName(Utf8String("_tick"));
  engine.AddLoopInterval(g_control, 10);
  engine.Update();
  for (int step = 0; step < 3; ++step) {
    clock.Advance(10);
    engine.Update();
  }
  EXPECT_EQ(Number("ticks"), 3);
  EXPECT_EQ(Text("loops"), "<nil>");
  EXPECT_EQ(g_probed, "1:npc:_tick;1:npc:_tick;1:npc:_tick;");
}

TEST_F(ThreadTest, StackTraceText) {
  ASSERT_TRUE(
      Run("A = {}\n"
          "function fBody()\n"
          "  return 1\n"
          "end\n"));
  lua_State* S = L();
  lua_getglobal(S, "A");
  lua_pushstring(S, "f");
  lua_pushnil(S);
  lua_pushnil(S);
  lua_getglobal(S, "fBody");
  lua_pushcclosure(S, &MethodWrapper, 3);
  lua_rawset(S, -3);
  lua_pop(S, 1);

  LuaThread* main = Threads().GetMainThread();
  main->PushCall(nullptr, Impl().Intern(Utf8String("A")), Impl().Intern(Utf8String("f")),
                 Impl().Intern(Utf8String("A:f")), 0);
  main->PushCall(nullptr, Impl().Intern(Utf8String("A")), Impl().Intern(Utf8String("g")),
                 Impl().Intern(Utf8String("A:g")), 0);
  Impl().GetErrorHandler().ReportRuntimeError(Utf8String("boom"));
  ASSERT_EQ(errors->runtime.size(), 1u);
  EXPECT_EQ(errors->runtime[0],
            "boom\n"
            "stack trace:\n"
            "  test.lua:??? => A:g() [program]\n"
            "  program => A:f() [test.lua:2]\n");
  main->EndCall();
  main->EndCall();
}

}  // namespace Component::Lua::GameEngine::thread_test
