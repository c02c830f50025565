// The group part on the real client over a temporary data root: group
// messages through the client's script packets make a group whose class
// script, loaded from the data root, runs its "_onInit"; a break-up
// finalises it; a stop leaves nothing behind and the next start begins
// with an empty registry. Item messages through the script packets reach a
// character script's "_onUpdateItemPackage" once the batch closes; the
// character control gets its item methods and the item manager goes with
// the control.

#include "Application/Lua/Script/Client/Catalog/GroupItemParts.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Control/CommandEventRelationControlBase.h"
#include "Application/Lua/Script/Client/Control/Group/GroupBase.h"
#include "Application/Lua/Script/Client/Control/Item/ItemBase.h"
#include "Application/Lua/Script/Client/Group/GroupPart.h"
#include "Application/Lua/Script/Client/Groups/GroupRegistry.h"
#include "Application/Lua/Script/Client/Item/ItemPackage.h"
#include "Application/Lua/Script/Client/Registry/ItemBindSpreadSheetContainer.h"
#include "Component/source/Lua/AutoReleaseTentative.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaThread.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "tests/Application/Lua/Script/Client/ClientTestSupport.h"
#include "tests/Application/Lua/Script/Client/Group/GroupTestSupport.h"
#include "tools/GroupMessage/GroupMessageWriter.h"
#include "tools/ItemBatch/ItemBatchWriter.h"

namespace Application::Lua::Script::Client::Catalog::group_item_parts_test {
namespace {

namespace GE = Component::Lua::GameEngine;
namespace GM = Tools::GroupMessage;
using Yorb::Misc::Utf8String;

constexpr int kLoadSteps = 200;
constexpr std::uint64_t kCrew = 0x2A;
constexpr GE::IndividualIndex kPlayer = 0xA0100001u;

class GroupPartsTest : public TestSupport::ClientFixture {
 protected:
  void SetUp() override {
    TestSupport::ClientFixture::SetUp();
    kinds_.AddKind(1, "Party");
    kinds_.AddKind(static_cast<std::int32_t>(Groups::kPlayerGroupKind), "Party");
    GroupItemParts::Settings settings;
    settings.kinds = &kinds_;
    auto parts = std::make_unique<GroupItemParts>(*client_, settings);
    parts_ = parts.get();
    client_->Attach(std::move(parts));
    WriteAllModules();
    WriteModule("/Group/Party",
                "trace = ''\n"
                "function Party:_onInit() trace = trace .. 'init;' end\n"
                "function Party:_onFinalize() trace = trace .. 'fin;' end\n");
    StartAndLoad();
  }
  void StartAndLoad() {
    Start();
    Step(kLoadSteps);
    // The kind's class, as the kind's own module would declare it.
    ASSERT_TRUE(Engine().DeriveClass(Utf8String("Party"), Utf8String("GroupBaseClass")));
  }
  // The desktop is up and the local player known: the registry starts
  // taking the groups.
  void MakePlayerReady() {
    auto* desktop = dynamic_cast<Control::ActorBase*>(Engine().CreateInstance(
        Utf8String("desktopWidget"), Utf8String("DesktopWidget"), ScriptClient::kDesktopWidget));
    ASSERT_NE(desktop, nullptr);
    desktop->SetInitialized(true);
    client_->GetCoreWork()->SetPlayer(nullptr, kPlayer);
    ASSERT_TRUE(client_->IsPlayerReady());
    Step(2);
  }
  void Send(std::uint16_t opcode, const std::vector<std::uint8_t>& body, int steps = 20) {
    client_->OnScriptPacket(opcode, 0u, body);
    Step(steps);
  }
  void Announce(std::uint64_t id, const std::vector<std::string>& members, std::uint32_t kind = 1,
                std::uint8_t online = 0) {
    GM::Header header;
    header.listId = id;
    header.reference.group = id;
    header.kind = kind;
    header.name = "Crew";
    header.memberCount = static_cast<std::uint16_t>(members.size());
    std::vector<GM::Member> records;
    for (const std::string& name : members) {
      GM::Member member;
      member.index = 0x500u + static_cast<std::uint8_t>(name[0]);
      member.online = online;
      member.name = name;
      records.push_back(member);
    }
    Send(380, GM::GroupHeader(header), 2);
    Send(383, GM::NamedMembers(0, id, records), 2);
    Send(382, GM::MemberListEnd(0, id));
  }

