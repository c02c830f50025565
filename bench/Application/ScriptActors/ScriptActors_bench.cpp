// The script actors' two hot paths against their limits, side by side in
// one run:
// - an element notice becoming a script callback: a touch reaching the
//   player's "_onTouch" through the bound actor implementation, against a
//   plain lua_getfield and lua_pcall of the same function (goal: 1.5x);
// - 10,000 written server-command payloads read with their length checks
//   and applied to an NPC control through its bound actor implementation,
//   against a memcpy of their bytes
//   (goal: 4x).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Application/Lua/Script/Client/Actor/LuaActorImpl.h"
#include "Application/Lua/Script/Client/Actor/ServerCommandReceivers.h"
#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Common/LentValueList.h"
#include "Application/Lua/Script/Common/ValueList.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/ParameterType.h"
#include "bench/Misc/RatioSummary.h"
#include "tools/RoutedEvent/RoutedEventWriter.h"

namespace {

namespace GE = Component::Lua::GameEngine;
namespace Actor = Application::Lua::Script::Client::Actor;
namespace ValueList = Application::Lua::Script::Common::ValueList;
using Yorb::Misc::Utf8String;

constexpr int kPayloads = 10000;
constexpr GE::IndividualIndex kPlayer = 0xA0100010u;

// The player's touch: "_onTouch"(touch, true), as the player control makes it.
class TouchPlayer : public Application::Lua::Script::Client::Chara::CharaBase, public Actor::PlayerActorRole {
 public:
  GE::LuaObject* CreateInstance() override { return new TouchPlayer; }
  void OnTouchEnter(Actor::Engine engine, std::uint8_t touch) override {
    static const Utf8String kName("_onTouch");
    Application::Lua::Script::Common::LentValueList lent;
    GE::FunctionCallValueList& values = lent.Get();
    ValueList::PushInteger(values, touch);
    ValueList::PushBoolean(values, true);
    engine.CallFunction(this, kName, values);
  }
  void OnTouchLeave(Actor::Engine, std::uint8_t) override {}
  void OnPushAreaEnter(Actor::Engine, Actor::IndividualIndex, const Actor::Text&) override {}
  void OnPushAreaLeave(Actor::Engine, Actor::IndividualIndex, const Actor::Text&) override {}
  void OnPushTriggerEnter(Actor::Engine, Actor::IndividualIndex, std::int32_t) override {}
  void OnPushTriggerLeave(Actor::Engine, Actor::IndividualIndex, std::int32_t) override {}
  void OnActorRemoved(Actor::Engine, Actor::ScriptControl*) override {}
  bool IsCurrentEventOwnerReady(Actor::Engine) override { return true; }
  void KickClientOrderEvent(Actor::Engine, Actor::IndividualIndex, const Actor::Text&, std::uint8_t,
                            Actor::IndividualIndex, const Actor::EventBlock&) override {}
  void StartServerOrderEventFunction(Actor::Engine, const Actor::Text&, const Actor::Text&,
                                     Actor::IndividualIndex, std::uint8_t,
                                     const Actor::EventBlock&) override {}
  void OnEventEndAnswer(Actor::Engine, Application::Lua::Script::Client::Receiver::EndReasonHandler,
                        std::uint8_t, const Actor::Text&) override {}
  bool TakeAfterWarpLock() override { return false; }
};

// An NPC that counts the event-status changes it is given.
class CountingNpc : public Application::Lua::Script::Client::Chara::CharaBase, public Actor::NpcActorRole {
 public:
  GE::LuaObject* CreateInstance() override { return new CountingNpc; }
  void OnReactionTriggerEnter(Actor::Engine, Actor::ScriptControl*, std::int32_t) override {}
  void OnReactionTriggerLeave(Actor::Engine, Actor::ScriptControl*, std::int32_t) override {}
  void OnBgSchedulerFinished(Actor::Engine, std::uint32_t) override {}
  void SetEventStatus(std::string_view name, std::uint8_t kind, std::uint8_t status) override {
    total += name.size() + kind + status;
  }
  void AddTalkEvent(const Actor::Text&, std::uint8_t, std::uint8_t) override {}
  void AddNoticeEvent(const Actor::Text&, std::uint8_t, std::uint8_t) override {}
  void AddEmoteEvent(const Actor::Text&, std::uint8_t, std::uint8_t, std::uint16_t) override {}
  void AddPushCircle(const Actor::Text&, std::uint8_t, std::uint8_t, bool, float, float) override {}
  void AddPushFan(const Actor::Text&, std::uint8_t, std::uint8_t, bool, float, float, float, float) override {
  }
  void AddPushTriggerBox(const Actor::Text&, std::uint8_t, std::uint8_t, bool, std::uint32_t, std::uint32_t,
                         std::uint16_t) override {}
  std::uint64_t total = 0;
};

struct World {
  World() {
    engine.Create(false);
    engine.Load(Utf8String("scripts"));
    engine.DefineClass(new Application::Lua::Script::Client::Control::ActorBase, Utf8String("ActorBaseClass"),
                       Utf8String());
    engine.DefineClass(new TouchPlayer, Utf8String("PlayerClass"), Utf8String("ActorBaseClass"));
    engine.DefineClass(new CountingNpc, Utf8String("NpcClass"), Utf8String("ActorBaseClass"));
    const std::string script =
        "touches = 0 function PlayerClass:_onTouch(touch, inside) touches = touches + 1 end";
    engine.RunChunk(script.data(), script.size(), Utf8String("bench.lua"));
    player = engine.CreateInstance(Utf8String("me"), Utf8String("PlayerClass"), kPlayer);
    npc = dynamic_cast<CountingNpc*>(
        engine.CreateInstance(Utf8String("npc"), Utf8String("NpcClass"), kPlayer + 1));
    engine.SetControlActive(player, true);
    engine.SetControlActive(npc, true);
    impl = std::make_unique<Actor::LuaActorImpl>(engine, player, &services);
    npcImpl = std::make_unique<Actor::LuaActorImpl>(engine, npc, &services);
  }
  ~World() {
    impl.reset();
    npcImpl.reset();
    engine.Destroy();
  }
  GE::LuaGameEngine engine;
  Actor::ActorServices services;
  GE::LuaControlBase* player = nullptr;
  CountingNpc* npc = nullptr;
  std::unique_ptr<Actor::LuaActorImpl> impl;
  std::unique_ptr<Actor::LuaActorImpl> npcImpl;
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_TouchThroughActorImpl(benchmark::State& state) {
  World& world = TheWorld();
  for (auto _ : state) world.impl->TouchOn(3);
}

// The limit: the callback looked up on the control's table and called with
// its two arguments and self, nothing else.
void BM_TouchPlainLuaCall(benchmark::State& state) {
  World& world = TheWorld();
  lua_State* L = world.engine.GetImpl()->GetMainThread().Get();
  lua_getglobal(L, "me");
  const int self = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, self);
    lua_getfield(L, -1, "_onTouch");
    lua_pushvalue(L, -2);
    lua_pushinteger(L, 3);
    lua_pushboolean(L, 1);
    if (lua_pcall(L, 3, 0, 0) != 0) lua_pop(L, 1);
    lua_pop(L, 1);
  }
  luaL_unref(L, LUA_REGISTRYINDEX, self);
}

