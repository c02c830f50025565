#include "Application/Lua/Script/Client/Control/ScriptActorResolver.h"

#include <gtest/gtest.h>

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Component/source/Lua/EngineFixture.h"

namespace Application::Lua::Script::Client::Control::ScriptActorResolver_test {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

class Actor : public ActorBase {
 public:
  GE::LuaObject* CreateInstance() override { return new Actor; }
};

class ScriptActorResolverTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine.DefineClass(new Actor, Utf8String("Actor"), Utf8String(""));
  }
  Actor* Make(const char* name, GE::IndividualIndex index) {
    return dynamic_cast<Actor*>(engine.CreateInstance(Utf8String(name), Utf8String("Actor"), index));
  }
};

TEST_F(ScriptActorResolverTest, FollowsTheClientsRule) {
  const ScriptActorResolver resolver;
  Actor* server = Make("serverActor", 0xA0500001u);
  Actor* client = Make("clientActor", 0xA0F00001u);
  ASSERT_NE(server, nullptr);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(resolver.ResolveActor(engine, 0xA0500001u), nullptr) << "not initialised yet";
  EXPECT_EQ(resolver.ResolveActor(engine, 0xA0F00001u), client) << "the client's own index";
  server->SetInitialized(true);
  EXPECT_EQ(resolver.ResolveActor(engine, 0xA0500001u), server);
  server->SetShadowActor(engine, true);
  EXPECT_EQ(resolver.ResolveActor(engine, 0xA0500001u), nullptr) << "a shadow actor";
  EXPECT_EQ(resolver.ResolveActor(engine, 0xA0500002u), nullptr) << "no control";
}

}  // namespace Application::Lua::Script::Client::Control::ScriptActorResolver_test
