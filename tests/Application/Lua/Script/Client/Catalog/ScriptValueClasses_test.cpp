#include "Application/Lua/Script/Client/Catalog/ScriptValueClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Control/Math.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/InitializeWaitingActorContainer.h"
#include "tests/Application/Lua/Script/Client/ClientTestSupport.h"
#include "tools/ClientScripts/ClientScriptWriters.h"
#include "tools/PackedParameters/PackedBlockWriter.h"

namespace Application::Lua::Script::Client::Catalog::ScriptValueClasses_test {

namespace GE = Component::Lua::GameEngine;

constexpr int kLoadSteps = 200;

// The script client started on the engine over a temporary data root, with
// the value controls in its catalog.
class ScriptValueClassesTest : public TestSupport::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    auto catalog = std::make_unique<ControlCatalog>();
    AddScriptValueClasses(*catalog);
    ScriptClient::Settings settings;
    settings.resources = &files_.Module();
    settings.links = &links_;
    settings.locks = &locks_;
    client_ = std::make_unique<ScriptClient>(*container_, settings, std::move(catalog));
    WriteStaticTable(Tools::ClientScripts::WriteSaneStaticActorTable({{7, "/Static/Gate"}}));
    WriteAllModules();
    Start();
    Step(kLoadSteps);
  }
};

// The client files native methods under their names with the "_cpp" tag;
// the class scripts alias the plain names.
TEST_F(ScriptValueClassesTest, TheClientsGlobalAndMathAreTheValueControls) {
  EXPECT_NE(dynamic_cast<Control::Math*>(Engine().FindControl(Yorb::Misc::Utf8String("math"))), nullptr);
  EXPECT_NE(dynamic_cast<Control::Global*>(Engine().FindControl(Yorb::Misc::Utf8String("global"))), nullptr);
  EXPECT_EQ(Eval("math:_randomIntegerWithSeed_cpp(1, 6, 12345)"), "4");
  EXPECT_EQ(Eval("select(2, math:_randomIntegerWithSeed_cpp(1, 6, 0))"), "12345");
  EXPECT_EQ(Eval("global:_getStaticActor_cpp('noSuchActor')"), "<nil>");
  EXPECT_EQ(Eval("global:_isExistStaticActor_cpp(7)"), "false") << "defined, not made";
  EXPECT_EQ(Eval("global:_createActor_cpp('made', 'NoSuchClass')"), "<nil>");
  EXPECT_EQ(Eval("global:_canCreateActorByName_cpp('global')"), "false");
  EXPECT_EQ(Eval("global:_isInstanceOf_cpp(math, 'ActorBaseClass')"), "true");
  EXPECT_EQ(Eval("_io"), "<nil>");
  EXPECT_TRUE(errors_.reports.empty());
}

// The embedded Math and Global scripts file every native method under its
// plain name as well, as the same closure.
TEST_F(ScriptValueClassesTest, ScriptsCallTheNativeMethodsUnderTheirPlainNames) {
  struct Case {
    const char* className;
    const char* method;
  };
  const Case cases[] = {
      {"Math", "_randomInteger"},         {"Math", "_randomFloat"},
      {"Math", "_randomIntegerWithSeed"}, {"Math", "_randomFloatWithSeed"},
      {"Global", "_defineClass"},         {"Global", "_defineBaseClass"},
      {"Global", "_createActor"},         {"Global", "_canCreateActorByName"},
      {"Global", "_getActorByName"},      {"Global", "_isInstanceOf"},
      {"Global", "_isExistActor"},        {"Global", "_getStaticActor"},
      {"Global", "_isExistStaticActor"},
  };
  for (const Case& c : cases) {
    const std::string plain = std::string(c.className) + "." + c.method;
    EXPECT_EQ(Eval("type(" + plain + ")"), "function") << plain;
    EXPECT_EQ(Eval(plain + " == " + plain + "_cpp"), "true") << plain;
  }
  EXPECT_EQ(Eval("math:_randomIntegerWithSeed(1, 6, 12345)"), "4") << "the same draw as the tagged name";
  EXPECT_EQ(Eval("select(2, math:_randomIntegerWithSeed(1, 6, 0))"), "12345");
  EXPECT_EQ(Eval("(function() local v = math:_randomInteger(3, 3) return v end)()"), "3");
  EXPECT_EQ(Eval("global:_isInstanceOf(math, 'SystemBaseClass')"), "true");
  EXPECT_EQ(Eval("global:_getStaticActor('noSuchActor')"), "<nil>");
  EXPECT_EQ(Eval("global:_createActor('made', 'NoSuchClass')"), "<nil>");
  EXPECT_TRUE(errors_.reports.empty());
}

// An actor announced through its element's pending actor with a record the
// server would send: the packed block's header reaches the client's core
// record and the initialisation queue.
TEST_F(ScriptValueClassesTest, AnAnnouncedActorsPackedBlockReachesTheQueue) {
  constexpr GE::IndividualIndex kNpc = 0xA0500021u;
  Tools::PackedParameters::PackedBlockWriter block;
  block.Text("/Actor/Npc").Boolean(true).Boolean(true).Text("harbour").Text("town").Integer(4);
  block.Boolean(false).Boolean(true).Integer(2).Integer(7).Text("greeting").End();
  const std::vector<std::uint8_t> record =
      Tools::ClientScripts::WriteInitializationRecord(77, "npcGuard", "TownNpc", block.Block(192));
  TestSupport::LinkHolder& holder = links_.Add(kNpc);
  holder.impl = client_->CreateNullActorImpl();
  ASSERT_TRUE(client_->StartScriptActor(kNpc, record, holder));
  EXPECT_EQ(client_->GetInitializeWaitingActors()->GetWaitingCount(), 1u);
  EXPECT_TRUE(client_->GetInitializeWaitingActors()->IsHolding()) << "a GM rank holds the start-up order";
  CoreWork& core = *client_->GetCoreWork();
  EXPECT_EQ(core.GetAreaId(), 77u);
  EXPECT_STREQ(core.GetAreaRegistry().GetPendingZoneName().GetBuffer(), "harbour");
  EXPECT_EQ(core.GetAreaRegistry().GetPendingAreaTypeNumber(), 4);

  // A block without its header is refused: nothing is queued.
  TestSupport::LinkHolder& other = links_.Add(kNpc + 1);
  other.impl = client_->CreateNullActorImpl();
  const std::vector<std::uint8_t> bad = Tools::ClientScripts::WriteInitializationRecord(
      77, "npcOther", "TownNpc", Tools::PackedParameters::PackedBlockWriter().Integer(1).End().Block(192));
  EXPECT_FALSE(client_->StartScriptActor(kNpc + 1, bad, other));
  EXPECT_EQ(client_->GetInitializeWaitingActors()->GetWaitingCount(), 1u);
}

}  // namespace Application::Lua::Script::Client::Catalog::ScriptValueClasses_test
