// The joins between the player, director and desktop controls and the
// group and log parts, on the real client over a temporary data root: the
// group arrives as the server's group messages; the local player's
// "_chat" with "group" sends on the channel the group's value list names
// under the row its kind gives; a director and a character find their
// groups; the desktop widget holds its start until the group registry is
// ready and writes through the client's behaviour logger; the debug control
// lists a character's items that the server's item messages made.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Catalog/DesktopWidgetClass.h"
#include "Application/Lua/Script/Client/Catalog/GroupItemParts.h"
#include "Application/Lua/Script/Client/Catalog/PlayerControlClasses.h"
#include "Application/Lua/Script/Client/Catalog/ToolControlClasses.h"
#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/Control/Director/DirectorBase.h"
#include "Application/Lua/Script/Client/Control/Group/GroupBase.h"
#include "Application/Lua/Script/Client/Control/Widget/WidgetClasses.h"
#include "Application/Lua/Script/Client/Groups/GroupRegistry.h"
#include "tests/Application/Lua/Script/Client/ClientTestSupport.h"
#include "tests/Application/Lua/Script/Client/Group/GroupTestSupport.h"
#include "tools/GroupMessage/GroupMessageWriter.h"
#include "tools/ItemBatch/ItemBatchWriter.h"

namespace Application::Lua::Script::Client::Catalog::client_joins_test {
namespace {

namespace GE = Component::Lua::GameEngine;
namespace GM = Tools::GroupMessage;
using Yorb::Misc::Utf8String;

constexpr int kLoadSteps = 200;
constexpr std::uint64_t kCrew = 0x2A;
constexpr GE::IndividualIndex kPlayer = 0xA0100001u;
constexpr GE::IndividualIndex kDirector = 0xA0100005u;
constexpr GE::IndividualIndex kStranger = 0xA0100006u;
// The group's value list (its keys) and its kind's values: slot 1 is the
// channel 0x77 under log row 17, slot 2 the channel 0x88 under row 18.
constexpr std::uint32_t kFirstChannel = 0x77;
constexpr std::uint32_t kSecondChannel = 0x88;
constexpr int kFirstKindValue = 24;

// The element side of the local player: chat lines as "channel row text".
class ChatLines final : public Control::PlayerElementOperations {
 public:
  void SetLockonTarget(IndividualIndex) override {}
  void ClearLockonTarget() override {}
  IndividualIndex GetLockonTargetIndex() const override { return kNoTarget; }
  bool IsMapLoading() const override { return false; }
  void SetMusic(std::uint16_t, std::uint8_t) override {}
  void SetWeather(std::uint16_t, std::uint8_t) override {}
  void RegisterTouchAttribute(std::uint8_t) override {}
  bool IsTouching(std::uint8_t) const override { return false; }
  void Say(IndividualIndex, const Text&, const Text& text, std::uint16_t row) override {
    lines.push_back("say " + std::to_string(row) + " " + text.GetBuffer());
  }
  void Tell(const Text&, const Text&, const Text& text) override {
    lines.push_back(std::string("tell ") + text.GetBuffer());
  }
  void SendGroupMessage(std::uint32_t channel, const Text&, const Text& text, std::uint16_t row) override {
    lines.push_back(std::to_string(channel) + " " + std::to_string(row) + " " + text.GetBuffer());
  }
  std::vector<std::string> lines;
};

class ClientJoinsTest : public TestSupport::ClientFixture {
 protected:
  void SetUp() override {
    TestSupport::ClientFixture::SetUp();
    kinds_.AddKind(1, "Party");
    kinds_.rows[1].numbers[kFirstKindValue] = 17;
    kinds_.rows[1].numbers[kFirstKindValue + 1] = 18;
    GroupItemParts::Settings settings;
    settings.kinds = &kinds_;
    auto parts = std::make_unique<GroupItemParts>(*client_, settings);
    GroupItemParts* groups = parts.get();
    parts_ = groups;
    client_->Attach(std::move(parts));
    const auto registry = [groups] { return groups->GetGroupRegistry(); };
    players_ = std::make_shared<PlayerControlServices>(*container_);
    players_->SetCharaServices(&client_->GetCharaServices());
    players_->SetGroupRegistry(registry);
    AddPlayerControlClasses(client_->GetCatalog(), players_);
    ClientDesktopServices::Settings desktop;
    desktop.locks = &players_->GetCutSceneAccess();
    desktop.groups = registry;
    Control::Widget::WidgetServices widgets;
    widgets.elements = &Control::Widget::FormElements();
    const DesktopParts made = AddDesktopWidgetClass(*client_, desktop, widgets);
    log_ = &made.log;
    desktopServices_ = &made.desktop;
    playerServices_ = players_->GetPlayerServices();
    playerServices_.elements = &chat_;

    WriteAllModules();
    WriteModule("/Group/Party", "-- party\n");
    Start();
    Step(kLoadSteps);
    ASSERT_TRUE(Engine().DeriveClass(Utf8String("Party"), Utf8String("GroupBaseClass")));
  }

