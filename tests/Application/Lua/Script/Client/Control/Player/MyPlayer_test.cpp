// The player controls on the real engine: the 40 methods reach their hooks;
// on another player's control they change nothing and answer neutral values
// without an error; the local player's control runs its events, refuses a
// command whose values do not fit the 64-byte block, fades in whole frames,
// locks and releases the input groups around a warp, and answers the
// server's orders and answers.

#include "Application/Lua/Script/Client/Control/Player/MyPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Access/CutSceneAccess.h"
#include "Application/Lua/Script/Client/Control/Npc/NpcBase.h"
#include "Application/Lua/Script/Client/Control/Player/CommandGroupLockAdapters.h"
#include "Application/Lua/Script/Client/Control/Player/PlayerElementOperations.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Registry/CutSceneControlList.h"
#include "Application/Lua/Script/Common/EventRequestParameters.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/SystemElements.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Lua/EngineFixture.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"
#include "yorb/Misc/AnyType.h"

namespace Application::Lua::Script::Client::Control::my_player_test {
namespace {

namespace GE = Component::Lua::GameEngine;
using Main::Element::TestSupport::SentPacket;
using Yorb::Misc::Utf8String;

constexpr GE::IndividualIndex kPlayerIndex = 0xA0100001u;
constexpr GE::IndividualIndex kOtherIndex = 0xA0100002u;
constexpr GE::IndividualIndex kNpcIndex = 0xA0200001u;
constexpr GE::IndividualIndex kShyNpcIndex = 0xA0200002u;
constexpr std::uint16_t kEvent = Main::Element::TalmereElement::kPacketFirstEvent;

class CapturingServer : public Client::Packet::ScriptPacketSink {
 public:
  bool SendZonePacket(const Application::Network::MessageRecord& record) override {
    Sent p;
    p.opcode = record.opcode;
    p.body.assign(record.payload, record.payload + (record.size - Client::Packet::kRecordHeaderSize));
    packets.push_back(p);
    return true;
  }
  struct Sent {
    std::uint32_t opcode;
    std::vector<std::uint8_t> body;
  };
  std::vector<Sent> packets;
};

class ElementsDouble : public PlayerElementOperations {
 public:
  void SetLockonTarget(IndividualIndex target) override { lockon = target; }
  void ClearLockonTarget() override { lockon = kNoTarget; }
  IndividualIndex GetLockonTargetIndex() const override { return lockon; }
  bool IsMapLoading() const override { return loading; }
  void SetMusic(std::uint16_t number, std::uint8_t flag) override { music.push_back({number, flag}); }
  void SetWeather(std::uint16_t number, std::uint8_t flag) override { weather.push_back({number, flag}); }
  void RegisterTouchAttribute(std::uint8_t attribute) override { touches.push_back(attribute); }
  bool IsTouching(std::uint8_t attribute) const override { return attribute == 44; }
  void Say(IndividualIndex, const Text& sender, const Text& text, std::uint16_t row) override {
    chats.push_back(std::string(sender.GetBuffer()) + ">" + text.GetBuffer() + "@" + std::to_string(row));
  }
  void Tell(const Text& recipient, const Text&, const Text& text) override {
    chats.push_back(std::string("tell ") + recipient.GetBuffer() + ":" + text.GetBuffer());
  }
  void SendGroupMessage(std::uint32_t channel, const Text& sender, const Text& text,
                        std::uint16_t row) override {
    chats.push_back("group " + std::to_string(channel) + " " + sender.GetBuffer() + ">" + text.GetBuffer() +
                    "@" + std::to_string(row));
  }
  IndividualIndex lockon = kNoTarget;
  bool loading = false;
  std::vector<std::pair<int, int>> music, weather;
  std::vector<std::uint8_t> touches;
  std::vector<std::string> chats;
};

class PlayerTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game_ = dynamic_cast<Main::Element::GameManagerElement*>(container_.CreateElementWithId(
        Main::Element::ElementKind::kGameManager, Main::Element::kGameManagerId));
    core_ = std::make_unique<CoreWork>(engine, container_, nullptr, CoreWork::Services{});
    auto* holder = new Yorb::Misc::AnyType::Holder<CoreWork*>(core_.get());
    engine.SetUserData(holder);
    holder->Release();
    services_.access = &access_;
    services_.cutScenes = &cutScenes_;
    services_.elements = &elements_;
    services_.packets = &server_;
    ASSERT_NE(nullptr, engine.DefineClass(new PlayerBase, Utf8String("PlayerBaseClass"), Utf8String()));
    ASSERT_NE(nullptr, engine.DefineClass(new MyPlayer(nullptr, &services_), Utf8String("MyPlayer"),
                                          Utf8String("PlayerBaseClass")));
    ASSERT_NE(nullptr, engine.DefineClass(new NpcBase, Utf8String("NpcBaseClass"), Utf8String()));
    me_ = dynamic_cast<MyPlayer*>(
        engine.CreateInstance(Utf8String("me"), Utf8String("MyPlayer"), kPlayerIndex));
    ASSERT_NE(nullptr, me_);
    other_ = dynamic_cast<PlayerBase*>(
        engine.CreateInstance(Utf8String("other"), Utf8String("PlayerBaseClass"), kOtherIndex));
    npc_ = dynamic_cast<NpcBase*>(
        engine.CreateInstance(Utf8String("npc"), Utf8String("NpcBaseClass"), kNpcIndex));
    shy_ = dynamic_cast<NpcBase*>(
        engine.CreateInstance(Utf8String("shy"), Utf8String("NpcBaseClass"), kShyNpcIndex));
    for (ActorBase* actor : std::vector<ActorBase*>{me_, other_, npc_, shy_}) {
      ASSERT_NE(nullptr, actor);
      engine.SetControlActive(actor, true);
      actor->SetInitialized(true);
    }
    ASSERT_TRUE(
        Run("log = {} function note(s) log[#log + 1] = s end "
            "function npc:_onTalkEvent(p, name) note('talk:' .. name) end "
            "function npc:_onPushEvent(p, name) note('push:' .. name) end "
            "function me:_onTouch(a, on) note('touch:' .. a .. ':' .. tostring(on)) end "
            "function me:_onCommandEvent(name, target, ...) note('cmd:' .. name .. ':' .. select('#', ...)) "
            "end"));
    sender_.packets.clear();
  }
  void TearDown() override {
    engine.Destroy();
    core_.reset();
  }
  std::string Eval(const std::string& expression) {
    if (!Run("probe = tostring(" + expression + ")")) return "<error>";
    return Text("probe");
  }
  std::string Log() {
    Run("logText = table.concat(log, ' ') log = {}");
    return Text("logText");
  }
  std::vector<std::int32_t> Counts() const {
    return {access_.GetPlayerControlLockCount(), access_.GetTargetCursorControlLockCount(),
            access_.GetLockonControlLockCount(), access_.GetCameraControlLockCount()};
  }
  std::vector<std::pair<float, std::int32_t>> Fades() {
    std::vector<std::pair<float, std::int32_t>> fades;
    for (const SentPacket& packet : sender_.packets) {
      if (packet.id != Main::Element::kGameManagerId || packet.type != kEvent) continue;
      float alpha = 0;
      std::int32_t frames = 0;
      std::memcpy(&alpha, packet.payload.data() + 12, 4);
      std::memcpy(&frames, packet.payload.data() + 16, 4);
      fades.push_back({alpha, frames});
    }
    sender_.packets.clear();
    return fades;
  }

