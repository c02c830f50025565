// A bound method called from a script loop, control:add(i, 2), through the
// engine's dispatch (declared types, Variants, a method context), against
// the same loop calling a plain C function registered with
// lua_pushcfunction (the limit) and a hand-written closure that keeps the
// object and a member pointer in an upvalue and reads its arguments with
// luaL_checkinteger. All three run in one engine, on its main thread.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/MethodDispatch.h"
#include "bench/Misc/RatioSummary.h"

namespace {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

constexpr int kCallsPerLoop = 1000;

class StillClock : public GE::EngineClock {
 public:
  std::uint32_t Milliseconds() override { return 1; }
  std::uint64_t Microseconds() override { return 0; }
  std::int64_t Seconds() override { return 0; }
};

class Adder : public GE::LuaControlBase {
 public:
  void RegisterMethods(const GE::RegistrationContext& context) override {
    const GE::ParameterType* integer = &GE::ParameterType::IntegerType();
    GE::AddMethod<Adder>(context, "add", &Adder::Add, {integer, integer}, {integer});
  }
  GE::LuaObject* CreateInstance() override { return new Adder; }
  void OnRegistered(GE::LuaGameEngine, const GE::IndividualIndex&) override {}
  void Add(const GE::ExecuteParameters& p) {
    GE::ValueAppender::AppendInteger(p.results, p.arguments.GetInteger(0) + p.arguments.GetInteger(1));
  }
  long long AddPlain(long long a, long long b) { return a + b; }
};

int PlainAdd(lua_State* L) {
  lua_pushnumber(L, static_cast<double>(luaL_checkinteger(L, 2) + luaL_checkinteger(L, 3)));
  return 1;
}

struct MemberBinding {
  Adder* object;
  long long (Adder::*member)(long long, long long);
};

int ClosureAdd(lua_State* L) {
  const auto* binding = static_cast<const MemberBinding*>(lua_touserdata(L, lua_upvalueindex(1)));
  const long long sum = (binding->object->*binding->member)(luaL_checkinteger(L, 2), luaL_checkinteger(L, 3));
  lua_pushnumber(L, static_cast<double>(sum));
  return 1;
}

class Bench {
 public:
  Bench() {
    engine.Create(false);
    engine.SetClock(&clock);
    engine.Load(Utf8String("scripts"));
    engine.DefineClass(new Adder, Utf8String("Adder"), Utf8String());
    adder = engine.CreateGlobalControl(Utf8String("control"), Utf8String("Adder"));
    engine.SetControlActive(adder, true);
    lua_State* L = engine.GetImpl()->GetMainThread().Get();
    lua_newtable(L);
    lua_pushcfunction(L, &PlainAdd);
    lua_setfield(L, -2, "add");
    lua_setglobal(L, "plain");
    lua_newtable(L);
    auto* binding = static_cast<MemberBinding*>(lua_newuserdata(L, sizeof(MemberBinding)));
    binding->object = static_cast<Adder*>(adder);
    binding->member = &Adder::AddPlain;
    lua_pushcclosure(L, &ClosureAdd, 1);
    lua_setfield(L, -2, "add");
    lua_setglobal(L, "closure");
    const std::string n = std::to_string(kCallsPerLoop);
    const std::string text =
        "function loop(c) local s = 0 for i = 1, " + n + " do s = s + c:add(i, 2) end total = s end";
    Run(text);
  }
  ~Bench() { engine.Destroy(); }
  bool Run(const std::string& text) { return engine.RunChunk(text.data(), text.size(), Utf8String("bench")); }
  double Total() {
    lua_State* L = engine.GetImpl()->GetMainThread().Get();
    lua_getglobal(L, "total");
    const double total = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return total;
  }

  StillClock clock;
  GE::LuaGameEngine engine;
  GE::LuaControlBase* adder = nullptr;
};

void RunLoop(benchmark::State& state, const char* call) {
  Bench bench;
  const std::string text = std::string("loop(") + call + ")";
  for (auto _ : state) bench.Run(text);
  const double expected = static_cast<double>(kCallsPerLoop) * (kCallsPerLoop + 1) / 2 + 2.0 * kCallsPerLoop;
  if (bench.Total() != expected) state.SkipWithError("wrong sum");
  state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}

void BM_DispatchAdd(benchmark::State& state) {
  RunLoop(state, "control");
}
void BM_PlainCFunctionAdd(benchmark::State& state) {
  RunLoop(state, "plain");
}
void BM_MemberClosureAdd(benchmark::State& state) {
  RunLoop(state, "closure");
}

}  // namespace

int main(int argc, char** argv) {
  // CORVANE_BENCH_ITERATIONS=n runs each benchmark exactly n times once, so
  // that an instruction count (callgrind) divides by a known number.
  const char* fixed = std::getenv("CORVANE_BENCH_ITERATIONS");
  for (auto [name, function] : {std::pair{"BM_DispatchAdd", &BM_DispatchAdd},
                                std::pair{"BM_PlainCFunctionAdd", &BM_PlainCFunctionAdd},
                                std::pair{"BM_MemberClosureAdd", &BM_MemberClosureAdd}}) {
    auto* run = benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMicrosecond);
    if (fixed != nullptr) run->Iterations(std::atoll(fixed));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("A bound method called from a script loop");
  summary.PrintRatio("control:add(i, 2): dispatch / plain C function (goal 3.0)", "BM_DispatchAdd",
                     "BM_PlainCFunctionAdd");
  summary.PrintRatio("control:add(i, 2): dispatch / member closure (goal 1.5)", "BM_DispatchAdd",
                     "BM_MemberClosureAdd");
  benchmark::Shutdown();
  return 0;
}
