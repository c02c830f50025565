#include <gtest/gtest.h>

#include "Application/Lua/Script/Client/Actor/ServerCommandReceivers.h"
#include "Application/Lua/Script/Client/Control/PlainControls.h"
#include "Application/Lua/Script/Client/Core/ActorInitializationQueue.h"
#include "Application/Lua/Script/Client/Core/ActorInitializeParameter.h"
#include "Application/Lua/Script/Client/Core/EngineServices.h"
#include "tests/Component/source/Lua/EngineFixture.h"

namespace Application::Lua::Script::Client::Actor::status_actor_index_test {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

class WorldReady : public ActorInitializationQueue {
 public:
  bool IsWorldReady() const override { return true; }
  void Hold() override {}
  void Cancel(const LuaActorImplInterface*) override {}
};

// Status actors are static actors: the engine makes one on first use from
// its definition, and only under a client index. The pending actor's
// settings and the bound actor's status receiver must name the same one.
class StatusActorIndexTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The client's engine form, with its index table.
    engine.Destroy();
    engine.Create(true);
    engine.SetClock(&clock);
    engine.Load(Utf8String("scripts"));
    errors = new GE::engine_fixture::RecordingErrors;
    engine.SetErrorHandler(errors);
    engine.DefineClass(new Control::StatusBase, Utf8String("StatusBaseClass"), Utf8String(""));
    ASSERT_TRUE(engine.DefineScriptClass(Utf8String("Poisoned"), Utf8String("StatusBaseClass")));
  }
  WorldReady queue_;
};

TEST_F(StatusActorIndexTest, ThePendingAndTheBoundPathFindOneStaticStatusActor) {
  struct Case {
    std::uint16_t number;
    std::uint32_t serial;
  };
  const Case cases[] = {{7, 200007}, {32768, 232768}, {32769, 250001}, {40000, 257232}};
  for (const Case& c : cases) {
    // The static-actor table's reading allocates the number as a client
    // index and registers the definition under it.
    const GE::IndividualIndex allocated = EngineServices::AllocateClientIndex(engine, c.serial);
    ASSERT_NE(GE::kInvalidIndividualIndex, allocated);
    EngineServices::RegisterStaticActor(engine, allocated, Utf8String("/Status/Poisoned"));
    const GE::IndividualIndex index = ActorInitializeParameter::StatusIndexOf(c.number);
    EXPECT_EQ(allocated, index) << c.number;
    EXPECT_TRUE(EngineServices::IsClientIndex(engine, index)) << c.number;

    ChangeActorSubStatStatusReceiver receiver(GE::kInvalidIndividualIndex, 2, c.number);
    EXPECT_EQ(index, receiver.GetStatusIndex()) << "one rule for both paths: " << c.number;
  }

  // The pending path makes number 7 on its first look-up.
  const GE::IndividualIndex index = ActorInitializeParameter::StatusIndexOf(7);
  ActorInitializeParameter settings(engine, &queue_);
  settings.AddStatusActor(2, 7);
  ASSERT_EQ(1u, settings.GetStatusActors().size());
  GE::LuaControlBase* made = engine.FindControl(index);
  ASSERT_NE(nullptr, made) << "the static status actor was made under its client index";
  engine.SetControlActive(made, true);
  EXPECT_TRUE(settings.AreStatusActorsReady());
  EXPECT_EQ(made, settings.GetStatusActors()[0].control);

  ChangeActorSubStatStatusReceiver receiver(0xA0100005u, 2, 7);
  EXPECT_EQ(Command::CommandUpdaterBase::Readiness::kReady, receiver.CheckReady(engine))
      << "the bound path finds the control the pending path made";
}

}  // namespace Application::Lua::Script::Client::Actor::status_actor_index_test