  Main::Element::TestSupport::RoutedEventsInstalled routed_;
  Main::Element::TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  Main::Element::TalmereElementContainer container_{&sender_, config_, nullptr};
  Main::Element::GameManagerElement* game_ = nullptr;
  std::unique_ptr<CoreWork> core_;
  CutSceneAccess access_{&container_};
  CutSceneControlList cutScenes_;
  ElementsDouble elements_;
  CapturingServer server_;
  MyPlayerServices services_;
  MyPlayer* me_ = nullptr;
  PlayerBase* other_ = nullptr;
  NpcBase* npc_ = nullptr;
  NpcBase* shy_ = nullptr;
};

TEST_F(PlayerTest, AnotherPlayersMethodsAnswerNeutrallyWithoutErrorAndLeaveInputUnlocked) {
  struct Case {
    const char* expression;
    const char* expected;
  };
  const Case cases[] = {
      {"other:_executeCommand('x', npc)", "false"},
      {"other:_executeTalk(npc)", "false"},
      {"other:_executeEmote(npc, 3)", "false"},
      {"other:_canExecuteCommand('x')", "false"},
      {"other:_canExecuteTalk(npc)", "false"},
      {"other:_canExecuteEmote(npc, 3)", "false"},
      {"other:_isEventPlaying('x')", "false"},
      {"other:_isCommandPlaying('x', nil)", "false"},
      {"other:_isFading()", "false"},
      {"other:_isPlayerControlEnabled()", "false"},
      {"other:_isLockonControlEnabled()", "false"},
      {"other:_isCameraControlEnabled()", "false"},
      {"other:_getLockonTarget()", "nil"},
      {"other:_getGMRank()", "0"},
      {"other:_isTouching(3)", "false"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Eval(c.expression)) << c.expression;
  ASSERT_TRUE(
      Run("other:_lockPlayerControl() other:_lockCameraControl() other:_fadeOut(1.0) "
          "other:_fadeInAfterWarp() other:_setTouchAttribute(3, true) other:_chat('hi', 'say', nil, nil)"));
  EXPECT_EQ((std::vector<std::int32_t>{0, 0, 0, 0}), Counts());
  EXPECT_TRUE(Fades().empty());
  EXPECT_TRUE(elements_.touches.empty());
  EXPECT_TRUE(elements_.chats.empty());
  EXPECT_TRUE(errors->events.empty()) << errors->events.front();
  EXPECT_TRUE(errors->runtime.empty());
  // The local player's class reaches its own hooks through the same methods.
  EXPECT_EQ("true", Eval("me:_isPlayerControlEnabled()"));
  EXPECT_EQ("nil", Eval("me:_getGMRank()")) << "no rank";
}

TEST_F(PlayerTest, ACommandWhoseValuesOverflowTheBlockIsRefusedAndNothingIsSent) {
  me_->AddCommand(Utf8String("cmd"), 1, 0);
  ASSERT_TRUE(Run("me:_doServerOnCommand('cmd', npc, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)"));
  ASSERT_EQ(1u, server_.packets.size()) << "twelve integers fit";
  EXPECT_EQ(Client::Packet::kEventStartOpcode, server_.packets[0].opcode);
  const std::vector<std::uint8_t>& body = server_.packets[0].body;
  std::uint32_t target = 0;
  std::memcpy(&target, body.data() + 4, 4);
  EXPECT_EQ(kNpcIndex, target);
  EXPECT_EQ(0, body[45]) << "an int first";
  EXPECT_EQ(12, body[45 + 5 * 11 + 4]);
  EXPECT_EQ(10, body[45 + 5 * 12]) << "the end marker";
  server_.packets.clear();
  ASSERT_TRUE(
      Run("me:_doServerOnCommand('cmd', npc, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13) "
          "me:_callServerOnCommand('cmd', npc, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13)"));
  EXPECT_TRUE(server_.packets.empty()) << "thirteen integers are 66 bytes: refused";
  ASSERT_TRUE(Run("me:_doServerOnCommand('nothing', npc, 1)"));
  EXPECT_TRUE(server_.packets.empty()) << "a command the table does not hold asks nothing";
  EXPECT_EQ("false", Eval("me:_executeCommand('nothing', npc)"));
  EXPECT_EQ("false", Eval("me:_canExecuteCommand('nothing')"));
  EXPECT_EQ("true", Eval("me:_canExecuteCommand('cmd')"));
  EXPECT_EQ("true", Eval("me:_executeCommand('cmd', npc, 4, 5)"));
  EXPECT_EQ("cmd:cmd:2", Log());
}

TEST_F(PlayerTest, FadesInWholeFramesAndTheWarpLocks) {
  ASSERT_TRUE(Run("me:_fadeIn(0.5) me:_fadeOut(0.01)"));
  const auto fades = Fades();
  ASSERT_EQ(2u, fades.size());
  EXPECT_EQ(0.0f, fades[0].first);
  EXPECT_EQ(15, fades[0].second);
  EXPECT_EQ(1.0f, fades[1].first);
  EXPECT_EQ(0, fades[1].second);
  EXPECT_TRUE(me_->IsFadedOut());

  ASSERT_TRUE(Run("me:_fadeInAfterWarp()"));
  EXPECT_EQ((std::vector<std::int32_t>{1, 1, 1, 1}), Counts());
  EXPECT_EQ(2, PreWarp(access_));
  PostWarp(access_, me_);
  EXPECT_EQ((std::vector<std::int32_t>{0, 0, 0, 0}), Counts()) << "the warp's lock and the after-warp lock";
  EXPECT_FALSE(me_->IsAfterWarpLocked());
  EXPECT_FALSE(me_->IsFadedOut());
  ASSERT_TRUE(Run("me:_lockLockonControl()"));
  EXPECT_EQ("false", Eval("me:_isLockonControlEnabled()"));
  ASSERT_TRUE(Run("me:_unlockLockonControl()"));
  EXPECT_EQ("true", Eval("me:_isLockonControlEnabled()"));
}

TEST_F(PlayerTest, TheCutSceneAccessServesBothLockSeams) {
  CutSceneCommandGroups groups(access_);
  CommandGroupLocks& core = groups;
  Actor::CommandGroupLock& actor = groups;
  access_.LockCameraControl();
  EXPECT_EQ(1, core.LockAllCommandGroups()) << "the player group's count";
  EXPECT_EQ((std::vector<std::int32_t>{1, 1, 1, 2}), Counts());
  actor.UnlockAllCommandGroups();
  EXPECT_EQ((std::vector<std::int32_t>{0, 0, 0, 1}), Counts());
  actor.LockAllCommandGroups();
  actor.LockAllCommandGroups();
  core.ReleaseAllCommandGroups();
  EXPECT_EQ((std::vector<std::int32_t>{0, 0, 0, 0}), Counts());
}

TEST_F(PlayerTest, TalksTouchesAndTheElementsServices) {
  EXPECT_EQ("false", Eval("me:_executeTalk(npc)")) << "no enabled talk";
  npc_->AddTalkEvent(Utf8String("hello"), 2, 0);
  npc_->SetEventStatus("hello", Event::kTalk, 1);
  shy_->AddTalkEvent(Utf8String("hush"), 2, 0);
  shy_->SetEventStatus("hush", Event::kTalk, 1);
  shy_->SetShadowActor(engine, true);
  EXPECT_EQ("false", Eval("me:_executeTalk(shy)")) << "a shadow actor";
  EXPECT_EQ("true", Eval("me:_canExecuteTalk(npc)"));
  EXPECT_EQ("true", Eval("me:_executeTalk(npc)"));
  EXPECT_EQ("talk:hello", Log());

  ASSERT_TRUE(Run("me:_setTouchAttribute(300, true) me:_setTouchAttribute(44, false)"));
  EXPECT_EQ(std::vector<std::uint8_t>{44}, elements_.touches) << "300 is 44 as 8 bits; registered once";
  me_->OnTouchEnter(engine, 44);
  me_->OnTouchLeave(engine, 44);
  me_->OnTouchEnter(engine, 45);
  EXPECT_EQ("touch:44:true touch:44:false", Log());
  EXPECT_EQ("true", Eval("me:_isTouching(300)"));

  ASSERT_TRUE(Run("me:_setLockonTarget(npc) me:_setMusic(65537, 2) me:_setWeather(7, 257)"));
  EXPECT_EQ("npc", Eval("me:_getLockonTarget() == npc and 'npc' or 'other'"));
  ASSERT_TRUE(Run("me:_setLockonTarget(nil)"));
  EXPECT_EQ("nil", Eval("me:_getLockonTarget()"));
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 2}}), elements_.music) << "16 and 8 bits";
  EXPECT_EQ((std::vector<std::pair<int, int>>{{7, 1}}), elements_.weather);
  ASSERT_TRUE(
      Run("me:_chat('hi', 'say', nil, nil) me:_chat('yo', 'shout', nil, nil) "
          "me:_chat('psst', 'tell', 'bob', nil) me:_chat('x', 'sing', nil, nil)"));
  EXPECT_EQ((std::vector<std::string>{">hi@1", ">yo@2", "tell bob:psst"}), elements_.chats);
}

