// Script access to a declared integer32 work variable against a plain table
// field and a hand-written userdata over a byte buffer; the timer schedule
// against a priority queue of the same expiries.

#include <benchmark/benchmark.h>

#include "bench/Misc/RatioSummary.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstring>
#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "Component/source/Lua/StringPool.h"
#include "Component/source/Lua/Work/Memory/Operator.h"
#include "Component/source/Lua/Work/WorkHolder.h"
#include "Component/source/Lua/Work/WorkObject.h"
#include "Component/source/Lua/Work/WorkTimerSchedule.h"

namespace {

namespace GE = Component::Lua::GameEngine;
namespace W = Component::Lua::GameEngine::Work;
using Yorb::Misc::Utf8String;

constexpr int kLoop = 1000;
constexpr int kTimers = 10000;
const char* const kIncrementLoop = "local actor = ... for i = 1, 1000 do actor.work.x = actor.work.x + 1 end";

class BenchClock : public GE::EngineClock {
 public:
  std::uint32_t Milliseconds() override { return static_cast<std::uint32_t>(micros / 1000); }
  std::uint64_t Microseconds() override { return micros; }
  std::int64_t Seconds() override { return static_cast<std::int64_t>(micros / 1000000); }
  std::uint64_t micros = 0;
};

class CountingTarget : public W::TimerTarget {
 public:
  Answer CallTimerFunction(GE::IndividualIndex, const std::vector<W::TimerArgument>&) override {
    ++calls;
    return Answer::Called;
  }
  std::size_t calls = 0;
};

// Runs the loop with actor.work set to the value on top of the stack.
void RunLoop(benchmark::State& state, lua_State* L) {
  lua_newtable(L);
  lua_insert(L, -2);
  lua_setfield(L, -2, "work");
  const int actor = luaL_ref(L, LUA_REGISTRYINDEX);
  if (luaL_loadstring(L, kIncrementLoop) != 0) state.SkipWithError("load");
  const int loop = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
    lua_rawgeti(L, LUA_REGISTRYINDEX, actor);
    if (lua_pcall(L, 1, 0, 0) != 0) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kLoop);
}

void BM_WorkVariableIncrement(benchmark::State& state) {
  GE::StringPool pool;
  BenchClock clock;
  W::WorkTimerSchedule timers(clock, 0, nullptr);
  GE::WorkHolder holder(W::Memory::CreateWorkOperator());
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  auto object = std::make_unique<W::WorkObject>(pool, holder, pool.Intern(Utf8String("work")),
                                                pool.Intern(Utf8String("Foo")), GE::InternedString(), 0,
                                                W::WorkCapacities{64, 0, 0}, &timers);
  W::WorkObject::PushScriptObject(L, *object);
  lua_setglobal(L, "work");
  holder.AddWorkObject(pool.Intern(Utf8String("Foo")), std::move(object));
  if (luaL_dostring(L, R"(work._save = {{"x","integer32"}})") != 0) state.SkipWithError("declare");
  lua_getglobal(L, "work");
  RunLoop(state, L);
  lua_close(L);
  holder.Destroy(GE::LuaGameEngine());
}
BENCHMARK(BM_WorkVariableIncrement);

void BM_PlainTableIncrement(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_newtable(L);
  lua_pushnumber(L, 0);
  lua_setfield(L, -2, "x");
  RunLoop(state, L);
  lua_close(L);
}
BENCHMARK(BM_PlainTableIncrement);

// The peer: a userdata whose metamethods read and write a 32-bit value in a
// byte buffer by comparing the key with the one name it knows.
struct HandBuffer {
  std::uint8_t bytes[16];
};

int HandIndex(lua_State* L) {
  auto* buffer = static_cast<HandBuffer*>(lua_touserdata(L, 1));
  const char* key = lua_tostring(L, 2);
  if (key != nullptr && std::strcmp(key, "x") == 0) {
    std::int32_t v;
    std::memcpy(&v, buffer->bytes, sizeof v);
    lua_pushnumber(L, v);
  } else {
    lua_pushnil(L);
  }
  return 1;
}

int HandNewIndex(lua_State* L) {
  auto* buffer = static_cast<HandBuffer*>(lua_touserdata(L, 1));
  const char* key = lua_tostring(L, 2);
  if (key != nullptr && std::strcmp(key, "x") == 0) {
    const auto v = static_cast<std::int32_t>(lua_tonumber(L, 3));
    std::memcpy(buffer->bytes, &v, sizeof v);
  }
  return 0;
}

void BM_HandWrittenUserdataIncrement(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  auto* buffer = static_cast<HandBuffer*>(lua_newuserdata(L, sizeof(HandBuffer)));
  std::memset(buffer, 0, sizeof *buffer);
  lua_newtable(L);
  lua_pushcfunction(L, HandIndex);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, HandNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_setmetatable(L, -2);
  RunLoop(state, L);
  lua_close(L);
}
BENCHMARK(BM_HandWrittenUserdataIncrement);

void BM_WorkTimerSchedule(benchmark::State& state) {
  GE::StringPool pool;
  BenchClock clock;
  CountingTarget target;
  W::WorkTimerSchedule timers(clock, 0, &target);
  std::vector<W::TimerEntry> entries(kTimers);
  std::vector<W::WorkTime> expiries(kTimers);
  const GE::InternedString work = pool.Intern(Utf8String("work"));
  const GE::InternedString name = pool.Intern(Utf8String("t"));
  for (int i = 0; i < kTimers; ++i) {
    entries[i].control = 0xA0100001u + static_cast<std::uint32_t>(i);
    entries[i].workName = work;
    entries[i].variableName = name;
    entries[i].index = i;
    expiries[i] = W::FromMilliseconds(1000 + static_cast<std::uint64_t>((i * 7919) % 60000));
  }
  for (auto _ : state) {
    clock.micros = 0;
    timers.Tick();
    for (int i = 0; i < kTimers; ++i) timers.Change(W::ZeroTime(), expiries[i], entries[i]);
    clock.micros = 100 * W::kMicrosecondsPerSecond;
    timers.Tick();
  }
  if (target.calls != static_cast<std::size_t>(state.iterations()) * kTimers)
    state.SkipWithError("lost timers");
  state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_WorkTimerSchedule);

// The peer: the same expiries through a priority queue, popped in order.
void BM_PriorityQueueTimers(benchmark::State& state) {
  using Item = std::pair<std::uint64_t, int>;
  std::vector<std::uint64_t> expiries(kTimers);
  for (int i = 0; i < kTimers; ++i) expiries[i] = 1000 + static_cast<std::uint64_t>((i * 7919) % 60000);
  std::size_t calls = 0;
  for (auto _ : state) {
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    for (int i = 0; i < kTimers; ++i) queue.emplace(expiries[i], i);
    while (!queue.empty() && queue.top().first <= 100000) {
      calls += static_cast<std::size_t>(queue.top().second >= 0);
      queue.pop();
    }
  }
  benchmark::DoNotOptimize(calls);
  state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_PriorityQueueTimers);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Work variables from scripts");
  summary.PrintRatio("actor.work.x = actor.work.x + 1: work object / hand-written userdata (goal 2.0)",
                     "BM_WorkVariableIncrement", "BM_HandWrittenUserdataIncrement");
  summary.PrintRatio("actor.work.x = actor.work.x + 1: work object / plain table", "BM_WorkVariableIncrement",
                     "BM_PlainTableIncrement");
  summary.PrintRatio("10,000 timers: work timer schedule / priority queue (goal 1.5)", "BM_WorkTimerSchedule",
                     "BM_PriorityQueueTimers");
  benchmark::Shutdown();
  return 0;
}
