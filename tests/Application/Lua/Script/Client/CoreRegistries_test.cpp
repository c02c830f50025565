#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Core/AreaRegistry.h"
#include "Application/Lua/Script/Client/Core/ElementAccess.h"
#include "Application/Lua/Script/Client/Core/PendingElementRemovalList.h"
#include "Application/Lua/Script/Client/Core/TextDataReferenceTable.h"
#include "Component/source/Excel/ExcelModuleInterface.h"
#include "tests/Application/Lua/Script/Client/ClientTestSupport.h"

namespace Application::Lua::Script::Client::core_registries_test {

using Yorb::Misc::Utf8String;
namespace GE = Component::Lua::GameEngine;

// Area controls are only pointers to the registry; releasing one takes it
// out, as an area control's release does.
class Releaser : public AreaRegistry::AreaReleaser {
 public:
  void ReleaseArea(GE::LuaGameEngine, GE::LuaControlBase* area) override {
    released.push_back(area);
    registry->Remove(area);
  }
  AreaRegistry* registry = nullptr;
  std::vector<GE::LuaControlBase*> released;
};

GE::LuaControlBase* Area(int n) {
  return reinterpret_cast<GE::LuaControlBase*>(static_cast<std::uintptr_t>(0x1000 * n));
}

class AreaRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { releaser_.registry = &registry_; }
  Releaser releaser_;
  AreaRegistry registry_{&releaser_};
  GE::LuaGameEngine engine_;
};

TEST_F(AreaRegistryTest, KeepOneWithOneAreaMarksItForTheNextRegistration) {
  registry_.AddArea(engine_, Area(1));
  registry_.KeepOne(engine_);
  EXPECT_TRUE(registry_.IsReplacingFirst());
  EXPECT_EQ(1u, registry_.GetAreas().size());
  registry_.AddArea(engine_, Area(2));
  EXPECT_EQ(std::vector<GE::LuaControlBase*>{Area(1)}, releaser_.released);
  EXPECT_EQ(std::vector<GE::LuaControlBase*>{Area(2)}, registry_.GetAreas());
  EXPECT_FALSE(registry_.IsReplacingFirst());
}

TEST_F(AreaRegistryTest, KeepOneWithThreeAreasReleasesTwoAndMarksNone) {
  for (int n = 1; n <= 3; ++n) registry_.AddArea(engine_, Area(n));
  registry_.KeepOne(engine_);
  EXPECT_EQ((std::vector<GE::LuaControlBase*>{Area(1), Area(2)}), releaser_.released);
  EXPECT_FALSE(registry_.IsReplacingFirst());
  registry_.AddArea(engine_, Area(4));
  EXPECT_EQ((std::vector<GE::LuaControlBase*>{Area(3), Area(4)}), registry_.GetAreas());
  EXPECT_EQ(Area(3), registry_.GetCurrentAreaMaster());
}

TEST_F(AreaRegistryTest, PendingNamesGoToTheFirstRegistrationOnly) {
  registry_.Remove(Area(9));  // before any registration: nothing
  registry_.SetPending(Utf8String("zone"), Utf8String("type"), 4);
  const AreaRegistry::AreaNames first = registry_.AddArea(engine_, Area(1));
  const AreaRegistry::AreaNames second = registry_.AddPrivateArea(engine_, Area(2));
  EXPECT_EQ("zone", std::string(first.zoneName.GetBuffer()));
  EXPECT_TRUE(first.areaTypeName.IsEmpty()) << "a plain area takes only the zone name";
  EXPECT_TRUE(second.zoneName.IsEmpty());
  EXPECT_TRUE(second.areaTypeName.IsEmpty());
  EXPECT_EQ(-1, second.areaTypeNumber);
}

