#include "Application/Lua/Script/Client/ItemQueue/ItemCommandQueue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tools/ItemPacket/ItemPacketWriter.h"

namespace Application::Lua::Script::Client::ItemQueue::item_command_queue_test {

namespace Writer = Tools::ItemPacket;
using Component::Lua::GameEngine::IndividualIndex;

constexpr IndividualIndex kPlayer = 0x20000001u;
constexpr IndividualIndex kOther = 0x20000002u;

// A character whose item manager records what it was handed and stays busy
// until the test lets it finish.
class Character : public ItemTarget {
 public:
  bool IsItemTargetActive() const override { return active; }
  bool IsItemManagerIdle() const override { return !busy; }
  void TakeItemCommands(ItemCommandList commands) override {
    busy = true;
    received.push_back(std::move(commands));
  }
  bool active = true;
  bool busy = false;
  std::vector<ItemCommandList> received;
};

class Directory : public ItemTargetDirectory {
 public:
  Presence Find(IndividualIndex index, ItemTarget*& target) override {
    target = nullptr;
    if (auto it = characters.find(index); it != characters.end()) {
      target = it->second;
      return Presence::kControl;
    }
    return elements.contains(index) ? Presence::kElementOnly : Presence::kGone;
  }
  std::map<IndividualIndex, Character*> characters;
  std::set<IndividualIndex> elements;
};

std::vector<Writer::Bytes> Items(int count, std::uint8_t seed) {
  std::vector<Writer::Bytes> out;
  for (int i = 0; i < count; ++i)
    out.push_back(Writer::SampleRecord(Writer::kItemSize, static_cast<std::uint8_t>(seed + i)));
  return out;
}

class ItemCommandQueueTest : public ::testing::Test {
 protected:
  ItemCommandQueue queue{[] { return kPlayer; }};
  Directory directory;
  Character player, other;
  void SetUp() override { directory.characters = {{kPlayer, &player}, {kOther, &other}}; }
  // One complete transaction with one item update of `count` records.
  void Transaction(IndividualIndex index, std::uint8_t seed, int count = 1) {
    queue.StartTransaction(index, {seed});
    const Writer::Bytes payload =
        Writer::WritePayload(Writer::Variant::kUpToEight, Writer::kItemSize, Items(count, seed));
    ASSERT_TRUE(queue.AddItemUpdate(index, BatchVariant::kUpToEight, payload));
    queue.EndTransaction(index);
  }
  static std::uint8_t FirstByte(const ItemCommandList& commands) {
    return static_cast<const UpdateStartCommand&>(*commands.front()).GetRecord().at(0);
  }
};

// Every variant and record kind through the writer: the counts the queue's
// batches hold and the bytes of the records.
TEST_F(ItemCommandQueueTest, FiveVariantsOfThreeRecordKindsGiveTheirBatches) {
  struct Case {
    const char* name;
    Writer::Variant written;
    BatchVariant read;
    int given;
    std::size_t expected;
  };
  const Case cases[] = {
      {"single", Writer::Variant::kSingle, BatchVariant::kSingle, 1, 1},
      {"up to 8 with 3", Writer::Variant::kUpToEight, BatchVariant::kUpToEight, 3, 3},
      {"up to 8 with 0", Writer::Variant::kUpToEight, BatchVariant::kUpToEight, 0, 0},
      {"up to 8 full", Writer::Variant::kUpToEight, BatchVariant::kUpToEight, 8, 8},
      {"16", Writer::Variant::kSixteen, BatchVariant::kSixteen, 16, 16},
      {"32", Writer::Variant::kThirtyTwo, BatchVariant::kThirtyTwo, 32, 32},
      {"64", Writer::Variant::kSixtyFour, BatchVariant::kSixtyFour, 64, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto items = Items(c.given, 7);
    std::vector<ItemRecord> itemBatch;
    ASSERT_TRUE(ReadItemBatch(c.read, Writer::WritePayload(c.written, Writer::kItemSize, items), itemBatch));
    ASSERT_EQ(itemBatch.size(), c.expected);
    for (std::size_t i = 0; i < itemBatch.size(); ++i)
      EXPECT_TRUE(std::equal(items[i].begin(), items[i].end(), itemBatch[i].bytes.begin()));

    std::vector<Writer::Bytes> links, clears;
    for (int i = 0; i < c.given; ++i) {
      links.push_back(Writer::SampleRecord(Writer::kLinkSize, static_cast<std::uint8_t>(i)));
      clears.push_back(Writer::ClearRecord(static_cast<std::uint16_t>(0x1234 + i)));
    }
    std::vector<LinkRecord> linkBatch;
    ASSERT_TRUE(ReadLinkBatch(c.read, Writer::WritePayload(c.written, Writer::kLinkSize, links), linkBatch));
    EXPECT_EQ(linkBatch.size(), c.expected);
    std::vector<ClearRecord> clearBatch;
    ASSERT_TRUE(
        ReadClearBatch(c.read, Writer::WritePayload(c.written, Writer::kClearSize, clears), clearBatch));
    ASSERT_EQ(clearBatch.size(), c.expected);
    if (!clearBatch.empty()) EXPECT_EQ(clearBatch.back().slot, 0x1234 + c.given - 1);
  }
}

// The up-to-8 count is signed on the wire: a negative one, one above 8 and a
// payload cut before its count byte or its records refuse the packet, and
// the transaction stays as it was.
TEST_F(ItemCommandQueueTest, BadCountsAndShortPayloadsRefuseTheBatch) {
  struct Case {
    const char* name;
    Writer::Bytes payload;
    BatchVariant variant;
  };
  const Writer::Bytes full =
      Writer::WritePayload(Writer::Variant::kUpToEight, Writer::kItemSize, Items(8, 1));
  const Case cases[] = {
      {"count -1", Writer::WritePayloadWithCount(Writer::kItemSize, Items(8, 1), -1),
       BatchVariant::kUpToEight},
      {"count -128", Writer::WritePayloadWithCount(Writer::kItemSize, Items(8, 1), -128),
       BatchVariant::kUpToEight},
      {"count 9", Writer::WritePayloadWithCount(Writer::kItemSize, Items(8, 1), 9), BatchVariant::kUpToEight},
      {"no count byte", Writer::Bytes(full.begin(), full.end() - 1), BatchVariant::kUpToEight},
      {"16 cut by one byte", Writer::Bytes(16 * Writer::kItemSize - 1, 0), BatchVariant::kSixteen},
      {"empty single", Writer::Bytes(), BatchVariant::kSingle},
  };
  queue.StartTransaction(kOther, {1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(queue.AddItemUpdate(kOther, c.variant, c.payload));
  }
  queue.EndTransaction(kOther);
  queue.Update(directory);
  ASSERT_EQ(other.received.size(), 1u);
  ASSERT_EQ(other.received[0].size(), 2u) << "only the start and the end";
}

// Two actors with two transactions each: one per actor per frame, in the
// order they finished; the other actor's trading package (253) goes to the
// player as the partner package (252) behind the player's own transaction.
TEST_F(ItemCommandQueueTest, OnePerActorPerFrameAndTheTradingPackageGoesToThePlayer) {
  Transaction(kPlayer, 10);
  Transaction(kOther, 20);
  queue.StartTransaction(kOther, {30});
  queue.AddPackageUpdateStart(kOther, 253, {});
  queue.EndTransaction(kOther);
  Transaction(kOther, 40);
  Transaction(kPlayer, 50);
  EXPECT_EQ(queue.CountFinished(kPlayer), 3u);
  EXPECT_EQ(queue.CountFinished(kOther), 2u);

  std::vector<std::pair<std::string, std::uint8_t>> applied;
  auto frame = [&] {
    const std::size_t p = player.received.size(), o = other.received.size();
    queue.Update(directory);
    if (player.received.size() > p) applied.emplace_back("player", FirstByte(player.received.back()));
    if (other.received.size() > o) applied.emplace_back("other", FirstByte(other.received.back()));
    player.busy = other.busy = false;
  };
  for (int i = 0; i < 4; ++i) frame();
  const std::vector<std::pair<std::string, std::uint8_t>> expected = {
      {"player", 10}, {"other", 20}, {"player", 30}, {"other", 40}, {"player", 50}};
  EXPECT_EQ(applied, expected);
  // The redirected transaction carries 252 now.
  const ItemCommandList& redirected = player.received[1];
  ASSERT_EQ(redirected.size(), 3u);
  ASSERT_EQ(redirected[1]->GetKind(), ItemCommandKind::kPackageUpdateStart);
  EXPECT_EQ(static_cast<const ItemPackageUpdateStartCommand&>(*redirected[1]).GetPackage(), 252);

  // The player's own trading package stays its own.
  queue.StartTransaction(kPlayer, {60});
  queue.AddPackageUpdateStart(kPlayer, 253, {});
  queue.EndTransaction(kPlayer);
  frame();
  EXPECT_EQ(static_cast<const ItemPackageUpdateStartCommand&>(*player.received.back()[1]).GetPackage(), 253);
}

// A busy manager, an inactive control, an open transaction: each blocks the
// actor's queue; an element without control keeps it; neither drops it.
TEST_F(ItemCommandQueueTest, BlockedTargetsWaitAndVanishedActorsAreDropped) {
  Transaction(kOther, 1);
  other.busy = true;
  queue.Update(directory);
  other.active = false;
  other.busy = false;
  queue.Update(directory);
  EXPECT_TRUE(other.received.empty());
  other.active = true;
  queue.StartTransaction(kPlayer, {2});  // not ended: nothing is filed
  queue.Update(directory);
  EXPECT_EQ(other.received.size(), 1u);
  EXPECT_TRUE(player.received.empty());
  EXPECT_TRUE(queue.HasOpenTransaction(kPlayer));

  constexpr IndividualIndex kLoading = 0x20000003u;
  Transaction(kLoading, 3);
  directory.elements.insert(kLoading);
  queue.Update(directory);
  EXPECT_EQ(queue.CountFinished(kLoading), 1u);
  directory.elements.clear();
  queue.Update(directory);
  EXPECT_EQ(queue.CountFinished(kLoading), 0u);
}

// Consecutive batches of one kind merge into one command; another kind in
// between starts a new command; a work transaction leaves the open one alone.
TEST_F(ItemCommandQueueTest, BatchesMergeAndWorkTransactionsStandAlone) {
  queue.StartTransaction(kOther, {1});
  const auto two = Writer::WritePayload(Writer::Variant::kUpToEight, Writer::kItemSize, Items(2, 0));
  ASSERT_TRUE(queue.AddItemUpdate(kOther, BatchVariant::kUpToEight, two));
  ASSERT_TRUE(queue.AddItemUpdate(kOther, BatchVariant::kUpToEight, two));
  ASSERT_TRUE(queue.AddItemClear(kOther, BatchVariant::kSingle, Writer::ClearRecord(5)));
  ASSERT_TRUE(queue.AddItemUpdate(kOther, BatchVariant::kUpToEight, two));
  queue.AddWorkTransaction(kOther, {9}, {1, 2, 3});
  queue.EndTransaction(kOther);
  queue.Update(directory);
  ASSERT_EQ(other.received.size(), 1u);
  const ItemCommandList& work = other.received[0];
  ASSERT_EQ(work.size(), 3u);
  EXPECT_EQ(work[1]->GetKind(), ItemCommandKind::kUpdateWork);
  other.busy = false;
  queue.Update(directory);
  ASSERT_EQ(other.received.size(), 2u);
  const ItemCommandList& items = other.received[1];
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(static_cast<const ItemUpdateCommand&>(*items[1]).GetRecords().size(), 4u);
  EXPECT_EQ(items[2]->GetKind(), ItemCommandKind::kClear);
  EXPECT_EQ(static_cast<const ItemUpdateCommand&>(*items[3]).GetRecords().size(), 2u);
}

}  // namespace Application::Lua::Script::Client::ItemQueue::item_command_queue_test
