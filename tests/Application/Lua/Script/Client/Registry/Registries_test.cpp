// The registries the client's item and cut-scene controls share: client
// item ids and records, reference counts, shared item work, spreadsheet
// bindings, the package cursor and the live cut-scene controls.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "Application/Lua/Script/Client/Registry/ClientItemIdPool.h"
#include "Application/Lua/Script/Client/Registry/ClientItemRecordMap.h"
#include "Application/Lua/Script/Client/Registry/CutSceneControlList.h"
#include "Application/Lua/Script/Client/Registry/ItemBindSpreadSheetContainer.h"
#include "Application/Lua/Script/Client/Registry/ItemPackageCursor.h"
#include "Application/Lua/Script/Client/Registry/ItemReferenceRegistry.h"
#include "Application/Lua/Script/Client/Registry/RegisteredItem.h"
#include "Application/Lua/Script/Client/Registry/SharedItemWorkRegistry.h"

namespace Application::Lua::Script::Client::registries_test {
namespace {

using Component::Lua::GameEngine::LuaGameEngine;

class ItemDouble : public RegisteredItem {
 public:
  explicit ItemDouble(std::int64_t id) : id_(id) {}
  std::int64_t GetItemId() const override { return id_; }
  void ReleaseItem(LuaGameEngine) override { ++released; }
  void OnSharedWorkUpdated(LuaGameEngine) override { ++updates; }
  int released = 0;
  int updates = 0;

 private:
  std::int64_t id_;
};

TEST(ClientItemIdPool, HandsOutTheThirtyTwoIdsFromMinus128AndRefusesAThirtyThird) {
  ClientItemIdPool pool;
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 32; ++i) {
    const std::optional<std::int64_t> id = pool.Allocate();
    ASSERT_TRUE(id.has_value()) << i;
    ids.push_back(*id);
  }
  EXPECT_EQ(-128, ids.front());
  EXPECT_EQ(-97, ids.back());
  for (int i = 0; i < 32; ++i) EXPECT_EQ(-128 + i, ids[i]);
  EXPECT_FALSE(pool.Allocate().has_value()) << "a 33rd client item would get -96, outside the pool";
  EXPECT_EQ(32u, pool.GetUsedCount());

