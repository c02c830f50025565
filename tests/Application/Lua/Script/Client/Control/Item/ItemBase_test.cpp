#include "Application/Lua/Script/Client/Control/Item/ItemBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/Control/Item/CharaItemMethods.h"
#include "Application/Lua/Script/Client/Control/Item/EngineItemHost.h"
#include "Application/Lua/Script/Client/Item/ItemBatchAssembler.h"
#include "Application/Lua/Script/Client/ItemQueue/ItemCommandQueue.h"
#include "Component/source/Lua/EngineFixture.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "tools/ItemBatch/ItemBatchWriter.h"

namespace Application::Lua::Script::Client::Control::ItemBase_test {
namespace {

namespace GE = Component::Lua::GameEngine;
namespace W = Tools::ItemBatch;
using Yorb::Misc::Utf8String;

constexpr GE::IndividualIndex kOwner = 0xA0100001u;
constexpr GE::IndividualIndex kHero = 0xA0100002u;
constexpr std::uint32_t kSword = 1;
constexpr std::uint32_t kGold = 2;

// Class scripts run at once; the callbacks are not the subject here.
class Host final : public Item::ItemScriptHost {
 public:
  void CallItem(const Item::Item&, std::string_view) override {}
  void CallTradingItem(GE::IndividualIndex, std::int64_t) override {}
  void CallPackageUpdate(GE::IndividualIndex, std::int64_t, const std::vector<std::int64_t>&) override {}
  bool HasControl(GE::IndividualIndex) const override { return true; }
  void ExecuteScript(const std::string& path, GE::ExecuteScriptListenerInterface* listener) override {
    if (listener != nullptr) listener->Execute(Utf8String(path.c_str()));
  }
  void Report(std::string_view) override {}
};

class Sheet final : public Item::ItemSheetRows {
 public:
  Lookup Find(std::uint32_t catalogId, Item::ItemSheetRow& row) override {
    row = catalogId == kSword ? Item::ItemSheetRow{"Normal/Sword", 1, 1}
                              : Item::ItemSheetRow{"Money/Gold", 999, 0};
    return Lookup::kFound;
  }
};

// The character: hands out item controls as a character's "_getItem" does.
class Owner : public GE::engine_fixture::TestControl {
 public:
  explicit Owner(const ItemControlServices* services = nullptr) : services_(services) {}
  GE::LuaObject* CreateInstance() override { return new Owner(services_); }
  void RegisterMethods(const GE::RegistrationContext& context) override {
    const GE::ParameterType* integer = &GE::Parameter::Get(GE::ParameterIndex::Integer);
    const GE::ParameterType* variable = &GE::Parameter::Get(GE::ParameterIndex::Variable);
    GE::AddMethod<Owner>(context, "_item", &Owner::GetItem, {integer, integer}, {variable});
  }
  void GetItem(const GE::ExecuteParameters& p) {
    Item::ItemManager* manager = services_->managerOf(kOwner);
    const auto location = manager != nullptr
                              ? Item::FindItem(*manager, p.arguments.GetInteger(0), p.arguments.GetInteger(1))
                              : std::nullopt;
    ItemBase* control = location ? CreateItemControl(p.engine, *location, true, services_) : nullptr;
    if (control != nullptr)
      GE::ValueAppender::AppendControl(p.results, control);
    else
      GE::ValueAppender::AppendNil(p.results);
  }

