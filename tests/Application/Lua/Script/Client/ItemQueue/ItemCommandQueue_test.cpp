#include "Application/Lua/Script/Client/ItemQueue/ItemCommandQueue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/ItemBatch/ItemBatchWriter.h"

namespace Application::Lua::Script::Client::ItemQueue::ItemCommandQueue_test {
namespace {

namespace W = Tools::ItemBatch;
namespace GE = Component::Lua::GameEngine;
using Item::IndividualIndex;

constexpr IndividualIndex kPlayer = 0x20000001u;
constexpr IndividualIndex kOther = 0x20000002u;
constexpr IndividualIndex kLoading = 0x20000003u;
constexpr std::uint32_t kSword = 1;

// Records the package callbacks the managers make once a batch commits and
// runs every class script at once.
class Host final : public Item::ItemScriptHost {
 public:
  void CallItem(const Item::Item&, std::string_view) override {}
  void CallTradingItem(IndividualIndex control, std::int64_t slot) override {
    calls.push_back("trading " + Name(control) + " " + std::to_string(slot));
  }
  void CallPackageUpdate(IndividualIndex control, std::int64_t package,
                         const std::vector<std::int64_t>&) override {
    calls.push_back("package " + Name(control) + " " + std::to_string(package));
  }
  bool HasControl(IndividualIndex) const override { return true; }
  void ExecuteScript(const std::string& path, GE::ExecuteScriptListenerInterface* listener) override {
    if (listener != nullptr) listener->Execute(Yorb::Misc::Utf8String(path.c_str()));
  }
  void Report(std::string_view) override {}
  static std::string Name(IndividualIndex index) { return index == kPlayer ? "player" : "other"; }
  std::vector<std::string> calls;
};

class Sheet final : public Item::ItemSheetRows {
 public:
  Lookup Find(std::uint32_t, Item::ItemSheetRow& row) override {
    row = {"Normal/Sword", 1, 0};
    return Lookup::kFound;
  }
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
  std::map<IndividualIndex, ItemTarget*> characters;
  std::set<IndividualIndex> elements;
};

W::Item Sword(std::uint64_t id, std::uint16_t slot) {
  W::Item item;
  item.uniqueId = id;
  item.catalogId = kSword;
  item.slot = slot;
  return item;
}

class ItemCommandQueueTest : public ::testing::Test {
 protected:
  ItemCommandQueueTest() {
    context.host = &host;
    context.sheet = &sheet;
    context.normalStore = &normal;
    context.importantStore = &important;
    context.tradePartner = &partner;
    context.localPlayer = kPlayer;
    context.localPlayerManager = [this] { return &player.GetManager(); };
    directory.characters = {{kPlayer, &player}, {kOther, &other}};
  }

  void Receive(IndividualIndex index, const std::vector<W::Message>& messages) {
    for (const W::Message& message : messages)
      ASSERT_NE(queue.Receive(index, message.kind, message.payload), ItemCommandQueue::Result::kRefused)
          << message.kind;
  }
  // One batch of one package holding one sword.
  void Batch(IndividualIndex index, std::uint8_t package, std::uint64_t id) {
    Receive(index, {W::UpdateStart(0), W::PackageStart(index, 8, package), W::Items({Sword(id, 1)}),
                    W::UpdateEnd()});
  }
  // The queue's frame, then the characters run their managers until idle.
  void Frame() {
    queue.Update(directory);
    for (int i = 0; i < 16; ++i) {
      const bool playerIdle = player.Update();
      if (other.Update() && playerIdle) break;
    }
  }

