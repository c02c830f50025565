#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <list>
#include <random>
#include <vector>

#include "src/Vfx/Vek/List/ListTTT.h"
#include "src/Vfx/Vek/List/Tag.h"

namespace {

namespace VL = YORB::Ulka::Engine::Vfx::Vek::List;

constexpr int kElements = 12;
constexpr int kSteps = 3000;

// Elements carrying their tag somewhere inside, as the engine's owners do.
struct Element {
  int id = 0;
  VL::Tag tag;
};
struct DrawElement {
  double weight = 0.0;
  VL::DrawTag tag;
};

template <class Owner, class TagType>
Owner* OwnerOf(TagType* tag, TagType Owner::*member) {
  const auto offset = reinterpret_cast<std::uintptr_t>(&(static_cast<Owner*>(nullptr)->*member));
  return reinterpret_cast<Owner*>(reinterpret_cast<std::uintptr_t>(tag) - offset);
}

template <class List>
std::vector<const VL::Tag*> Walk(const List& list) {
  std::vector<const VL::Tag*> tags;
  for (const VL::Tag* t = list.GetHead(); t != nullptr && tags.size() <= kElements; t = t->next)
    tags.push_back(t);
  return tags;
}

// One seeded random sequence of pushes, removals, front pops, removals after
// a predecessor and clears on a singly linked list, compared after every step
// with a std::list model. Unlinked tags must point to themselves.
template <class List>
void RunSinglyLinkedSequence(bool pushesAtFront, unsigned seed) {
  std::array<Element, kElements> elements;
  for (int i = 0; i < kElements; ++i) elements[i].id = i;
  List list;
  std::list<int> model;
  std::mt19937 random(seed);
  for (int step = 0; step < kSteps; ++step) {
    const int pick = static_cast<int>(random() % kElements);
    const bool member = std::find(model.begin(), model.end(), pick) != model.end();
    const unsigned op = random() % 10;
    if (op < 4 && !member) {
      list.PushBack(&elements[pick].tag);
      if (pushesAtFront)
        model.push_front(pick);
      else
        model.push_back(pick);
    } else if (op < 6 && member) {
      list.Remove(&elements[pick].tag);
      model.remove(pick);
    } else if (op < 8 && !model.empty()) {
      VL::Tag* popped = list.PopFront();
      EXPECT_EQ(OwnerOf(popped, &Element::tag)->id, model.front());
      model.pop_front();
    } else if (op < 9 && model.size() >= 2) {
      auto before = model.begin();
      std::advance(before, random() % (model.size() - 1));
      list.RemoveAfter(&elements[*before].tag);
      model.erase(std::next(before));
    } else if (op == 9 && random() % 20 == 0) {
      list.Clear();
      model.clear();
    }
    const std::vector<const VL::Tag*> tags = Walk(list);
    ASSERT_EQ(tags.size(), model.size()) << "step " << step;
    auto expected = model.begin();
    for (const VL::Tag* tag : tags) ASSERT_EQ(tag, &elements[*expected++].tag) << "step " << step;
    for (int i = 0; i < kElements; ++i) {
      const bool inModel = std::find(model.begin(), model.end(), i) != model.end();
      ASSERT_EQ(!elements[i].tag.IsUnlinked(), inModel) << "element " << i << " step " << step;
      ASSERT_EQ(list.Contains(&elements[i].tag), inModel);
    }
  }
}

TEST(VfxTagLists, QueueListFollowsAListModel) {
  for (unsigned seed : {1u, 2u, 3u, 77u}) RunSinglyLinkedSequence<VL::QueueListTTT<VL::Tag>>(false, seed);
}

TEST(VfxTagLists, StackListPushesAtTheFront) {
  for (unsigned seed : {4u, 5u, 6u}) RunSinglyLinkedSequence<VL::StackListTTT<VL::Tag>>(true, seed);
}

TEST(VfxTagLists, QueueTailFollowsRemovalsAtTheEnd) {
  std::array<Element, 3> e;
  VL::QueueListTTT<VL::Tag> list;
  list.PushBack(&e[0].tag);
  list.PushBack(&e[1].tag);
  list.Remove(&e[1].tag);  // the last: the tail moves back to e0
  list.PushBack(&e[2].tag);
  EXPECT_EQ(list.GetHead(), &e[0].tag);
  EXPECT_EQ(e[0].tag.next, &e[2].tag);
  EXPECT_EQ(e[2].tag.next, nullptr);
  EXPECT_TRUE(e[1].tag.IsUnlinked());

  list.PopFront();
  list.PopFront();  // the only element: empty, the tail points at the head again
  EXPECT_TRUE(list.IsEmpty());
  list.PushBack(&e[1].tag);
  EXPECT_EQ(list.GetHead(), &e[1].tag);
  EXPECT_EQ(e[1].tag.next, nullptr);
}

TEST(VfxTagLists, CopiedElementsStartUnlinked) {
  Element a;
  VL::QueueListTTT<VL::Tag> list;
  list.PushBack(&a.tag);
  const Element copy = a;
  EXPECT_TRUE(copy.tag.IsUnlinked());
  EXPECT_FALSE(a.tag.IsUnlinked());
}

// Pushes, removals, insertions before a member, swaps (neighbours both ways
// round and apart) and clears on the doubly linked list, compared after every
// step with a model: order forwards, prev links backwards, tail and count.
TEST(VfxTagLists, BothQueueListFollowsAListModel) {
  for (unsigned seed : {11u, 12u, 13u, 99u}) {
    std::array<DrawElement, kElements> elements;
    VL::BothQueueListTTT<VL::DrawTag> list;
    std::list<int> model;
    std::mt19937 random(seed);
    auto position = [&](int id) { return std::find(model.begin(), model.end(), id); };
    for (int step = 0; step < kSteps; ++step) {
      const int pick = static_cast<int>(random() % kElements);
      const int other = static_cast<int>(random() % kElements);
      const bool member = position(pick) != model.end();
      const unsigned op = random() % 10;
      if (op < 3 && !member) {
        list.PushBack(&elements[pick].tag);
        model.push_back(pick);
      } else if (op < 5 && member) {
        list.Remove(&elements[pick].tag);
        model.remove(pick);
      } else if (op < 7 && !member && (model.empty() || position(other) != model.end())) {
        if (model.empty()) {
          list.InsertBefore(nullptr, &elements[pick].tag);
          model.push_back(pick);
        } else {
          list.InsertBefore(&elements[other].tag, &elements[pick].tag);
          model.insert(position(other), pick);
        }
      } else if (op < 9 && member && position(other) != model.end()) {
        list.Swap(&elements[pick].tag, &elements[other].tag);
        std::iter_swap(position(pick), position(other));
      } else if (op == 9 && random() % 20 == 0) {
        list.Clear();
        model.clear();
      }
      ASSERT_EQ(list.GetCount(), static_cast<std::int32_t>(model.size())) << "step " << step;
      const VL::DrawTag* previous = nullptr;
      const VL::DrawTag* tag = list.GetHead();
      for (int id : model) {
        ASSERT_EQ(tag, &elements[id].tag) << "step " << step;
        ASSERT_EQ(tag->prev, previous);
        previous = tag;
        tag = tag->next;
      }
      ASSERT_EQ(tag, nullptr);
      ASSERT_EQ(list.GetTail(), previous);
      for (int i = 0; i < kElements; ++i) {
        if (position(i) == model.end()) {
          ASSERT_TRUE(elements[i].tag.IsUnlinked());
          ASSERT_EQ(elements[i].tag.prev, nullptr);
        }
      }
    }
  }
}

}  // namespace
