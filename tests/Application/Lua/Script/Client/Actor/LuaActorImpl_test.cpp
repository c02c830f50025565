#include "Application/Lua/Script/Client/Actor/LuaActorImpl.h"

#include <gtest/gtest.h>

#include "ActorFixture.h"
#include "Application/Lua/Script/Client/Actor/ServerCommandReceivers.h"
#include "tools/PackedParameters/PackedBlockWriter.h"
#include "tools/RoutedEvent/RoutedEventWriter.h"

namespace Application::Lua::Script::Client::Actor::lua_actor_impl_test {

namespace RE = Tools::RoutedEvent;
using actor_fixture::ActorTest;
using Command::ServerCommandKind;
using Yorb::Misc::Utf8String;

class LuaActorImplTest : public ActorTest {};

// Display names from routed event 317: a payload naming nothing changes
// nothing; id 0 with a text sets the text with id -1.
TEST_F(LuaActorImplTest, DisplayNamePayloads) {
  struct Case {
    const char* name;
    RE::Bytes payload;
    std::string calls;
    Name::DisplayNameRecord record;
  };
  const std::vector<Case> cases = {
      {"id 0, no text, attribute 0: nothing", RE::DisplayName(0, "", 0), "", {-1, Utf8String(), 0, true}},
      {"id -1, no text, attribute 0: nothing", RE::DisplayName(-1, "", 0), "", {-1, Utf8String(), 0, true}},
      {"id 0 with a text: a text name",
       RE::DisplayName(0, "Guard", 2),
       "_onUpdateDisplayName(Guard,2)",
       {-1, Utf8String("Guard"), 2, true}},
      {"a full 32-byte text keeps all its bytes",
       RE::DisplayName(-1, std::string(32, 'x'), 0),
       "_onUpdateDisplayName(" + std::string(32, 'x') + ",0)",
       {-1, Utf8String(std::string(32, 'x')), 0, true}},
      {"a short payload is dropped",
       RE::Bytes(20, 0x41),
       "",
       {-1, Utf8String(std::string(32, 'x')), 0, true}},
  };
  for (const Case& c : cases) {
    impl->ReceiveSetDisplayName(c.payload);
    EXPECT_EQ(Calls(), c.calls) << c.name;
    ASSERT_NE(hero->GetDisplayNameRecord(), nullptr);
    EXPECT_EQ(*hero->GetDisplayNameRecord(), c.record) << c.name;
  }
}

// The extra-status callbacks in their order; an unchanged word calls nothing.
TEST_F(LuaActorImplTest, ExtraStatusChangesCallInOrder) {
  impl->ReceiveChangeActorExtraStat(0x00010305u);
  EXPECT_EQ(
      Calls(),
      "_onChangeActorExtraStat(5,0) _onChangeNetStatUser(1,true,false) _onChangeNetStatUser(2,true,false) "
      "_onChangeNetStatSystem(1,true,false)");
  impl->ReceiveChangeActorExtraStat(0x00010305u);
  EXPECT_EQ(Calls(), "");
  impl->ReceiveChangeActorExtraStat(0xFF010205u);
  EXPECT_EQ(Calls(), "_onChangeNetStatUser(1,false,true)") << "bits above 16 change silently";
  ASSERT_TRUE(
      Run("a = hero:_getActorExtraStat() u = tostring(hero:_getNetStatUser(2)) "
          "s = tostring(hero:_getNetStatSystem(1))"));
  EXPECT_EQ(Number("a"), 5);
  EXPECT_EQ(Text("u"), "true");
  EXPECT_EQ(Text("s"), "true");
}

TEST_F(LuaActorImplTest, ShadowFlagModeAndMainStatusCallbacks) {
  impl->ReceiveChangeShadowActorFlag(true);
  EXPECT_EQ(Calls(), "_onChangeAccessibleInServer(false,true)");
  impl->ReceiveChangeShadowActorFlag(true);
  EXPECT_EQ(Calls(), "") << "the same flag again";
  impl->ReceiveChangeActorSubStatModeBorder(2);
  impl->ReceiveChangeActorSubStatMode(0xC1, 0x41);
  EXPECT_EQ(Calls(), "_onChangeSubStatMode(1,true,true,1,false,true)");
  impl->ReceiveChangeActorSubStatMode(0x41, 0x41);
  EXPECT_EQ(Calls(), "");
  impl->ReceiveChangeActorMainStat(3, 1);
  EXPECT_EQ(Calls(), "_onChangeActorMainStat(3,1)");
}

// User data: the packed block becomes the callback's values.
TEST_F(LuaActorImplTest, UserDataUnpacksItsBlock) {
  Tools::PackedParameters::PackedBlockWriter block;
  block.Integer(42).Text("hi").Boolean(true).Actor(kHero).End();
  impl->ReceiveUserData(RE::UserData(block.GetBytes()));
  EXPECT_EQ(Calls(), "_onReceiveDataPacket(42,hi,true,actor)");
  impl->ReceiveUserData(RE::Bytes(191, 0));
  EXPECT_EQ(Calls(), "") << "shorter than its block";
}

// Target times: at once with lateness, or a timer.
TEST_F(LuaActorImplTest, TargetTimeNowLateOrLater) {
  std::uint64_t now = 1'000'000;
  actorServices.serverMilliseconds = [&now] { return now; };
  impl->ReceiveSetTargetTime(RE::TargetTime(1000, 20, 0x1207, -3));
  EXPECT_EQ(Calls(), "_onReceiveTimingPacket(0,4615,-3)");
  impl->ReceiveSetTargetTime(RE::TargetTime(999, 500, 7, 9));
  EXPECT_EQ(Calls(), "_onReceiveTimingPacket(0.5,7,9)");
  impl->ReceiveSetTargetTime(RE::TargetTime(1005, 0, 0x0102, 4));
  EXPECT_EQ(Calls(), "") << "five seconds ahead waits on a timer";
  for (int i = 0; i < 60; ++i) {
    clock.Advance(100);
    engine.Update();
  }
  EXPECT_EQ(Calls(), "_onReceiveTimingPacket(0,2,4)") << "the timer passes the low byte only";
}

// Conditions after binding are dropped; the same payload kept before
// binding reaches the NPC when the pending commands are applied.
TEST_F(LuaActorImplTest, ConditionsApplyOnlyBeforeBinding) {
  const RE::Bytes talk = RE::EventCondition(0, 0, "greet");
  impl->ReceiveSetTalkEventCondition(talk);
  impl->ReceiveSetPushEventConditionWithCircle(RE::PushCircle(1, 2, 0x10, 1, 0, "near"));
  EXPECT_TRUE(npcLog.empty());
  ApplyServerCommand(actorServices, engine, hero, ServerCommandKind::kTalkEventCondition, talk);
  ApplyServerCommand(actorServices, engine, hero, ServerCommandKind::kPushEventConditionWithCircle,
                     RE::PushCircle(1, 2, 0x10, 1, 0, "near"));
  ApplyServerCommand(actorServices, engine, hero, ServerCommandKind::kPushEventConditionWithTriggerBox,
                     RE::PushTriggerBox(1, 2, 0x00, 1, 0, "box", 9));
  ApplyServerCommand(actorServices, engine, hero, ServerCommandKind::kEmoteEventCondition,
                     RE::EmoteCondition(1, 0, 4095, "wave"));
  ApplyServerCommand(actorServices, engine, hero, ServerCommandKind::kTalkEventCondition, RE::Bytes(1, 0));
  impl->ReceiveSetEventStatus(RE::EventStatus(1, 2, "near"));
  EXPECT_EQ(npcLog, (std::vector<std::string>{"talk greet 0", "circle near 1", "box box 90",
                                              "emote wave 4095", "status near 21"}));
}

// A receiver that waits keeps every later order event behind it, even one
// that could run at once.
class Player : public Chara::CharaBase, public PlayerActorRole {
 public:
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new Player; }
  void OnTouchEnter(Engine, std::uint8_t touch) override { log.push_back("touch+" + std::to_string(touch)); }
  void OnTouchLeave(Engine, std::uint8_t touch) override { log.push_back("touch-" + std::to_string(touch)); }
  void OnPushAreaEnter(Engine, IndividualIndex, const Text& name) override {
    log.push_back(std::string("area+") + name.GetBuffer());
  }
  void OnPushAreaLeave(Engine, IndividualIndex, const Text&) override {}
  void OnPushTriggerEnter(Engine, IndividualIndex, std::int32_t key) override {
    log.push_back("trigger+" + std::to_string(key));
  }
  void OnPushTriggerLeave(Engine, IndividualIndex, std::int32_t) override {}
  void OnActorRemoved(Engine, ScriptControl*) override { log.push_back("removed"); }
  bool IsCurrentEventOwnerReady(Engine) override { return ownerReady; }
  void KickClientOrderEvent(Engine, IndividualIndex, const Text& name, std::uint8_t kind, IndividualIndex,
                            const EventBlock&) override {
    log.push_back(std::string("kick ") + name.GetBuffer() + " " + std::to_string(kind));
  }
  void StartServerOrderEventFunction(Engine, const Text& function, const Text&, IndividualIndex, std::uint8_t,
                                     const EventBlock&) override {
    log.push_back(std::string("start ") + function.GetBuffer());
  }
  void OnEventEndAnswer(Engine, Receiver::EndReasonHandler handler, std::uint8_t kind, const Text&) override {
    log.push_back("end " + std::to_string(static_cast<int>(handler)) + " " + std::to_string(kind));
  }
  bool TakeAfterWarpLock() override { return std::exchange(afterWarpLock, false); }
  std::vector<std::string> log;
  bool ownerReady = true;
  bool afterWarpLock = false;
};

