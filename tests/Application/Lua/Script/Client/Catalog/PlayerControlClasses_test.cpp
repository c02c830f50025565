// The local player's events on the real client over a temporary data root:
// the player, NPC and cut-scene classes get their controls from the
// per-client services; a talk event is admitted, runs on the player's
// thread 201, asks the server and ends with the server's answer that
// reaches the player's element; a cut scene's "_play" returns with the cut
// manager element's report. The element operations over the container:
// map objects and background schedulers, the lock-on, the player's hold.

#include "Application/Lua/Script/Client/Catalog/PlayerControlClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Application/Lua/Script/Client/Actor/ActorServices.h"
#include "Application/Lua/Script/Client/Actor/LuaActorImpl.h"
#include "Application/Lua/Script/Client/Control/Area/AreaControls.h"
#include "Application/Lua/Script/Client/Control/Director/DirectorBase.h"
#include "Application/Lua/Script/Client/Control/Npc/NpcBase.h"
#include "Application/Lua/Script/Client/Control/ScriptActorResolver.h"
#include "Application/Lua/Script/Client/Core/ActorInitializeParameter.h"
#include "Application/Lua/Script/Client/ScriptClient.h"
#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/CutManagerElement.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/ScriptActorLink.h"
#include "Application/Main/Element/SystemElements.h"
#include "Application/Main/Element/TargetElement.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "tests/Application/Lua/Script/Client/ClientTestSupport.h"
#include "tools/RoutedEvent/RoutedEventWriter.h"

namespace Application::Lua::Script::Client::Catalog::player_control_classes_test {
namespace {

namespace GE = Component::Lua::GameEngine;
namespace E = Application::Main::Element;
namespace RE = Tools::RoutedEvent;
using Yorb::Misc::Utf8String;

constexpr GE::IndividualIndex kPlayer = 0xA0100001u;
constexpr GE::IndividualIndex kNpc = 0xA0200001u;
constexpr std::uint16_t kEndClientOrderEvent = 305;
constexpr std::uint8_t kTalk = 1;
constexpr std::uint8_t kEnded = 0;
constexpr int kLoadSteps = 200;
constexpr std::uint16_t kGameEvent = E::TalmereElement::kPacketFirstEvent;
constexpr std::uint16_t kCutEndEvent = 2;

// The class modules of the classes the tests call, each filing the tagged
// native methods the tests use under their plain names.
struct ClassModule {
  const char* module;
  const char* className;
  const char* methods;
};
const ClassModule kClassModules[] = {
    {"/Chara/Player/PlayerBaseClass.prog", "PlayerBaseClass",
     "'_executeTalk', '_canExecuteTalk', '_isPlayerControlEnabled'"},
    {"/Chara/Npc/NpcBaseClass.prog", "NpcBaseClass", "'_callServerOnTalk'"},
    {"/GameData/CutScene.prog", "CutScene", "'_play', '_setFilename'"},
};

std::string PlainNames(const ClassModule& entry) {
  return std::string("for _, name in ipairs({") + entry.methods + "}) do\n  rawset(" + entry.className +
         ", name, " + entry.className + "[name .. '_cpp'])\nend\n";
}

class CapturingServer : public Packet::ScriptPacketSink {
 public:
  bool SendZonePacket(const Application::Network::MessageRecord& record) override {
    packets.push_back(
        {record.opcode, std::vector<std::uint8_t>(
                            record.payload, record.payload + (record.size - Packet::kRecordHeaderSize))});
    return true;
  }
  struct Sent {
    std::uint32_t opcode;
    std::vector<std::uint8_t> body;
  };
  std::vector<Sent> packets;
};

std::uint32_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// The client the container builds with its factory, with the player
// classes, the bound Lua actor and the capturing server.
class PlayerEventsTest : public TestSupport::ClientFixture {
 protected:
  void SetUp() override {
    TestSupport::ClientFixture::SetUp();
    client_.reset();
    container_->SetScriptClientFactory([this](E::TalmereElementContainer& owner) {
      players_ = std::make_shared<PlayerControlServices>(owner);
      players_->SetPacketSink(&server_);
      ScriptClient::Settings settings;
      settings.resources = &files_.Module();
      settings.links = &owner;
      settings.locks = players_->GetCommandGroupLocks();
      auto made = std::make_unique<ScriptClient>(owner, settings);
      players_->SetCharaServices(&made->GetCharaServices());
      AddPlayerControlClasses(made->GetCatalog(), players_);
      actors_.commandGroups = players_->GetActorCommandGroups();
      actors_.actors = &resolver_;
      Actor::InstallActorImplementation(made->GetCatalog(), &actors_);
      wired_ = made.get();
      return made;
    });
    WriteAllModules();
    // The class modules give scripts the native methods ("_cpp" tagged)
    // under their plain names.
    for (const ClassModule& entry : kClassModules) WriteModule(entry.module, PlainNames(entry));
    container_->ResetClient();
    ASSERT_NE(nullptr, wired_);
    ASSERT_TRUE(wired_->GetEngine().IsValid());
    wired_->GetEngine().SetClock(&clock_);
    actors_.commandQueue = &wired_->GetCommandQueue();
    StepWired(kLoadSteps);
  }
  void TearDown() override {
    container_.reset();
    TestSupport::ClientFixture::TearDown();
  }
  void StepWired(int count = 1) {
    for (int i = 0; i < count; ++i) {
      files_.Pump();
      wired_->Update();
    }
  }
  GE::LuaGameEngine Wired() const { return wired_->GetEngine(); }
  bool RunWired(const std::string& text) {
    return Wired().RunChunk(text.data(), text.size(), Utf8String("t.lua"));
  }
  std::string EvalWired(const std::string& expression) {
    if (!RunWired("probe = tostring(" + expression + ")")) return "<error>";
    lua_State* L = Wired().GetImpl()->GetMainThread().Get();
    lua_getglobal(L, "probe");
    const char* value = lua_tostring(L, -1);
    std::string text = value != nullptr ? value : "<nil>";
    lua_pop(L, 1);
    return text;
  }
  std::string Log() { return EvalWired("_table.concat(log, ' ')"); }

