#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Component/source/Tovi/SharedItem.h"
#include "Component/source/Tovi/SharedItemMultiMapContainer.h"
#include "Component/source/Tovi/TCollection.h"
#include "Component/source/Tovi/TList.h"

namespace Tovi {
namespace {

// Counts its own destruction so tests see when an owned item dies.
class CountedItem final : public SharedItem {
 public:
  CountedItem(int& deaths, std::uint16_t flags) : SharedItem(flags), deaths_(deaths) {}
  ~CountedItem() override { ++deaths_; }

 private:
  int& deaths_;
};

using Map = SharedItemMultiMapContainer<int, CountedItem>;

TEST(SharedItemMultiMapContainer, OwnedItemDiesWithItsLastContainer) {
  struct Case {
    const char* name;
    std::uint16_t flags;
    bool removeFromFirst;
    int deathsAfterFirst;
    int deathsAfterSecond;
  };
  const Case cases[] = {
      {"owned item, removed then cleared", SharedItem::kFlagOwned, true, 0, 1},
      {"owned item, both containers cleared", SharedItem::kFlagOwned, false, 0, 1},
      {"unowned item outlives its containers", 0, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int deaths = 0;
    auto* item = new CountedItem(deaths, c.flags);
    Map first;
    Map second;
    first.Insert(1, *item);
    second.Insert(2, *item);
    EXPECT_EQ(item->GetHolderCount(), 2);
    if (c.removeFromFirst) {
      EXPECT_TRUE(first.Remove(1, *item));
      EXPECT_FALSE(first.Remove(1, *item));
    } else {
      first.Clear();
    }
    EXPECT_EQ(deaths, c.deathsAfterFirst);
    EXPECT_EQ(item->GetHolderCount(), 1);
    EXPECT_EQ(item->GetContainers().size(), 1u);
    second.Clear();
    EXPECT_EQ(deaths, c.deathsAfterSecond);
    EXPECT_EQ(second.Size(), 0u);
    if (c.deathsAfterSecond == 0) {
      EXPECT_EQ(item->GetHolderCount(), 0);
      delete item;
      EXPECT_EQ(deaths, 1);
    }
  }
}

TEST(SharedItemMultiMapContainer, KeepsEntriesByKeyAndForgetsADestroyedItem) {
  int deaths = 0;
  CountedItem a(deaths, 0);
  Map map;
  {
    CountedItem b(deaths, 0);
    map.Insert(5, a);
    map.Insert(5, b);
    map.Insert(3, a);
    EXPECT_EQ(map.Count(5), 2u);
    EXPECT_EQ(map.GetItems().begin()->first, 3);
    EXPECT_EQ(a.GetHolderCount(), 2);
  }
  // The destroyed item left the map; the other entries stay.
  EXPECT_EQ(map.Count(5), 1u);
  EXPECT_EQ(map.EqualRange(5).first->second, &a);
  EXPECT_EQ(map.Size(), 2u);
  map.Clear();
  EXPECT_EQ(a.GetHolderCount(), 0);
  EXPECT_TRUE(a.GetContainers().empty());
}

struct ListOwner {
  std::vector<std::pair<std::int32_t, std::int32_t>> added;
  std::vector<std::pair<std::int32_t, std::int32_t>> removed;
  void OnAdded(std::int32_t first, std::int32_t last) { added.emplace_back(first, last); }
  void OnRemoved(std::int32_t first, std::int32_t last) { removed.emplace_back(first, last); }
};

TEST(TList, AppendsCopiesAndReportsRangesOnlyWithAnOwner) {
  ListOwner owner;
  TList<ListOwner, std::string> list(&owner, &ListOwner::OnAdded, &ListOwner::OnRemoved);
  std::string definition = "Auto";
  EXPECT_EQ(list.Add(definition), 0);
  definition = "2*";
  EXPECT_EQ(list.Add(definition), 1);
  EXPECT_EQ(list.Add("120"), 2);
  definition = "changed";
  EXPECT_EQ(list[0], "Auto");
  EXPECT_EQ(list[1], "2*");
  EXPECT_EQ(list[2], "120");
  EXPECT_EQ(list.Count(), 3);
  EXPECT_THROW((void)list[-1], std::out_of_range);
  EXPECT_THROW((void)list[3], std::out_of_range);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_THROW((void)list[0], std::out_of_range) << "an emptied list holds nothing";
  const std::vector<std::pair<std::int32_t, std::int32_t>> added = {{0, 0}, {1, 1}, {2, 2}};
  const std::vector<std::pair<std::int32_t, std::int32_t>> removed = {{0, 2}};
  EXPECT_EQ(owner.added, added);
  EXPECT_EQ(owner.removed, removed);

  list.SetOwner(nullptr);
  list.Add("x");
  EXPECT_EQ(list[0], "x") << "the list fills again after it was emptied";
  list.Clear();
  EXPECT_EQ(owner.added.size(), 3u);
  EXPECT_EQ(owner.removed.size(), 1u);
}

struct Element {
  int id;
};

struct CollectionOwner {
  std::vector<std::string> events;
  void OnAdded(Element& e) { events.push_back("added " + std::to_string(e.id)); }
  void OnRemoved(Element& e) { events.push_back("removed " + std::to_string(e.id)); }
  void OnAddedOwned(Element& e) { events.push_back("owned " + std::to_string(e.id)); }
};

TEST(TCollection, OperationsMoveElementsAndCallTheirCallback) {
  struct Step {
    const char* name;
    char op;  // 'a' add, 'o' add owned, 'r' remove
    int element;
    std::int32_t index;  // answered index of an add
    std::vector<int> after;
    const char* event;  // nullptr: no callback
  };
  const Step steps[] = {
      {"add first", 'a', 1, 0, {1}, "added 1"},
      {"add owned second", 'o', 2, 1, {1, 2}, "owned 2"},
      {"add again moves to the end", 'a', 1, 1, {2, 1}, "added 1"},
      {"remove present", 'r', 2, 0, {1}, "removed 2"},
      {"remove absent does nothing", 'r', 3, 0, {1}, nullptr},
  };
  CollectionOwner owner;
  TCollection<CollectionOwner, Element> children(&owner, &CollectionOwner::OnAdded,
                                                 &CollectionOwner::OnRemoved, &CollectionOwner::OnAddedOwned);
  Element elements[] = {{0}, {1}, {2}, {3}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const std::size_t before = owner.events.size();
    Element& e = elements[s.element];
    if (s.op == 'a') {
      EXPECT_EQ(children.Add(e), s.index);
    } else if (s.op == 'o') {
      EXPECT_EQ(children.AddOwned(e), s.index);
    } else {
      children.Remove(e);
    }
    std::vector<int> ids;
    for (std::int32_t i = 0; i < children.Count(); ++i) {
      ids.push_back(children.At(i)->id);
    }
    EXPECT_EQ(ids, s.after);
    if (s.event == nullptr) {
      EXPECT_EQ(owner.events.size(), before);
    } else {
      ASSERT_EQ(owner.events.size(), before + 1);
      EXPECT_EQ(owner.events.back(), s.event);
    }
  }
  TCollection<CollectionOwner, Element> silent;
  EXPECT_EQ(silent.Add(elements[0]), 0);
  EXPECT_TRUE(silent.Contains(elements[0]));
  EXPECT_EQ(silent.IndexOf(elements[1]), -1);
}

}  // namespace
}  // namespace Tovi