class LockCounter : public CommandGroupLock {
 public:
  std::int32_t LockAllCommandGroups() override {
    log.push_back("lock");
    return 5;
  }
  void UnlockAllCommandGroups() override { log.push_back("unlock"); }
  std::vector<std::string> log;
};

class PlayerTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    ASSERT_NE(engine.DefineClass(new Player, Utf8String("PlayerClass"), Utf8String("CharaBaseClass")),
              nullptr);
    player =
        dynamic_cast<Player*>(engine.CreateInstance(Utf8String("me"), Utf8String("PlayerClass"), kPlayer));
    ASSERT_NE(player, nullptr);
    engine.SetControlActive(player, true);
    actorServices.playerControl = [this] { return player; };
    actorServices.commandGroups = &locks;
    playerImpl = std::make_unique<LuaActorImpl>(engine, player, &actorServices);
  }
  void TearDown() override {
    playerImpl.reset();
    ActorTest::TearDown();
  }
  static constexpr IndividualIndex kPlayer = 0xA0100010u;
  Player* player = nullptr;
  LockCounter locks;
  std::unique_ptr<LuaActorImpl> playerImpl;
};

TEST_F(PlayerTest, OrderEventsQueueBehindAWaitingOne) {
  const RE::Bytes first = RE::KickClientOrder(kPlayer, 0, 1, "first", {10});
  const RE::Bytes second = RE::KickClientOrder(kPlayer, 0, 1, "second", {10});
  player->ownerReady = false;
  playerImpl->ReceiveKickClientOrderEvent(first);
  EXPECT_EQ(queue.size(), 1u);
  player->ownerReady = true;
  playerImpl->ReceiveKickClientOrderEvent(second);
  playerImpl->ReceiveEndClientOrderEvent(RE::EndClientOrder(kPlayer, 2, 52, "queued"));
  EXPECT_EQ(queue.size(), 3u) << "ready, but queued behind the waiting one";
  EXPECT_TRUE(player->log.empty());
  while (!queue.empty()) {
    ASSERT_EQ(queue.front()->CheckReady(engine), Command::CommandUpdaterBase::Readiness::kReady);
    queue.front()->Update(engine);
    queue.pop_front();
  }
  EXPECT_EQ(player->log, (std::vector<std::string>{"kick first 1", "kick second 1", "end 3 52"}));
  player->log.clear();
  playerImpl->ReceiveEndClientOrderEvent(RE::EndClientOrder(kPlayer, 2, 2, "running"));
  playerImpl->ReceiveStartServerOrderEventFunction(
      RE::StartServerOrder(kPlayer, kHero, 1, "ev", "_onFn", {10}));
  EXPECT_EQ(player->log, (std::vector<std::string>{"start _onFn"}))
      << "reason 2 of a running kind reaches nobody";
  EXPECT_TRUE(queue.empty());
}