class SheetModule : public Component::Excel::ExcelModuleInterface {
 public:
  Component::Excel::ExcelSheet* GetSheet(const Utf8String&) override { return nullptr; }
  bool AddSheetListByPath(const Utf8String&) override { return true; }
  bool AddSheetListById(std::uint32_t id) override {
    loads.push_back(id);
    return true;
  }
  bool RemoveSheet(const Utf8String& name) override {
    removals.emplace_back(name.GetBuffer());
    return true;
  }
  bool SetLanguage(const std::int32_t*) override { return true; }
  std::int32_t* GetLanguage() override { return nullptr; }
  bool AddLanguageEvent(Component::Excel::ExcelLanguageEvent*) override { return true; }
  bool RemoveLanguageEvent(Component::Excel::ExcelLanguageEvent*) override { return true; }
  bool IsLoading() override { return false; }
  bool HasSheet(const Utf8String&, bool) override { return false; }
  std::vector<std::uint32_t> loads;
  std::vector<std::string> removals;
};

TEST(TextDataReferenceTable, ASheetHeldByTwoControlsLoadsOnceAndStaysForTheSecond) {
  SheetModule sheets;
  TextDataReferenceTable table;
  const Utf8String name("npcBaseClass");
  table.Add(&sheets, name, 0x3A20005);
  table.Add(&sheets, name, 0x3A20005);
  EXPECT_EQ(std::vector<std::uint32_t>{0x3A20005}, sheets.loads);
  table.Release(&sheets, name);
  EXPECT_TRUE(sheets.removals.empty());
  EXPECT_EQ(1, table.CountOf(name));
  table.Release(&sheets, name);
  EXPECT_EQ(std::vector<std::string>{"npcBaseClass"}, sheets.removals);
  table.Release(&sheets, name);
  EXPECT_EQ(1u, sheets.removals.size()) << "a release without a hold does nothing";
}

class ElementAccessTest : public TestSupport::ClientFixture {};

class Forms : public PendingElementRemovalList::FormLoadedQuery {
 public:
  bool IsFormLoaded(std::uint32_t id) const override { return loaded.count(id) != 0; }
  std::set<std::uint32_t> loaded;
};

TEST_F(ElementAccessTest, PendingRemovalsWaitForTheirFormsInOrderAndKeepEachIdOnce) {
  ElementAccess elements(*container_, &links_);
  using Main::Element::TestSupport::ProbeElement;
  container_->GetFactory().SetCreator(
      Main::Element::ElementKind::kLight,
      [](std::uint32_t id, Scene::SceneModuleInterface* sender,
         Main::Element::TalmereElementContainer* container,
         Main::Element::ScriptClient* scripts) -> Main::Element::TalmereElement* {
        return new ProbeElement(id, sender, container, scripts);
      });
  for (std::uint32_t id : {0xC0000101u, 0xC0000102u, 0xC0000103u}) {
    ASSERT_NE(nullptr, container_->CreateElementWithId(Main::Element::ElementKind::kLight, id));
  }
  PendingElementRemovalList removals;
  removals.Add(0xC0000101u);
  removals.Add(0xC0000102u);
  removals.Add(0xC0000101u);
  removals.Add(0xC0000103u);
  EXPECT_EQ((std::vector<std::uint32_t>{0xC0000101u, 0xC0000102u, 0xC0000103u}), removals.GetIds());
  Forms forms;
  forms.loaded = {0xC0000102u};
  removals.Update(GE::LuaGameEngine(), forms, elements);
  EXPECT_FALSE(elements.HasElement(0xC0000102u));
  EXPECT_TRUE(elements.HasElement(0xC0000101u));
  EXPECT_EQ((std::vector<std::uint32_t>{0xC0000101u, 0xC0000103u}), removals.GetIds());
}

TEST_F(ElementAccessTest, LogLinesClockAndReleasesOfScriptActors) {
  ElementAccess elements(*container_, &links_);
  elements.PrintLog(Utf8String("x"));
  ASSERT_EQ(1u, log_.lines.size());
  EXPECT_EQ(31, log_.lines[0].row);
  EXPECT_EQ("<debug>", log_.lines[0].sender);
  EXPECT_EQ("x", log_.lines[0].text);
  EXPECT_EQ(0u, elements.GetServerSeconds()) << "no network module";
  EXPECT_EQ(0u, elements.GetServerMilliseconds());
  EXPECT_FALSE(elements.HasElement(0xC0000200u));
  elements.ReleaseScriptActor(0xC0000200u);  // no element: nothing
  elements.DeleteElement(0xC0000200u);
  container_->SetControlledCharacter(0xC0000300u);
  EXPECT_TRUE(elements.IsPlayerElement(0xC0000300u));
  EXPECT_FALSE(elements.IsPlayerElement(0xC0000301u));
}

