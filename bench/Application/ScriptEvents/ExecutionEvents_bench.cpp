// 10,000 blocking command events started and ended through the player
// manager on the real engine (the pre callback, the command's function on
// thread 201, which returns at once, and the post callback), against the
// same three script callbacks called directly with lua_pcall, the limit.
// Both run in one engine on the same script.

#include <benchmark/benchmark.h>

extern "C" {
#include <lua.h>
}

#include <cstdlib>
#include <memory>
#include <utility>

#include "Application/Lua/Script/Client/Event/EventPlayer.h"
#include "Application/Lua/Script/Client/Event/PlayerManager.h"
#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/LuaState.h"
#include "bench/Misc/RatioSummary.h"
#include "tests/support/EventPlayerDouble.h"

namespace {

namespace GE = Component::Lua::GameEngine;
namespace Event = Application::Lua::Script::Client::Event;
using Yorb::Misc::Utf8String;

constexpr GE::IndividualIndex kPlayerIndex = 0xA0100001u;
constexpr int kEvents = 10'000;
constexpr int kCallbacksPerEvent = 3;

class StillClock : public GE::EngineClock {
 public:
  std::uint32_t Milliseconds() override { return 1; }
  std::uint64_t Microseconds() override { return 0; }
  std::int64_t Seconds() override { return 0; }
};

class Actor : public GE::LuaControlBase {
 public:
  void RegisterMethods(const GE::RegistrationContext&) override {}
  GE::LuaObject* CreateInstance() override { return new Actor; }
  void OnRegistered(GE::LuaGameEngine, const GE::IndividualIndex&) override {}
};

class Bench {
 public:
  Bench() {
    engine_.Create(false);
    engine_.SetClock(&clock_);
    engine_.Load(Utf8String("scripts"));
    engine_.DefineClass(new Actor, Utf8String("Actor"), Utf8String());
    player_.index = kPlayerIndex;
    player_.control = engine_.CreateInstance(Utf8String("player"), Utf8String("Actor"), kPlayerIndex);
    engine_.SetControlActive(player_.control, true);
    manager_ = std::make_unique<Event::PlayerManager>(engine_, player_);
    const char text[] =
        "count = 0 "
        "function player:_onPreCommand(name) count = count + 1 end "
        "function player:_onCommandEvent(name) count = count + 1 end "
        "function player:_onPostCommand(name, completed) count = count + 1 end";
    engine_.RunChunk(text, sizeof text - 1, Utf8String("bench.lua"));
    GE::LuaState state;
    engine_.GetLuaState(state);
    L_ = state.Get();
  }
  ~Bench() {
    manager_.reset();
    engine_.Destroy();
  }
  void ThroughPlayerManager() {
    for (int i = 0; i < kEvents; ++i) {
      manager_->ExecuteCommandEvent(command_, kPlayerIndex, {});
    }
  }
  void Direct() {
    for (int i = 0; i < kEvents; ++i)
      for (const char* name : {"_onPreCommand", "_onCommandEvent", "_onPostCommand"}) {
        lua_getglobal(L_, "player");
        lua_getfield(L_, -1, name);
        lua_insert(L_, -2);
        lua_pushstring(L_, "cmd");
        if (lua_pcall(L_, 2, 0, 0) != 0) lua_pop(L_, 1);
      }
  }
  double Count() {
    lua_getglobal(L_, "count");
    const double value = lua_tonumber(L_, -1);
    lua_pop(L_, 1);
    lua_pushnumber(L_, 0);
    lua_setglobal(L_, "count");
    return value;
  }

 private:
  StillClock clock_;
  GE::LuaGameEngine engine_;
  TestSupport::EventPlayerDouble player_;
  std::unique_ptr<Event::PlayerManager> manager_;
  std::shared_ptr<const Event::Base> command_ = std::make_shared<Event::CommandBlock>(Utf8String("cmd"), 5);
  lua_State* L_ = nullptr;
};

void BM_EventsThroughPlayerManager(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) {
    bench.ThroughPlayerManager();
    if (bench.Count() != kEvents * kCallbacksPerEvent) state.SkipWithError("not every callback ran");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEvents);
}

void BM_CallbacksWithLuaPcall(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) {
    bench.Direct();
    if (bench.Count() != kEvents * kCallbacksPerEvent) state.SkipWithError("not every callback ran");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEvents);
}

}  // namespace

int main(int argc, char** argv) {
  // CORVANE_BENCH_ITERATIONS=n runs each benchmark exactly n times once, so
  // that an instruction count (callgrind) divides by a known number.
  const char* fixed = std::getenv("CORVANE_BENCH_ITERATIONS");
  for (auto [name, function] : {std::pair{"BM_EventsThroughPlayerManager", &BM_EventsThroughPlayerManager},
                                std::pair{"BM_CallbacksWithLuaPcall", &BM_CallbacksWithLuaPcall}}) {
    auto* run = benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond);
    if (fixed != nullptr) run->Iterations(std::atoll(fixed));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Blocking command events through the player manager against lua_pcall");
  summary.PrintRatio(
      "10,000 command events through the player manager / their callbacks with lua_pcall (goal 1.5)",
      "BM_EventsThroughPlayerManager", "BM_CallbacksWithLuaPcall");
  benchmark::Shutdown();
  return 0;
}