 private:
  const ItemControlServices* services_;
};

W::Item MakeItem(std::uint64_t id, std::uint32_t catalog, std::uint16_t slot) {
  W::Item item;
  item.uniqueId = id;
  item.catalogId = catalog;
  item.slot = slot;
  return item;
}

class ItemBaseTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    context.host = &host;
    context.sheet = &sheet;
    context.normalStore = &normal;
    context.importantStore = &important;
    context.tradePartner = &partner;
    context.localPlayer = kOwner;
    manager = std::make_unique<Item::ItemManager>(context, kOwner);
    context.localPlayerManager = [this] { return manager.get(); };
    services.managerOf = [this](GE::IndividualIndex index) {
      return index == kOwner ? manager.get() : nullptr;
    };
    services.sendWorkUpdate = [this](GE::IndividualIndex owner, std::uint16_t slot, std::uint8_t package) {
      workUpdates.push_back(std::to_string(owner == kOwner) + ":" + std::to_string(slot) + ":" +
                            std::to_string(package));
      return true;
    };
    for (const char* name : {"Sword", "Gold"})
      ASSERT_NE(nullptr, engine.DefineClass(new ItemBase(&services), Utf8String(name), Utf8String()));
    ASSERT_NE(nullptr, engine.DefineClass(new Owner(&services), Utf8String("Owner"), Utf8String()));
    GE::LuaControlBase* owner = engine.CreateInstance(Utf8String("me"), Utf8String("Owner"), kOwner);
    ASSERT_NE(owner, nullptr);
    engine.SetControlActive(owner, true);
    ASSERT_TRUE(
        Run("log = {} function note(...) for i = 1, select('#', ...) do "
            "log[#log + 1] = tostring((select(i, ...))) end end"));
  }
  void TearDown() override {
    EngineTest::TearDown();
    manager.reset();
  }

  void RunBatch(const std::vector<W::Message>& messages) {
    Item::ItemBatchAssembler assembler;
    for (const W::Message& message : messages)
      ASSERT_NE(assembler.Feed(message.kind, message.payload), Item::ItemBatchAssembler::Result::kRefused);
    manager->SetPendingCommands(assembler.TakeClosed());
    for (int i = 0; i < 32; ++i)
      if (manager->Update()) return;
    FAIL() << "batch did not finish";
  }
  std::string Log() {
    Run("logText = table.concat(log, ' ') log = {}");
    return Text("logText");
  }

  Host host;
  Sheet sheet;
  SharedItemWorkRegistry normal{GE::LuaGameEngine{}};
  ItemReferenceRegistry important{GE::LuaGameEngine{}};
  ItemPackageCursor partner;
  Item::ItemContext context;
  std::unique_ptr<Item::ItemManager> manager;
  ItemControlServices services;
  // Outlives the engine, which finalises the character at its end.
  Chara::CharaServices chara;
  std::vector<std::string> workUpdates;
};

// A sword that is locked and dealing with three numbers and a stack of gold
// offered through a link in package 253: the item methods as a script sees
// them. After a batch clears the sword, the control kept by the script
// answers nil.
TEST_F(ItemBaseTest, AnItemControlAnswersItsMethodsAndNilOnceItsSlotIsEmptied) {
  W::Item sword = MakeItem(0x10, kSword, 0);
  sword.stackCount = 1;
  sword.nameIndex = 4;
  sword.codes[0] = 5;
  sword.values[0] = 9;
  sword.codes[1] = 201;
  sword.values[1] = 3;
  sword.dealingKind = 2;
  sword.dealingPackage = 7;
  sword.dealingSlot = 8;
  sword.dealingThird = 9;
  W::Item gold = MakeItem(0x11, kGold, 1);
  gold.stackCount = 50;
  gold.tradeValue = 120;
  RunBatch({W::UpdateStart(0), W::PackageStart(kOwner, 8, 0), W::Items({sword, gold}),
            W::PackageStart(kOwner, 4, 253), W::Links({{0, 1, 0}}), W::UpdateEnd()});

  ASSERT_TRUE(Run(
      "s = me:_item(1, 1) local g = me:_item(1, 2)\n"
      "note(s:_getCatalogID(), s:_getMaxStack(), s:_isStackable(), s:_countStack(), s:_isRare())\n"
      "note(s:_getPackage(), s:_getOwner() == me, s:_getNameIndex())\n"
      "note(s:_isLocking(), s:_getLockingInfo(5), s:_getLockingInfo(201), s:_getLockingInfo(6))\n"
      "note(s:_isDealing(), s:_isAttached(), s:_getDealingInfo(), s:_getDealingAttached())\n"
      "note(s:_isTrading()) note(g:_isTrading()) note(g:_isStackable(), g:_countStack(), g:_isLocking())\n"
      "note(me:_item(1, 3), me:_item(2, 1)) s:_updateWork()"));
  // The numbers of a dealing with numbers: its slot, its package, the third.
  EXPECT_EQ(
      Log(),
      "1 1 false 1 true 1 true 4 true 9 3 nil true false 3 8 7 9 false 0 true 120 true 50 false nil nil");
  EXPECT_EQ(workUpdates, std::vector<std::string>{"1:0:0"});

  RunBatch({W::UpdateStart(0), W::PackageStart(kOwner, 8, 0), W::Clears({0}), W::UpdateEnd()});
  ASSERT_TRUE(Run("note(s:_getCatalogID(), s:_countStack(), s:_isLocking(), s:_getDealingAttached())"));
  EXPECT_EQ(Log(), "nil nil nil nil nil nil");
  EXPECT_TRUE(errors->runtime.empty());
}