  // The local player (with the chat double), the desktop up and the player
  // known: the registry starts taking groups.
  Control::MyPlayer* MakePlayerReady() {
    GE::LuaGameEngine engine = Engine();
    EXPECT_NE(nullptr,
              engine.DefineClass(new Control::MyPlayer(&client_->GetCharaServices(), &playerServices_),
                                 Utf8String("MyPlayer"), Utf8String("PlayerBaseClass")));
    auto* me = dynamic_cast<Control::MyPlayer*>(
        engine.CreateInstance(Utf8String("me"), Utf8String("MyPlayer"), kPlayer));
    EXPECT_NE(nullptr, me);
    if (me == nullptr) return nullptr;
    me->SetInitialized(true);
    engine.SetControlActive(me, true);
    desktop_ = dynamic_cast<Control::DesktopWidget*>(engine.CreateInstance(
        Utf8String("desktopWidget"), Utf8String("DesktopWidget"), ScriptClient::kDesktopWidget));
    EXPECT_NE(nullptr, desktop_);
    if (desktop_ == nullptr) return nullptr;
    desktop_->SetInitialized(true);
    client_->GetCoreWork()->SetPlayer(me, kPlayer);
    EXPECT_TRUE(client_->IsPlayerReady());
    Step(2);
    return me;
  }
  void Send(std::uint16_t opcode, const std::vector<std::uint8_t>& body, int steps) {
    client_->OnScriptPacket(opcode, 0u, body);
    Step(steps);
  }
  // The crew with the player and the director as members.
  void AnnounceCrew() {
    GM::Header header;
    header.listId = kCrew;
    header.reference.group = kCrew;
    header.kind = 1;
    header.name = "Crew";
    header.keys = {kFirstChannel, kSecondChannel, 0, 0};
    header.memberCount = 2;
    std::vector<GM::Member> members(2);
    members[0].index = kPlayer;
    members[0].name = "Ann";
    members[1].index = kDirector;
    members[1].name = "Dir";
    Send(380, GM::GroupHeader(header), 2);
    Send(383, GM::NamedMembers(0, kCrew, members), 2);
    Send(382, GM::MemberListEnd(0, kCrew), 20);
  }

