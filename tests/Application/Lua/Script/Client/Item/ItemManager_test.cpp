#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Item/ItemBaseClasses.h"
#include "Application/Lua/Script/Client/Item/ItemBatchAssembler.h"
#include "Application/Lua/Script/Client/Item/ItemManager.h"
#include "Application/Lua/Script/Client/Item/ItemMethods.h"
#include "tools/ItemBatch/ItemBatchWriter.h"

namespace Application::Lua::Script::Client::Item::ItemManager_test {
namespace {

namespace W = Tools::ItemBatch;
namespace GE = Component::Lua::GameEngine;

constexpr IndividualIndex kOwner = 0x11;
constexpr IndividualIndex kPartner = 0x22;
constexpr std::uint32_t kSword = 1;
constexpr std::uint32_t kKey = 2;
constexpr std::uint32_t kGold = 3;
constexpr std::uint32_t kOddKind = 4;
constexpr std::uint32_t kUnsafePath = 5;
constexpr std::uint32_t kBrokenScript = 6;
constexpr std::uint32_t kNoRange = 999;

// Records item and character callbacks and script loads in order.
class Host final : public ItemScriptHost {
 public:
  void CallItem(const Item& item, std::string_view function) override {
    calls.push_back(std::string(function) + " " + item.GetInstanceName());
  }
  void CallTradingItem(IndividualIndex control, std::int64_t slot) override {
    calls.push_back("trading " + std::to_string(control) + " " + std::to_string(slot));
  }
  void CallPackageUpdate(IndividualIndex control, std::int64_t package,
                         const std::vector<std::int64_t>& slots) override {
    std::string text = "package " + std::to_string(control) + " " + std::to_string(package) + " [";
    for (const std::int64_t slot : slots) text += std::to_string(slot) + ",";
    calls.push_back(text + "]");
  }
  bool HasControl(IndividualIndex index) const override { return controls.count(index) != 0; }
  void ExecuteScript(const std::string& path, GE::ExecuteScriptListenerInterface* listener) override {
    scripts.push_back(path);
    if (listener == nullptr) return;
    if (deferScripts) {
      deferred.push_back(listener);
    } else if (path == "/Item/Normal/Broken") {
      listener->OnLoadFailed(Yorb::Misc::Utf8String(path.c_str()));
    } else {
      listener->Execute(Yorb::Misc::Utf8String(path.c_str()));
    }
  }
  void Report(std::string_view text) override { reports.emplace_back(text); }

  std::vector<std::string> calls;
  std::vector<std::string> scripts;
  std::vector<std::string> reports;
  std::set<IndividualIndex> controls{kOwner, kPartner};
  bool deferScripts = false;
  std::vector<GE::ExecuteScriptListenerInterface*> deferred;
};

class Sheet final : public ItemSheetRows {
 public:
  Lookup Find(std::uint32_t catalogId, ItemSheetRow& row) override {
    const auto found = rows.find(catalogId);
    if (found == rows.end()) return Lookup::kNoRange;
    row = found->second;
    return Lookup::kFound;
  }
  std::map<std::uint32_t, ItemSheetRow> rows{
      {kSword, {"Normal/Sword", 1, 0}},        {kKey, {"Important/Key", 1, 1}},
      {kGold, {"Money/Gold", 999, 0}},         {kOddKind, {"Trinket/Odd", 1, 0}},
      {kUnsafePath, {"Normal/../../x", 1, 0}}, {kBrokenScript, {"Normal/Broken", 1, 0}}};
};

class Bound final : public BoundSheetLoads {
 public:
  bool IsLoading(std::uint32_t catalogId) const override { return loading.count(catalogId) != 0; }
  void ReleaseBindings(std::uint32_t catalogId) override { released.push_back(catalogId); }
  std::set<std::uint32_t> loading;
  std::vector<std::uint32_t> released;
};

W::Item MakeItem(std::uint64_t id, std::uint32_t catalog, std::uint16_t slot) {
  W::Item item;
  item.uniqueId = id;
  item.catalogId = catalog;
  item.slot = slot;
  return item;
}

std::vector<W::Item> Items(std::uint64_t firstId, std::uint32_t catalog, std::uint16_t firstSlot, int count) {
  std::vector<W::Item> items;
  for (int i = 0; i < count; ++i)
    items.push_back(MakeItem(firstId + i, catalog, static_cast<std::uint16_t>(firstSlot + i)));
  return items;
}

// One character's manager over doubles, with the local player's manager
// beside it for the trade partner's offer.
class Fixture : public ::testing::Test {
 protected:
  Fixture() {
    context.host = &host;
    context.sheet = &sheet;
    context.boundSheets = &bound;
    context.normalStore = &normal;
    context.importantStore = &important;
    context.tradePartner = &partner;
    context.localPlayer = kOwner;
    context.localPlayerManager = [this] { return &manager; };
  }

  void Feed(const std::vector<W::Message>& messages) {
    for (const W::Message& message : messages)
      ASSERT_NE(assembler.Feed(message.kind, message.payload), ItemBatchAssembler::Result::kRefused)
          << message.kind;
  }

  // Hands over the oldest batch and updates until the manager is done.
  int RunBatch(ItemManager& target) {
    std::unique_ptr<ItemCommandBatch> batch = assembler.TakeClosed();
    EXPECT_NE(batch, nullptr);
    target.SetPendingCommands(std::move(batch));
    for (int updates = 1; updates <= 64; ++updates)
      if (target.Update()) return updates;
    ADD_FAILURE() << "batch did not finish";
    return -1;
  }

