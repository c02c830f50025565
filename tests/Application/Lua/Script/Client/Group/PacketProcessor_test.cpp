#include <gtest/gtest.h>

#include "tests/Application/Lua/Script/Client/Group/GroupFixture.h"

namespace Application::Lua::Script::Client::Group::packet_processor_test {

using test_support::GroupFixture;
using Calls = std::vector<std::string>;

constexpr IndividualIndex kAnna = 0x100;
constexpr IndividualIndex kBert = 0x101;
constexpr IndividualIndex kCora = 0x102;

class PacketProcessorTest : public GroupFixture {
 protected:
  void SetUp() override {
    GroupFixture::SetUp();
    host.AddChara(kAnna, "Anna");
    host.AddChara(kBert, "Bert");
    host.AddChara(kCora, "Cora");
  }
};

TEST_F(PacketProcessorTest, AGroupAnnouncingThreeMembersWithTwoReceivedNeverApplies) {
  Announce(7, kParty, 0, {Member(kAnna), Member(kBert)}, 3);
  Run(10);
  EXPECT_EQ(Table().CountEntries(), 0u);
  EXPECT_TRUE(host.TakeCalls().empty());
  EXPECT_EQ(Processor().PendingCount(), 1u);
}

TEST_F(PacketProcessorTest, AnnouncedGroupStartsItsControlAndReannouncementReportsOnlyChanges) {
  Announce(7, kParty, 0, {Member(kAnna), Member(kBert)});
  Run();
  ASSERT_NE(Table().FindEntry(7), nullptr);
  EXPECT_EQ(host.TakeCalls(), (Calls{"g7:create Party", "g7:_onInit()"}));

  Announce(7, kParty, 0, {Member(kAnna), Member(kBert)});
  Run();
  EXPECT_TRUE(host.TakeCalls().empty()) << "same name and property: nothing to tell";

  Announce(7, kParty, 0, {Member(kAnna), Member(kBert)}, -1, "Renamed");
  Run();
  EXPECT_EQ(host.TakeCalls(), (Calls{"g7:_onUpdateGroupInformation()"}));
}

TEST_F(PacketProcessorTest, ALaterHeaderSupersedesAndAJoinAndLeaveApplyAsOneCallJoinFirst) {
  Announce(9, kParty, 0, {Member(kAnna)});
  Run();
  host.TakeCalls();
  // Two joins of group 7 (the later supersedes), then the leave of group 9.
  Announce(7, kParty, 5, {Member(kBert)}, -1, "Old", 0, 7, 9);
  Announce(7, kParty, 5, {Member(kBert)}, -1, "New", 0, 7, 9);
  Breakup(9, 5, 7, 9);
  Run();
  ASSERT_NE(Table().FindEntry(7), nullptr);
  EXPECT_EQ(Table().FindEntry(9), nullptr);
  EXPECT_STREQ(Table().FindEntry(7)->GetName().name.GetBuffer(), "New");
  EXPECT_EQ(host.TakeCalls(), (Calls{"g7:create Party", "g7:_onInit()", "g9:_onFinalize()", "g9:release"}));
}

TEST_F(PacketProcessorTest, TheFrontWaitsForARequestOfItsTypeUntilMoreThanThirtyTwoArePending) {
  // Front type 5 and second type 8 never pair; the rest are of type 9.
  Breakup(1, 5);
  Breakup(2, 8);
  for (GroupId id = 3; id <= 32; ++id) Breakup(id, 9);
  Run(3);
  EXPECT_EQ(Processor().PendingCount(), 32u) << "32 pending: the front keeps waiting";
  Breakup(33, 9);
  Run(1);
  EXPECT_EQ(Processor().PendingCount(), 32u) << "33 pending: the front goes alone";
}

TEST_F(PacketProcessorTest, AGroupWhoseClassScriptIsNotLoadedWaitsForTheEngine) {
  Announce(7, kGuild, 0, {Member(kAnna)});
  Run();
  EXPECT_EQ(Table().FindEntry(7), nullptr);
  EXPECT_EQ(host.scriptRequests, (std::vector<std::string>{"/Group/Guild"}));
  EXPECT_TRUE(Processor().IsWaiting());
  host.FinishScript("/Group/Guild");
  ASSERT_NE(Table().FindEntry(7), nullptr);
  EXPECT_EQ(host.TakeCalls(), (Calls{"g7:create Guild", "g7:_onInit()"}));
}

TEST_F(PacketProcessorTest, NothingAppliesWhileAMemberListIsOpen) {
  Announce(7, kParty, 0, {Member(kAnna)}, -1, "G", 0, 0, 0, false);
  Run();
  EXPECT_EQ(Table().FindEntry(7), nullptr);
  ASSERT_TRUE(Send(kMemberListEnd, Tools::GroupMessage::MemberListEnd(1, 7)));
  Run();
  EXPECT_NE(Table().FindEntry(7), nullptr);
}

TEST_F(PacketProcessorTest, AType14HeaderWithTheSameCountUpdatesOnlineStatusElseRebuilds) {
  Announce(7, kParty, 0, {Member(kAnna), Member(kBert)});
  Run();
  host.TakeCalls();
  // Same count: Bert goes offline.
  Announce(7, kParty, 14, {Member(kAnna), Member(kBert, 0)});
  Run();
  const Entry* entry = Table().FindEntry(7);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Members()[1].kind, MemberSlot::kAbsent);
  EXPECT_EQ(entry->Members()[1].online, 0);
  EXPECT_EQ(host.TakeCalls(), (Calls{"g7:_onUpdateMemberInformation(2)"}));
  // Another count: the group is built again from the new list.
  Announce(7, kParty, 14, {Member(kAnna), Member(kBert), Member(kCora)});
  Run();
  ASSERT_NE(Table().FindEntry(7), nullptr);
  EXPECT_EQ(Table().FindEntry(7)->MemberCount(), 3u);
}

