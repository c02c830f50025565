#include "Application/Lua/Script/Client/Groups/GroupRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "GroupFakes.h"

namespace Application::Lua::Script::Client::Groups::group_registry_test {

using namespace group_fakes;

class GroupRegistryTest : public ::testing::Test {
 protected:
  GroupRegistryTest() {
    auto kinds = std::make_unique<Kinds>();
    kinds->records[5] =
        GroupKindRecord{"group/party/PartyGroup", {7, 8, 9}, {}, {}, {}, true, true, true, false};
    kinds->records[6] = GroupKindRecord{"Plain", {}, {}, {}, {}, true, false, false, false};
    kinds->records[kPlayerGroupKind] =
        GroupKindRecord{"a/Own", {11, 12}, {}, {}, {}, true, true, false, false};
    kinds->records[9] = GroupKindRecord{"x/NoRequest", {}, {}, {}, {}, true, true, false, true};
    kinds_ = kinds.get();
    auto processor = std::make_unique<Processor>(&log);
    processor_ = processor.get();
    registry = std::make_unique<GroupRegistry>(Engine(), host, std::move(kinds), std::move(processor));
  }
  std::unique_ptr<Entry> Make(const char* name, std::uint32_t kind, std::vector<IndividualIndex> members) {
    return std::make_unique<Entry>(&log, name, kind, std::move(members));
  }
  void LearnPlayer() {
    host.initialized = true;
    registry->Update();
    ASSERT_EQ(registry->GetPlayerIndex(), kPlayer);
    log.clear();
  }
  Log log;
  Host host{&log};
  Kinds* kinds_ = nullptr;
  Processor* processor_ = nullptr;
  std::unique_ptr<GroupRegistry> registry;
};

// Lookups take the lowest id (compared unsigned) that matches and has the
// actor as client member; lists keep id order.
TEST_F(GroupRegistryTest, TheLowerGroupIdWinsALookup) {
  registry->ReplaceEntry(0x8000000000000001ull, Make("high", 5, {kPlayer}));
  registry->ReplaceEntry(0x200, Make("second", 5, {kPlayer}));
  registry->ReplaceEntry(0x100, Make("first", 5, {kPlayer, kFriend}));
  registry->ReplaceEntry(0x50, Make("other kind", 6, {kPlayer}));
  EXPECT_EQ(registry->FindGroupOfKind(kPlayer, 5).groupId, 0x100u);
  EXPECT_EQ(registry->FindGroupOfKind(kFriend, 5).groupId, 0x100u);
  EXPECT_TRUE(registry->FindGroupOfKind(kAlly, 5).IsEmpty());
  Name::DisplayNameRecord second{-1, Yorb::Misc::Utf8String("second"), 0, true};
  EXPECT_EQ(registry->FindGroupByName(kPlayer, second).groupId, 0x200u);
  EXPECT_TRUE(registry->FindGroupOfKindByName(kPlayer, 6, second).IsEmpty());
  std::vector<GroupHandle> all, ofKind;
  registry->ListGroups(kPlayer, all);
  registry->ListGroupsOfKind(kPlayer, 5, ofKind);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all.front().groupId, 0x50u);
  EXPECT_EQ(all.back().groupId, 0x8000000000000001ull);
  EXPECT_EQ(ofKind.size(), 3u);
  EXPECT_EQ(registry->ReplaceEntry(0, Make("zero", 5, {})), nullptr);
  // The text adapter's group names: complete groups only.
  Yorb::Misc::Utf8String name;
  ASSERT_TRUE(registry->FindCompleteGroupName(0x100, name));
  EXPECT_EQ(std::string(name.GetBuffer(), name.GetByteLength()), "first");
  static_cast<Entry*>(registry->FindEntry(0x100))->complete = false;
  EXPECT_FALSE(registry->FindCompleteGroupName(0x100, name));
  EXPECT_FALSE(registry->FindCompleteGroupName(0x999, name));
  EXPECT_EQ(registry->CountEntries(), 4u);
}

// A new group set: a repeated id's new entry takes over from the old one, a
// new id attaches (with shared work only for a kind that has it), an
// unreadable group without the player is not kept, removals go. Handles
// kept from before resolve to nothing; the address sanitizer would catch a
// read of the deleted entries.
TEST_F(GroupRegistryTest, ANewGroupSetReplacesEntriesAndOldHandlesResolveToNothing) {
  LearnPlayer();
  registry->ApplyGroupSet(1, Make("A", 5, {kPlayer}), 2, Make("B", 6, {kPlayer}), {});
  const Log first = {"attach A with work", "work active", "attach B"};
  EXPECT_EQ(log, first);
  const GroupHandle a = registry->GetHandle(1), b = registry->GetHandle(2);
  ASSERT_NE(registry->Resolve(a), nullptr);
  ASSERT_TRUE(registry->IsValid(b));
  log.clear();
  registry->ApplyGroupSet(1, Make("A2", 5, {kPlayer}), 3, Make("hidden", 6, {kFriend}), {2, 77});
  const Log second = {"delete hidden", "A2 takes over A", "removed B", "delete B", "delete A"};
  EXPECT_EQ(log, second);
  EXPECT_EQ(registry->Resolve(a), nullptr) << "replaced under the same id";
  EXPECT_EQ(registry->Resolve(b), nullptr) << "removed";
  EXPECT_FALSE(registry->IsValid(b));
  EXPECT_NE(registry->Resolve(registry->GetHandle(1)), nullptr);
  EXPECT_EQ(registry->FindEntry(3), nullptr);
  EXPECT_EQ(registry->CountEntries(), 1u);
}

