#include "Component/source/Lua/IndividualIndex.h"

#include <gtest/gtest.h>

#include <vector>

namespace Component::Lua::GameEngine::individual_index_test {

class RecordingListener : public IndexTableListener {
 public:
  void OnSerialsExhausted(std::uint8_t kind) override { exhausted.push_back(kind); }
  void OnClientSerialInUse(std::uint32_t serial) override { inUse.push_back(serial); }
  std::vector<int> exhausted;
  std::vector<std::uint32_t> inUse;
};

TEST(IndividualIndexTable, SerialsStartAtOneAndAreReusedLowestFirst) {
  IndividualIndexTable table;
  const IndividualIndex first = table.Allocate(3);
  EXPECT_EQ(first, 0xA0300001u);
  EXPECT_EQ(table.Allocate(3), 0xA0300002u);
  table.Release(first);
  EXPECT_EQ(table.Allocate(3), 0xA0300001u);
  EXPECT_EQ(table.ReferenceCount(first), 1u);
}

TEST(IndividualIndexTable, Validity) {
  IndividualIndexTable table;
  const struct {
    IndividualIndex index;
    bool valid;
  } before[] = {
      {kInvalidIndividualIndex, false}, {0xA0000005u, true}, {0xA0500001u, false}, {0xC0000024u, false}};
  for (const auto& c : before) EXPECT_EQ(table.IsValid(c.index), c.valid) << std::hex << c.index;
  table.Allocate(5);
  EXPECT_TRUE(table.IsValid(0xA0500009u));
  EXPECT_TRUE(table.IsKindCode(0xA0500000u));
  EXPECT_FALSE(table.IsKindCode(0xA0500001u));
  EXPECT_TRUE(IndividualIndexTable::HasKind(0xA0500001u, 5));
  EXPECT_EQ(table.KindCodeOf(0xA0500007u), 0xA0500000u);
}

TEST(IndividualIndexTable, ClientSerialsAreUncountedAndNeverHandedOutTwice) {
  IndividualIndexTable table;
  RecordingListener listener;
  table.SetListener(&listener);
  const IndividualIndex client = table.AllocateClient(7);
  EXPECT_EQ(client, 0xA0F00007u);
  EXPECT_TRUE(table.IsClient(client));
  EXPECT_EQ(table.ReferenceCount(client), 0u);
  // A serial in use is refused and reported, not handed out again.
  EXPECT_EQ(table.AllocateClient(7), kInvalidIndividualIndex);
  EXPECT_EQ(table.AllocateClient(0), kInvalidIndividualIndex);
  EXPECT_EQ(listener.inUse, (std::vector<std::uint32_t>{7, 0}));
  for (int i = 0; i < 10; ++i) EXPECT_NE(table.Allocate(kClientIndexKind), client);
}

TEST(IndividualIndexTable, HoldersAreCountedAndTheLastReleaseFreesTheSerial) {
  IndividualIndexTable table;
  const IndividualIndex index = table.Allocate(2);
  table.Retain(index);
  EXPECT_EQ(table.ReferenceCount(index), 2u);
  EXPECT_FALSE(table.IsSoleHolder(index));
  table.Release(index);
  EXPECT_TRUE(table.IsSoleHolder(index));
  table.Release(index);
  EXPECT_EQ(table.ReferenceCount(index), 0u);
  EXPECT_EQ(table.Allocate(2), index);
  // Retaining an unknown index makes its entry; releasing one without entry does nothing.
  table.Retain(0xA0200050u);
  EXPECT_EQ(table.ReferenceCount(0xA0200050u), 1u);
  table.Release(0xA0200051u);
}

TEST(IndividualIndexTable, KeepSerialAndCountingSwitch) {
  IndividualIndexTable table;
  const IndividualIndex index = table.Allocate(1);
  table.Retain(index);
  EXPECT_FALSE(table.ReleaseKeepSerial(index));
  EXPECT_TRUE(table.ReleaseKeepSerial(index));
  EXPECT_TRUE(table.ReleaseKeepSerial(index));
  EXPECT_NE(table.Allocate(1), index);  // serial kept
  table.FreeSerial(index);
  EXPECT_EQ(table.Allocate(1), index);
  table.SetCounting(false);
  EXPECT_FALSE(table.ReleaseKeepSerial(index));
  const IndividualIndex client = table.AllocateClient(3);
  table.Retain(client);
  EXPECT_EQ(table.ReferenceCount(client), 0u);
}

TEST(IndividualIndexTable, ExhaustedKindAnswersTheInvalidIndex) {
  IndividualIndexTable table;
  RecordingListener listener;
  table.SetListener(&listener);
  IndividualIndex last = 0;
  for (std::uint32_t i = 0; i < kIndexSerialCapacity; ++i) last = table.Allocate(4);
  EXPECT_EQ(last, 0xA04FFFFFu);
  EXPECT_EQ(table.Allocate(4), kInvalidIndividualIndex);
  EXPECT_EQ(listener.exhausted, std::vector<int>{4});
  table.Release(0xA0400010u);
  EXPECT_EQ(table.Allocate(4), 0xA0400010u);
}

}  // namespace Component::Lua::GameEngine::individual_index_test
