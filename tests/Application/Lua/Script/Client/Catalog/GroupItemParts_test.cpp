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
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Control/Group/GroupBase.h"
#include "Application/Lua/Script/Client/Group/GroupPart.h"
#include "Application/Lua/Script/Client/Groups/GroupRegistry.h"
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
  void Announce(std::uint64_t id, const std::vector<std::string>& members) {
    GM::Header header;
    header.listId = id;
    header.reference.group = id;
    header.kind = 1;
    header.name = "Crew";
    header.memberCount = static_cast<std::uint16_t>(members.size());
    std::vector<GM::Member> records;
    for (const std::string& name : members) {
      GM::Member member;
      member.index = 0x500u + static_cast<std::uint8_t>(name[0]);
      member.online = 0;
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
    WriteModule("/Item/Normal/Sword", "function Sword:_onInit() trace = trace .. 'sword;' end\n");
    Start();
    Step(kLoadSteps);
    ASSERT_TRUE(Engine().DeriveClass(Utf8String("Sword"), Utf8String("NormalItemBaseClass")));
    ASSERT_TRUE(Engine().DeriveClass(Utf8String("Hero"), Utf8String("CharaBaseClass")));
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

}  // namespace
}  // namespace Application::Lua::Script::Client::Catalog::group_item_parts_test