// While the player is unknown the player-group answers are empty; then the
// first kind-10001 group names members and a linked group; the player is
// never its own member; an incomplete group names no members.
TEST_F(GroupRegistryTest, FirstAndLinkedGroupsNeedThePlayer) {
  auto own = Make("own", kPlayerGroupKind, {kPlayer, kFriend, kNone});
  own->linked = 0x40;
  own->values = {3, 4};
  registry->ReplaceEntry(0x30, std::move(own));
  registry->ReplaceEntry(0x40, Make("linked", 6, {kAlly}));
  std::vector<IndividualIndex> members = {99};
  registry->GetFirstGroupMembers(members);
  EXPECT_EQ(members, std::vector<IndividualIndex>{99}) << "left alone";
  EXPECT_FALSE(registry->IsInFirstGroup(kFriend));
  EXPECT_EQ(registry->GetPlayerGroupKindValue(4), 0);
  registry->Update();
  EXPECT_EQ(log, Log{}) << "no processor update before the player is known";

  LearnPlayer();
  registry->GetFirstGroupMembers(members);
  EXPECT_EQ(members, std::vector<IndividualIndex>{kFriend});
  EXPECT_TRUE(registry->IsInFirstGroup(kFriend));
  EXPECT_FALSE(registry->IsInFirstGroup(kPlayer));
  EXPECT_FALSE(registry->IsInFirstGroup(kAlly));
  EXPECT_TRUE(registry->IsInLinkedGroup(kAlly));
  EXPECT_FALSE(registry->IsInLinkedGroup(kFriend));
  EXPECT_EQ(registry->GetPlayerGroupKindValue(4), 12);
  EXPECT_EQ(registry->GetPlayerGroupKindValue(5), 0);
  static_cast<Entry*>(registry->FindEntry(0x30))->complete = false;
  EXPECT_FALSE(registry->IsInFirstGroup(kFriend));
  // A value position beyond the kind's list answers 0.
  static_cast<Entry*>(registry->FindEntry(0x30))->values = {1, 2, 3, 4};
  EXPECT_EQ(registry->GetPlayerGroupKindValue(4), 0);
}

// The player's own group packet before the player's control goes to a
// pending processor, which alone is updated until the next group set.
TEST_F(GroupRegistryTest, EarlyPlayerGroupPacketsGoToThePendingProcessor) {
  registry->ReceiveGroupPacket(kFriend, {kPlayerGroupKind, {}});
  registry->ReceiveGroupPacket(kPlayer, {5, {}});
  registry->ReceiveGroupPacket(kPlayer, {kPlayerGroupKind, {}});
  registry->ReceiveGroupPacket(kPlayer, {kPlayerGroupKind, {}});
  EXPECT_TRUE(registry->HasPendingPlayerGroupProcessor());
  host.initialized = true;
  registry->MarkPendingPlayerGroup();
  registry->Update();
  registry->ApplyGroupSet(0, nullptr, 0, nullptr, {});
  registry->Update();
  const Log expected = {
      "processor packet 10001", "processor packet 5", "pending packet",  "processor packet 10001",
      "pending marked",         "pending update",     "pending deleted", "processor update 536870913"};
  EXPECT_EQ(log, expected);
}

// Readability and membership also look at the processor's pending entries;
// the data request skips kind 0, no-request kinds and excluded groups the
// player is not in.
TEST_F(GroupRegistryTest, ReadingMembershipAndDataRequests) {
  LearnPlayer();
  Entry pending(&log, "pending", 6, {kFriend});
  processor_->pendingId = 0x99;
  processor_->pending = &pending;
  EXPECT_TRUE(registry->IsMember(0x99, kFriend));
  EXPECT_FALSE(registry->IsMember(0x98, kFriend));
  EXPECT_FALSE(registry->CanRead(0x99, false)) << "kind 6 is not readable for a non-member";
  EXPECT_TRUE(registry->CanRead(0x99, true));
  EXPECT_TRUE(registry->CanRead(0x98, true));
  EXPECT_FALSE(registry->CanRead(0x98, false));

  registry->ReplaceEntry(1, Make("kind zero", 0, {kPlayer}));
  registry->ReplaceEntry(2, Make("no request", 9, {kPlayer}));
  auto excluded = Make("excluded", 5, {kFriend});
  excluded->excluded = true;
  registry->ReplaceEntry(3, std::move(excluded));
  auto mine = Make("excluded but mine", 5, {kPlayer});
  mine->excluded = true;
  registry->ReplaceEntry(4, std::move(mine));
  registry->ReplaceEntry(5, Make("plain", 6, {kFriend}));
  log.clear();
  registry->RequestGroupData();
  EXPECT_EQ(log, (Log{"reset", "request 4 5"}));
  processor_->pending = nullptr;
}