TEST(ElementAccessDirection, AnAttachedElementsFacingWrapsIntoOneTurn) {
  struct Case {
    const char* name;
    float in;
    float out;
  };
  const Case cases[] = {
      {"zero", 0.0f, 0.0f},
      {"within the turn", 1.0f, 1.0f},
      {"just past pi", 3.2f, 3.2f - 6.2831855f},
      {"one and a half turns", 9.42477796f, 9.42477796f - 2.0f * 6.2831855f},
      {"negative within", -3.0f, -3.0f},
      {"just below minus pi", -3.2f, -3.2f + 6.2831855f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.out, ElementAccess::WrapDirection(c.in)) << c.name;
}

TEST_F(ElementAccessTest, ChatWithoutANetworkModuleAnswersFalseAndWritesNothing) {
  ElementAccess elements(*container_, &links_);
  log_.lines.clear();
  EXPECT_FALSE(elements.Say(0xC0000400u, Utf8String("me"), Utf8String("hello")));
  EXPECT_FALSE(elements.Shout(0xC0000400u, Utf8String("me"), Utf8String("hello")));
  EXPECT_FALSE(elements.Emote(0xC0000400u, Utf8String("me"), Utf8String("waves")));
  EXPECT_FALSE(elements.Tell(Utf8String("you"), Utf8String("me"), Utf8String("psst")));
  EXPECT_FALSE(elements.SendGroupMessage(5, Utf8String("me"), Utf8String("all"), 9));
  EXPECT_TRUE(log_.lines.empty());
  EXPECT_EQ(0, elements.GetMainStat(0xC0000400u)) << "no character: the neutral value";
  EXPECT_EQ(0, elements.GetCurrentMapId());
  EXPECT_FALSE(elements.IsMapLoading());
}

TEST_F(ElementAccessTest, UserConfigReadsByKindAndMacrosStayInsideTheStore) {
  ElementAccess elements(*container_, &links_);
  // Category 0, id 1: the first window's y, an integer entry of the user
  // configuration; category 9 lies outside its six categories.
  elements.SetUserConfigInt(0, 1, 240);
  const ElementAccess::UserConfigValue y = elements.GetUserConfig(0, 1);
  EXPECT_TRUE(y.found);
  EXPECT_TRUE(y.isInteger);
  EXPECT_EQ(240, y.integer);
  EXPECT_FALSE(elements.GetUserConfig(9, 0).found);

  container_->GetMacroModule().SetDirty(false);
  elements.SetUserMacroTitle(4, 19, Utf8String("Last"));
  elements.SetUserMacroIcon(0, 0, 77);
  elements.SetUserMacroData(2, 3, 9, Utf8String("/wave"));
  EXPECT_TRUE(container_->GetMacroModule().IsDirty());
  EXPECT_EQ("Last", std::string(elements.GetUserMacroTitle(4, 19).GetBuffer()));
  EXPECT_EQ(77, elements.GetUserMacroIcon(0, 0));
  EXPECT_EQ("/wave", std::string(elements.GetUserMacroData(2, 3, 9).GetBuffer()));
  // Outside the five pages of twenty macros of ten lines: nothing.
  elements.SetUserMacroTitle(5, 0, Utf8String("x"));
  elements.SetUserMacroData(0, 20, 0, Utf8String("x"));
  elements.SetUserMacroData(0, 0, 10, Utf8String("x"));
  EXPECT_TRUE(elements.GetUserMacroTitle(5, 0).IsEmpty());
  EXPECT_TRUE(elements.GetUserMacroData(0, 0, 10).IsEmpty());
  EXPECT_EQ(0, elements.GetUserMacroIcon(-1, 0));
}

}  // namespace Application::Lua::Script::Client::core_registries_test