  Host host;
  Sheet sheet;
  SharedItemWorkRegistry normal{GE::LuaGameEngine{}};
  ItemReferenceRegistry important{GE::LuaGameEngine{}};
  ItemPackageCursor partner;
  Item::ItemContext context;
  ActorItemTarget player{context, kPlayer};
  ActorItemTarget other{context, kOther};
  Directory directory;
  ItemCommandQueue queue{[] { return kPlayer; }};
};

// Two actors with two batches each: one per actor per frame in the order
// they closed (scripts number packages and slots from 1); the other actor's trading package (253) reaches the
// player's manager as the partner package (252) behind the player's own batch.
TEST_F(ItemCommandQueueTest, OnePerActorPerFrameAndTheTradingPackageGoesToThePlayer) {
  Batch(kPlayer, 0, 0x10);
  Batch(kOther, 0, 0x20);
  Batch(kOther, 253, 0x30);
  Batch(kOther, 1, 0x40);
  Batch(kPlayer, 1, 0x50);
  EXPECT_EQ(queue.CountFinished(kPlayer), 3u);
  EXPECT_EQ(queue.CountFinished(kOther), 2u);

  std::vector<std::vector<std::string>> frames;
  for (int i = 0; i < 4; ++i) {
    host.calls.clear();
    Frame();
    frames.push_back(host.calls);
  }
  const std::vector<std::vector<std::string>> expected = {
      {"package player 1", "package other 1"},
      {"trading other 2", "package other 2"},
      {"package player 2"},
      {},
  };
  EXPECT_EQ(frames, expected);
  EXPECT_NE(player.GetManager().GetItem(Item::kPartnerPackage, 1), nullptr);
  EXPECT_EQ(other.GetManager().FindPackage(Item::kTradePackage), nullptr);
  EXPECT_EQ(partner.GetCurrent(), kOther);

  // The player's own trading package stays its own.
  Batch(kPlayer, 253, 0x60);
  Frame();
  EXPECT_NE(player.GetManager().GetItem(Item::kTradePackage, 1), nullptr);
}

// A busy manager, an inactive control and an open batch each hold the
// actor's batches back; an element without control keeps them; an actor
// with neither loses them. A refused message leaves the open batch alone.
TEST_F(ItemCommandQueueTest, BlockedTargetsWaitAndVanishedActorsAreDropped) {
  Batch(kOther, 1, 0x10);
  Batch(kOther, 2, 0x20);
  queue.Update(directory);
  queue.Update(directory);  // the manager is still busy with the first
  EXPECT_EQ(queue.CountFinished(kOther), 1u);
  for (int i = 0; i < 16 && !other.Update(); ++i) {
  }
  other.SetActive(false);
  queue.Update(directory);
  EXPECT_EQ(queue.CountFinished(kOther), 1u);
  other.SetActive(true);
  queue.Update(directory);
  EXPECT_EQ(queue.CountFinished(kOther), 0u);

  Receive(kPlayer, {W::UpdateStart(0), W::PackageStart(kPlayer, 8, 1)});
  EXPECT_EQ(queue.Receive(kPlayer, W::kItems + 1, W::Bytes(8 * W::kItemStride, 0)),
            ItemCommandQueue::Result::kRefused);
  queue.Update(directory);
  EXPECT_TRUE(queue.HasOpenBatch(kPlayer));
  EXPECT_TRUE(player.GetManager().IsIdle());

  Batch(kLoading, 1, 0x30);
  directory.elements.insert(kLoading);
  queue.Update(directory);
  EXPECT_EQ(queue.CountFinished(kLoading), 1u);
  directory.elements.clear();
  queue.Update(directory);
  EXPECT_EQ(queue.CountFinished(kLoading), 0u);
}

// Item work messages make batches of their own while another batch is open.
TEST_F(ItemCommandQueueTest, WorkBatchesStandAloneBesideTheOpenBatch) {
  Receive(kOther, {W::UpdateStart(0), W::PackageStart(kOther, 8, 1)});
  Receive(kOther, {W::ItemWork(0x10, {1, 2, 3})});
  EXPECT_EQ(queue.CountFinished(kOther), 1u);
  EXPECT_TRUE(queue.HasOpenBatch(kOther));
  Receive(kOther, {W::Items({Sword(0x10, 1)}), W::UpdateEnd()});
  EXPECT_EQ(queue.CountFinished(kOther), 2u);
  EXPECT_FALSE(queue.HasOpenBatch(kOther));
  queue.RemoveActor(kOther);
  EXPECT_EQ(queue.CountFinished(kOther), 0u);
}

// The decoded parts take the wire's road: another actor's transaction
// offering 253, its two item updates and a work transaction beside it; the
// end files it for the player, whose partner package (252) then holds both
// swords.
TEST_F(ItemCommandQueueTest, DecodedPartsMakeTheSameTransactions) {
  const auto sword = [](std::uint64_t id, std::uint16_t slot) {
    Item::ItemRecord record;
    record.uniqueId = id;
    record.stackCount = 1;
    record.catalogId = kSword;
    record.slot = slot;
    return record;
  };
  queue.StartTransaction(kOther, 0);
  queue.AddPackageUpdateStart(kOther, {kOther, 8, Item::kTradePackage});
  queue.AddItemUpdate(kOther, {sword(0x70, 1)});
  queue.AddItemUpdate(kOther, {sword(0x71, 2)});
  queue.AddWorkTransaction(kOther, {0x70, {1, 2, 3}});
  EXPECT_EQ(queue.CountFinished(kOther), 1u) << "the work transaction is filed at once";
  EXPECT_TRUE(queue.HasOpenBatch(kOther));
  EXPECT_EQ(queue.CountFinished(kPlayer), 0u);
  queue.EndTransaction(kOther);
  EXPECT_FALSE(queue.HasOpenBatch(kOther));
  EXPECT_EQ(queue.CountFinished(kPlayer), 1u) << "another actor's offer goes to the player";
  Frame();
  EXPECT_NE(player.GetManager().GetItem(Item::kPartnerPackage, 1), nullptr);
  EXPECT_NE(player.GetManager().GetItem(Item::kPartnerPackage, 2), nullptr);
  EXPECT_EQ(other.GetManager().FindPackage(Item::kTradePackage), nullptr);
}

}  // namespace
}  // namespace Application::Lua::Script::Client::ItemQueue::ItemCommandQueue_test