// The stop removes the other kinds first, then the player's own groups,
// each in id order; handles resolve to nothing afterwards.
TEST_F(GroupRegistryTest, ShutdownRemovesOtherKindsFirst) {
  registry->ReplaceEntry(3, Make("own", kPlayerGroupKind, {}));
  registry->ReplaceEntry(5, Make("party", 5, {}));
  registry->ReplaceEntry(1, Make("plain", 6, {}));
  const GroupHandle own = registry->GetHandle(3);
  registry->OnActorBound(0xC0000005u);  // both top bits: ignored
  registry->OnActorBound(kFriend);
  log.clear();
  registry->Shutdown();
  const Log expected = {"processor shutdown", "removed plain", "delete plain", "removed party",
                        "delete party",       "removed own",   "delete own"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(registry->Resolve(own), nullptr);
}

// Removed entries leave their nodes for the next ids. Over named sequences
// of stores and removals (ids above, below and equal to removed ones, more
// removals than nodes kept), the registry answers as a plain map of ids
// does: the same ids in ascending order, each with its own entry, and a
// handle taken before a removal resolves to nothing afterwards, also when
// its id is stored again.
TEST_F(GroupRegistryTest, ReusedNodesKeepIdOrderAndHandles) {
  struct Step {
    GroupId id;
    bool store;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"one group after another", {{1, true}, {1, false}, {2, true}, {2, false}, {3, true}}},
      {"the same id again", {{7, true}, {7, false}, {7, true}, {7, false}, {7, true}}},
      {"a lower id into a reused node", {{50, true}, {60, true}, {60, false}, {10, true}, {55, true}}},
      {"extreme ids",
       {{~0ull, true}, {1, true}, {~0ull, false}, {0x8000000000000000ull, true}, {~0ull, true}}},
      {"more removals than kept nodes",
       {{1, true},  {2, true},  {3, true},  {4, true},   {5, true},  {6, true},  {7, true},  {8, true},
        {9, true},  {10, true}, {1, false}, {2, false},  {3, false}, {4, false}, {5, false}, {6, false},
        {7, false}, {8, false}, {9, false}, {10, false}, {30, true}, {20, true}, {40, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    registry->Shutdown();
    std::map<GroupId, std::string> reference;
    std::map<GroupId, GroupHandle> gone;
    int made = 0;
    for (const Step& step : c.steps) {
      if (step.store) {
        const std::string name = "e" + std::to_string(made++);
        registry->ReplaceEntry(step.id, Make(name.c_str(), 6, {kPlayer}));
        reference[step.id] = name;
      } else {
        gone[step.id] = registry->GetHandle(step.id);
        registry->ReplaceEntry(step.id, nullptr);
        reference.erase(step.id);
      }
    }
    std::vector<std::pair<GroupId, std::string>> seen;
    registry->ForEachEntry(
        [&seen](GroupId id, GroupEntry& entry) { seen.emplace_back(id, static_cast<Entry&>(entry).Name()); });
    const std::vector<std::pair<GroupId, std::string>> expected(reference.begin(), reference.end());
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(registry->CountEntries(), reference.size());
    for (const auto& [id, handle] : gone) {
      EXPECT_FALSE(handle.IsEmpty()) << id;
      EXPECT_EQ(registry->Resolve(handle), nullptr) << id;
    }
    for (const auto& [id, name] : reference) {
      GroupEntry* entry = registry->Resolve(registry->GetHandle(id));
      ASSERT_NE(entry, nullptr) << id;
      EXPECT_EQ(static_cast<Entry*>(entry)->Name(), name);
    }
  }
}

TEST(GroupRegistryClassName, ThePartAfterTheLastSlash) {
  EXPECT_EQ(GroupRegistry::ClassNameOfPath("group/party/PartyGroup"), "PartyGroup");
  EXPECT_EQ(GroupRegistry::ClassNameOfPath("Plain"), "Plain");
  EXPECT_EQ(GroupRegistry::ClassNameOfPath("ends/"), "");
}

}  // namespace Application::Lua::Script::Client::Groups::group_registry_test