  void RunMessages(const std::vector<W::Message>& messages) {
    Feed(messages);
    RunBatch(manager);
  }

  Host host;
  Sheet sheet;
  Bound bound;
  SharedItemWorkRegistry normal{GE::LuaGameEngine{}};
  ItemReferenceRegistry important{GE::LuaGameEngine{}};
  ItemPackageCursor partner;
  ItemContext context;
  ItemBatchAssembler assembler;
  ItemManager manager{context, kOwner};
};

TEST_F(Fixture, OneBatchMergesItsMessagesLoadsInWavesOfEightAndReportsAfterTheCommit) {
  std::vector<W::Message> messages{W::UpdateStart(0),
                                   W::PackageStart(kOwner, 32, 0),
                                   W::Items(Items(0x100, kSword, 0, 8)),
                                   W::Items(Items(0x108, kSword, 8, 16)),
                                   W::PackageStart(kOwner, 8, 253),
                                   W::Links({{0, 3, 0}, {1, 20, 0}}),
                                   W::Clears({2}),
                                   W::UpdateEnd()};
  Feed(messages);
  std::unique_ptr<ItemCommandBatch> batch = assembler.TakeClosed();
  ASSERT_NE(batch, nullptr);
  // Start, package, the 24 items in one command, package, links, clears, end.
  ASSERT_EQ(batch->GetCount(), 7u);
  const auto* items = dynamic_cast<const ItemUpdateCommand*>(batch->GetAt(2));
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->GetRecords().size(), 24u);
  EXPECT_EQ(items->GetRecords()[9].uniqueId, 0x109u);
  EXPECT_EQ(items->GetRecords()[9].slot, 9);

  host.deferScripts = true;
  manager.SetPendingCommands(std::move(batch));
  EXPECT_FALSE(manager.IsIdle());
  EXPECT_FALSE(manager.Update());  // all seven commands run, the first wave starts
  EXPECT_EQ(manager.GetLoadQueue().GetActiveCount(), 8u);
  EXPECT_EQ(host.scripts.size(), 8u);
  std::vector<std::size_t> waves;
  // A wave's loaders finish in one step; the next wave starts in the step after.
  for (int step = 0; step < 10 && !manager.IsReady(); ++step) {
    const std::vector<GE::ExecuteScriptListenerInterface*> answers = std::move(host.deferred);
    host.deferred.clear();
    for (auto* listener : answers) listener->Execute(Yorb::Misc::Utf8String("/Item/Normal/Sword"));
    if (!answers.empty()) waves.push_back(answers.size());
    // Nothing is visible before the commit.
    if (!manager.IsReady()) EXPECT_EQ(manager.FindPackage(0), nullptr);
    manager.Update();
  }
  EXPECT_EQ(waves, (std::vector<std::size_t>{8, 8, 8}));
  ASSERT_TRUE(manager.IsReady());

  ASSERT_NE(manager.FindPackage(0), nullptr);
  EXPECT_EQ(manager.GetItem(0, 23)->GetFields().uniqueId, 0x117u);
  EXPECT_EQ(manager.GetItem(253, 1), manager.GetItem(0, 20));  // the link is followed
  EXPECT_EQ(manager.GetItem(253, 2), nullptr);
  ASSERT_EQ(host.calls.size(), 24u + 1 + 3);
  EXPECT_EQ(host.calls.front(), "_onInit _item100");
  std::string slots = "[";
  for (int slot = 1; slot <= 24; ++slot) slots += std::to_string(slot) + ",";
  EXPECT_EQ(host.calls[24], "package 17 1 " + slots + "]");
  EXPECT_EQ(host.calls[25], "trading 17 1");
  EXPECT_EQ(host.calls[26], "trading 17 2");
  EXPECT_EQ(host.calls[27], "trading 17 3");
  EXPECT_TRUE(manager.Update());
}

TEST_F(Fixture, FortyCommandsTakeThreeUpdates) {
  auto batch = std::make_unique<ItemCommandBatch>();
  batch->Append(std::make_unique<UpdateStartCommand>(0));
  batch->Append(std::make_unique<ItemPackageUpdateStartCommand>(PackageRecord{kOwner, 64, 1}));
  for (int i = 0; i < 37; ++i)
    batch->Append(std::make_unique<ItemClearCommand>(std::vector<std::uint16_t>{1}));
  batch->Append(std::make_unique<UpdateEndCommand>());
  ItemCommandBatch* pending = batch.get();
  manager.SetPendingCommands(std::move(batch));
  std::vector<std::size_t> left;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(manager.Update());
    left.push_back(pending->GetCount());
  }
  EXPECT_EQ(left, (std::vector<std::size_t>{24, 8, 0}));
  EXPECT_TRUE(manager.Update());
  EXPECT_EQ(host.calls, (std::vector<std::string>{"package 17 2 [2,]"}));
}

TEST_F(Fixture, RebuildModeRestartsEmptyAndReportsEveryOnceOccupiedSlot) {
  RunMessages(
      {W::UpdateStart(0), W::PackageStart(kOwner, 8, 4), W::Items(Items(0x40, kGold, 0, 3)), W::UpdateEnd()});
  host.calls.clear();
  RunMessages({W::UpdateStart(kRebuildMode), W::PackageStart(kOwner, 8, 4),
               W::Items({MakeItem(0x40, kGold, 0)}), W::UpdateEnd()});
  EXPECT_NE(manager.GetItem(4, 0), nullptr);
  EXPECT_EQ(manager.GetItem(4, 1), nullptr);
  EXPECT_EQ(manager.GetItem(4, 2), nullptr);
  // The equal money item in slot 0 sees nothing; the vanished two finalise.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"_onFinalize _itemM10400000011",
                                                  "_onFinalize _itemM20400000011", "package 17 5 [1,2,3,]"}));
}