// An "ExtendedTemporary" control is held by the call further out than the
// one that asked: here f, whose end lets it go. While the local player's
// command function runs it is held by the thread until its calls end.
TEST_F(ItemBaseTest, ExtendedControlsAreHeldFurtherOutOrByTheThread) {
  RunBatch({W::UpdateStart(0), W::PackageStart(kOwner, 4, 0), W::Items({MakeItem(0x10, kSword, 0)}),
            W::UpdateEnd()});
  ASSERT_TRUE(
      Run("function me:g() return self:_item(1, 1) end\n"
          "function me:f() held = self:g() end\n"
          "function me:top() self:f() note(tostring(held:_getCatalogID())) end\n"));
  struct Case {
    const char* name;
    bool command;
    const char* log;
  };
  // A control let go answers as a dormant one: nil.
  const Case cases[] = {{"held by f", false, "nil"}, {"held by the thread", true, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.commandFunctionRunning = [&c] { return c.command; };
    GE::ThreadStartOptions options;
    options.threadId = 1;
    options.kind = 1;
    GE::LuaControlBase* me = engine.FindControl(kOwner);
    GE::LuaThreadHandle thread = engine.KickFunction(me, options);
    GE::FunctionKickValueList values({}, {});
    thread.KickFunction(me, Utf8String("top"), values);
    EXPECT_EQ(Log(), c.log);
  }
  ASSERT_TRUE(Run("note(tostring(held:_getCatalogID()))"));
  EXPECT_EQ(Log(), "nil") << "the thread's end let it go";
}

// One item batch from written packets through the per-actor queue into the
// character's item manager, with the script calls over the engine: each new
// item's "_onInit" runs on a temporary control of its class before the
// commit (so it sees no committed item yet), then the character hears
// "_onUpdateItemPackage" with the package and slot numbers, and an item
// control made afterwards answers from the committed item.
TEST_F(ItemBaseTest, ABatchFromWrittenPacketsReachesTheScriptsAndTheItemControls) {
  EngineItemHost engineHost(engine,
                            [](const std::string& path, GE::ExecuteScriptListenerInterface* listener) {
                              // The classes are defined by the test; their scripts have run.
                              listener->Execute(Utf8String(path.c_str()));
                            });
  context.host = &engineHost;
  ItemQueue::ActorItemTarget target(context, kOwner);
  services.managerOf = [&target](GE::IndividualIndex index) {
    return index == kOwner ? &target.GetManager() : nullptr;
  };
  context.localPlayerManager = [&target] { return &target.GetManager(); };
  ItemQueue::EngineItemTargets targets(
      engine, [&target](GE::IndividualIndex index) { return index == kOwner ? &target : nullptr; }, {});
  ItemQueue::ItemCommandQueue queue([] { return kOwner; });
  ASSERT_TRUE(
      Run("function Sword:_onInit() note('init', self:_getCatalogID()) end\n"
          "function Owner:_onUpdateItemPackage(package, slots) "
          "note('package', package, table.concat(slots, ',')) end"));

  W::Item second = MakeItem(0x21, kSword, 2);
  second.stackCount = 1;
  for (const W::Message& message : {W::UpdateStart(0), W::PackageStart(kOwner, 8, 0),
                                    W::Items({MakeItem(0x20, kSword, 0), second}), W::UpdateEnd()})
    ASSERT_NE(queue.Receive(kOwner, message.kind, message.payload),
              ItemQueue::ItemCommandQueue::Result::kRefused);
  queue.Update(targets);
  ASSERT_TRUE(target.IsRunning());
  for (int i = 0; i < 16 && !target.Update(); ++i) {
  }
  EXPECT_EQ(Log(), "init nil init nil package 1 1,3");
  ASSERT_TRUE(Run("local s = me:_item(1, 3) note(s:_getCatalogID(), s:_countStack(), s:_getPackage())"));
  EXPECT_EQ(Log(), "1 1 1");
  EXPECT_TRUE(errors->runtime.empty());
}

// The character's item methods registered on the character class through
// its registration hook: items by 1-based package and slot, the equipment,
// the own offer (253, a link to package 0), package sizes (nil for a
// missing package), the lock and dealing tests on an item control, and the
// package update request.
TEST_F(ItemBaseTest, TheCharactersItemMethodsAnswerThroughItsClass) {
  services.managerOf = [this](GE::IndividualIndex index) {
    return index == kOwner || index == kHero ? manager.get() : nullptr;
  };
  services.localPlayer = [] { return kHero; };
  std::vector<int> packageUpdates;
  services.sendPackageUpdate = [&packageUpdates](GE::IndividualIndex owner, std::uint8_t package) {
    packageUpdates.push_back(owner == kHero ? package : -1);
    return true;
  };
  chara.registerMoreMethods = [this](const GE::RegistrationContext& context) {
    RegisterCharaItemMethods(context, &services);
  };
  ASSERT_NE(nullptr, engine.DefineClass(new Chara::CharaBase(&chara), Utf8String("Hero"), Utf8String()));
  GE::LuaControlBase* hero = engine.CreateInstance(Utf8String("hero"), Utf8String("Hero"), kHero);
  ASSERT_NE(hero, nullptr);
  engine.SetControlActive(hero, true);

  W::Item sword = MakeItem(0x30, kSword, 0);
  sword.codes[0] = 201;
  W::Item ring = MakeItem(0x31, kGold, 1);
  RunBatch({W::UpdateStart(0), W::PackageStart(kOwner, 8, 0), W::Items({sword}),
            W::PackageStart(kOwner, 4, 254), W::Items({ring}), W::PackageStart(kOwner, 4, 253),
            W::Links({{0, 0, 0}}), W::UpdateEnd()});
  ASSERT_TRUE(
      Run("local s = hero:_getItem(1, 1)\n"
          "note(s:_getCatalogID(), hero:_getItem(1, 2), hero:_getExtendedTemporaryItem(1, 1):_getPackage())\n"
          "note(hero:_getItemPackageCapacity(1), hero:_getItemPackageFreeSpace(1), hero:_hasItemPackage(1))\n"
          "note(hero:_hasItemPackage(3), hero:_getItemPackageCapacity(3), hero:_getItemPackageFreeSpace(3))\n"
          "note(hero:_getEquippingItem(2):_getCatalogID(), hero:_getTradingItem(1):_getCatalogID())\n"
          "note(hero:_isLockingItem(s), hero:_isItemDealing(s), hero:_isItemDealing(hero))\n"
          "hero:_updateItemPackage(1)"));
  EXPECT_EQ(Log(), "1 nil 1 8 7 true false nil nil 2 1 false true false");
  EXPECT_EQ(packageUpdates, std::vector<int>{0});
  EXPECT_TRUE(errors->runtime.empty());
}

}  // namespace
}  // namespace Application::Lua::Script::Client::Control::ItemBase_test
