#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Control/CommandEventRelationActorBase.h"
#include "Application/Lua/Script/Client/Control/ResumeCheckers.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Core/EngineServices.h"
#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "tests/Application/Lua/Script/Client/ClientTestSupport.h"

namespace Application::Lua::Script::Client::actor_base_test {

using Control::ActorBase;
using Control::WaitResumeChecker;
using TestSupport::ClientFixture;
using Yorb::Misc::Utf8String;
namespace GE = Component::Lua::GameEngine;

TEST(ActorBaseWait, TheWaitTimeTruncatesToMillisecondsAndANegativeWaitIsNone) {
  struct Case {
    const char* name;
    float seconds;
    std::uint64_t milliseconds;
  };
  const Case cases[] = {
      {"zero", 0.0f, 0},
      {"a millisecond and a half", 0.0015f, 1},
      {"half a second", 0.5f, 500},
      {"negative", -2.0f, 0},
      {"beyond 32 bits", 1.0e10f, 2147483647u},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.milliseconds, ActorBase::WaitMilliseconds(c.seconds)) << c.name;
}

TEST(ActorBaseWait, ElapsedTimeIsTakenModulo2To32) {
  struct Case {
    const char* name;
    std::uint32_t start, now;
    std::uint64_t wait;
    bool over;
  };
  const Case cases[] = {
      {"no wait is over at once", 100, 100, 0, true},
      {"one short", 100, 599, 500, false},
      {"reached", 100, 600, 500, true},
      {"across the wrap, not yet", 0xFFFFFF00u, 0x00000100u, 1000, false},
      {"across the wrap, reached", 0xFFFFFF00u, 0x000002E8u, 1000, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.over, WaitResumeChecker::IsOver(c.start, c.now, c.wait)) << c.name;
}

TEST(ActorBaseLoop, IntervalsRoundToTenthsOfAMillisecondThenTruncate) {
  EXPECT_EQ(33, ActorBase::LoopIntervalMilliseconds(0.0333f));
  EXPECT_EQ(1000, ActorBase::LoopIntervalMilliseconds(1.0f));
  EXPECT_EQ(0, ActorBase::LoopIntervalMilliseconds(0.00004f));
}

// A script class over ActorBaseClass whose instances run test functions on
// thread 1.
class ActorBaseTest : public ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    WriteAllModules();
    Start();
    Step(200);
    ASSERT_TRUE(Engine().DefineScriptClass(Utf8String("Probe"), Utf8String("ActorBaseClass")));
    ASSERT_TRUE(Engine().DefineScriptClass(Utf8String("ProbeChild"), Utf8String("Probe")));
  }
  GE::LuaControlBase* Make(const char* name, const char* className, GE::IndividualIndex index) {
    GE::LuaControlBase* control = Engine().CreateInstance(Utf8String(name), Utf8String(className), index);
    if (control != nullptr) Engine().SetControlActive(control, true);
    return control;
  }
  void Kick(GE::LuaControlBase* control, const char* function) {
    GE::ThreadStartOptions options;
    options.threadId = 1;
    options.kind = 1;
    GE::LuaThreadHandle thread = Engine().KickFunction(control, options);
    GE::FunctionKickValueList values({}, {});
    thread.KickFunction(control, Utf8String(function), values);
  }
};

TEST_F(ActorBaseTest, WaitsEndOnTheEngineClockAcrossItsWrap) {
  ASSERT_TRUE(
      Run("function Probe:half() self:_wait(0.5); halfDone = true end\n"
          "function Probe:none() self:_wait(0); noneDone = true end\n"
          "function Probe:negative() self:_wait(-3); negativeDone = true end\n"));
  clock_.milliseconds = 0xFFFFFF00u;
  Kick(Make("a", "Probe", GE::KindCode(4) | 1), "half");
  Kick(Make("b", "Probe", GE::KindCode(4) | 2), "none");
  Kick(Make("c", "Probe", GE::KindCode(4) | 3), "negative");
  EXPECT_EQ("<nil>", Eval("noneDone")) << "a wait of nothing still waits for the next resumption pass";
  Step();
  EXPECT_EQ("true", Eval("noneDone"));
  EXPECT_EQ("true", Eval("negativeDone")) << "a negative wait ends like a wait of nothing";
  clock_.milliseconds = 0xFFFFFF00u + 499;  // wraps past zero
  Step();
  EXPECT_EQ("<nil>", Eval("halfDone")) << "the wrap does not end the wait early";
  clock_.milliseconds = 0xFFFFFF00u + 500;
  Step();
  EXPECT_EQ("true", Eval("halfDone"));
}

TEST_F(ActorBaseTest, InheritedMethodsWorkOnAPlayerInstance) {
  GE::LuaControlBase* player = Make("visitor", "Player", GE::KindCode(5) | 0x12345);
  ASSERT_NE(nullptr, player);
  ASSERT_TRUE(Run("function Player:id() staticId = self:_getStaticActorID() end"));
  Kick(player, "id");
  EXPECT_EQ("74565", Eval("staticId"));
}