// One pass of the client's command queue: the front command is applied and
// leaves once it is ready.
void RunQueueOnce(Engine engine, CommandQueue& queue) {
  if (queue.empty() || queue.front()->CheckReady(engine) != Command::CommandUpdaterBase::Readiness::kReady)
    return;
  queue.front()->Update(engine);
  queue.pop_front();
}

// A start order naming a client-made actor waits until that actor's control
// exists and is active, then runs once; server-managed actors are not
// waited for.
TEST_F(PlayerTest, AStartOrderWaitsForItsLoadingClientActorThenRunsOnce) {
  constexpr IndividualIndex kLoading = 0xA0F00005u;
  Tools::PackedParameters::PackedBlockWriter block;
  block.Integer(3).Actor(kLoading).Actor(0xA01000FFu).End();
  playerImpl->ReceiveStartServerOrderEventFunction(
      RE::StartServerOrder(kPlayer, kHero, 1, "ev", "_onFn", block.Block(64)));
  EXPECT_TRUE(engine.IsAwaitingClientIndex(kLoading)) << "the engine is told the client waits for it";
  ASSERT_EQ(queue.size(), 1u);
  RunQueueOnce(engine, queue);
  EXPECT_TRUE(player->log.empty()) << "no control yet";

  ScriptControl* loading =
      engine.CreateInstance(Utf8String("loading"), Utf8String("ActorBaseClass"), kLoading);
  ASSERT_NE(loading, nullptr);
  engine.SetControlActive(loading, false);
  RunQueueOnce(engine, queue);
  EXPECT_TRUE(player->log.empty()) << "its control is there but not active yet";
  ASSERT_EQ(queue.size(), 1u);

  engine.SetControlActive(loading, true);
  RunQueueOnce(engine, queue);
  RunQueueOnce(engine, queue);
  EXPECT_EQ(player->log, (std::vector<std::string>{"start _onFn"}));
  EXPECT_TRUE(queue.empty());

  // Queued behind a waiting command before its own first check, an order
  // still finds the client actor it must wait for.
  player->log.clear();
  player->ownerReady = false;
  playerImpl->ReceiveKickClientOrderEvent(RE::KickClientOrder(kPlayer, 0, 1, "first", {10}));
  constexpr IndividualIndex kLater = 0xA0F00006u;
  Tools::PackedParameters::PackedBlockWriter later;
  later.Actor(kLater).End();
  playerImpl->ReceiveStartServerOrderEventFunction(
      RE::StartServerOrder(kPlayer, kHero, 1, "ev", "_onLater", later.Block(64)));
  ASSERT_EQ(queue.size(), 2u);
  player->ownerReady = true;
  RunQueueOnce(engine, queue);
  RunQueueOnce(engine, queue);
  RunQueueOnce(engine, queue);
  EXPECT_EQ(player->log, (std::vector<std::string>{"kick first 1"}));
  ScriptControl* made = engine.CreateInstance(Utf8String("later"), Utf8String("ActorBaseClass"), kLater);
  ASSERT_NE(made, nullptr);
  engine.SetControlActive(made, true);
  RunQueueOnce(engine, queue);
  EXPECT_EQ(player->log, (std::vector<std::string>{"kick first 1", "start _onLater"}));
}

