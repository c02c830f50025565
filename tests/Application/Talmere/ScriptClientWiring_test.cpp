#include <gtest/gtest.h>

#include <memory>

#include "Application/Lua/Script/Client/Actor/LuaActorImpl.h"
#include "Application/Lua/Script/Client/Catalog/InitializationBlockReader.h"
#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/Control/Math.h"
#include "Application/Lua/Script/Client/Control/WorldMaster.h"
#include "Application/Lua/Script/Client/ScriptClient.h"
#include "Application/Talmere/ScriptClientWiring.h"
#include "tests/Application/Lua/Script/Client/ClientTestSupport.h"

namespace Application::script_client_wiring_test {

using Lua::Script::Client::ScriptClient;
using Yorb::Misc::Utf8String;
namespace Client = Lua::Script::Client;
namespace GE = Component::Lua::GameEngine;

constexpr int kLoadSteps = 200;

// The program's client, made by the factory the wiring installs into the
// container, over a temporary data root.
class WiredClientTest : public Client::TestSupport::ClientFixture {
 protected:
  void StartWired() {
    ScriptClientResources resources;
    resources.resources = &files_.Module();
    InstallScriptClient(*container_, resources);
    container_->ResetClient();
    wired_ = dynamic_cast<ScriptClient*>(container_->GetScriptClient());
    ASSERT_NE(nullptr, wired_);
    ASSERT_TRUE(wired_->GetEngine().IsValid());
    wired_->GetEngine().SetClock(&clock_);
    StepWired(kLoadSteps);
  }
  void StepWired(int count = 1) {
    for (int i = 0; i < count; ++i) {
      files_.Pump();
      wired_->Update();
    }
  }
  GE::LuaGameEngine WiredEngine() const { return wired_->GetEngine(); }

  ScriptClient* wired_ = nullptr;
};

TEST_F(WiredClientTest, TheInstalledClientCarriesTheProgramsClassesAndServices) {
  WriteAllModules();
  StartWired();
  GE::LuaGameEngine engine = WiredEngine();
  EXPECT_NE(nullptr, dynamic_cast<Client::Catalog::PackedInitializationBlockReader*>(
                         wired_->GetCatalog().GetInitializationBlockReader()))
      << "without the packed reader the client announces no actor";
  EXPECT_NE(nullptr, dynamic_cast<Client::Control::Math*>(engine.GetControlByName(Utf8String("math"))));
  EXPECT_NE(nullptr,
            dynamic_cast<Client::Control::WorldMaster*>(engine.GetControlByName(Utf8String("WorldMaster"))));

  auto* chara =
      dynamic_cast<Client::Chara::CharaBase*>(engine.GetControlByName(Utf8String("CharaBaseClass")));
  ASSERT_NE(nullptr, chara);
  const Client::Chara::CharaServices* services = chara->GetServices();
  ASSERT_EQ(&wired_->GetCharaServices(), services);
  EXPECT_EQ(wired_->GetDisplayNameResolver(), services->resolver);
  EXPECT_EQ(wired_->GetTextModuleAdapter(), services->adapter);
  EXPECT_EQ(wired_->GetWorkSync(), services->workSync);
  EXPECT_NE(nullptr, services->elements);
  EXPECT_NE(nullptr, services->nameplates);

  const std::unique_ptr<Client::LuaActorImplInterface> bound =
      wired_->GetCatalog().MakeBoundActor(engine, chara);
  EXPECT_NE(nullptr, dynamic_cast<Client::Actor::LuaActorImpl*>(bound.get()));

  // A restart gives the character class the new start's services through
  // the same record.
  container_->ResetClient();
  EXPECT_EQ(wired_, container_->GetScriptClient()) << "the container keeps its client across a reset";
  EXPECT_EQ(wired_->GetDisplayNameResolver(), wired_->GetCharaServices().resolver);
}

}  // namespace Application::script_client_wiring_test