TEST_F(Fixture, CopiesShareOneWorkEntryAndTheLastCopyFinalisesOnce) {
  RunMessages({W::UpdateStart(0), W::PackageStart(kOwner, 4, 0), W::Items({MakeItem(7, kSword, 0)}),
               W::Items({MakeItem(8, kKey, 1)}), W::PackageStart(kOwner, 4, 1),
               W::Items({MakeItem(7, kSword, 0), MakeItem(8, kKey, 1)}), W::UpdateEnd()});
  EXPECT_EQ(host.calls, (std::vector<std::string>{"_onInit _item7", "_onInit _itemI800000002",
                                                  "package 17 1 [1,2,]", "package 17 2 [1,2,]"}));
  EXPECT_EQ(normal.GetItemCount(7), 2u);
  EXPECT_EQ(important.GetCount(8, kKey), 2u);

  host.calls.clear();
  Feed({W::ItemWork(7, std::vector<std::uint8_t>(96, 5)), W::ItemWork(0x77, {})});
  RunBatch(manager);
  RunBatch(manager);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"_onUpdateWork _item7"}));

  host.calls.clear();
  RunMessages({W::UpdateStart(0), W::PackageStart(kOwner, 4, 0), W::Clears({0, 1}), W::UpdateEnd()});
  EXPECT_EQ(host.calls, (std::vector<std::string>{"package 17 1 [1,2,]"}));
  host.calls.clear();
  RunMessages({W::UpdateStart(0), W::PackageStart(kOwner, 4, 1), W::Clears({0, 1}), W::UpdateEnd()});
  EXPECT_EQ(host.calls, (std::vector<std::string>{"_onFinalize _item7", "_onFinalize _itemI800000002",
                                                  "package 17 2 [1,2,]"}));
  EXPECT_FALSE(normal.HasEntry(7));
  EXPECT_EQ(bound.released, (std::vector<std::uint32_t>{kSword, kKey}));
}

// The working copy of a package copies a slot only when the batch first
// uses it; what the scripts see is what a full copy gives: an untouched
// item never finalises across the batch, a replaced one finalises at the
// commit, and an owner that goes mid-batch finalises its money item once,
// whether its slot was copied yet or not.
TEST_F(Fixture, AWorkingCopyCopiesSlotsWhenUsedAndScriptsSeeAFullCopy) {
  RunMessages({W::UpdateStart(0), W::PackageStart(kOwner, 4, 0),
               W::Items({MakeItem(7, kSword, 0), MakeItem(5, kGold, 1), MakeItem(8, kKey, 2)}),
               W::UpdateEnd()});
  host.calls.clear();
  RunMessages(
      {W::UpdateStart(0), W::PackageStart(kOwner, 4, 0), W::Items({MakeItem(9, kSword, 0)}), W::UpdateEnd()});
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"_onInit _item9", "_onFinalize _item7", "package 17 1 [1,]"}));
  EXPECT_EQ(normal.GetItemCount(7), 0u);
  EXPECT_EQ(important.GetCount(8, kKey), 1u) << "the untouched key moved into the new package";
  ASSERT_NE(manager.GetItem(0, 1), nullptr);
  EXPECT_EQ(manager.GetItem(0, 1)->GetKind(), ItemKind::kMoney);

  // A batch held in its loads when the owner goes.
  host.deferScripts = true;
  Feed({W::UpdateStart(0), W::PackageStart(kOwner, 4, 0), W::Items({MakeItem(10, kSword, 3)}),
        W::UpdateEnd()});
  manager.SetPendingCommands(assembler.TakeClosed());
  manager.Update();
  manager.Update();
  host.calls.clear();
  manager.OnOwnerFinalize(kOwner);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"_onFinalize _itemM10000000011", "_onFinalize _item9",
                                                  "_onFinalize _itemI800000002"}));
  for (GE::ExecuteScriptListenerInterface* listener : host.deferred)
    listener->Execute(Yorb::Misc::Utf8String("/Item/Normal/Sword"));
}