  Group::test_support::MemorySheet kinds_;
  GroupItemParts* parts_ = nullptr;
};

TEST_F(GroupPartsTest, GroupMessagesMakeAGroupWhoseClassScriptRuns) {
  ASSERT_NE(parts_->GetGroupPart(), nullptr);
  MakePlayerReady();
  Announce(kCrew, {"Ann", "Bob"});
  GE::LuaControlBase* control = Engine().FindControl(Utf8String("_group2A"));
  ASSERT_NE(control, nullptr);
  EXPECT_NE(dynamic_cast<Control::GroupBase*>(control), nullptr);
  EXPECT_EQ(Eval("trace"), "init;");
  Send(323, GM::GroupBreakup({0, 0, 0, static_cast<std::uint32_t>(kCrew)}));
  EXPECT_EQ(Eval("trace"), "init;fin;");
  EXPECT_EQ(Engine().FindControl(Utf8String("_group2A")), nullptr);
  EXPECT_FALSE(client_->MustPause());
}

TEST_F(GroupPartsTest, OtherOpcodesAndTheStoppedClientLeaveTheGroupsAlone) {
  // No player yet: the element side's asks answer neutrally and the
  // registry waits.
  Announce(kCrew, {"Ann"});
  EXPECT_EQ(Engine().FindControl(Utf8String("_group2A")), nullptr);
  EXPECT_EQ(client_->ChatRowOf(1), 0u);
  MakePlayerReady();
  EXPECT_NE(Engine().FindControl(Utf8String("_group2A")), nullptr);
  // Not a group opcode: the group stays.
  client_->OnScriptPacket(326, 0u, GM::GroupBreakup({0, 0, 0, static_cast<std::uint32_t>(kCrew)}));
  Step(20);
  EXPECT_NE(Engine().FindControl(Utf8String("_group2A")), nullptr);
  parts_->GetGroupPart()->SetChatRow(1, 7);
  EXPECT_EQ(client_->ChatRowOf(1), 7u);
  client_->FlushActorWork();
  client_->ForgetActor(0x541u);
  client_->Stop();
  EXPECT_EQ(parts_->GetGroupPart(), nullptr);
  client_->OnScriptPacket(380, 0u, std::vector<std::uint8_t>(8, 0));
  EXPECT_EQ(client_->ChatRowOf(1), 0u);
  StartAndLoad();
  ASSERT_NE(parts_->GetGroupRegistry(), nullptr);
  EXPECT_EQ(Engine().FindControl(Utf8String("_group2A")), nullptr);
}

// The cut manager's party list: the members of the player's own group (the
// first of kind 10001) whose controls are up, in the group's order; nothing
// while the client is stopped.
TEST_F(GroupPartsTest, ThePartyListIsThePlayersOwnGroupsMembersWithTheirControlsUp) {
  EXPECT_TRUE(client_->GetPartyMembers().empty());
  MakePlayerReady();
  // Bob and Ann have their controls; Cid's is not up.
  for (const char* name : {"Bob", "Ann"}) {
    auto* member = dynamic_cast<Control::ActorBase*>(Engine().CreateInstance(
        Utf8String(name), Utf8String("DesktopWidget"), 0x500u + static_cast<std::uint8_t>(name[0])));
    ASSERT_NE(member, nullptr);
    member->SetInitialized(true);
  }
  Announce(kCrew, {"Cid"});
  EXPECT_TRUE(client_->GetPartyMembers().empty()) << "a group of another kind";
  Announce(0x2B, {"Bob", "Cid", "Ann"}, Groups::kPlayerGroupKind, 1);
  EXPECT_EQ(client_->GetPartyMembers(), (std::vector<std::uint32_t>{0x542u, 0x541u}));
  client_->Stop();
  EXPECT_TRUE(client_->GetPartyMembers().empty());
}

namespace IB = Tools::ItemBatch;
constexpr GE::IndividualIndex kHero = 0xA0100002u;
constexpr std::uint32_t kSword = 7;

// Every catalog id is a sword.
class SwordSheet final : public Item::ItemSheetRows {
 public:
  Lookup Find(std::uint32_t, Item::ItemSheetRow& row) override {
    row = {"Normal/Sword", 1, 0};
    return Lookup::kFound;
  }
};

// A spreadsheet as the item containers see it: the rows items bound, and
// the rows the test says are still loading.
class BookSheet final : public Control::ActorBase, public ItemBindingSheet {
 public:
  GE::LuaObject* CreateInstance() override { return new BookSheet; }
  void SetLoadedDataDisappearListener(SpreadSheetLoadedDataDisappearListenerInterface* listener) override {
    listener_ = listener;
  }
  void BindItemRow(GE::LuaGameEngine, std::int32_t row, bool bind) override {
    trace += (bind ? "bind " : "unbind ") + std::to_string(row) + ";";
  }
  void UnbindItem(GE::LuaGameEngine, RegisteredItem&) override {}
  bool IsItemBound(const RegisteredItem&) const override { return false; }
  bool AcceptsItemRow(GE::LuaGameEngine, std::int32_t row) override { return row != kRefused; }
  bool IsItemRowLoading(std::int32_t row) const override { return loading.count(row) != 0; }
  ~BookSheet() override {
    if (listener_ != nullptr) listener_->OnLoadedDataDisappear(*this);
  }

