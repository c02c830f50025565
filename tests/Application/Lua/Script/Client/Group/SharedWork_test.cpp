#include <gtest/gtest.h>

#include <cstring>

#include "tests/Application/Lua/Script/Client/Group/GroupFixture.h"

namespace Application::Lua::Script::Client::Group::shared_work_test {

using test_support::GroupFixture;

TEST(WorkLayout, RangesGetOffsetsInRegistrationOrder) {
  WorkLayout layout;
  layout.Add(100, 8);
  layout.Add(40, 4);
  EXPECT_EQ(layout.OffsetOf(100), 0u);
  EXPECT_EQ(layout.OffsetOf(102), 2u);
  EXPECT_EQ(layout.OffsetOf(40), 8u);
  EXPECT_EQ(layout.OffsetOf(41), 9u);
  EXPECT_TRUE(layout.Contains(107));
  EXPECT_FALSE(layout.Contains(108));
  EXPECT_FALSE(layout.Contains(39));
  layout.Add(100, 16);  // the same start again: first range kept, room taken
  EXPECT_EQ(layout.ranges.at(100).size, 8u);
  EXPECT_EQ(layout.total, 28);
}

class SharedWorkTest : public GroupFixture {
 protected:
  void SetUp() override {
    GroupFixture::SetUp();
    host.AddChara(0x100, "Anna");
    host.AddChara(0x101, "Bert");
    host.AddChara(0x102, "Cora");
    Announce(7, kSynced, 0, {Member(0x100), Member(0x101), Member(0x102)});
    Run();
    ASSERT_EQ(host.shared.count(7), 1u);
    work = host.shared[7].get();
    work->RegisterTempCount(3);
    for (std::uint32_t position = 0; position < 3; ++position) work->RegisterTempElement(position, 100, 4);
  }
  SharedWork* work = nullptr;
};

TEST_F(SharedWorkTest, ScopeNamesSortTablesIntoGlobalMemberAndUnshared) {
  EXPECT_STREQ(work->GetTempPerElementName().GetBuffer(), "_memberClientTemp");
  EXPECT_STREQ(work->GetTempWholeName().GetBuffer(), "_globalClientTemp");
  EXPECT_STREQ(work->GetSyncWholeName2().GetBuffer(), "_globalTemp");
  EXPECT_STREQ(work->GetSyncPerElementName().GetBuffer(), "_memberSave");
  const std::int16_t global = -1;
  const std::int16_t member = 0;
  EXPECT_FALSE(work->IsTempShared(&global, 100));
  EXPECT_TRUE(work->IsTempShared(&member, 100));
  EXPECT_FALSE(work->IsTempShared(&member, 104));
}

TEST_F(SharedWorkTest, EachMemberHasItsOwnCopyAndAPositionPastTheLastLeavesTheBuffer) {
  const std::int16_t second = 1;
  const std::int16_t third = 2;
  const std::int16_t past = 3;
  const std::uint32_t value = 0xA1B2C3D4u;
  work->WriteTemp(&third, 100, &value, 4, nullptr);
  std::uint32_t read = 0;
  work->ReadTemp(&read, &second, 100, 4);
  EXPECT_EQ(read, 0u);
  work->ReadTemp(&read, &third, 100, 4);
  EXPECT_EQ(read, value);
  std::uint32_t untouched = 0x55555555u;
  work->ReadTemp(&untouched, &past, 100, 4);
  EXPECT_EQ(untouched, 0x55555555u);
  // The block follows the member by index.
  const MemberWork* block = Table().FindEntry(7)->FindMemberWork(0x102);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->buffers[1].size(), 4u);
}

TEST_F(SharedWorkTest, MemberBlocksMoveWithTheirMembersOnReannouncement) {
  const std::int16_t third = 2;
  const std::uint32_t value = 77;
  work->WriteTemp(&third, 100, &value, 4, nullptr);
  // Cora moves to the front.
  Announce(7, kSynced, 0, {Member(0x102), Member(0x100), Member(0x101)});
  Run();
  const std::int16_t first = 0;
  std::uint32_t read = 0;
  work->ReadTemp(&read, &first, 100, 4);
  EXPECT_EQ(read, value);
}

}  // namespace Application::Lua::Script::Client::Group::shared_work_test