// Whatever an unfinished batch did to a money item's slot, the owner's going
// finalises each money item once: untouched (never copied), read (copied),
// cleared (only the committed one is left), replaced by another money item
// (finalised when its successor was placed) or still waiting for its load.
TEST_F(Fixture, AnOwnerGoingMidBatchFinalisesEachMoneyItemOnce) {
  RunMessages(
      {W::UpdateStart(0), W::PackageStart(kOwner, 6, 0), W::Items(Items(0x60, kGold, 0, 5)), W::UpdateEnd()});
  host.deferScripts = true;
  Feed({W::UpdateStart(0), W::PackageStart(kOwner, 6, 0), W::Clears({2}),
        W::Items({MakeItem(0x70, kGold, 3), MakeItem(0x71, kSword, 4)}), W::UpdateEnd()});
  manager.SetPendingCommands(assembler.TakeClosed());
  for (int i = 0; i < 4 && host.deferred.size() < 2; ++i) manager.Update();
  ASSERT_EQ(2u, host.deferred.size());
  ASSERT_NE(manager.GetWorkingItem(0, 1), nullptr) << "reading slot 1 copies it";
  host.calls.clear();
  host.deferred[0]->Execute(Yorb::Misc::Utf8String("/Item/Money/Gold"));
  manager.Update();
  ASSERT_EQ((std::vector<std::string>{"_onInit _itemM30000000011", "_onFinalize _itemM30000000011"}),
            host.calls)
      << "the new money item of slot 3 is placed and the committed one finalised";
  ASSERT_FALSE(manager.IsReady()) << "slot 4 still waits for its class";

  host.calls.clear();
  manager.OnOwnerFinalize(kOwner);
  const std::vector<std::string> finalized = host.calls;
  std::multiset<std::string> counts(finalized.begin(), finalized.end());
  for (const char* name : {"_itemM00000000011", "_itemM10000000011", "_itemM20000000011", "_itemM30000000011",
                           "_itemM40000000011"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(1u, counts.count(std::string("_onFinalize ") + name));
  }
  EXPECT_EQ(5u, finalized.size());
  host.deferred[1]->Execute(Yorb::Misc::Utf8String("/Item/Normal/Sword"));
}

// The same for the trade partner's offer, dropped from the local player's
// manager while a second offer is still loading.
TEST_F(Fixture, APartnerLeavingMidOfferFinalisesItsMoneyItemOnce) {
  for (const bool deferred : {false, true}) {
    host.deferScripts = deferred;
    Feed({W::UpdateStart(0), W::PackageStart(kPartner, 4, 253),
          W::Items({MakeItem(deferred ? 0x52 : 0x50, deferred ? kSword : kGold, deferred ? 2 : 1)}),
          W::UpdateEnd()});
    std::unique_ptr<ItemCommandBatch> offer = assembler.TakeClosed();
    ASSERT_TRUE(offer->RenameOfferToPartner());
    manager.SetPendingCommands(std::move(offer));
    for (int i = 0; i < 8 && !manager.Update(); ++i) {
    }
  }
  ASSERT_EQ(1u, host.deferred.size());
  ASSERT_FALSE(manager.IsReady());
  ASSERT_EQ(partner.GetCurrent(), kPartner);
  host.calls.clear();
  ItemManager partnerManager(context, kPartner);
  partnerManager.OnOwnerFinalize(kPartner);
  EXPECT_EQ(manager.FindPackage(kPartnerPackage), nullptr);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"_onFinalize _itemM1FC00000022"}));
  host.deferred.front()->Execute(Yorb::Misc::Utf8String("/Item/Normal/Sword"));
}

TEST_F(Fixture, ThePartnersOfferBecomesPackage252AndGoesWithThePartner) {
  Feed({W::UpdateStart(0), W::PackageStart(kPartner, 4, 253), W::Items({MakeItem(0x50, kGold, 1)}),
        W::UpdateEnd()});
  std::unique_ptr<ItemCommandBatch> offer = assembler.TakeClosed();
  ASSERT_TRUE(offer->RenameOfferToPartner());
  manager.SetPendingCommands(std::move(offer));
  for (int i = 0; i < 8 && !manager.Update(); ++i) {
  }
  EXPECT_EQ(partner.GetCurrent(), kPartner);
  EXPECT_NE(manager.GetItem(kPartnerPackage, 1), nullptr);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"_onInit _itemM1FC00000022", "trading 34 2"}));

  host.calls.clear();
  ItemManager partnerManager(context, kPartner);
  partnerManager.OnOwnerFinalize(kPartner);
  EXPECT_EQ(manager.FindPackage(kPartnerPackage), nullptr);
  EXPECT_EQ(partner.GetCurrent(), GE::kInvalidIndividualIndex);
  EXPECT_EQ(partner.GetPrevious(), GE::kInvalidIndividualIndex);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"_onFinalize _itemM1FC00000022"}));
}