const std::vector<Tools::RoutedEvent::Bytes>& Payloads() {
  static const std::vector<Tools::RoutedEvent::Bytes> payloads = [] {
    std::vector<Tools::RoutedEvent::Bytes> all;
    for (int i = 0; i < kPayloads; ++i)
      all.push_back(Tools::RoutedEvent::EventStatus(static_cast<std::uint8_t>(i & 1),
                                                    static_cast<std::uint8_t>(1 + i % 3),
                                                    "talk_" + std::to_string(i)));
    return all;
  }();
  return payloads;
}

void BM_DecodeAndApplyPayloads(benchmark::State& state) {
  World& world = TheWorld();
  const auto& payloads = Payloads();
  for (auto _ : state) {
    for (const auto& payload : payloads) world.npcImpl->ReceiveSetEventStatus(payload);
    benchmark::DoNotOptimize(world.npc->total);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPayloads);
}

// The limit: every payload's bytes copied once into one buffer.
void BM_MemcpyOfPayloads(benchmark::State& state) {
  const auto& payloads = Payloads();
  std::size_t total = 0;
  for (const auto& payload : payloads) total += payload.size();
  std::vector<std::uint8_t> into(total);
  for (auto _ : state) {
    std::uint8_t* at = into.data();
    for (const auto& payload : payloads) {
      std::memcpy(at, payload.data(), payload.size());
      at += payload.size();
    }
    benchmark::DoNotOptimize(into.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPayloads);
}

}  // namespace

int main(int argc, char** argv) {
  const char* fixed = std::getenv("CORVANE_BENCH_ITERATIONS");
  for (auto [name, function] : {std::pair{"BM_TouchThroughActorImpl", &BM_TouchThroughActorImpl},
                                std::pair{"BM_TouchPlainLuaCall", &BM_TouchPlainLuaCall},
                                std::pair{"BM_DecodeAndApplyPayloads", &BM_DecodeAndApplyPayloads},
                                std::pair{"BM_MemcpyOfPayloads", &BM_MemcpyOfPayloads}}) {
    auto* run = benchmark::RegisterBenchmark(name, function);
    if (fixed != nullptr) run->Iterations(std::atoll(fixed));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Script actors against their limits");
  summary.PrintRatio(
      "touch notice to \"_onTouch\" through the actor implementation / plain getfield and pcall (goal 1.5)",
      "BM_TouchThroughActorImpl", "BM_TouchPlainLuaCall");
  summary.PrintRatio("decode and apply 10,000 event-status payloads / memcpy of their bytes (goal 4.0)",
                     "BM_DecodeAndApplyPayloads", "BM_MemcpyOfPayloads");
  benchmark::Shutdown();
  return 0;
}