  // The local player as the initialisation queue makes it: "MyPlayer"
  // derived from the player's class, through the catalog's creator, bound to
  // the player's character element.
  Control::MyPlayer* MakeLocalPlayer() {
    GE::LuaGameEngine engine = Wired();
    ControlCatalog& catalog = wired_->GetCatalog();
    E::TalmereElement* element = container_->CreateElementWithId(E::ElementKind::kChara, kPlayer);
    EXPECT_NE(nullptr, element);
    container_->SetControlledCharacter(kPlayer);
    EXPECT_NE(nullptr, engine.DefineClass(catalog.MakePrototype(Utf8String("MyPlayer")),
                                          Utf8String("MyPlayer"), Utf8String("Player")));
    auto* me = dynamic_cast<Control::MyPlayer*>(
        catalog.GetActorCreator()(engine, Utf8String("me"), Utf8String("MyPlayer"), kPlayer,
                                  GE::FunctionKickValueList({}, {}), nullptr));
    EXPECT_NE(nullptr, me);
    if (me == nullptr) return nullptr;
    me->SetInitialized(true);
    wired_->GetCoreWork()->GetElementAccess().BindControl(kPlayer, me);
    return me;
  }
  Control::NpcBase* MakeNpc() {
    GE::LuaGameEngine engine = Wired();
    EXPECT_TRUE(engine.DefineScriptClass(Utf8String("TownNpc"), Utf8String("NpcBaseClass")));
    auto* npc = dynamic_cast<Control::NpcBase*>(wired_->GetCatalog().GetActorCreator()(
        engine, Utf8String("npc"), Utf8String("TownNpc"), kNpc, GE::FunctionKickValueList({}, {}), nullptr));
    EXPECT_NE(nullptr, npc);
    if (npc != nullptr) npc->SetInitialized(true);
    return npc;
  }
  // The server's answer as the network hands it to the player's element.
  void AnswerServer(std::uint8_t reason, std::uint8_t kind, const std::string& name) {
    const std::vector<std::uint8_t> payload = RE::EndClientOrder(kPlayer, reason, kind, name);
    std::vector<std::uint8_t> packet(E::TalmereElement::kNetworkHeaderSize, 0);
    std::memcpy(packet.data() + 2, &kEndClientOrderEvent, sizeof kEndClientOrderEvent);
    packet.insert(packet.end(), payload.begin(), payload.end());
    E::TalmereElement* element = container_->FindElement(kPlayer);
    ASSERT_NE(nullptr, element);
    element->OnNetworkPacket(packet.data(), static_cast<std::uint32_t>(packet.size()));
  }