TEST_F(PacketProcessorTest, ReannouncedMembersReportJoinsBeforeLeaves) {
  Announce(7, kParty, 0, {Member(kAnna), Member(kBert)});
  Run();
  host.TakeCalls();
  Announce(7, kParty, 0, {Member(kAnna), Member(kCora)});
  Run();
  EXPECT_EQ(host.TakeCalls(),
            (Calls{"g7:_onUpdateMember(control 102,true)", "g7:_onUpdateMember(control 101,false)"}));
}

TEST_F(PacketProcessorTest, AnAbsentMemberWaitsForItsNameThenTheGroupApplies) {
  // No control, no element, a name id to resolve.
  Announce(7, kParty, 0, {Member(kAnna), Member(0x555, 1, 42)});
  Run();
  EXPECT_EQ(Table().FindEntry(7), nullptr);
  host.DeliverNames("Far Away");
  Run();
  const Entry* entry = Table().FindEntry(7);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Members()[1].kind, MemberSlot::kAbsent);
  EXPECT_STREQ(entry->Members()[1].name.name.GetBuffer(), "Far Away");
}

TEST_F(PacketProcessorTest, TheLastMemberLeavingBreaksTheGroupUpUnlessItsKindKeepsEmptyGroups) {
  Announce(7, kParty, 0, {Member(kAnna)});
  Announce(8, kClub, 0, {Member(kAnna)});
  Run(8);
  ASSERT_EQ(Table().CountEntries(), 2u);
  host.TakeCalls();
  part->ForgetActor(kAnna);
  Run(4);
  EXPECT_EQ(Table().FindEntry(7), nullptr) << "party: broken up";
  ASSERT_NE(Table().FindEntry(8), nullptr) << "club: kept";
  EXPECT_EQ(Table().FindEntry(8)->Members()[0].kind, MemberSlot::kAbsent);
  const Calls calls = host.TakeCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "g7:_onFinalize()"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "g8:_onUpdateMemberInformation(1)"), 1);
}

TEST_F(PacketProcessorTest, AForgottenActorIsGoneFromEveryGroupsMemberSlots) {
  Announce(7, kClub, 0, {Member(kAnna), Member(kBert)});
  Announce(8, kClub, 0, {Member(kCora), Member(kBert)});
  Run(8);
  part->ForgetActor(kBert);
  for (GroupId id : {7u, 8u}) {
    const Entry* entry = Table().FindEntry(id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Members()[1].kind, MemberSlot::kAbsent) << id;
    EXPECT_STREQ(entry->Members()[1].name.name.GetBuffer(), "Bert") << "the control's name is kept";
    EXPECT_EQ(entry->Members()[0].kind, MemberSlot::kChara) << id;
  }
}