TEST_F(Fixture, APartnerLeavingWhileItsOfferLoadsLeavesNothingBehind) {
  host.deferScripts = true;
  Feed({W::UpdateStart(0), W::PackageStart(kPartner, 4, 253), W::Items({MakeItem(0x50, kGold, 1)}),
        W::UpdateEnd()});
  std::unique_ptr<ItemCommandBatch> offer = assembler.TakeClosed();
  offer->RenameOfferToPartner();
  manager.SetPendingCommands(std::move(offer));
  manager.Update();
  ASSERT_EQ(host.deferred.size(), 1u);
  partner.Advance(kPartner);
  ItemManager partnerManager(context, kPartner);
  partnerManager.OnOwnerFinalize(kPartner);  // drops the working offer under the loader
  host.deferred.front()->Execute(Yorb::Misc::Utf8String("/Item/Money/Gold"));
  for (int i = 0; i < 4 && !manager.Update(); ++i) {
  }
  EXPECT_TRUE(manager.IsReady());
  EXPECT_EQ(manager.FindPackage(kPartnerPackage), nullptr);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(Fixture, LinkCyclesAndLookupsOutsideAPackageAnswerNothing) {
  RunMessages({W::UpdateStart(0), W::PackageStart(kOwner, 4, 253), W::Links({{0, 1, 253}, {1, 0, 253}}),
               W::Links({{2, 9, 253}}), W::Links({{9, 0, 253}}), W::UpdateEnd()});
  EXPECT_EQ(manager.GetItem(253, 0), nullptr);
  EXPECT_EQ(manager.GetItem(253, 4), nullptr);
  EXPECT_EQ(manager.GetItem(253, -1), nullptr);
  EXPECT_TRUE(manager.FindPackage(253)->GetSlot(0)->IsLink());
  EXPECT_EQ(manager.FindPackage(253)->GetSlot(2), nullptr);  // its target lies outside the package
  EXPECT_EQ(host.calls, (std::vector<std::string>{"trading 17 1", "trading 17 2"}));
}

TEST_F(Fixture, ItemsThatCannotBeMadeLeaveTheirSlotsEmptyAndTheBatchFinishes) {
  RunMessages({W::UpdateStart(0), W::PackageStart(kOwner, 8, 0),
               W::Items({MakeItem(1, kNoRange, 0), MakeItem(2, kOddKind, 1), MakeItem(3, kUnsafePath, 2),
                         MakeItem(4, kBrokenScript, 3), MakeItem(5, kSword, 4), MakeItem(6, kSword, 60)}),
               W::UpdateEnd()});
  for (std::int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(manager.GetItem(0, slot), nullptr) << slot;
  EXPECT_NE(manager.GetItem(0, 4), nullptr);
  EXPECT_EQ(host.reports.size(), 4u);
  // The unsafe path never reaches the script engine.
  EXPECT_EQ(host.scripts,
            (std::vector<std::string>{"/Item/Trinket/Odd", "/Item/Normal/Broken", "/Item/Normal/Sword"}));
  EXPECT_EQ(host.calls.back(), "package 17 1 [1,2,3,4,5,]");
}

TEST_F(Fixture, ABoundCatalogIdStillLoadingHoldsBackTheNextWaveAndTheEnd) {
  Feed({W::UpdateStart(0), W::PackageStart(kOwner, 16, 0), W::Items(Items(0x10, kSword, 0, 9)),
        W::UpdateEnd()});
  manager.SetPendingCommands(assembler.TakeClosed());
  EXPECT_FALSE(manager.Update());  // the first wave loads and its items bind a sheet
  manager.GetLoadQueue().AddBoundId(kKey);
  bound.loading.insert(kKey);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(manager.Update());
  EXPECT_EQ(host.scripts.size(), 8u);
  bound.loading.clear();
  for (int i = 0; i < 4 && !manager.Update(); ++i) {
  }
  EXPECT_EQ(host.scripts.size(), 9u);
  EXPECT_TRUE(manager.IsReady());
}

TEST_F(Fixture, ClearingTheQueueLeavesAWaitingLoaderUntilTheEngineAnswers) {
  host.deferScripts = true;
  Feed(
      {W::UpdateStart(0), W::PackageStart(kOwner, 4, 0), W::Items({MakeItem(1, kSword, 0)}), W::UpdateEnd()});
  manager.SetPendingCommands(assembler.TakeClosed());
  manager.Update();
  ASSERT_EQ(host.deferred.size(), 1u);
  manager.OnOwnerFinalize(kOwner);
  host.deferred.front()->Execute(
      Yorb::Misc::Utf8String("/Item/Normal/Sword"));  // deletes itself (leak check)
  EXPECT_EQ(manager.FindPackage(0), nullptr);
  EXPECT_TRUE(host.calls.empty());
}

// Requests and items come from pools once the context has them: a reused
// request or item holds only its own record's values, its own class and
// slot, and registers as a new item would.
TEST_F(Fixture, PooledRequestsAndItemsCarryOnlyTheirOwnItemsValues) {
  ItemPools pools;
  context.pools = &pools;
  std::vector<W::Item> first = Items(0x10, kGold, 0, 8);
  for (W::Item& item : first) {
    item.stackCount = 500;
    item.tradeValue = 7;
    item.nameIndex = 3;
    item.codes[0] = 201;
    item.values[0] = 9;
    item.dealingKind = 2;
    item.dealingThird = 11;
  }
  const std::vector<W::Item> keys = Items(0x20, kKey, 8, 8);
  first.insert(first.end(), keys.begin(), keys.end());
  RunMessages({W::UpdateStart(0), W::PackageStart(kOwner, 16, 0), W::Items(first), W::UpdateEnd()});
  // Replaced by normal items: the money and important ones go back to their pools.
  RunMessages({W::UpdateStart(0), W::PackageStart(kOwner, 16, 0), W::Items(Items(0x100, kSword, 0, 16)),
               W::UpdateEnd()});
  EXPECT_EQ(8u, pools.money.SpareCount());
  EXPECT_EQ(8u, pools.important.SpareCount());
  std::vector<W::Item> third = Items(0x200, kGold, 0, 8);
  const std::vector<W::Item> moreKeys = Items(0x300, kKey, 8, 8);
  third.insert(third.end(), moreKeys.begin(), moreKeys.end());
  host.calls.clear();
  RunMessages({W::UpdateStart(0), W::PackageStart(kOwner, 16, 0), W::Items(third), W::UpdateEnd()});
  EXPECT_EQ(0u, pools.money.SpareCount()) << "the third batch reused them";
  EXPECT_EQ(0u, pools.important.SpareCount());

  ItemStateRecord plain;
  plain.count = ItemStateRecord::kEntries;
  for (std::uint32_t slot = 0; slot < 16; ++slot) {
    SCOPED_TRACE(slot);
    const Item* item = manager.GetItem(0, static_cast<std::int32_t>(slot));
    ASSERT_NE(item, nullptr);
    const ItemFields& fields = item->GetFields();
    EXPECT_EQ(third[slot].uniqueId, fields.uniqueId);
    EXPECT_EQ(1u, fields.stackCount);
    EXPECT_EQ(0u, fields.tradeValue);
    EXPECT_EQ(0u, fields.nameIndex);
    EXPECT_TRUE(fields.state == plain);
    EXPECT_FALSE(fields.state.HasCode(201));
    EXPECT_EQ(0u, fields.state.dealingThird);
    EXPECT_EQ(slot < 8 ? "Gold" : "Key", fields.classInfo.className);
    EXPECT_EQ(slot < 8 ? ItemKind::kMoney : ItemKind::kImportant, item->GetKind());
    ASSERT_NE(item->GetSlot(), nullptr);
    EXPECT_EQ(slot, item->GetSlot()->GetIndex());
  }
  for (std::uint64_t i = 0; i < 8; ++i) {
    EXPECT_EQ(1u, important.GetCount(static_cast<std::int64_t>(0x300 + i), kKey));
    EXPECT_EQ(0u, important.GetCount(static_cast<std::int64_t>(0x20 + i), kKey));
  }
  for (std::uint64_t i = 0; i < 16; ++i) EXPECT_FALSE(normal.HasEntry(static_cast<std::int64_t>(0x100 + i)));
  int inits = 0;
  int finalizes = 0;
  for (const std::string& call : host.calls) {
    inits += call.rfind("_onInit ", 0) == 0;
    finalizes += call.rfind("_onFinalize _item1", 0) == 0;
  }
  EXPECT_EQ(16, inits) << "each new item once";
  EXPECT_EQ(16, finalizes) << "each replaced normal item once";
}

// Items and requests may outlive their pools: an item deleted after its
// pool still leaves its store, and a loader the engine still owes an answer
// keeps its request past its manager and that manager's pool.
TEST_F(Fixture, PooledItemsAndRequestsOutliveTheirPools) {
  auto pools = std::make_unique<ItemPools>();
  context.pools = pools.get();
  auto own = std::make_unique<ItemManager>(context, kOwner);
  Feed({W::UpdateStart(0), W::PackageStart(kOwner, 4, 0),
        W::Items({MakeItem(1, kSword, 0), MakeItem(2, kKey, 1), MakeItem(3, kGold, 2)}), W::UpdateEnd()});
  RunBatch(*own);
  host.deferScripts = true;
  Feed(
      {W::UpdateStart(0), W::PackageStart(kOwner, 4, 0), W::Items({MakeItem(4, kSword, 3)}), W::UpdateEnd()});
  own->SetPendingCommands(assembler.TakeClosed());
  own->Update();
  ASSERT_EQ(1u, host.deferred.size());

  pools.reset();
  context.pools = nullptr;
  host.calls.clear();
  own.reset();
  EXPECT_FALSE(normal.HasEntry(1));
  EXPECT_EQ(0u, important.GetCount(2, kKey));
  // The money item of the unfinished working copy and of the committed
  // package is one item: finalised once.
  EXPECT_EQ((std::vector<std::string>{"_onFinalize _itemM20000000011", "_onFinalize _item1",
                                      "_onFinalize _itemI200000002"}),
            host.calls);
  host.deferred.front()->Execute(
      Yorb::Misc::Utf8String("/Item/Normal/Sword"));  // deletes the loader (leak check)
  EXPECT_EQ(3u, host.calls.size()) << "the answer after the manager went places nothing";
}

TEST_F(Fixture, ItemMethodsLookTheItemUpAtEveryCallAndAnswerNilOnceItIsGone) {
  W::Item dealing = MakeItem(0x30, kGold, 0);
  dealing.codes[0] = 201;
  dealing.values[0] = 9;
  dealing.codes[1] = 5;
  dealing.values[1] = 3;
  dealing.dealingKind = 2;
  dealing.dealingSlot = 11;
  dealing.dealingPackage = 12;
  dealing.dealingThird = 13;
  dealing.tradeValue = 400;
  RunMessages({W::UpdateStart(0), W::PackageStart(kOwner, 4, 0),
               W::Items({dealing, MakeItem(0x31, kSword, 1)}), W::PackageStart(kOwner, 4, 253),
               W::Links({{2, 0, 0}}), W::UpdateEnd()});
  const std::optional<ItemLocation> gold = FindItem(manager, 1, 1);
  ASSERT_TRUE(gold.has_value());
  EXPECT_EQ(gold->package, 0);
  EXPECT_EQ(GetPackageNumber(*gold), 1);
  EXPECT_EQ(IsStackable(*gold), true);
  EXPECT_EQ(IsStackable(*FindItem(manager, 1, 2)), false);
  EXPECT_EQ(GetLockingInfo(*gold, 201), 9);
  EXPECT_EQ(GetDealingInfo(*gold), 9);
  EXPECT_EQ(GetLockingInfo(*gold, 0x100 + 5), 3) << "the code's low 8 bits";
  EXPECT_EQ(IsLocking(*gold), true);
  EXPECT_EQ(GetDealingAttached(*gold).numbers, (std::array<std::int64_t, 3>{11, 12, 13}));
  EXPECT_EQ(IsTrading(*gold), (std::pair<bool, std::uint32_t>{true, 400}))
      << "offered through the link in 253";
  EXPECT_EQ(IsTrading(*FindItem(manager, 1, 2)), (std::pair<bool, std::uint32_t>{false, 0}));
  EXPECT_EQ(GetOwnerIndex(*gold), kOwner);
  EXPECT_FALSE(FindItem(manager, 1, 3).has_value());
  EXPECT_FALSE(FindItem(manager, 0, 1).has_value());
  EXPECT_EQ(GetPackageCapacity(manager, 1), 4u);
  EXPECT_EQ(GetPackageFreeSpace(manager, 1), 2u);
  EXPECT_FALSE(GetPackageCapacity(manager, 9).has_value());
  EXPECT_FALSE(GetPackageFreeSpace(manager, 9).has_value());
  EXPECT_FALSE(HasPackage(manager, 9));

  RunMessages({W::UpdateStart(0), W::PackageStart(kOwner, 4, 0), W::Clears({0}), W::UpdateEnd()});
  EXPECT_TRUE(IsItemControlValid(*gold));
  EXPECT_FALSE(GetCatalogId(*gold).has_value());
  EXPECT_FALSE(IsDealing(*gold).has_value());
  EXPECT_FALSE(GetPackageNumber(*gold).has_value());
  EXPECT_FALSE(GetDealingAttached(*gold).numbers.has_value());
}

TEST_F(Fixture, AnotherCharactersTradingItemIsTheLocalPlayersPackage252) {
  Feed({W::UpdateStart(0), W::PackageStart(kPartner, 4, 253), W::Items({MakeItem(0x50, kGold, 0)}),
        W::UpdateEnd()});
  std::unique_ptr<ItemCommandBatch> offer = assembler.TakeClosed();
  offer->RenameOfferToPartner();
  manager.SetPendingCommands(std::move(offer));
  for (int i = 0; i < 8 && !manager.Update(); ++i) {
  }
  ItemManager partnerManager(context, kPartner);
  const std::optional<ItemLocation> offered = FindTradingItem(partnerManager, false, &manager, 1);
  ASSERT_TRUE(offered.has_value());
  EXPECT_EQ(offered->package, kPartnerPackage);
  EXPECT_EQ(GetOwnerIndex(*offered), kPartner);
  EXPECT_TRUE(IsItemControlValid(*offered));
  host.controls.erase(kPartner);
  EXPECT_FALSE(IsItemControlValid(*offered)) << "the partner's control is gone";
  EXPECT_FALSE(FindTradingItem(manager, true, &manager, 1).has_value()) << "the player's own 253 is empty";
}

TEST_F(Fixture, AClientItemWaitsForItsClassAndItsBoundSheetsAndGivesItsIdBack) {
  ClientItemIdPool pool;
  ClientItemBindingSets sets;
  host.deferScripts = true;
  std::unique_ptr<ClientItemCreation> creation = ClientItemCreation::Start(manager, pool, sets, kSword, 1, 0);
  ASSERT_NE(creation, nullptr);
  EXPECT_EQ(creation->GetUniqueId(), -128);
  EXPECT_EQ(creation->Check(), ClientItemCreation::Step::kWaiting);
  ASSERT_EQ(host.deferred.size(), 1u);
  host.deferred.front()->Execute(Yorb::Misc::Utf8String("/Item/Normal/Sword"));
  EXPECT_EQ(creation->Check(), ClientItemCreation::Step::kPlaced);
  EXPECT_TRUE(host.calls.empty()) << "the script hears of it once its control is made";
  creation->InitPlaced();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"_onInit _itemFFFFFFFFFFFFFF80"}));
  const ItemLocation item = creation->GetResult();
  EXPECT_EQ(BindingCatalogId(item), kSword);
  RecordBinding(item, kKey, sets);
  bound.loading.insert(kKey);
  EXPECT_EQ(creation->Check(), ClientItemCreation::Step::kWaiting);
  bound.loading.clear();
  EXPECT_EQ(creation->Check(), ClientItemCreation::Step::kResume);
  EXPECT_EQ(sets.GetCount(), 0u);
  EXPECT_FALSE(GetPackageNumber(item).has_value()) << "client items have no package number";
  EXPECT_FALSE(GetOwnerIndex(item).has_value());
  // The client package is filled directly and never reported.
  EXPECT_EQ(host.calls.size(), 1u);

  ReleaseClientItem(item, pool);
  EXPECT_EQ(host.calls.back(), "_onFinalize _itemFFFFFFFFFFFFFF80");
  EXPECT_FALSE(pool.IsInUse(-128));
  EXPECT_EQ(ResolveItem(item), nullptr);
}

