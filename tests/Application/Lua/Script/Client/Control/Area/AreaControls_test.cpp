// The area controls on the real engine: names and type taken from the area
// registry on activation and kept, the type number reported plus one, the
// current map id from the map layout element, and the replacement of a kept
// area by the next one activated.

#include "Application/Lua/Script/Client/Control/Area/AreaControls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/MapLayoutElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Lua/EngineFixture.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"
#include "yorb/Misc/AnyType.h"

namespace Application::Lua::Script::Client::Control::area_controls_test {
namespace {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

class AreaTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core_ = std::make_unique<CoreWork>(engine, container_, nullptr, CoreWork::Services{});
    auto* holder = new Yorb::Misc::AnyType::Holder<CoreWork*>(core_.get());
    engine.SetUserData(holder);
    holder->Release();
    ASSERT_NE(nullptr, engine.DefineClass(new AreaBase, Utf8String("AreaBaseClass"), Utf8String()));
    ASSERT_NE(nullptr, engine.DefineClass(new PrivateAreaBase, Utf8String("PrivateAreaBaseClass"),
                                          Utf8String("AreaBaseClass")));
  }
  void TearDown() override {
    engine.Destroy();
    core_.reset();
  }
  GE::LuaControlBase* Make(const char* name, const char* className, GE::IndividualIndex index) {
    GE::LuaControlBase* control = engine.CreateInstance(Utf8String(name), Utf8String(className), index);
    engine.SetControlActive(control, true);
    return control;
  }
  std::string Eval(const std::string& expression) {
    if (!Run("probe = " + expression)) return "<error>";
    return Text("probe");
  }

  Main::Element::TestSupport::RoutedEventsInstalled routed_;
  Main::Element::TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  Main::Element::TalmereElementContainer container_{&sender_, config_, nullptr};
  std::unique_ptr<CoreWork> core_;
};

TEST_F(AreaTest, APrivateAreaWithoutPendingValuesReportsAnEmptyNameAndZero) {
  Make("home", "PrivateAreaBaseClass", 0xA0500001u);
  EXPECT_EQ("[]:0", Eval("(function() local n, t = home:_getAreaType() return '[' .. n .. ']:' .. t end)()"));
  EXPECT_EQ("[]", Eval("'[' .. home:_getZoneName() .. ']'"));
}

TEST_F(AreaTest, NamesAreTakenOnActivationAndDoNotFollowLaterChanges) {
  core_->GetAreaRegistry().SetPending(Utf8String("zone_a"), Utf8String("room"), 4);
  Make("room", "PrivateAreaBaseClass", 0xA0500001u);
  core_->GetAreaRegistry().SetPending(Utf8String("zone_b"), Utf8String(), -1);
  EXPECT_EQ(
      "zone_a room 5",
      Eval("(function() local n, t = room:_getAreaType() return room:_getZoneName() .. ' ' .. n .. ' ' .. t "
           "end)()"));
  Make("zone", "AreaBaseClass", 0xA0500002u);
  EXPECT_EQ("zone_b", Eval("zone:_getZoneName()"));
  EXPECT_EQ(2u, core_->GetAreaRegistry().GetAreas().size());
}

TEST_F(AreaTest, AKeptAreaIsReplacedByTheNextOneActivated) {
  GE::LuaControlBase* first = Make("first", "AreaBaseClass", 0xA0500001u);
  core_->GetAreaRegistry().KeepOne(engine);
  EXPECT_TRUE(core_->GetAreaRegistry().IsReplacingFirst());
  GE::LuaControlBase* second = Make("second", "AreaBaseClass", 0xA0500002u);
  ASSERT_EQ(1u, core_->GetAreaRegistry().GetAreas().size());
  EXPECT_EQ(second, core_->GetAreaRegistry().GetAreas().front());
  EXPECT_NE(first, second);
}

TEST_F(AreaTest, TheRegionIsTheRequestedMapWhileALoadIsPending) {
  Make("zone", "AreaBaseClass", 0xA0500001u);
  EXPECT_EQ("0", Eval("tostring(zone:_getRegion())")) << "no map layout element";
  auto* map = dynamic_cast<Main::Element::MapLayoutElement*>(
      container_.CreateElementWithId(Main::Element::ElementKind::kMapLayout, Main::Element::kMapLayoutId));
  ASSERT_NE(nullptr, map);
  map->LoadMap(1234, 0, 0);
  EXPECT_EQ("1234", Eval("tostring(zone:_getRegion())"));
}

}  // namespace
}  // namespace Application::Lua::Script::Client::Control::area_controls_test