TEST_F(PlayerTest, TouchPushReactionsAndWarps) {
  playerImpl->TouchOn(3);
  playerImpl->TouchOff(3);
  impl->StartPlayerEventOn(Utf8String("near"));
  impl->ReactionOn(kPlayer, 9);
  impl->ReactionOn(0xA01000FFu, 9);  // no such actor: nothing
  EXPECT_EQ(player->log, (std::vector<std::string>{"touch+3", "touch-3", "area+near", "trigger+9"}));
  EXPECT_EQ(npcLog, std::vector<std::string>{"reactionOn 9"});
  EXPECT_EQ(impl->PreWarp(1), 5);
  player->afterWarpLock = true;
  impl->PostWarp(1);
  impl->PostWarp(1);
  EXPECT_EQ(locks.log, (std::vector<std::string>{"lock", "unlock", "unlock", "unlock"}));
  EXPECT_FALSE(player->afterWarpLock);
  impl->Dispose();
  EXPECT_EQ(player->log.back(), "removed");
}

// The debug command: "_onDebugInput" on the global control "debug" with
// the tokens; "<me>" is the receiving control only when it is the player.
TEST_F(PlayerTest, DebugCommandTokens) {
  auto* debug = engine.AddGlobalControl(Utf8String("debug"), new Control::ActorBase);
  ASSERT_NE(debug, nullptr);
  engine.SetControlActive(debug, true);
  ASSERT_EQ(engine.FindControl(Utf8String("debug")), debug);
  ASSERT_TRUE(
      Run("function debug:_onDebugInput(...) local p = {} for i = 1, select('#', ...) do "
          "local v = select(i, ...) p[i] = type(v) == 'actor' and 'actor' or tostring(v) end "
          "debugged = table.concat(p, ',') end"));
  actorServices.currentTarget = [] { return kNoTarget; };
  playerImpl->ExecuteDebugCommand(Utf8String("//  <me> 5 <t>"));
  engine.Update();
  EXPECT_EQ(Text("debugged"), "actor,5,nil");
  impl->ExecuteDebugCommand(Utf8String("// <me> x"));
  engine.Update();
  EXPECT_EQ(Text("debugged"), "nil,x") << "not the player's control";
  actorServices.currentTarget = [] { return kHero; };
  impl->ExecuteDebugCommand(Utf8String("..<t>"));
  engine.Update();
  EXPECT_EQ(Text("debugged"), "actor");
}