  static constexpr std::int32_t kRefused = 99;
  std::string trace;
  std::set<std::int32_t> loading;

 private:
  SpreadSheetLoadedDataDisappearListenerInterface* listener_ = nullptr;
};

class ItemPartsTest : public TestSupport::ClientFixture {
 protected:
  void SetUp() override {
    TestSupport::ClientFixture::SetUp();
    GroupItemParts::Settings settings;
    settings.items = &sheet_;
    auto parts = std::make_unique<GroupItemParts>(*client_, settings);
    parts_ = parts.get();
    client_->Attach(std::move(parts));
    WriteAllModules();
    WriteModule(
        "/Item/Normal/Sword",
        "function Sword:_onInit() trace = trace .. 'sword;' if bindTo then self:_bindSpreadSheetData(bindTo) "
        "end end\n"
        "function Sword:_onFinalize() trace = trace .. 'swordfin;' end\n"
        "function Sword:_onUpdateWork() self.work._save = {{'n', 'integer32'}} seen = self.work.n end\n");
    Start();
    Step(kLoadSteps);
    ASSERT_TRUE(Engine().DeriveClass(Utf8String("Sword"), Utf8String("NormalItemBaseClass")));
    // The class keeps its definition (and its work sizes) when its last
    // item goes.
    Engine().SetClassWorkSizes(Utf8String("Sword"), 16, 0, 0);
    ASSERT_TRUE(Engine().DeriveClass(Utf8String("Hero"), Utf8String("CharaBaseClass")));
    // The plain names of the native methods, as the class modules give them.
    ASSERT_TRUE(
        Run("for _, n in ipairs({'_createVirtualItem', '_getItem', '_getItemPackageFreeSpace'}) do\n"
            "  rawset(CharaBaseClass, n, CharaBaseClass[n .. '_cpp']) end\n"
            "for _, n in ipairs({'_getCatalogID', '_countStack', '_getNameIndex', '_getPackage',\n"
            "                    '_bindSpreadSheetData'}) do\n"
            "  rawset(ItemBaseClass, n, ItemBaseClass[n .. '_cpp']) end\n"));
    ASSERT_TRUE(Run(
        "trace = ''\n"
        "function Hero:_onUpdateItemPackage(package, slots) trace = trace .. 'package ' .. package .. ' ' .. "
        "#slots .. ';' end\n"));
    hero_ = dynamic_cast<Chara::CharaBase*>(
        Engine().CreateInstance(Utf8String("hero"), Utf8String("Hero"), kHero));
    ASSERT_NE(hero_, nullptr);
    hero_->SetInitialized(true);
    Engine().SetControlActive(hero_, true);
  }
  void Send(const std::vector<IB::Message>& messages) {
    for (const IB::Message& message : messages) client_->OnScriptPacket(message.kind, kHero, message.payload);
  }
  // Runs a method of the hero on a thread of its own.
  void Kick(const char* function, std::uint16_t thread = 1) {
    GE::ThreadStartOptions options;
    options.threadId = thread;
    options.kind = 1;
    GE::LuaThreadHandle handle = Engine().KickFunction(hero_, options);
    GE::FunctionKickValueList values({}, {});
    handle.KickFunction(hero_, Utf8String(function), values);
  }
  // A sword in slot 1 of package 1, committed.
  void SendSword(std::uint64_t id) {
    IB::Item sword;
    sword.uniqueId = id;
    sword.catalogId = kSword;
    sword.slot = 1;
    Send({IB::UpdateStart(0), IB::PackageStart(kHero, 8, 1), IB::Items({sword}), IB::UpdateEnd()});
    Step(40);
  }
  BookSheet* MakeBook() {
    if (Engine().FindControl(Utf8String("BookClass")) == nullptr)
      EXPECT_NE(Engine().DefineClass(new BookSheet, Utf8String("BookClass"), Utf8String()), nullptr);
    auto* book = dynamic_cast<BookSheet*>(
        Engine().CreateInstance(Utf8String("book"), Utf8String("BookClass"), 0xA0100009u));
    EXPECT_NE(book, nullptr);
    if (book != nullptr) Engine().SetControlActive(book, true);
    return book;
  }
  std::uint32_t ClientSlotsFree() {
    const Item::ItemPackage* package = parts_->ItemManagerOf(kHero)->FindPackage(Item::kClientPackage);
    return package != nullptr ? package->CountEmpty() : 0;
  }