  ScriptClient* wired_ = nullptr;
  std::shared_ptr<PlayerControlServices> players_;
  Control::ScriptActorResolver resolver_;
  Actor::ActorServices actors_;
  CapturingServer server_;
};

TEST_F(PlayerEventsTest, TheClassesGetTheirControlsWithThePerClientServices) {
  GE::LuaGameEngine engine = Wired();
  struct Case {
    const char* className;
    bool (*is)(GE::LuaControlBase*);
  };
  const Case cases[] = {
      {"PlayerBaseClass",
       [](GE::LuaControlBase* c) { return dynamic_cast<Control::PlayerBase*>(c) != nullptr; }},
      {"NpcBaseClass", [](GE::LuaControlBase* c) { return dynamic_cast<Control::NpcBase*>(c) != nullptr; }},
      {"DirectorBaseClass",
       [](GE::LuaControlBase* c) { return dynamic_cast<Control::DirectorBase*>(c) != nullptr; }},
      {"AreaBaseClass", [](GE::LuaControlBase* c) { return dynamic_cast<Control::AreaBase*>(c) != nullptr; }},
      {"PrivateAreaBaseClass",
       [](GE::LuaControlBase* c) { return dynamic_cast<Control::PrivateAreaBase*>(c) != nullptr; }},
      {"CutScene", [](GE::LuaControlBase* c) { return dynamic_cast<Control::CutScene*>(c) != nullptr; }},
  };
  for (const Case& c : cases) {
    GE::LuaControlBase* prototype = engine.GetControlByName(Utf8String(c.className));
    ASSERT_NE(nullptr, prototype) << c.className;
    EXPECT_TRUE(c.is(prototype)) << c.className;
  }
  auto* player = dynamic_cast<Control::PlayerBase*>(engine.GetControlByName(Utf8String("PlayerBaseClass")));
  EXPECT_EQ(&wired_->GetCharaServices(), player->GetServices()) << "the player is a character of this client";
  EXPECT_EQ(players_->GetCommandGroupLocks(), wired_->GetCoreWork()->GetCommandGroupLocks());
  EXPECT_EQ(players_->GetActorCommandGroups(), actors_.commandGroups);
  EXPECT_EQ(&players_->GetCutScenes(), players_->GetPlayerServices().cutScenes);
  EXPECT_EQ(&players_->GetCutScenes(), players_->GetCutSceneServices().controls);

  // The local player's control comes from the same catalog.
  Control::MyPlayer* me = MakeLocalPlayer();
  ASSERT_NE(nullptr, me);
  EXPECT_EQ(me, wired_->GetCoreWork()->GetPlayerControl()) << "its activation records the local player";
  EXPECT_NE(nullptr, me->GetPlayerManager());
  EXPECT_EQ(&wired_->GetCharaServices(), me->GetServices());
}

TEST_F(PlayerEventsTest, ATalkRunsOnThePlayersThreadAndEndsWithTheServersAnswer) {
  Control::MyPlayer* me = MakeLocalPlayer();
  Control::NpcBase* npc = MakeNpc();
  ASSERT_NE(nullptr, me);
  ASSERT_NE(nullptr, npc);
  npc->AddTalkEvent(Utf8String("hello"), 2, 0);
  npc->SetEventStatus("hello", kTalk, 1);
  ASSERT_TRUE(
      RunWired("log = {} "
               "function npc:_onTalkEvent(p, name) log[#log + 1] = 'talk:' .. name "
               "  self:_callServerOnTalk(p, name) log[#log + 1] = 'answered' end"));
  server_.packets.clear();

  EXPECT_EQ("true", EvalWired("me:_executeTalk(npc)")) << "nothing runs: admitted at once";
  EXPECT_EQ("talk:hello", Log()) << "the talk runs on its thread up to the server's wait";
  ASSERT_TRUE(me->IsEventRunning());
  EXPECT_EQ("false", EvalWired("me:_canExecuteTalk(npc)")) << "equal priority never preempts";
  ASSERT_EQ(1u, server_.packets.size());
  const CapturingServer::Sent& ask = server_.packets[0];
  EXPECT_EQ(Packet::kEventStartOpcode, ask.opcode);
  EXPECT_EQ(kPlayer, WordAt(ask.body, 0));
  EXPECT_EQ(kNpc, WordAt(ask.body, 4));
  StepWired(3);
  EXPECT_EQ("talk:hello", Log()) << "still waiting for the server";

  AnswerServer(kEnded, kTalk, "hello");
  StepWired(3);
  EXPECT_EQ("talk:hello answered", Log());
  EXPECT_FALSE(me->IsEventRunning()) << "the finished thread ended the event";
  EXPECT_EQ("true", EvalWired("me:_canExecuteTalk(npc)"));
  EXPECT_EQ("true", EvalWired("me:_isPlayerControlEnabled()")) << "no error locked the input";
}

TEST_F(PlayerEventsTest, ACutScenesPlayReturnsWithTheCutManagerElementsReport) {
  auto* cutManager = dynamic_cast<E::CutManagerElement*>(
      container_->CreateElementWithId(E::ElementKind::kCutManager, E::kCutManagerId));
  ASSERT_NE(nullptr, cutManager);
  ASSERT_NE(nullptr, cutManager->GetScriptLink()) << "made while the client runs: it pairs";
  GE::LuaGameEngine engine = Wired();
  // A cut-scene control the catalog makes, initialised and bound to the cut
  // manager element as the initialisation queue's last stage binds it (this
  // client's start-up order never got there).
  auto* cut = dynamic_cast<Control::CutScene*>(
      wired_->GetCatalog().GetActorCreator()(engine, Utf8String("cut"), Utf8String("CutScene"),
                                             E::kCutManagerId, GE::FunctionKickValueList({}, {}), nullptr));
  ASSERT_NE(nullptr, cut);
  cut->SetInitialized(true);
  wired_->GetCoreWork()->GetElementAccess().BindControl(E::kCutManagerId, cut);
  ASSERT_TRUE(cutManager->GetScriptLink()->IsBound()) << "bound to the cut manager element";
  ASSERT_TRUE(
      RunWired("log = {} "
               "function cut:go() local ended, value = self:_play(3, true, 'one', false) "
               "  log[#log + 1] = tostring(ended) .. ':' .. value end"));
  sender_.packets.clear();
  GE::ThreadStartOptions options;
  options.threadId = 300;
  options.kind = 1;
  GE::LuaThreadHandle thread = engine.KickFunction(cut, options);
  GE::FunctionKickValueList values({}, {});
  ASSERT_TRUE(RunWired("cut:_setFilename('cut_a')"));
  thread.KickFunction(cut, Utf8String("go"), values);
  std::size_t plays = 0;
  for (const E::TestSupport::SentPacket& packet : sender_.packets)
    if (packet.id == E::kCutManagerId && packet.type == kGameEvent) ++plays;
  EXPECT_EQ(1u, plays) << "the play request went to the cut manager's actor";
  EXPECT_EQ(1, cutManager->GetPlayingState());
  StepWired(2);
  EXPECT_EQ("", Log()) << "waits for the cut's end";

  std::uint8_t report[44] = {};
  std::strncpy(reinterpret_cast<char*>(report), "cut_a", 31);
  const std::uint32_t finished = 0;
  const std::uint32_t value = 7;
  std::memcpy(report + 32, &finished, 4);
  std::memcpy(report + 40, &value, 4);
  container_->OnMainPacket(E::CutManagerElement::kPlayReport + E::TalmereElementContainer::kFirstEventType,
                           E::kCutManagerId, report, sizeof report);
  StepWired(2);
  EXPECT_EQ("true:7", Log()) << "(ended, value) from the element's report";
}

TEST_F(PlayerEventsTest, ASuspendedClientsStopReleasesEveryLockAndEndsTheCut) {
  ASSERT_NE(nullptr, container_->CreateElementWithId(E::ElementKind::kCutManager, E::kCutManagerId));
  CutSceneAccess& access = players_->GetCutSceneAccess();
  access.LockAllCommandGroups();
  access.LockCameraControl();
  ASSERT_EQ(2, access.GetCameraControlLockCount());
  sender_.packets.clear();
  wired_->SetResetting(true);
  wired_->Stop();
  EXPECT_EQ(0, access.GetPlayerControlLockCount());
  EXPECT_EQ(0, access.GetCameraControlLockCount());
  std::vector<std::uint32_t> ends;
  for (const E::TestSupport::SentPacket& packet : sender_.packets)
    if (packet.id == E::kCutManagerId && packet.type == kGameEvent + kCutEndEvent)
      ends.push_back(packet.Word(0));
  EXPECT_EQ(std::vector<std::uint32_t>{0}, ends) << "the end request with kind 0";
  wired_->SetResetting(false);
}

TEST_F(PlayerEventsTest, TheElementOperationsReachTheCharacterTheTargetsAndTheFade) {
  E::TalmereElement* npcElement = container_->CreateElementWithId(E::ElementKind::kChara, kNpc);
  auto* npcChara = dynamic_cast<E::CharaElement*>(npcElement);
  ASSERT_NE(nullptr, npcChara);
  ContainerNpcElements& npc = players_->GetNpcElements();
  EXPECT_FALSE(npc.IsMapObject(kNpc));
  npc.RunBgScheduler(kNpc, 0x64636261u, 0);  // no map object: nothing runs
  npc.BindMapObject(kNpc, 12, 34);
  ASSERT_TRUE(npc.IsMapObject(kNpc));
  E::MapObjectForChara* object = npcChara->GetMapObject();
  npc.BindMapObject(kNpc, 56, 78);
  EXPECT_EQ(object, npcChara->GetMapObject()) << "an element keeps its first map object";
  EXPECT_FALSE(npc.IsMapObject(kPlayer)) << "no element";
  npc.RunBgScheduler(kNpc, 0x64636261u, -5);  // "abcd" from the start

  // The lock-on: the current cursor aims at the character, locks it and gets
  // its previous target back; the player's own character clears it.
  ContainerPlayerElements& player = players_->GetPlayerElements();
  EXPECT_EQ(Control::PlayerElementOperations::kNoTarget, player.GetLockonTargetIndex());
  player.SetLockonTarget(kNpc);
  EXPECT_EQ(Control::PlayerElementOperations::kNoTarget, player.GetLockonTargetIndex())
      << "no target element: cleared";
  auto* targets =
      dynamic_cast<E::TargetElement*>(container_->CreateElementWithId(E::ElementKind::kTarget, E::kTargetId));
  ASSERT_NE(nullptr, targets);
  ASSERT_NE(nullptr, targets->GetSelectedSlot());
  player.SetLockonTarget(kNpc);
  EXPECT_EQ(kNpc, player.GetLockonTargetIndex());
  EXPECT_EQ(nullptr, targets->GetSelectedSlot()->GetElement()) << "the cursor's previous target is back";
  player.SetLockonTarget(kPlayer);
  EXPECT_EQ(Control::PlayerElementOperations::kNoTarget, player.GetLockonTargetIndex())
      << "an index without a character element clears the lock-on";
  player.SetLockonTarget(kNpc);
  player.ClearLockonTarget();
  EXPECT_EQ(Control::PlayerElementOperations::kNoTarget, player.GetLockonTargetIndex());

  // The player's hold: the first release records mode 1, a second fades in
  // from black over 30 frames; only for the own player's character.
  E::TalmereElement* me = container_->CreateElementWithId(E::ElementKind::kChara, kPlayer);
  ASSERT_NE(nullptr, me);
  ASSERT_NE(nullptr, container_->CreateElementWithId(E::ElementKind::kGameManager, E::kGameManagerId));
  container_->SetControlledCharacter(kPlayer);
  sender_.packets.clear();
  CutSceneAccess& access = players_->GetCutSceneAccess();
  access.ReleasePlayerHold(kNpc);
  EXPECT_EQ(PlayerCutSceneHold::kNoHold, players_->GetCutSceneHold().GetMode(kNpc)) << "not the own player";
  access.ReleasePlayerHold(kPlayer);
  EXPECT_EQ(PlayerCutSceneHold::kReleasedMode, players_->GetCutSceneHold().GetMode(kPlayer));
  auto fades = [this] {
    std::vector<std::int32_t> frames;
    for (const E::TestSupport::SentPacket& packet : sender_.packets) {
      if (packet.id != E::kGameManagerId || packet.type != kGameEvent) continue;
      float alpha = -1;
      std::int32_t count = 0;
      std::memcpy(&alpha, packet.payload.data() + 12, 4);
      std::memcpy(&count, packet.payload.data() + 16, 4);
      if (alpha == 0.0f) frames.push_back(count);
    }
    sender_.packets.clear();
    return frames;
  };
  EXPECT_TRUE(fades().empty()) << "the first release has no hold to undo";
  access.ReleasePlayerHold(kPlayer);
  EXPECT_EQ(std::vector<std::int32_t>{30}, fades()) << "after a mode 1 the screen fades in over 30 frames";
}

}  // namespace
}  // namespace Application::Lua::Script::Client::Catalog::player_control_classes_test