  Group::test_support::MemorySheet kinds_;
  GroupItemParts* parts_ = nullptr;
  std::shared_ptr<PlayerControlServices> players_;
  Control::MyPlayerServices playerServices_;
  ChatLines chat_;
  ClientBehaviorLog* log_ = nullptr;
  ClientDesktopServices* desktopServices_ = nullptr;
  Control::DesktopWidget* desktop_ = nullptr;
};

// The group control and its slot choose the channel and the row; a slot
// below 1, a control that is no group and a group kind without a control
// send nothing.
TEST_F(ClientJoinsTest, ChatToAGroupGoesOnItsChannelUnderItsKindsRow) {
  Control::MyPlayer* me = MakePlayerReady();
  ASSERT_NE(nullptr, me);
  AnnounceCrew();
  ASSERT_NE(nullptr, Engine().FindControl(Utf8String("_group2A"))) << "the crew became a group control";
  ASSERT_EQ(Eval("me:_getGroup_cpp(1) ~= nil"), "true") << "the character finds its group of the kind";
  ASSERT_TRUE(
      Run("me:_chat_cpp('one', 'group', me:_getGroup_cpp(1), 1)\n"
          "me:_chat_cpp('two', 'group', me:_getGroup_cpp(1), 2)\n"
          "me:_chat_cpp('zero', 'group', me:_getGroup_cpp(1), 0)\n"
          "me:_chat_cpp('self', 'group', me, 1)\n"
          "me:_chat_cpp('none', 'group', me:_getGroup_cpp(9), 1)\n"
          "me:_chat_cpp('hi', 'say', nil, nil)"));
  EXPECT_EQ(chat_.lines, (std::vector<std::string>{std::to_string(kFirstChannel) + " 17 one",
                                                   std::to_string(kSecondChannel) + " 18 two", "say 1 hi"}));
  EXPECT_EQ(Eval("me:_getAllGroup_cpp(nil)[1] == me:_getGroup_cpp(1)"), "true");
  EXPECT_TRUE(errors_.reports.empty());
}

// A director finds the group it is a member of by the group's text name,
// in both lifetimes; another name, another kind or a director outside the
// group finds nothing.
TEST_F(ClientJoinsTest, DirectorsFindTheirGroupsByDisplayName) {
  ASSERT_NE(nullptr, MakePlayerReady());
  ASSERT_TRUE(Engine().DefineScriptClass(Utf8String("Stage"), Utf8String("DirectorBaseClass")));
  for (const auto& [name, index] : {std::pair{"dir", kDirector}, std::pair{"other", kStranger}}) {
    auto* director = dynamic_cast<Control::DirectorBase*>(
        Engine().CreateInstance(Utf8String(name), Utf8String("Stage"), index));
    ASSERT_NE(nullptr, director);
    director->SetInitialized(true);
    Engine().SetControlActive(director, true);
  }
  AnnounceCrew();
  EXPECT_EQ(Eval("dir:_getGroupByDisplayName_cpp(1, 'Crew'):_getKind_cpp()"), "1");
  EXPECT_EQ(Eval("dir:_getExtendedTemporaryGroupByDisplayName_cpp(1, 'Crew'):_countMember_cpp()"), "2");
  EXPECT_EQ(Eval("dir:_getGroupByDisplayName_cpp(1, 'Band')"), "<nil>");
  EXPECT_EQ(Eval("dir:_getGroupByDisplayName_cpp(2, 'Crew')"), "<nil>");
  EXPECT_EQ(Eval("other:_getGroupByDisplayName_cpp(1, 'Crew')"), "<nil>");
  EXPECT_TRUE(errors_.reports.empty());
}

// The desktop widget's first switch-on marks the registry and holds it
// back; with no pending player group it goes on at the next update. Its
// pools write through the client's logger, which goes with its start.
TEST_F(ClientJoinsTest, TheDesktopStartsAfterTheGroupsAndLogsThroughTheClientsLogger) {
  ASSERT_NE(nullptr, MakePlayerReady());
  ASSERT_NE(nullptr, log_->GetLogger());
  EXPECT_EQ(log_->GetLogger(), desktopServices_->GetLogger());
  EXPECT_EQ(desktopServices_->GetElementAccess(), &client_->GetCoreWork()->GetElementAccess());
  EXPECT_FALSE(desktopServices_->HasPendingPlayerGroup());
  Engine().SetControlActive(desktop_, true);
  EXPECT_TRUE(desktop_->IsActivationPending());
  Step(1);
  EXPECT_FALSE(desktop_->IsActivationPending());
  EXPECT_TRUE(Engine().IsControlActive(desktop_));

  ASSERT_TRUE(Run("desktopWidget:_appendLogPool_cpp('src', 5, me, 3)"));
  EXPECT_EQ(log_->GetLogger()->GetPendingCount(), 1u)
      << "the entry waits in the client's logger for its text";
  client_->Stop();
  EXPECT_EQ(nullptr, log_->GetLogger()) << "the logger goes with its start";
  EXPECT_EQ(nullptr, desktopServices_->GetElementAccess());
}

namespace IB = Tools::ItemBatch;
constexpr GE::IndividualIndex kHero = 0xA0100002u;

// Every item is a sword.
class SwordSheet final : public Item::ItemSheetRows {
 public:
  Lookup Find(std::uint32_t, Item::ItemSheetRow& row) override {
    row = {"Normal/Sword", 1, 0};
    return Lookup::kFound;
  }
};

class DebugItemsTest : public TestSupport::ClientFixture {
 protected:
  void SetUp() override {
    TestSupport::ClientFixture::SetUp();
    GroupItemParts::Settings settings;
    settings.items = &sheet_;
    auto parts = std::make_unique<GroupItemParts>(*client_, settings);
    GroupItemParts* items = parts.get();
    client_->Attach(std::move(parts));
    DebugServices debug;
    debug.itemManagers = [items](GE::IndividualIndex index) { return items->ItemManagerOf(index); };
    AddDebugClass(client_->GetCatalog(), std::move(debug));
    WriteAllModules();
    WriteModule("/Item/Normal/Sword", "-- sword\n");
    Start();
    Step(kLoadSteps);
    GE::LuaGameEngine engine = Engine();
    ASSERT_TRUE(engine.DeriveClass(Utf8String("Sword"), Utf8String("NormalItemBaseClass")));
    ASSERT_TRUE(engine.DeriveClass(Utf8String("Hero"), Utf8String("CharaBaseClass")));
    auto* hero =
        dynamic_cast<Chara::CharaBase*>(engine.CreateInstance(Utf8String("hero"), Utf8String("Hero"), kHero));
    ASSERT_NE(hero, nullptr);
    hero->SetInitialized(true);
    engine.SetControlActive(hero, true);
    debug_ = engine.CreateInstance(Utf8String("debug"), Utf8String("Debug"), 0x5FF80100u);
    ASSERT_NE(debug_, nullptr);
    engine.SetControlActive(debug_, true);
  }
  // One transaction filling the package with swords of the catalog ids at
  // the given slots.
  void Fill(std::uint8_t package, const std::vector<std::pair<std::uint16_t, std::uint32_t>>& swords) {
    std::vector<IB::Item> records;
    for (const auto& [slot, catalogId] : swords) {
      IB::Item item;
      item.uniqueId = 0x100u + catalogId;
      item.catalogId = catalogId;
      item.slot = slot;
      records.push_back(item);
    }
    for (const IB::Message& message :
         {IB::UpdateStart(0), IB::PackageStart(kHero, 8, package), IB::Items(records), IB::UpdateEnd()})
      client_->OnScriptPacket(message.kind, kHero, message.payload);
    Step(40);
  }