TEST_F(Fixture, ClientItemsStopAtThirtyTwoAndAFailedClassGivesTheIdBack) {
  ClientItemIdPool pool;
  ClientItemBindingSets sets;
  std::vector<std::unique_ptr<ClientItemCreation>> made;
  for (int i = 0; i < 32; ++i) {
    made.push_back(ClientItemCreation::Start(manager, pool, sets, kGold, 1, 0));
    ASSERT_NE(made.back(), nullptr) << i;
    EXPECT_EQ(made.back()->Check(), ClientItemCreation::Step::kPlaced) << "placed at once";
  }
  EXPECT_EQ(ClientItemCreation::Start(manager, pool, sets, kGold, 1, 0), nullptr) << "package 255 is full";
  ReleaseClientItem(made.front()->GetResult(), pool);
  std::unique_ptr<ClientItemCreation> broken =
      ClientItemCreation::Start(manager, pool, sets, kBrokenScript, 1, 0);
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->Check(), ClientItemCreation::Step::kFailed);
  const std::int64_t id = broken->GetUniqueId();
  broken.reset();
  EXPECT_FALSE(pool.IsInUse(id));
  EXPECT_EQ(GetPackageFreeSpace(manager, 256), 1u);
}

TEST_F(Fixture, TwoClientItemsLoadingAtOnceTakeTwoSlots) {
  ClientItemIdPool pool;
  ClientItemBindingSets sets;
  host.deferScripts = true;
  auto first = ClientItemCreation::Start(manager, pool, sets, kGold, 1, 0);
  auto second = ClientItemCreation::Start(manager, pool, sets, kGold, 2, 0);
  first->Check();
  second->Check();
  ASSERT_EQ(host.deferred.size(), 2u);
  for (auto* listener : host.deferred) listener->Execute(Yorb::Misc::Utf8String("/Item/Money/Gold"));
  first->Check();
  second->Check();
  EXPECT_EQ(first->GetResult().slot, 0);
  EXPECT_EQ(second->GetResult().slot, 1) << "the second does not replace the first";
  EXPECT_EQ(CountStack(first->GetResult()), 1u);
  EXPECT_EQ(CountStack(second->GetResult()), 2u);
}

