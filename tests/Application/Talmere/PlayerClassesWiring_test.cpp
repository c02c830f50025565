// The program's client carries the local player's classes: the player and
// NPC classes get their controls with the client's services, the command
// groups are the client's locks, and the bound actors find the local
// player's control, so an NPC's push area fires the player's event.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Application/Lua/Script/Client/Control/Npc/NpcBase.h"
#include "Application/Lua/Script/Client/Control/Player/CommandGroupLockAdapters.h"
#include "Application/Lua/Script/Client/Control/Player/MyPlayer.h"
#include "Application/Lua/Script/Client/Core/ActorInitializeParameter.h"
#include "Application/Lua/Script/Client/ScriptClient.h"
#include "Application/Main/Element/ScriptActorLink.h"
#include "Application/Talmere/ScriptClientWiring.h"
#include "tests/Application/Lua/Script/Client/ClientTestSupport.h"

namespace Application::player_classes_wiring_test {

using Lua::Script::Client::ScriptClient;
using Yorb::Misc::Utf8String;
namespace Client = Lua::Script::Client;
namespace E = Application::Main::Element;
namespace GE = Component::Lua::GameEngine;

constexpr int kLoadSteps = 200;
constexpr GE::IndividualIndex kPlayer = 0xA0100001u;
constexpr GE::IndividualIndex kNpc = 0xA0200001u;
constexpr std::uint8_t kPush = 2;

class PlayerClassesWiringTest : public Client::TestSupport::ClientFixture {
 protected:
  void SetUp() override {
    Client::TestSupport::ClientFixture::SetUp();
    WriteAllModules();
    ScriptClientResources resources;
    resources.resources = &files_.Module();
    InstallScriptClient(*container_, resources);
    container_->ResetClient();
    wired_ = dynamic_cast<ScriptClient*>(container_->GetScriptClient());
    ASSERT_NE(nullptr, wired_);
    wired_->GetEngine().SetClock(&clock_);
    for (int i = 0; i < kLoadSteps; ++i) {
      files_.Pump();
      wired_->Update();
    }
  }
  // An actor as the initialisation queue makes it, initialised and bound to
  // a character element of its index.
  GE::LuaControlBase* MakeActor(const char* instance, const char* className, GE::IndividualIndex index) {
    GE::LuaGameEngine engine = wired_->GetEngine();
    EXPECT_NE(nullptr, container_->CreateElementWithId(E::ElementKind::kChara, index));
    GE::LuaControlBase* control =
        wired_->GetCatalog().GetActorCreator()(engine, Utf8String(instance), Utf8String(className), index,
                                               GE::FunctionKickValueList({}, {}), nullptr);
    EXPECT_NE(nullptr, control);
    if (auto* actor = dynamic_cast<Client::Control::ActorBase*>(control)) actor->SetInitialized(true);
    wired_->GetCoreWork()->GetElementAccess().BindControl(index, control);
    return control;
  }

  lua_State* WiredL() const { return wired_->GetEngine().GetImpl()->GetMainThread().Get(); }

  ScriptClient* wired_ = nullptr;
};

TEST_F(PlayerClassesWiringTest, TheInstalledClientRunsTheLocalPlayersEventsFromItsActors) {
  GE::LuaGameEngine engine = wired_->GetEngine();
  auto* players =
      dynamic_cast<Client::Control::PlayerBase*>(engine.GetControlByName(Utf8String("PlayerBaseClass")));
  ASSERT_NE(nullptr, players);
  EXPECT_EQ(&wired_->GetCharaServices(), players->GetServices());
  EXPECT_NE(nullptr, dynamic_cast<Client::Control::CutSceneCommandGroups*>(
                         wired_->GetCoreWork()->GetCommandGroupLocks()))
      << "the first script error locks the user control's groups";

  container_->SetControlledCharacter(kPlayer);
  ASSERT_NE(nullptr, engine.DefineClass(wired_->GetCatalog().MakePrototype(Utf8String("MyPlayer")),
                                        Utf8String("MyPlayer"), Utf8String("Player")));
  auto* me = dynamic_cast<Client::Control::MyPlayer*>(MakeActor("me", "MyPlayer", kPlayer));
  ASSERT_NE(nullptr, me);
  ASSERT_TRUE(engine.DefineScriptClass(Utf8String("TownNpc"), Utf8String("NpcBaseClass")));
  auto* npc = dynamic_cast<Client::Control::NpcBase*>(MakeActor("npc", "TownNpc", kNpc));
  ASSERT_NE(nullptr, npc);
  npc->AddPushCircle(Utf8String("gate"), 3, 0, false, 2.0f, 1.0f);
  npc->SetEventStatus("gate", kPush, 1);
  const std::string text = "pushes = '' function npc:_onPushEvent(p, name) pushes = pushes .. name end";
  ASSERT_TRUE(engine.RunChunk(text.data(), text.size(), Utf8String("t.lua")));

  // The NPC's element reports the player inside its push area.
  E::ScriptActorLink* link = container_->FindElement(kNpc)->GetScriptLink();
  ASSERT_NE(nullptr, link);
  ASSERT_TRUE(link->IsBound());
  link->GetActorImpl()->StartPlayerEventOn(Utf8String("gate"));
  const std::string probe = "probe = pushes";
  ASSERT_TRUE(engine.RunChunk(probe.data(), probe.size(), Utf8String("t.lua")));
  lua_getglobal(WiredL(), "probe");
  const char* fired = lua_tostring(WiredL(), -1);
  EXPECT_STREQ("gate", fired != nullptr ? fired : "<nil>") << "the bound actor found the local player";
  lua_pop(WiredL(), 1);
}

}  // namespace Application::player_classes_wiring_test