TEST_F(ActorBaseTest, LoopIntervalsStopAtTheFirstNilAndNilAloneIsTheDefault) {
  ASSERT_TRUE(
      Run("function Probe:two() self:_setLoopInterval(1, nil, 2) end\n"
          "function Probe:none() self:_setLoopInterval(nil) end\n"
          "function Probe:many() self:_setLoopInterval(0.0333, 0.5, 1, 2, 3) end\n"));
  GE::LuaControlBase* two = Make("two", "Probe", GE::KindCode(4) | 11);
  GE::LuaControlBase* none = Make("none", "Probe", GE::KindCode(4) | 12);
  GE::LuaControlBase* many = Make("many", "Probe", GE::KindCode(4) | 13);
  Kick(two, "two");
  Kick(none, "none");
  Kick(many, "many");
  GE::LuaGameEngineImpl& impl = *Engine().GetImpl();
  EXPECT_EQ((std::vector<std::uint16_t>{1000}), impl.InstanceOf(two)->GetLoopIntervals());
  EXPECT_EQ((std::vector<std::uint16_t>{GE::LoopScheduler::kDefaultInterval}),
            impl.InstanceOf(none)->GetLoopIntervals());
  EXPECT_EQ((std::vector<std::uint16_t>{33, 500, 1000, 2000, 3000}),
            impl.InstanceOf(many)->GetLoopIntervals());
}

TEST_F(ActorBaseTest, TheSuperClassCallReachesTheParentsFunctionWithTheArguments) {
  ASSERT_TRUE(
      Run("function Probe:add(a, b) return a + b, 'probe' end\n"
          "function ProbeChild:add(a, b) return 0 end\n"
          "function ProbeChild:run() sum, who = self:_callSuperClassFunction('add', 2, 3) end\n"));
  Kick(Make("child", "ProbeChild", GE::KindCode(4) | 21), "run");
  EXPECT_EQ("5", Eval("sum"));
  EXPECT_EQ("probe", Eval("who"));
}

TEST_F(ActorBaseTest, TheCurrentAreaMasterIsTheOldestRegisteredArea) {
  ASSERT_TRUE(Run("function Probe:ask() master = self:_getCurrentAreaMaster() end"));
  GE::LuaControlBase* probe = Make("asker", "Probe", GE::KindCode(4) | 31);
  Kick(probe, "ask");
  EXPECT_EQ("<nil>", Eval("master"));
  GE::LuaControlBase* first = Make("firstArea", "Probe", GE::KindCode(4) | 32);
  GE::LuaControlBase* second = Make("secondArea", "Probe", GE::KindCode(4) | 33);
  client_->GetCoreWork()->GetAreaRegistry().AddArea(Engine(), first);
  client_->GetCoreWork()->GetAreaRegistry().AddArea(Engine(), second);
  Kick(probe, "ask");
  EXPECT_EQ("true", Eval("master == firstArea"));
}

TEST_F(ActorBaseTest, DeleteReleasesTheControlAndTellsItsClass) {
  ASSERT_TRUE(Run("function Probe:leave() self:_delete() end"));
  GE::LuaControlBase* probe = Make("leaver", "Probe", GE::KindCode(4) | 41);
  Kick(probe, "leave");
  EXPECT_TRUE(Engine().IsControlStale(probe));
}

TEST_F(ActorBaseTest, AnEventRelationResolvesOnlyClientActorsAndInitialisedOnes) {
  GE::LuaControlBase* server = Make("server", "Probe", GE::KindCode(4) | 51);
  const GE::IndividualIndex clientIndex = EngineServices::AllocateClientIndex(Engine(), 77);
  GE::LuaControlBase* local = Make("local", "Probe", clientIndex);
  ASSERT_NE(nullptr, local);
  auto* actor = dynamic_cast<ActorBase*>(server);
  ASSERT_NE(nullptr, actor);
  const Control::CommandEventRelationActorBase toServer(GE::KindCode(4) | 51);
  const Control::CommandEventRelationActorBase toLocal(clientIndex);
  const Control::CommandEventRelationActorBase toNobody(GE::KindCode(4) | 99);
  EXPECT_EQ(nullptr, toServer.Resolve(Engine()));
  EXPECT_EQ(local, toLocal.Resolve(Engine()));
  EXPECT_EQ(nullptr, toNobody.Resolve(Engine()));
  actor->SetInitialized(true);
  EXPECT_EQ(server, toServer.Resolve(Engine()));
}

TEST_F(ActorBaseTest, TheShadowFlagTellsItsChangeOnce) {
  class Watcher : public ActorBase {
   public:
    void OnShadowActorFlagChanged(Engine, bool previous) override { changes.push_back(previous); }
    std::vector<bool> changes;
  } watcher;
  watcher.SetShadowActor(Engine(), true);
  watcher.SetShadowActor(Engine(), true);
  watcher.SetShadowActor(Engine(), false);
  EXPECT_EQ((std::vector<bool>{false, true}), watcher.changes);
}

}  // namespace Application::Lua::Script::Client::actor_base_test
