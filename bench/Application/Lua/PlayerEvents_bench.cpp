// A talk event's round trip through the player manager: the execute, the
// server's acceptance, the event's script thread waiting once for the
// server, the end notice that resumes it and the thread's end, against the
// engine's bare start, wait and resume of the same script function on the
// same thread. Both run in one engine; the scripts define no event hooks.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "Application/Lua/Script/Client/Event/EventPlayer.h"
#include "Application/Lua/Script/Client/Event/PlayerManager.h"
#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/MethodDispatch.h"
#include "bench/Misc/RatioSummary.h"
#include "tests/support/EventPlayerDouble.h"

namespace {

namespace GE = Component::Lua::GameEngine;
namespace Event = Application::Lua::Script::Client::Event;
using Yorb::Misc::Utf8String;

constexpr GE::IndividualIndex kPlayerIndex = 0xA0100001u;
constexpr GE::IndividualIndex kNpcIndex = 0xA0200001u;

class StillClock : public GE::EngineClock {
 public:
  std::uint32_t Milliseconds() override { return 1; }
  std::uint64_t Microseconds() override { return 0; }
  std::int64_t Seconds() override { return 0; }
};

// The bare wait: resumes once the flag is set.
class FlagChecker : public GE::ResumeCheckerInterface {
 public:
  explicit FlagChecker(const bool& flag) : flag_(flag) {}
  void Check(std::int32_t& status, GE::LuaGameEngine, GE::LuaThreadRef) override {
    status = static_cast<std::int32_t>(flag_ ? GE::ResumeStatus::Resume : GE::ResumeStatus::KeepWaiting);
  }

 private:
  const bool& flag_;
};

Event::PlayerManager* g_manager = nullptr;
bool g_answered = false;

class Actor : public GE::LuaControlBase {
 public:
  void RegisterMethods(const GE::RegistrationContext& context) override {
    GE::AddMethod<Actor>(context, "askServer", &Actor::AskServer, {}, {});
    GE::AddMethod<Actor>(context, "waitFlag", &Actor::WaitFlag, {}, {});
  }
  GE::LuaObject* CreateInstance() override { return new Actor; }
  void OnRegistered(GE::LuaGameEngine, const GE::IndividualIndex&) override {}
  // What "_callServerOnCommand" does once the request is sent.
  void AskServer(const GE::ExecuteParameters& p) {
    Event::ClientOrderEventWaitingResumeChecker* checker = g_manager->TakeWaitChecker();
    if (checker == nullptr) return;
    g_manager->SetWaitChecker(checker);
    GE::CurrentThread(p.thread).Wait(checker);
  }
  void WaitFlag(const GE::ExecuteParameters& p) {
    GE::CurrentThread(p.thread).Wait(new FlagChecker(g_answered));
  }
};

class Bench {
 public:
  Bench() {
    engine_.Create(false);
    engine_.SetClock(&clock_);
    engine_.Load(Utf8String("scripts"));
    engine_.DefineClass(new Actor, Utf8String("Actor"), Utf8String());
    player_.index = kPlayerIndex;
    player_.control = Make("player", kPlayerIndex);
    npc_ = Make("npc", kNpcIndex);
    manager_ = std::make_unique<Event::PlayerManager>(engine_, player_);
    g_manager = manager_.get();
    const char text[] =
        "count = 0 "
        "function npc:_onTalkEvent(p, name) count = count + 1 self:askServer() count = count + 1 end "
        "function npc:bare() count = count + 1 self:waitFlag() count = count + 1 end";
    engine_.RunChunk(text, sizeof text - 1, Utf8String("bench.lua"));
  }
  ~Bench() {
    manager_.reset();
    engine_.Destroy();
  }
  bool RoundTrip() {
    manager_->ExecuteTalkEvent(talk_, kNpcIndex);
    manager_->OnServerAnswer(Event::kEnded, Event::kTalk, talk_->name);
    engine_.Update();
    return manager_->GetRunning() == nullptr;
  }
  bool Bare() {
    g_answered = false;
    GE::LuaThreadHandle thread = engine_.KickFunction(player_.control, Options());
    GE::FunctionKickValueList values({}, {});
    thread.KickFunction(npc_, bareName_, values);
    g_answered = true;
    engine_.Update();
    return !thread.IsBusy();
  }

 private:
  static GE::ThreadStartOptions Options() {
    GE::ThreadStartOptions options;
    options.threadId = Event::kClientBlockThread;
    return options;
  }
  GE::LuaControlBase* Make(const char* name, GE::IndividualIndex index) {
    GE::LuaControlBase* control = engine_.CreateInstance(Utf8String(name), Utf8String("Actor"), index);
    engine_.SetControlActive(control, true);
    return control;
  }

  StillClock clock_;
  GE::LuaGameEngine engine_;
  TestSupport::EventPlayerDouble player_;
  GE::LuaControlBase* npc_ = nullptr;
  std::unique_ptr<Event::PlayerManager> manager_;
  std::shared_ptr<const Event::Base> talk_ = std::make_shared<Event::TalkBlock>(Utf8String("talk"), 5);
  Utf8String bareName_{"bare"};
};

void BM_TalkRoundTripThroughPlayerManager(benchmark::State& state) {
  Bench bench;
  for (auto _ : state)
    if (!bench.RoundTrip()) state.SkipWithError("the event did not end");
}

void BM_BareStartWaitResume(benchmark::State& state) {
  Bench bench;
  for (auto _ : state)
    if (!bench.Bare()) state.SkipWithError("the thread did not end");
}

}  // namespace

int main(int argc, char** argv) {
  // CORVANE_BENCH_ITERATIONS=n runs each benchmark exactly n times once, so
  // that an instruction count (callgrind) divides by a known number.
  const char* fixed = std::getenv("CORVANE_BENCH_ITERATIONS");
  for (auto [name, function] :
       {std::pair{"BM_TalkRoundTripThroughPlayerManager", &BM_TalkRoundTripThroughPlayerManager},
        std::pair{"BM_BareStartWaitResume", &BM_BareStartWaitResume}}) {
    auto* run = benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMicrosecond);
    if (fixed != nullptr) run->Iterations(std::atoll(fixed));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("A talk event's round trip through the player manager");
  summary.PrintRatio("round trip / bare start, wait and resume (goal 1.3)",
                     "BM_TalkRoundTripThroughPlayerManager", "BM_BareStartWaitResume");
  benchmark::Shutdown();
  return 0;
}
