// Script threads and loop calls against the Lua library's own machinery:
// starting a script function that waits once and resuming it through the
// engine's thread manager, against lua_resume / lua_yield / lua_resume on a
// library coroutine; and 1,000 controls' _onLoop through the loop
// scheduler, against a plain loop of lua_pcall over the same functions.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "bench/Misc/RatioSummary.h"
#include "yorb/Thread/Fiber.h"

namespace {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

constexpr int kLoopControls = 1000;
constexpr std::uint16_t kLoopInterval = 10;
constexpr std::uint16_t kBenchThreadId = 100;

class ManualClock : public GE::EngineClock {
 public:
  std::uint32_t Milliseconds() override { return milliseconds; }
  std::uint64_t Microseconds() override { return 0; }
  std::int64_t Seconds() override { return 0; }
  std::uint32_t milliseconds = 1;
};

class BenchControl : public GE::LuaControlBase {
 public:
  void RegisterMethods(const GE::RegistrationContext&) override {}
  GE::LuaObject* CreateInstance() override { return nullptr; }
  void OnRegistered(GE::LuaGameEngine, const GE::IndividualIndex&) override {}
  bool UsesDefaultLoop() override { return false; }
};

class GoOn : public GE::ResumeCheckerInterface {
 public:
  void Check(std::int32_t& status, GE::LuaGameEngine, GE::LuaThreadRef) override {
    status = static_cast<std::int32_t>(GE::ResumeStatus::Resume);
  }
};

// wait(): asks to wait once, the way a bound method does; the engine is its
// upvalue, as a bound method's descriptor is.
int EngineWait(lua_State* L) {
  auto* engine = static_cast<GE::LuaGameEngineImpl*>(lua_touserdata(L, lua_upvalueindex(1)));
  GE::LuaThread* thread = engine->GetThreadManager()->GetCurrentThread();
  GE::CurrentThread(thread, engine).Wait(new GoOn);
  return thread->WaitHere();
}

int LibraryWait(lua_State* L) {
  return lua_yield(L, 0);
}

struct Engine {
  Engine() {
    engine.Create(false);
    engine.SetClock(&clock);
    engine.Load(Utf8String("bench"));
  }
  ~Engine() { engine.Destroy(); }
  void Run(const std::string& text) { engine.RunChunk(text.data(), text.size(), Utf8String("bench.lua")); }
  lua_State* L() { return engine.GetImpl()->GetMainThread().Get(); }