TEST_F(PlayerTest, ServerOrdersThatCannotRunAreRefusedAndPushesFireOnTheirCrossing) {
  const std::uint8_t block[64] = {10};
  const Common::EventRequestParameters pack(GE::kInvalidIndividualIndex, block, sizeof block);
  shy_->SetInitialized(false);
  shy_->AddTalkEvent(Utf8String("t"), 1, 0);
  me_->KickClientOrderEvent(engine, kShyNpcIndex, Utf8String("t"), Event::kTalk, pack);
  me_->KickClientOrderEvent(engine, kNpcIndex, Utf8String("missing"), Event::kEmote, pack);
  me_->KickClientOrderEvent(engine, kNpcIndex, Utf8String("cmd"), Event::kCommand, pack);
  me_->KickClientOrderEvent(engine, kNpcIndex, Utf8String("k4"), Event::kUnusedKind, pack);
  ASSERT_EQ(3u, server_.packets.size()) << "kind 4 answers nothing";
  EXPECT_EQ(76, server_.packets[0].body[12]) << "the talk refused (75 + 1)";
  EXPECT_EQ(78, server_.packets[1].body[12]) << "the emote refused (75 + 3)";
  EXPECT_EQ(75, server_.packets[2].body[12]) << "the command refused";
  server_.packets.clear();

  npc_->AddPushTriggerBox(Utf8String("gate"), 3, 0, false, 9, 1, 1);
  npc_->SetEventStatus("gate", Event::kPush, 1);
  EXPECT_FALSE(me_->FireTriggerPush(engine, kNpcIndex, 9, false)) << "fires on entering only";
  EXPECT_TRUE(me_->FireTriggerPush(engine, kNpcIndex, 9, true));
  EXPECT_EQ("push:gate", Log());
  EXPECT_FALSE(me_->FireAreaPush(engine, kNpcIndex, Utf8String("none"), true));
  // The element's answers reach the player manager through the player's role.
  Actor::PlayerActorRole& role = *me_;
  npc_->AddTalkEvent(Utf8String("chat"), 5, 0);
  npc_->SetEventStatus("chat", Event::kTalk, 1);
  ASSERT_TRUE(
      Run("function npc:_onTalkEvent(p, name) note('talk:' .. name) p:_callServerOnTalkWait() end "
          "function me:_callServerOnTalkWait() end"));
  EXPECT_TRUE(role.IsCurrentEventOwnerReady(engine)) << "nothing runs";
  EXPECT_FALSE(role.TakeAfterWarpLock());
}

}  // namespace
}  // namespace Application::Lua::Script::Client::Control::my_player_test