// A character removed while its thread waits for a turn ends the wait.
TEST_F(LuaActorImplTest, ACharacterDeletedDuringTheTurnWaitEndsTheWait) {
  Component::Lua::GameEngine::ThreadStartOptions options;
  options.threadId = 7;
  auto thread = engine.KickFunction(hero, options);
  Component::Lua::GameEngine::FunctionKickValueList none({}, {});
  thread.KickFunction(hero, Utf8String("go"), none);
  for (int i = 0; i < 3; ++i) engine.Update();
  EXPECT_EQ(Text("done"), "<nil>") << "still turning";
  EXPECT_EQ(elements.orders.back(), "turnTo 1");
  elements.states.erase(kHero);
  engine.Update();
  EXPECT_EQ(Text("done"), "turned");
}

// Turning: the wrapped angle goes to the element; the same direction
// starts no turn, so the wait returns at once.
TEST_F(LuaActorImplTest, TurnsWrapTheirAngle) {
  ASSERT_TRUE(Run("hero:_turnDir(7.0)"));
  EXPECT_EQ(elements.orders.back(), "turnTo " + actor_fixture::RecordingElements::Number(
                                                    static_cast<float>(7.0 - 6.2831854820251465)));
  elements.states[kHero].turning = false;
  ASSERT_TRUE(Run("hero:_turnDir(hero:_getDirection())"));
  EXPECT_FALSE(elements.states[kHero].turning) << "already facing that way";
  ASSERT_TRUE(Run("hero:_setDirection(7.0) d = hero:_getDirection()"));
  EXPECT_FLOAT_EQ(static_cast<float>(Number("d")), 7.0f) << "_setDirection passes the angle unchanged";
  ASSERT_TRUE(
      Run("hero:_runCharaSchedulerAgainstTarget(4, hero, nil) hero:_runCharaSchedulerAgainstTarget(4, hero, "
          "70000)"));
  EXPECT_EQ(elements.orders[elements.orders.size() - 2], "runAgainst 4 -1");
  EXPECT_EQ(elements.orders.back(), "runAgainst 4 4464") << "the parameter as 16 bits";
}