  ManualClock clock;
  GE::LuaGameEngine engine;
};

void BM_StartWaitResumeEngine(benchmark::State& state) {
  Engine e;
  lua_pushlightuserdata(e.L(), e.engine.GetImpl());
  lua_pushcclosure(e.L(), &EngineWait, 1);
  lua_setglobal(e.L(), "wait");
  GE::LuaControlBase* control = e.engine.AddGlobalControl(Utf8String("npc"), new BenchControl);
  e.engine.SetControlActive(control, true);
  e.Run("count = 0 function npc:run() wait() count = count + 1 end");
  GE::ThreadStartOptions options;
  options.threadId = kBenchThreadId;
  options.kind = 3;
  GE::LuaThreadHandle handle = e.engine.KickFunction(control, options);
  GE::LuaThreadManager& manager = *e.engine.GetImpl()->GetThreadManager();
  const Utf8String name("run");
  GE::FunctionKickValueList values({}, {});
  for (auto _ : state) {
    handle.KickFunction(control, name, values);
    manager.ResumeWaitingThreads();
  }
  lua_getglobal(e.L(), "count");
  if (lua_tonumber(e.L(), -1) != static_cast<double>(state.iterations())) state.SkipWithError("lost runs");
}

void BM_StartWaitResumeLibrary(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_register(L, "wait", &LibraryWait);
  luaL_dostring(L, "count = 0 npc = {} function npc:run() wait() count = count + 1 end");
  lua_State* co = lua_newthread(L);
  lua_getglobal(L, "npc");
  const int npc = lua_gettop(L);
  for (auto _ : state) {
    lua_getfield(L, npc, "run");
    lua_pushvalue(L, npc);
    lua_xmove(L, co, 2);
    if (lua_resume(co, 1) != LUA_YIELD) state.SkipWithError("no yield");
    if (lua_resume(co, 0) != 0) state.SkipWithError("no end");
    lua_settop(co, 0);
  }
  lua_getglobal(L, "count");
  if (lua_tonumber(L, -1) != static_cast<double>(state.iterations())) state.SkipWithError("lost runs");
  lua_close(L);
}

// A fiber's own cost, alone: a run from start to end (the start and end of
// a script thread's run that does not wait), and one suspension and resume
// (a wait's two switches).
void EndAtOnce(void*) {}

void BM_FiberStartToEnd(benchmark::State& state) {
  Yorb::Thread::Fiber fiber(GE::LuaState::kThreadStackBytes, &EndAtOnce, nullptr);
  for (auto _ : state) fiber.Resume();
}

struct Suspender {
  Yorb::Thread::Fiber* fiber = nullptr;
  bool keepGoing = true;
};

void SuspendWhileAsked(void* argument) {
  auto* suspender = static_cast<Suspender*>(argument);
  while (suspender->keepGoing) suspender->fiber->Suspend();
}

void BM_FiberSuspendResume(benchmark::State& state) {
  Suspender suspender;
  Yorb::Thread::Fiber fiber(GE::LuaState::kThreadStackBytes, &SuspendWhileAsked, &suspender);
  suspender.fiber = &fiber;
  fiber.Resume();
  for (auto _ : state) fiber.Resume();
  suspender.keepGoing = false;
  fiber.Resume();
  if (!fiber.IsFinished()) state.SkipWithError("the routine did not end");
}

// One switch to a fiber and back with native frames above the switch point
// on both sides: the resumer calls down `depth` frames before it resumes,
// and the fiber as many before it suspends; each side then returns through
// them while the processor's return predictor still holds the other side's
// frames. Against the same frames walked without a switch.
struct FrameSwitch {
  Yorb::Thread::Fiber* fiber = nullptr;
  int depth = 0;
  bool keepGoing = true;
};

// Each frame calls the next (never a jump) and returns after it; one copy
// per side, so that each side's calls stay predictable on their own.
template <void (Yorb::Thread::Fiber::*Switch)()>
[[gnu::noinline]] void SwitchBelow(int depth, Yorb::Thread::Fiber* fiber) {
  if (depth == 0) {
    (fiber->*Switch)();
  } else {
    SwitchBelow<Switch>(depth - 1, fiber);
  }
  asm volatile("" ::: "memory");
}

[[gnu::noinline]] void WalkBelow(int depth, int* count) {
  if (depth == 0) {
    ++*count;
  } else {
    WalkBelow(depth - 1, count);
  }
  asm volatile("" ::: "memory");
}

void SuspendFromDepth(void* argument) {
  auto* frames = static_cast<FrameSwitch*>(argument);
  while (frames->keepGoing) SwitchBelow<&Yorb::Thread::Fiber::Suspend>(frames->depth, frames->fiber);
}

void BM_FiberSwitchFrames(benchmark::State& state) {
  FrameSwitch frames;
  frames.depth = static_cast<int>(state.range(0));
  Yorb::Thread::Fiber fiber(GE::LuaState::kThreadStackBytes, &SuspendFromDepth, &frames);
  frames.fiber = &fiber;
  fiber.Resume();
  for (auto _ : state) SwitchBelow<&Yorb::Thread::Fiber::Resume>(frames.depth, &fiber);
  frames.keepGoing = false;
  fiber.Resume();
  if (!fiber.IsFinished()) state.SkipWithError("the routine did not end");
}

// The same frames on both sides, walked without a switch.
void BM_FramesWithoutSwitch(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  int count = 0;
  for (auto _ : state) {
    WalkBelow(depth, &count);
    WalkBelow(depth, &count);
  }
  benchmark::DoNotOptimize(count);
}

std::string LoopScript() {
  std::string text = "total = 0\n";
  for (int i = 0; i < kLoopControls; ++i) {
    text += "function c" + std::to_string(i) + ":_onLoop(dt) total = total + dt end\n";
  }
  return text;
}

void BM_LoopScheduler(benchmark::State& state) {
  Engine e;
  for (int i = 0; i < kLoopControls; ++i) {
    GE::LuaControlBase* control =
        e.engine.AddGlobalControl(Utf8String(("c" + std::to_string(i)).c_str()), new BenchControl);
    e.engine.AddLoopInterval(control, kLoopInterval);
    e.engine.SetControlActive(control, true);
  }
  e.Run(LoopScript());
  e.engine.Update();  // the pending loops start
  GE::LoopScheduler& scheduler = e.engine.GetImpl()->GetLoopScheduler();
  for (auto _ : state) {
    e.clock.milliseconds += kLoopInterval;
    scheduler.Tick();
  }
  lua_getglobal(e.L(), "total");
  const double expected = 0.01 * kLoopControls * static_cast<double>(state.iterations());
  if (lua_tonumber(e.L(), -1) < expected * 0.999) state.SkipWithError("lost loop calls");
  state.SetItemsProcessed(state.iterations() * kLoopControls);
}

void BM_LoopPlainPCall(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  std::string setup;
  for (int i = 0; i < kLoopControls; ++i) setup += "c" + std::to_string(i) + " = {}\n";
  setup += LoopScript();
  setup += "loops = {}\nfor i = 0, " + std::to_string(kLoopControls - 1) +
           " do local c = _G['c' .. i] loops[#loops + 1] = c end\n";
  luaL_dostring(L, setup.c_str());
  lua_getglobal(L, "loops");
  const int loops = lua_gettop(L);
  for (auto _ : state) {
    for (int i = 1; i <= kLoopControls; ++i) {
      lua_rawgeti(L, loops, i);
      lua_getfield(L, -1, "_onLoop");
      lua_insert(L, -2);
      lua_pushnumber(L, kLoopInterval / 1000.0);
      if (lua_pcall(L, 2, 0, 0) != 0) state.SkipWithError("loop failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * kLoopControls);
  lua_close(L);
}

}  // namespace

int main(int argc, char** argv) {
  // CORVANE_BENCH_ITERATIONS=n runs each benchmark exactly n times once, so
  // that an instruction count (callgrind) divides by a known number.
  const char* fixed = std::getenv("CORVANE_BENCH_ITERATIONS");
  for (auto [name, function, unit] :
       {std::tuple{"BM_StartWaitResumeEngine", &BM_StartWaitResumeEngine, benchmark::kNanosecond},
        std::tuple{"BM_StartWaitResumeLibrary", &BM_StartWaitResumeLibrary, benchmark::kNanosecond},
        std::tuple{"BM_LoopScheduler", &BM_LoopScheduler, benchmark::kMicrosecond},
        std::tuple{"BM_LoopPlainPCall", &BM_LoopPlainPCall, benchmark::kMicrosecond},
        std::tuple{"BM_FiberStartToEnd", &BM_FiberStartToEnd, benchmark::kNanosecond},
        std::tuple{"BM_FiberSuspendResume", &BM_FiberSuspendResume, benchmark::kNanosecond}}) {
    auto* run = benchmark::RegisterBenchmark(name, function)->Unit(unit);
    if (fixed != nullptr) run->Iterations(std::atoll(fixed));
  }
  for (auto [name, function] : {std::pair{"BM_FiberSwitchFrames", &BM_FiberSwitchFrames},
                                std::pair{"BM_FramesWithoutSwitch", &BM_FramesWithoutSwitch}}) {
    auto* run =
        benchmark::RegisterBenchmark(name, function)->Arg(0)->Arg(4)->Arg(16)->Unit(benchmark::kNanosecond);
    if (fixed != nullptr) run->Iterations(std::atoll(fixed));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Script threads and loop calls against the Lua library");
  summary.PrintRatio("start, wait, resume: thread manager / lua_resume+lua_yield (goal 2.0)",
                     "BM_StartWaitResumeEngine", "BM_StartWaitResumeLibrary");
  summary.PrintRatio("1,000 _onLoop calls: loop scheduler / plain lua_pcall loop (goal 1.3)",
                     "BM_LoopScheduler", "BM_LoopPlainPCall");
  benchmark::Shutdown();
  return 0;
}
