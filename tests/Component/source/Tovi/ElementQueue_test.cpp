#include "Component/source/Tovi/ElementQueue.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

namespace Tovi::Test {
namespace {

struct Item {
  ElementSlot link;
};

struct ItemLink {
  static ElementSlot& Of(Item& item) { return item.link; }
  static const ElementSlot& Of(const Item& item) { return item.link; }
};

using ItemQueue = ElementQueue<Item, ItemLink>;

std::vector<Item*> Waiting(const ItemQueue& queue) {
  std::vector<Item*> waiting;
  for (Item* item : queue) {
    if (item != nullptr) {
      waiting.push_back(item);
    }
  }
  return waiting;
}

TEST(ElementQueueTest, FirstInFirstOutEachOnceAndRemovalsKeepTheOrder) {
  std::array<Item, 4> items;
  ItemQueue queue;
  EXPECT_TRUE(queue.Push(items[2]));
  EXPECT_TRUE(queue.Push(items[0]));
  EXPECT_FALSE(queue.Push(items[2])) << "waits already";
  EXPECT_TRUE(queue.Push(items[1]));
  EXPECT_TRUE(queue.Push(items[3]));
  EXPECT_EQ(queue.size(), 4u);
  EXPECT_TRUE(queue.Remove(items[0]));
  EXPECT_FALSE(queue.Remove(items[0])) << "left already";
  EXPECT_FALSE(queue.Holds(items[0]));
  EXPECT_EQ(Waiting(queue), (std::vector<Item*>{&items[2], &items[1], &items[3]}));
  EXPECT_TRUE(queue == (std::vector<Item*>{&items[2], &items[1], &items[3]}));
  EXPECT_FALSE(queue == (std::vector<Item*>{&items[2], &items[1]}));
  EXPECT_EQ(&queue.TakeFront(), &items[2]);
  EXPECT_FALSE(queue.Holds(items[2]));
  EXPECT_TRUE(queue.Push(items[2])) << "taken out, it asks again at the end";
  queue.RemoveObject(&items[1]);
  EXPECT_FALSE(queue.Holds(items[1]));
  EXPECT_EQ(&queue.TakeFront(), &items[3]) << "the empty entries are skipped";
  EXPECT_EQ(&queue.TakeFront(), &items[2]);
  EXPECT_TRUE(queue.empty());
}

TEST(ElementQueueTest, AListEmptiedFromOutsideHoldsNoneOfItsFormerElements) {
  std::array<Item, 3> items;
  ItemQueue queue;
  queue.Push(items[0]);
  queue.Push(items[1]);
  queue.clear();
  EXPECT_FALSE(queue.Holds(items[0]));
  EXPECT_FALSE(queue.Holds(items[1]));
  EXPECT_TRUE(queue.Push(items[2]));
  EXPECT_FALSE(queue.Holds(items[0])) << "its slot names another element now";
  EXPECT_TRUE(queue.Push(items[0]));
  EXPECT_EQ(Waiting(queue), (std::vector<Item*>{&items[2], &items[0]}));
  EXPECT_FALSE(queue.Remove(items[1]));
}

// Many elements leave from the middle while others keep asking: the storage
// drops its empty entries and every waiting element keeps its place.
TEST(ElementQueueTest, DroppingEmptyEntriesKeepsEveryPlace) {
  std::vector<Item> items(400);
  ItemQueue queue;
  std::vector<Item*> expected;
  for (std::size_t round = 0; round < 4; ++round) {
    for (std::size_t i = round * 100; i < (round + 1) * 100; ++i) {
      queue.Push(items[i]);
      expected.push_back(&items[i]);
    }
    for (std::size_t i = round * 100; i < (round + 1) * 100; ++i) {
      if (i % 4 != 0) {
        EXPECT_TRUE(queue.Remove(items[i]));
        std::erase(expected, &items[i]);
      }
    }
  }
  EXPECT_EQ(Waiting(queue), expected);
  for (Item* item : expected) {
    EXPECT_TRUE(queue.Holds(*item));
    EXPECT_FALSE(queue.Push(*item));
  }
  for (Item* item : expected) {
    EXPECT_EQ(&queue.TakeFront(), item);
  }
  EXPECT_TRUE(queue.empty());
}

// Leaving on the way out: the element's link decides whether the list is
// looked at, and only a link naming no entry here makes it search.
TEST(ElementQueueTest, AnElementLeavesTheListWhereverItsLinkPoints) {
  struct Case {
    const char* name;
    // Puts items[1] (and the others) where the case wants them.
    void (*arrange)(ItemQueue& queue, ItemQueue& other, std::array<Item, 3>& items);
    std::vector<std::size_t> left;  // what waits here afterwards, by index
  };
  const Case cases[] = {
      {"never queued",
       [](ItemQueue& queue, ItemQueue&, std::array<Item, 3>& items) { queue.Push(items[0]); },
       {0}},
      {"waits between two others",
       [](ItemQueue& queue, ItemQueue&, std::array<Item, 3>& items) {
         queue.Push(items[0]);
         queue.Push(items[1]);
         queue.Push(items[2]);
       },
       {0, 2}},
      {"taken from the front before",
       [](ItemQueue& queue, ItemQueue&, std::array<Item, 3>& items) {
         queue.Push(items[1]);
         queue.Push(items[0]);
         queue.TakeFront();
       },
       {0}},
      {"its link names a place in another list",
       [](ItemQueue& queue, ItemQueue& other, std::array<Item, 3>& items) {
         queue.Push(items[0]);
         queue.Push(items[1]);
         queue.Push(items[2]);
         // Its link now names the other list's first place, which here
         // holds another item.
         other.Push(items[1]);
       },
       {0, 2}},
      {"the list was emptied from outside",
       [](ItemQueue& queue, ItemQueue&, std::array<Item, 3>& items) {
         queue.Push(items[1]);
         queue.clear();
         queue.Push(items[0]);
       },
       {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<Item, 3> items;
    ItemQueue queue;
    ItemQueue other;
    c.arrange(queue, other, items);
    queue.Leave(items[1]);
    std::vector<Item*> expected;
    for (std::size_t index : c.left) {
      expected.push_back(&items[index]);
    }
    EXPECT_EQ(Waiting(queue), expected);
    EXPECT_FALSE(queue.Holds(items[1]));
    EXPECT_FALSE(items[1].link.queued) << "the link says it waits nowhere";
    EXPECT_EQ(queue.size(), expected.size());
    // A request after the departure goes to the end.
    EXPECT_TRUE(queue.Push(items[1]));
    expected.push_back(&items[1]);
    EXPECT_EQ(Waiting(queue), expected);
  }
}

}  // namespace
}  // namespace Tovi::Test