// Display names through the script methods, and none of the callbacks
// from the character's own initialisation thread.
TEST_F(LuaActorImplTest, DisplayNameMethodsAndTheInitialisationThread) {
  ASSERT_TRUE(Run(
      "hero:_setDisplayName('Name', 3) n, a = hero:_getDisplayName() l = hero:_getLocalizedDisplayName()"));
  EXPECT_EQ(Text("n"), "Name");
  EXPECT_EQ(Number("a"), 3);
  EXPECT_EQ(Text("l"), "Name");
  EXPECT_EQ(Calls(), "_onUpdateDisplayName(Name,3)");
  ASSERT_TRUE(
      Run("hero:_setDisplayName(1234) n, a = hero:_getDisplayName() l = hero:_getLocalizedDisplayName()"));
  EXPECT_EQ(Number("n"), 1234);
  EXPECT_EQ(Text("a"), "<nil>");
  EXPECT_EQ(Text("l"), "Name") << "the old text until the resolver delivers";
  for (std::uint16_t id : {std::uint16_t{0xFFFE}, std::uint16_t{12}}) {
    Component::Lua::GameEngine::ThreadStartOptions options;
    options.threadId = id;
    auto thread = engine.KickFunction(hero, options);
    Component::Lua::GameEngine::FunctionKickValueList none({}, {});
    thread.KickFunction(hero, Utf8String("named"), none);
    engine.Update();
    EXPECT_EQ(Calls(), id == 0xFFFE ? "" : "_onUpdateDisplayName(Init,1)") << id;
  }
}

TEST_F(LuaActorImplTest, StatusMethodsAndNameplateLines) {
  elements.states[kHero].subStat = 0x00001000u;
  elements.states[kHero].mainStat = 81;
  ASSERT_TRUE(Run(
      "c1 = hero:_getSubStatChant(1) c2 = hero:_getSubStatChant(2) m = "
      "tostring(hero:_isActorMainStatMode(2)) "
      "s = hero:_getSubStatStatus(1) p = hero:_getSubStatMotionPack() x, y, z = hero:_getSubStatObject()"));
  EXPECT_EQ(Number("c1"), 1);
  EXPECT_EQ(Text("c2"), "<nil>");
  EXPECT_EQ(Text("m"), "true");
  EXPECT_EQ(Text("s"), "<nil>");
  EXPECT_EQ(Number("p"), 0x34);
  EXPECT_EQ(Text("z"), "<nil>");
  ASSERT_TRUE(Run("hero:_setNameplate(3, hero, 10)"));
  ASSERT_TRUE(
      Run("v = tostring(hero:_isNameplateVisible()) hero:_setNameplateVisible(true) "
          "w = tostring(hero:_isNameplateVisible())"));
  EXPECT_EQ(Text("v"), "false");
  EXPECT_EQ(Text("w"), "true");
  EXPECT_EQ(hero->GetNameplateMessage(0).messageId, 0) << "line 3 touches no record";
  EXPECT_EQ(hero->GetNameplateMessage(1).messageId, 0);
  ASSERT_TRUE(Run("hero:_setNameplate(2, hero, 10, 5, 'x')"));
  EXPECT_EQ(hero->GetNameplateMessage(1).messageId, 10);
  EXPECT_EQ(hero->GetNameplateMessage(1).arguments.arguments.GetCount(), 2u);
  ASSERT_TRUE(Run("hero:_setMapMarker(nil, 'a', 'b') hero:_setVisible(false) hero:_setGroundOn(false)"));
  EXPECT_EQ(elements.orders.back(), "ground 0");
  EXPECT_FALSE(hero->IsVisibleByDefault());
  EXPECT_FALSE(hero->IsGroundOnByDefault());
  EXPECT_EQ(elements.orders[elements.orders.size() - 3], "marker 0 0");
}

}  // namespace Application::Lua::Script::Client::Actor::lua_actor_impl_test