  SwordSheet sheet_;
  GroupItemParts* parts_ = nullptr;
  Chara::CharaBase* hero_ = nullptr;
};

TEST_F(ItemPartsTest, ItemPacketsReachTheCharacterScript) {
  IB::Item sword;
  sword.uniqueId = 0x10;
  sword.catalogId = kSword;
  sword.slot = 1;
  Send({IB::UpdateStart(0), IB::PackageStart(kHero, 8, 1), IB::Items({sword})});
  Step(20);
  // The batch is still open: the character hears nothing yet.
  EXPECT_EQ(Eval("trace"), "");
  Send({IB::UpdateEnd()});
  Step(40);
  // The sword's class script ran on the item; scripts number packages from 1.
  EXPECT_EQ(Eval("trace"), "sword;package 2 1;");
  EXPECT_NE(parts_->ItemManagerOf(kHero), nullptr);
  EXPECT_FALSE(client_->MustPause());
  // The character class carries the item methods.
  EXPECT_EQ(Eval("type(Hero._getItem_cpp) ~= 'nil' or type(Hero._getItem) ~= 'nil'"), "true");
}

TEST_F(ItemPartsTest, TheManagerGoesWithItsCharacter) {
  ASSERT_NE(parts_->ItemManagerOf(kHero), nullptr);
  EXPECT_EQ(parts_->ItemManagerOf(0xA0100003u), nullptr);
  Engine().ReleaseControl(hero_);
  Step(4);
  EXPECT_EQ(parts_->ItemManagerOf(kHero), nullptr);
  client_->Stop();
  EXPECT_EQ(parts_->ItemManagerOf(kHero), nullptr);
}

// "_createVirtualItem" waits while the class loads, answers the new item's
// control, and the item lives exactly as long as that control: it goes
// (finalised, its id given back) when the calling function's holders go.
TEST_F(ItemPartsTest, AVirtualItemWaitsForItsClassAndGoesWithItsControl) {
  ASSERT_TRUE(Run(
      "function Hero:make()\n"
      "  local item = self:_createVirtualItem(7, nil, 3)\n"
      "  made = item:_getCatalogID() .. ' ' .. item:_countStack() .. ' ' .. item:_getNameIndex() .. ' ' ..\n"
      "         tostring(item:_getPackage()) .. ' ' .. self:_getItemPackageFreeSpace(256)\n"
      "  self:_wait(1)\n"
      "end\n"
      "function Hero:many() for i = 1, 33 do last = self:_createVirtualItem(7, 2, 0) end end\n"));
  Kick("make");
  EXPECT_EQ(Eval("made"), "<nil>") << "the class script loads first";
  Step(40);
  EXPECT_EQ(Eval("made"), "7 1 3 nil 31");
  EXPECT_EQ(Eval("trace"), "sword;");
  // Its id is the first of the client item pool's.
  const Item::Item* item = parts_->ItemManagerOf(kHero)->GetItem(Item::kClientPackage, 0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(static_cast<std::int64_t>(item->GetFields().uniqueId), ClientItemIdPool::kFirstId);
  clock_.milliseconds += 2000;
  Step(4);
  EXPECT_EQ(Eval("trace"), "sword;swordfin;") << "the function's end let the control and the item go";
  EXPECT_EQ(ClientSlotsFree(), 32u);

  // Thirty-two live items use every id and slot; the next answers nil.
  Kick("many", 2);
  Step(80);
  EXPECT_EQ(Eval("last"), "<nil>");
  EXPECT_EQ(ClientSlotsFree(), 32u) << "all went with the function";
  EXPECT_FALSE(client_->MustPause());
}

// A normal item's controls work in the work memory its copies share: the
// server's item work reaches the item's "_onUpdateWork", and a control made
// later by a character method reads the same values.
TEST_F(ItemPartsTest, ANormalItemsControlsShareTheWorkTheServerFills) {
  SendSword(0x10);
  ASSERT_NE(parts_->ItemManagerOf(kHero)->GetItem(1, 1), nullptr);
  IB::Bytes work(64, 0);
  work[0] = 5;
  Send({IB::ItemWork(0x10, work)});
  Step(20);
  EXPECT_EQ(Eval("seen"), "5");
  ASSERT_TRUE(
      Run("function Hero:probe() local it = self:_getItem(2, 2) it.work._save = {{'n', 'integer32'}} "
          "probed = it.work.n end\n"));
  Kick("probe");
  Step(4);
  EXPECT_EQ(Eval("probed"), "5");
  EXPECT_FALSE(client_->MustPause());
}

// "_bindSpreadSheetData" on the client: the sheet binds the item's catalog
// id; a server batch and a client item's creation wait while the bound row
// loads; the item's finalisation lets the row go; a refused row is not
// bound.
TEST_F(ItemPartsTest, ItemsBindSpreadSheetsAndWaitForTheirRows) {
  BookSheet* book = MakeBook();
  ASSERT_NE(book, nullptr);
  ASSERT_TRUE(
      Run("bindTo = book\n"
          "function Hero:_onUpdateItemPackage() trace = trace .. 'package;' end\n"
          "function Hero:make() made = self:_createVirtualItem(7, 1, 0) ~= nil self:_wait(1) end\n"));
  book->loading.insert(static_cast<std::int32_t>(kSword));
  IB::Item sword;
  sword.uniqueId = 0x10;
  sword.catalogId = kSword;
  sword.slot = 1;
  Send({IB::UpdateStart(0), IB::PackageStart(kHero, 8, 1), IB::Items({sword}), IB::UpdateEnd()});
  Step(40);
  EXPECT_EQ(book->trace, "bind 7;");
  EXPECT_EQ(Eval("trace"), "sword;") << "the batch waits for the bound row";
  book->loading.clear();
  Step(4);
  EXPECT_EQ(Eval("trace"), "sword;package;");

  book->loading.insert(static_cast<std::int32_t>(kSword));
  Kick("make");
  Step(40);
  EXPECT_EQ(book->trace, "bind 7;bind 7;");
  EXPECT_EQ(Eval("made"), "<nil>") << "the creation waits for the bound row";
  book->loading.clear();
  Step(4);
  EXPECT_EQ(Eval("made"), "true");
  clock_.milliseconds += 2000;
  Step(4);
  // The client item's finalisation let the catalog id's rows go.
  EXPECT_EQ(book->trace, "bind 7;bind 7;unbind 7;unbind 7;");
  EXPECT_FALSE(client_->MustPause());
}

// A thread that ends while it waits for its client item lets the item go
// with the control the wait held.
TEST_F(ItemPartsTest, AThreadEndingWhileItsClientItemWaitsLetsTheItemGo) {
  BookSheet* book = MakeBook();
  ASSERT_NE(book, nullptr);
  ASSERT_TRUE(
      Run("bindTo = book\n"
          "function Hero:make() made = self:_createVirtualItem(7, 1, 0) ~= nil end\n"));
  book->loading.insert(static_cast<std::int32_t>(kSword));
  Kick("make");
  Step(40);
  EXPECT_EQ(ClientSlotsFree(), 31u) << "placed, waiting for the bound row";
  EXPECT_EQ(Eval("trace"), "sword;");
  Engine().StopControlThreads(hero_, true);
  Step(2);
  EXPECT_EQ(Eval("made"), "<nil>");
  EXPECT_EQ(ClientSlotsFree(), 32u);
  EXPECT_EQ(Eval("trace"), "sword;swordfin;");
  EXPECT_EQ(book->trace, "bind 7;unbind 7;");
}

// A queued event keeps an item argument as its relation: at the start it
// yields a temporary control of the item as it is then, or nil once the
// slot is empty or the owner gone.
TEST_F(ItemPartsTest, AnItemsEventRelationFindsTheItemAgain) {
  SendSword(0x10);
  ASSERT_TRUE(Run("function Hero:grab() held = self:_getItem(2, 2) end\n"));
  Item::ItemManager* manager = parts_->ItemManagerOf(kHero);
  const Item::Item* item = manager->GetItem(1, 1);
  ASSERT_NE(item, nullptr);
  GE::AutoReleaseTentative control = Control::CreateTemporaryItemControl(Engine(), *item);
  auto* itemControl = dynamic_cast<Control::ItemBase*>(control.Get());
  ASSERT_NE(itemControl, nullptr);
  const std::unique_ptr<Control::CommandEventRelationControlBase> relation =
      itemControl->CreateCommandEventRelation(Engine());
  ASSERT_NE(relation, nullptr);
  GE::Variant answer = relation->Check(Engine());
  ASSERT_EQ(answer.GetKind(), GE::VariantKind::Tentative);
  EXPECT_EQ(Engine().GetInstanceName(dynamic_cast<GE::LuaControlBase*>(answer.GetTentative()->GetObject())),
            Utf8String("_item10"));
  // The answer's holder goes back (a receiving thread would release it).
  GE::AutoReleaseTentative(Engine().GetImpl(), answer.GetTentative());

  Send({IB::UpdateStart(0), IB::PackageStart(kHero, 8, 1), IB::Clears({1}), IB::UpdateEnd()});
  Step(20);
  EXPECT_EQ(relation->Check(Engine()).GetKind(), GE::VariantKind::Nil) << "the slot is empty now";
  SendSword(0x11);
  EXPECT_EQ(relation->Check(Engine()).GetKind(), GE::VariantKind::Tentative) << "the slot, not the item";
  Engine().ReleaseControl(hero_);
  Step(4);
  EXPECT_EQ(relation->Check(Engine()).GetKind(), GE::VariantKind::Nil) << "the owner is gone";
}

}  // namespace
}  // namespace Application::Lua::Script::Client::Catalog::group_item_parts_test