TEST_F(PacketProcessorTest, HiddenKindsDeliverNoMemberNoticesButMemberInformationAlways) {
  // The registry keeps a group of a kind outsiders may not read only when
  // the player is a member.
  Announce(7, kHidden, 0, {Member(kAnna), Member(kBert), Member(host.localPlayer)});
  Run();
  host.TakeCalls();
  part->ForgetActor(kBert);
  EXPECT_TRUE(host.TakeCalls().empty());
  ASSERT_TRUE(Send(kMemberInformation, Tools::GroupMessage::MemberInformation(7, kAnna, 0, 99, 0, "")));
  Run();
  EXPECT_EQ(host.TakeCalls(), (Calls{"g7:_onUpdateMemberInformation(1)"}));
  // A member value of -1 is no update.
  EXPECT_FALSE(
      Send(kMemberInformation, Tools::GroupMessage::MemberInformation(7, kAnna, 0, 0xFFFFFFFFu, 0, "")));
}

TEST_F(PacketProcessorTest, PropertyUpdatesWaitForTheirNameAndADeletedOneIgnoresALateAnswer) {
  Announce(7, kParty, 0, {Member(kAnna)});
  Run();
  host.TakeCalls();
  ASSERT_TRUE(Send(kGroupProperty, Tools::GroupMessage::GroupProperty(7, 5, 77, "")));
  Run();
  EXPECT_TRUE(host.TakeCalls().empty()) << "waiting for name 77";
  host.DeliverNames("Named");
  Run();
  EXPECT_EQ(host.TakeCalls(), (Calls{"g7:_onUpdateGroupInformation()"}));
  EXPECT_EQ(Table().FindEntry(7)->GetProperty(), 5u);

  ASSERT_TRUE(Send(kGroupProperty, Tools::GroupMessage::GroupProperty(7, 6, 78, "")));
  part->Shutdown();
  host.TakeCalls();
  host.DeliverNames("Late");  // the updater is gone: nothing happens
  EXPECT_TRUE(host.TakeCalls().empty());
}

// Names are read from the member message only for the slots that keep
// them: each pending or absent slot gets its own record's name, whatever
// the members around it.
TEST_F(PacketProcessorTest, PendingAndAbsentSlotsKeepTheirOwnRecordsNames) {
  constexpr IndividualIndex kPending = 0x200;
  constexpr IndividualIndex kAbsent = 0x201;
  host.elements.insert(kPending);
  Announce(7, kParty, 0,
           {Member(kAnna, 1, 0, "anna-record"), Member(kPending, 1, 0, "pending-record"),
            Member(kBert, 1, 0, "bert-record"), Member(kAbsent, 0, 0, "absent-record")});
  Run();
  ASSERT_EQ(Table().FindEntry(7), nullptr) << "the pending member holds the group back";
  host.AddChara(kPending, "Pending");
  Run();
  const Entry* entry = Table().FindEntry(7);
  ASSERT_NE(entry, nullptr);
  const std::vector<MemberSlot>& slots = entry->Members();
  ASSERT_EQ(slots.size(), 4u);
  EXPECT_EQ(slots[0].kind, MemberSlot::kChara);
  EXPECT_EQ(slots[1].kind, MemberSlot::kChara) << "became present once its control was there";
  EXPECT_EQ(std::string(slots[1].name.name.GetBuffer()), "pending-record") << "kept while pending";
  EXPECT_EQ(slots[3].kind, MemberSlot::kAbsent);
  EXPECT_EQ(std::string(slots[3].name.name.GetBuffer()), "absent-record");
  EXPECT_EQ(std::string(slots[2].name.name.GetBuffer()), "") << "present members keep no name";
}