  SwordSheet sheet_;
  GE::LuaControlBase* debug_ = nullptr;
};

// "_getItem" counts packages and slots from 1; "_getAllItem" lists the
// ordinary packages (ids below 200) in id and slot order, and nothing for a
// control that is no character.
TEST_F(DebugItemsTest, TheDebugControlListsACharactersItems) {
  Fill(3, {{5, 31}, {2, 32}});
  Fill(0, {{0, 1}});
  Fill(200, {{0, 99}});
  const struct {
    const char* expression;
    const char* expected;
  } cases[] = {
      {"debug:_getItem_cpp(hero, 4, 3):_getCatalogID_cpp()", "32"},
      {"debug:_getItem_cpp(hero, 1, 1):_getCatalogID_cpp()", "1"},
      {"debug:_getItem_cpp(hero, 4, 1)", "<nil>"},
      {"debug:_getItem_cpp(hero, 9, 1)", "<nil>"},
      {"debug:_getItem_cpp(hero, 201, 1):_getCatalogID_cpp()", "99"},
      {"debug:_getItem_cpp(debug, 1, 1)", "<nil>"},
      {"#debug:_getAllItem_cpp(hero)", "3"},
      {"(function() local a = debug:_getAllItem_cpp(hero) local out = {} for i = 1, #a do "
       "out[i] = a[i]:_getCatalogID_cpp() end return _table.concat(out, ',') end)()",
       "1,32,31"},
      {"debug:_getAllItem_cpp(debug)", "<nil>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(Eval(c.expression), c.expected);
  }
  EXPECT_TRUE(errors_.reports.empty());
}

}  // namespace
}  // namespace Application::Lua::Script::Client::Catalog::client_joins_test