TEST_F(Fixture, TheFourItemBaseClassesLoadInOrder) {
  LoadItemBaseClasses(host, nullptr);
  EXPECT_EQ(host.scripts, (std::vector<std::string>{"/Item/ItemBaseClass", "/Item/Normal/NormalItemBaseClass",
                                                    "/Item/Important/ImportantItemBaseClass",
                                                    "/Item/Money/MoneyItemBaseClass"}));
}

TEST(ItemBatchAssembler, RefusesPayloadsThatDoNotFitTheirLayout) {
  struct Case {
    const char* name;
    W::Message message;
  };
  const std::vector<Case> cases{
      {"empty start", {W::kUpdateStart, {}}},
      {"short package", {W::kPackageStart, std::vector<std::uint8_t>(6, 0)}},
      {"short single item", {W::kItems, std::vector<std::uint8_t>(43, 0)}},
      {"count nine", W::CountedWithCount(W::kItems, W::kItemStride, 9)},
      {"negative count", W::CountedWithCount(W::kLinks, W::kLinkStride, -1)},
      {"clear count without its byte", {W::kClears + 1, std::vector<std::uint8_t>(16, 0)}},
      {"short sixteen links", {W::kLinks + 2, std::vector<std::uint8_t>(95, 0)}},
      {"short sixty-four clears", {W::kClears + 4, std::vector<std::uint8_t>(127, 0)}},
      {"short work", {W::kItemWork, std::vector<std::uint8_t>(71, 0)}},
      {"not an item message", {327, std::vector<std::uint8_t>(64, 0)}},
  };
  for (const Case& c : cases) {
    ItemBatchAssembler assembler;
    EXPECT_EQ(assembler.Feed(c.message.kind, c.message.payload), ItemBatchAssembler::Result::kRefused)
        << c.name;
    EXPECT_FALSE(assembler.HasOpenBatch()) << c.name;
  }
}