// Builders, breakups and property updaters are kept and reused from group to
// group: a reused one starts as a new one would.
TEST_F(PacketProcessorTest, ReusedRequestsStartAsNewOnes) {
  Announce(7, kParty, 0, {Member(kAnna)});
  Run();
  ASSERT_TRUE(Send(kGroupProperty, Tools::GroupMessage::GroupProperty(7, 5, 0, "One")));
  Run();
  host.TakeCalls();
  // The spent updater again, now for a name still to come.
  ASSERT_TRUE(Send(kGroupProperty, Tools::GroupMessage::GroupProperty(7, 6, 77, "")));
  Run();
  EXPECT_TRUE(host.TakeCalls().empty()) << "waiting for name 77";
  EXPECT_EQ(Table().FindEntry(7)->GetProperty(), 5u);
  host.DeliverNames("Two");
  Run();
  EXPECT_EQ(host.TakeCalls(), (Calls{"g7:_onUpdateGroupInformation()"}));
  EXPECT_EQ(Table().FindEntry(7)->GetProperty(), 6u);
  EXPECT_EQ(std::string(Table().FindEntry(7)->GetName().name.GetBuffer()), "Two");

  Breakup(7);
  Run();
  ASSERT_EQ(Table().FindEntry(7), nullptr);
  Announce(8, kParty, 0, {Member(kAnna), Member(kBert)}, -1, "H", 3);
  Run();
  const Entry* entry = Table().FindEntry(8);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::string(entry->GetName().name.GetBuffer()), "H");
  EXPECT_EQ(entry->GetProperty(), 3u);
  EXPECT_EQ(entry->MemberCount(), 2u);
  Breakup(8);
  Run();
  EXPECT_EQ(Table().FindEntry(8), nullptr);
  EXPECT_EQ(Table().CountEntries(), 0u);
}

TEST_F(PacketProcessorTest, AWorldChangeBreaksUpThePlayersGroupsAndAnAppearingMemberBecomesPresent) {
  const IndividualIndex player = host.localPlayer;
  Announce(7, kParty, 0, {Member(player), Member(kAnna)});
  Announce(8, kParty, 0, {Member(kAnna), Member(0x777)});  // 0x777: online, no control yet
  Run(8);
  ASSERT_EQ(Table().CountEntries(), 2u);
  ASSERT_EQ(Table().FindEntry(8)->Members()[1].kind, MemberSlot::kAbsent);
  host.TakeCalls();
  host.AddChara(0x777, "Late");
  part->Registry().OnActorBound(0x777);
  EXPECT_EQ(Table().FindEntry(8)->Members()[1].kind, MemberSlot::kChara);
  EXPECT_EQ(host.TakeCalls(), (Calls{"g8:_onUpdateMemberInformation(2)"}));
  part->Reset();
  Run(4);
  EXPECT_EQ(Table().FindEntry(7), nullptr) << "the player's group is given up";
  EXPECT_NE(Table().FindEntry(8), nullptr);
}

TEST_F(PacketProcessorTest, TheGroupPartsSmallServices) {
  EXPECT_EQ(part->ChatRowOf(3), 0) << "unknown channel";
  part->SetChatRow(3, 41);
  EXPECT_EQ(part->ChatRowOf(3), 41);
  std::vector<std::uint32_t> notices;
  part->Notify(5);  // no listener: nothing
  part->SetNotification([&notices](std::uint32_t value) { notices.push_back(value); });
  part->Notify(6);
  EXPECT_EQ(notices, (std::vector<std::uint32_t>{6}));
  Announce(7, kParty, 0, {Member(kAnna)});
  part->Flush();
  EXPECT_NE(Table().FindEntry(7), nullptr) << "a flush applies what is ready at once";
  EXPECT_FALSE(Send(999, {}));
}

TEST_F(PacketProcessorTest, AnOnlineStatusListLongerThanTheMembersIgnoresTheExtraPairs) {
  Announce(7, kParty, 0, {Member(kAnna), Member(kBert)});
  Run();
  host.TakeCalls();
  // The header keeps the count (an online-status update); the list says three.
  Announce(7, kParty, 14, {Member(kAnna, 0), Member(kBert), Member(kCora, 0)}, 2);
  Run();
  const Entry* entry = Table().FindEntry(7);
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->MemberCount(), 2u);
  EXPECT_EQ(entry->Members()[0].kind, MemberSlot::kAbsent);
  EXPECT_EQ(entry->Members()[1].kind, MemberSlot::kChara);
  EXPECT_EQ(host.TakeCalls(), (Calls{"g7:_onUpdateMemberInformation(1)"}));
}

}  // namespace Application::Lua::Script::Client::Group::packet_processor_test