  // Ids outside the pool and ids not in use change nothing when freed.
  pool.Free(-96);
  pool.Free(5);
  EXPECT_EQ(32u, pool.GetUsedCount());
  pool.Free(-110);
  pool.Free(-110);
  EXPECT_EQ(31u, pool.GetUsedCount());
  EXPECT_FALSE(pool.IsInUse(-110));
  EXPECT_EQ(-110, pool.Allocate());
  EXPECT_FALSE(pool.Allocate().has_value());
}

TEST(ClientItemRecordMap, InsertMakesOneRecordPerIdAndEraseDeletesIt) {
  ClientItemRecordMap records;
  EXPECT_EQ(nullptr, records.Find(-128));
  ClientItemRecord& first = records.Insert(-128);
  EXPECT_EQ(&first, &records.Insert(-128));
  EXPECT_EQ(-128, first.itemId);
  records.Insert(-127);
  EXPECT_EQ(2u, records.GetCount());
  records.Erase(-128);
  records.Erase(-1);
  EXPECT_EQ(nullptr, records.Find(-128));
  EXPECT_NE(nullptr, records.Find(-127));
}

TEST(ItemReferenceRegistry, TheLastReleaseOfAPairReleasesTheItemOnce) {
  ItemReferenceRegistry references{LuaGameEngine()};
  ItemDouble item(0x100000001);
  references.AddReference(0x100000001, 7);
  references.AddReference(0x100000001, 7);
  references.AddReference(0x100000001, 8);
  EXPECT_FALSE(references.IsSingle(0x100000001, 7));
  EXPECT_TRUE(references.IsSingle(0x100000001, 8));
  references.Release(item, 0x100000001, 7);
  EXPECT_TRUE(references.IsSingle(0x100000001, 7));
  EXPECT_EQ(0, item.released);
  references.Release(item, 0x100000001, 7);
  EXPECT_EQ(1, item.released);
  EXPECT_EQ(0u, references.GetCount(0x100000001, 7));
  references.Release(item, 0x100000001, 7);
  EXPECT_EQ(1, item.released) << "a pair without a count releases nothing";
  // Ids compare as unsigned numbers: a negative id is a key of its own.
  references.AddReference(-1, 8);
  EXPECT_EQ(1u, references.GetCount(0x100000001, 8));
  EXPECT_EQ(1u, references.GetCount(-1, 8));
}

TEST(SharedItemWorkRegistry, ItemsOfOneIdShareOneWorkObjectUntilTheLastLeaves) {
  SharedItemWorkRegistry shared{LuaGameEngine()};
  ItemDouble first(42), second(42), other(43);
  shared.AddItem(first);
  shared.AddItem(second);
  shared.AddItem(other);
  EXPECT_FALSE(shared.HasSharedWork(42)) << "no work memory until something needs it";
  auto* work = &shared.GetSharedWork(42);
  EXPECT_TRUE(shared.HasSharedWork(42));
  EXPECT_EQ(work, &shared.GetSharedWork(42));
  EXPECT_NE(work, &shared.GetSharedWork(43));
  EXPECT_FALSE(shared.IsOnlyItem(first));
  EXPECT_TRUE(shared.IsOnlyItem(other));

  // Received data goes into the save work and reaches the first item only.
  const Component::Lua::GameEngine::Work::WorkArea save = Component::Lua::GameEngine::Work::kSaveArea;
  work->Resize(&save, 4);
  shared.UpdateWork(42, {1, 2, 3, 4});
  std::uint8_t bytes[4] = {};
  work->Read(&save, bytes, 0, 4);
  EXPECT_EQ(4, bytes[3]);
  EXPECT_EQ(1, first.updates);
  EXPECT_EQ(0, second.updates);
  shared.UpdateWork(44, {9});
  EXPECT_FALSE(shared.HasEntry(44)) << "an absent id is ignored";

  shared.RemoveItem(first);
  EXPECT_EQ(0, first.released);
  EXPECT_EQ(work, &shared.GetSharedWork(42)) << "the second item keeps the object";
  EXPECT_TRUE(shared.IsOnlyItem(second));
  shared.RemoveItem(first);
  shared.RemoveItem(second);
  EXPECT_EQ(1, second.released);
  EXPECT_FALSE(shared.HasEntry(42));
  shared.UpdateWork(42, {1});
  EXPECT_EQ(0, second.updates) << "a removed id tells nobody";
}

// Entries of ids gone are kept for new ids: a reused one starts as a new id
// would, with no work memory, no data and only its own items.
TEST(SharedItemWorkRegistry, AReusedEntryCarriesNothingOfItsFormerId) {
  SharedItemWorkRegistry shared{LuaGameEngine()};
  ItemDouble a(1), b(1), c(1), fresh(2);
  for (ItemDouble* item : {&a, &b, &c}) shared.AddItem(*item);
  const Component::Lua::GameEngine::Work::WorkArea save = Component::Lua::GameEngine::Work::kSaveArea;
  shared.GetSharedWork(1).Resize(&save, 4);
  shared.UpdateWork(1, {5, 6, 7, 8});
  for (ItemDouble* item : {&a, &b, &c}) shared.RemoveItem(*item);
  EXPECT_EQ(1, c.released);

  shared.AddItem(fresh);
  EXPECT_FALSE(shared.HasEntry(1));
  EXPECT_FALSE(shared.HasSharedWork(2)) << "no work memory until something needs it";
  EXPECT_EQ(1u, shared.GetItemCount(2));
  EXPECT_TRUE(shared.IsOnlyItem(fresh));
  std::uint8_t bytes[4] = {};
  EXPECT_EQ(0u, shared.GetSharedWork(2).GetSaveData(bytes, 4)) << "no data of the former id";
  shared.UpdateWork(2, {});
  EXPECT_EQ(1, fresh.updates);
  EXPECT_EQ(1, a.updates + b.updates + c.updates) << "the former id's items heard only its own data";
  shared.RemoveItem(fresh);
  EXPECT_EQ(1, fresh.released);
}

// Pairs gone are kept for new pairs: a reused one counts only its own.
TEST(ItemReferenceRegistry, AReusedPairCountsOnlyItsOwnReferences) {
  ItemReferenceRegistry references{LuaGameEngine()};
  ItemDouble old(1), fresh(2);
  for (int i = 0; i < 3; ++i) references.AddReference(1, 7);
  for (int i = 0; i < 3; ++i) references.Release(old, 1, 7);
  EXPECT_EQ(1, old.released);
  references.AddReference(2, 7);
  references.AddReference(2, 9);
  EXPECT_EQ(0u, references.GetCount(1, 7));
  EXPECT_TRUE(references.IsSingle(2, 7));
  EXPECT_TRUE(references.IsSingle(2, 9));
  references.Release(fresh, 2, 7);
  EXPECT_EQ(1, fresh.released);
  EXPECT_EQ(1u, references.GetCount(2, 9));
}

// The first item of an id is the one added first of those still there,
// however many copies come and go.
TEST(SharedItemWorkRegistry, TheFirstItemStaysTheOldestOfThoseLeft) {
  SharedItemWorkRegistry shared{LuaGameEngine()};
  ItemDouble a(7), b(7), c(7), d(7);
  for (ItemDouble* item : {&a, &b, &c, &d}) shared.AddItem(*item);
  EXPECT_EQ(4u, shared.GetItemCount(7));
  shared.RemoveItem(a);
  shared.UpdateWork(7, {1});
  EXPECT_EQ(1, b.updates);
  shared.RemoveItem(c);
  shared.RemoveItem(b);
  shared.UpdateWork(7, {2});
  EXPECT_EQ(1, d.updates);
  EXPECT_TRUE(shared.IsOnlyItem(d));
  shared.RemoveItem(b);
  EXPECT_EQ(1u, shared.GetItemCount(7)) << "an item not in the list changes nothing";
  shared.RemoveItem(d);
  EXPECT_EQ(1, d.released);
  EXPECT_EQ(0, a.released + b.released + c.released);
}

class SheetDouble : public ItemBindingSheet {
 public:
  void SetLoadedDataDisappearListener(SpreadSheetLoadedDataDisappearListenerInterface* l) override {
    listener = l;
    ++listenerSets;
  }
  void BindItemRow(LuaGameEngine, std::int32_t row, bool bind) override {
    if (bind)
      rows.push_back(row);
    else
      unbound.push_back(row);
  }
  bool AcceptsItemRow(LuaGameEngine, std::int32_t row) override { return row != refused; }
  bool IsItemRowLoading(std::int32_t row) const override { return loading.count(row) != 0; }
  std::vector<std::int32_t> unbound;
  std::set<std::int32_t> loading;
  std::int32_t refused = -1;
  void UnbindItem(LuaGameEngine, RegisteredItem& item) override {
    bound = false;
    ++unbinds;
    if (onUnbind) onUnbind(item);
  }
  bool IsItemBound(const RegisteredItem&) const override {
    ++asked;
    return bound;
  }
  SpreadSheetLoadedDataDisappearListenerInterface* listener = nullptr;
  int listenerSets = 0;
  std::vector<std::int32_t> rows;
  bool bound = true;
  int unbinds = 0;
  mutable int asked = 0;
  std::function<void(RegisteredItem&)> onUnbind;
};

TEST(ItemBindSpreadSheetContainer, ListensToASheetOnceAndForgetsItWhenItEmpties) {
  SheetDouble sheet, other;
  ItemDouble item(5);
  {
    ItemBindSpreadSheetContainer container;
    EXPECT_TRUE(container.Bind(LuaGameEngine(), 3, sheet));
    EXPECT_TRUE(container.Bind(LuaGameEngine(), 4, sheet));
    EXPECT_EQ(1, sheet.listenerSets) << "two bindings register the listener once";
    EXPECT_EQ(&container, sheet.listener);
    EXPECT_EQ((std::vector<std::int32_t>{3, 4}), sheet.rows);
    EXPECT_FALSE(container.IsBoundNowhere(item));

    container.Bind(LuaGameEngine(), 1, other);
    // A sheet that empties while it unbinds leaves the set during the walk.
    other.onUnbind = [&](RegisteredItem&) { container.OnLoadedDataDisappear(other); };
    container.UnbindEverywhere(LuaGameEngine(), item);
    EXPECT_EQ(1, sheet.unbinds);
    EXPECT_EQ(1, other.unbinds);
    EXPECT_EQ(nullptr, other.listener);

    sheet.listener->OnLoadedDataDisappear(sheet);
    EXPECT_EQ(nullptr, sheet.listener);
    sheet.bound = true;
    sheet.asked = 0;
    EXPECT_TRUE(container.IsBoundNowhere(item)) << "a sheet that reported itself empty is not asked";
    EXPECT_EQ(0, sheet.asked);
    container.Bind(LuaGameEngine(), 9, sheet);
  }
  EXPECT_EQ(nullptr, sheet.listener) << "the container's end clears the links it holds";
}

// The bindings items make by catalog id: a refused row is not bound, the id
// loads while any registered sheet loads its row, a release unbinds every
// registration of the id once, and a sheet that empties leaves them all.
TEST(ItemBindSpreadSheetContainer, RegistersSheetsByCatalogIdUntilTheIdIsReleased) {
  SheetDouble sheet, other;
  ItemBindSpreadSheetContainer container;
  sheet.refused = 8;
  EXPECT_FALSE(container.Register(LuaGameEngine(), 8, sheet));
  EXPECT_EQ(nullptr, sheet.listener) << "a refused row links nothing";
  EXPECT_TRUE(container.Register(LuaGameEngine(), 7, sheet));
  EXPECT_TRUE(container.Register(LuaGameEngine(), 7, other));
  EXPECT_TRUE(container.Register(LuaGameEngine(), 3, other));
  EXPECT_EQ((std::vector<std::int32_t>{7}), sheet.rows);
  EXPECT_EQ(2u, container.GetRegistrationCount(7));
  EXPECT_FALSE(container.IsLoading(7));
  other.loading.insert(7);
  EXPECT_TRUE(container.IsLoading(7));
  EXPECT_FALSE(container.IsLoading(3));
  EXPECT_FALSE(container.IsLoading(5)) << "an id nobody bound is settled";

  container.Release(LuaGameEngine(), 7);
  EXPECT_EQ((std::vector<std::int32_t>{7}), sheet.unbound);
  EXPECT_EQ((std::vector<std::int32_t>{7}), other.unbound);
  EXPECT_FALSE(container.IsLoading(7));
  container.Release(LuaGameEngine(), 7);
  EXPECT_EQ(1u, sheet.unbound.size()) << "released once";

  other.listener->OnLoadedDataDisappear(other);
  EXPECT_EQ(0u, container.GetRegistrationCount(3));
  container.Release(LuaGameEngine(), 3);
  EXPECT_EQ((std::vector<std::int32_t>{7}), other.unbound) << "an emptied sheet is not asked again";
}

TEST(ItemPackageCursor, KeepsTheCurrentAndThePreviousOwner) {
  ItemPackageCursor cursor;
  EXPECT_EQ(Component::Lua::GameEngine::kInvalidIndividualIndex, cursor.GetCurrent());
  cursor.Advance(0xA0100001u);
  cursor.Advance(std::nullopt);
  EXPECT_EQ(Component::Lua::GameEngine::kInvalidIndividualIndex, cursor.GetCurrent());
  EXPECT_EQ(0xA0100001u, cursor.GetPrevious());
}

class CutSceneDouble : public CutSceneListEntry {
 public:
  explicit CutSceneDouble(CutSceneControlList& list) : list_(list) { list_.Add(*this); }
  bool IsPending() const override { return pending; }
  bool IsPlaying() const override { return playing; }
  Component::Lua::GameEngine::LuaControlBase* GetListedControl() override { return nullptr; }
  void OnListedControlDeleted(LuaGameEngine, Component::Lua::GameEngine::IndividualIndex,
                              std::uint16_t value) override {
    values.push_back(value);
    list_.Remove(*this);
    if (alsoDelete != nullptr) list_.Remove(*alsoDelete);
  }
  bool pending = false;
  bool playing = false;
  std::vector<std::uint16_t> values;
  CutSceneDouble* alsoDelete = nullptr;

 private:
  CutSceneControlList& list_;
};

TEST(CutSceneControlList, FindsTheFirstPendingOrPlayingAndReleasesAllOverACopy) {
  CutSceneControlList list;
  CutSceneDouble first(list), second(list), third(list);
  EXPECT_EQ(nullptr, list.FindPending());
  EXPECT_EQ(nullptr, list.FindPlaying());
  second.pending = third.pending = true;
  third.playing = true;
  EXPECT_EQ(&second, list.FindPending());
  EXPECT_EQ(&third, list.FindPlaying());

  // The first one's deletion takes the second with it: the second is not
  // told again.
  first.alsoDelete = &second;
  list.NotifyAll(LuaGameEngine(), 201);
  EXPECT_EQ(std::vector<std::uint16_t>{201}, first.values);
  EXPECT_TRUE(second.values.empty());
  EXPECT_EQ(std::vector<std::uint16_t>{201}, third.values);
  EXPECT_EQ(0u, list.GetCount());
}

}  // namespace
}  // namespace Application::Lua::Script::Client::registries_test