TEST(ItemBatchAssembler, CountedFormsTakeTheirCountAndOtherKindsStartNewCommands) {
  ItemBatchAssembler assembler;
  W::Message three = W::Items(Items(1, kSword, 0, 3));
  ASSERT_EQ(three.kind, W::kItems + 1);
  for (const W::Message& message :
       {W::UpdateStart(0), three, W::Links({{0, 0, 0}}), W::Items(Items(9, kSword, 3, 1)),
        W::Clears(std::vector<std::uint16_t>(64, 7)), W::UpdateEnd()})
    assembler.Feed(message.kind, message.payload);
  std::unique_ptr<ItemCommandBatch> batch = assembler.TakeClosed();
  ASSERT_EQ(batch->GetCount(), 6u);
  EXPECT_EQ(dynamic_cast<ItemUpdateCommand*>(batch->GetAt(1))->GetRecords().size(), 3u);
  EXPECT_TRUE(batch->GetAt(2)->IsLinkUpdate());
  EXPECT_EQ(dynamic_cast<ItemUpdateCommand*>(batch->GetAt(3))->GetRecords().size(), 1u);
  EXPECT_EQ(dynamic_cast<ItemClearCommand*>(batch->GetAt(4))->GetSlots().size(), 64u);
}

TEST(ItemClassPath, SplitsClassNameKindAndScriptPathAndRefusesOtherCharacters) {
  struct Case {
    const char* path;
    bool accepted;
    const char* className;
    ItemKind kind;
  };
  const Case cases[] = {
      {"Money/A/B", true, "B", ItemKind::kMoney},
      {"Sword", true, "Sword", ItemKind::kNone},
      {"Normal", true, "Normal", ItemKind::kNormal},
      {"Important/Key_2", true, "Key_2", ItemKind::kImportant},
      {"", false, "", ItemKind::kNone},
      {"Normal//X", false, "", ItemKind::kNone},
      {"../x", false, "", ItemKind::kNone},
      {"/Normal/X", false, "", ItemKind::kNone},
      {"Normal/X y", false, "", ItemKind::kNone},
      {"Normal/X\\y", false, "", ItemKind::kNone},
  };
  for (const Case& c : cases) {
    const std::optional<ItemClassPath> parsed = ParseItemClassPath(c.path);
    ASSERT_EQ(parsed.has_value(), c.accepted) << c.path;
    if (!parsed) continue;
    EXPECT_EQ(parsed->className, c.className) << c.path;
    EXPECT_EQ(parsed->kind, c.kind) << c.path;
    EXPECT_EQ(parsed->scriptPath, std::string("/Item/") + c.path);
  }
}

TEST(ItemInstanceNames, PrintTheFieldsInUpperCaseHexadecimal) {
  ItemContext context;
  ItemPackage package(kOwner, 3, 400, 0x12345678);
  ItemFields fields;
  fields.uniqueId = 0xFEDCBA9876543210ull;
  fields.catalogId = 0xAB;
  package.PlaceItem(10, std::make_unique<MoneyItem>(context, fields));
  package.PlaceItem(300, std::make_unique<MoneyItem>(context, fields));
  EXPECT_EQ(package.GetItem(10)->GetInstanceName(), "_itemMA0312345678");
  EXPECT_EQ(package.GetItem(300)->GetInstanceName(), "_itemM12C0312345678");
  EXPECT_EQ(NormalItem(context, fields).GetInstanceName(), "_itemFEDCBA9876543210");
  EXPECT_EQ(ImportantItem(context, fields).GetInstanceName(), "_itemIFEDCBA9876543210000000AB");
}

}  // namespace
}  // namespace Application::Lua::Script::Client::Item::ItemManager_test
