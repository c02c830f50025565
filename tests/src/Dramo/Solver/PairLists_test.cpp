#include "src/Dramo/Solver/PairLists.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "src/Dramo/Solver/ContactBuffer.h"

namespace YORB::Ulka::Engine::Dramo::Solver {
namespace {

// Inserting random pairs (negative indices included) through the search keeps
// the list equal to an ordered set of the unsigned keys.
TEST(PairLists, InsertPositionKeepsTheListSortedWithoutDuplicates) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> body(-3, 40);
  std::vector<BodyPair> list;
  std::set<std::uint64_t> reference;
  for (int i = 0; i < 2000; ++i) {
    const BodyPair p{body(rng), body(rng)};
    const std::int32_t at = FindPairInsertPosition(list.data(), std::int32_t(list.size()), p.bodyA, p.bodyB);
    const bool fresh = reference.insert(BodyPairKey(p)).second;
    ASSERT_EQ(at >= 0, fresh);
    if (at >= 0) list.insert(list.begin() + at, p);
  }
  ASSERT_EQ(list.size(), reference.size());
  auto it = reference.begin();
  for (const BodyPair& p : list) EXPECT_EQ(BodyPairKey(p), *it++);
  EXPECT_EQ(FindPairInsertPosition(nullptr, 0, 1, 2), 0);
}

struct Events {
  std::vector<ContactEvent> list;
  std::size_t capacity = 1000;
};

bool Append(void* context, const ContactEvent& e) {
  auto& events = *static_cast<Events*>(context);
  if (events.list.size() >= events.capacity) return false;
  events.list.push_back(e);
  return true;
}

// Body i's owner is the address of owners[i].
int owners[64];
void* Owner(const void*, std::int32_t body) {
  return &owners[body];
}

std::vector<BodyPair> Sorted(std::set<std::pair<int, int>> pairs) {
  std::vector<BodyPair> out;
  for (auto [a, b] : pairs) {
    const std::int32_t at = FindPairInsertPosition(out.data(), std::int32_t(out.size()), a, b);
    if (at >= 0) out.insert(out.begin() + at, {a, b});
  }
  return out;
}

TEST(PairLists, MergeGivesBeginContinueAndEndInKeyOrder) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> body(0, 63);
  for (int round = 0; round < 50; ++round) {
    std::set<std::pair<int, int>> cur, prev;
    for (int i = 0; i < 40; ++i) cur.insert({body(rng), body(rng)});
    for (int i = 0; i < 40; ++i) prev.insert({body(rng), body(rng)});
    const auto c = Sorted(cur), p = Sorted(prev);
    Events events;
    EXPECT_EQ(MergeContactEvents(c.data(), std::int32_t(c.size()), p.data(), std::int32_t(p.size()), Owner,
                                 nullptr, Append, &events),
              0);
    // Reference: the union in key order, kind by membership.
    std::map<std::uint64_t, std::pair<BodyPair, int>> all;
    for (const BodyPair& x : c) all[BodyPairKey(x)] = {x, 1};
    for (const BodyPair& x : p) {
      auto [it, fresh] = all.insert({BodyPairKey(x), {x, 2}});
      if (!fresh) it->second.second = 3;
    }
    ASSERT_EQ(events.list.size(), all.size());
    std::size_t i = 0;
    for (const auto& [key, entry] : all) {
      const ContactEvent& e = events.list[i++];
      const ContactEventKind kind = entry.second == 1   ? ContactEventKind::kBegin
                                    : entry.second == 3 ? ContactEventKind::kContinue
                                                        : ContactEventKind::kEnd;
      EXPECT_EQ(e.kind, kind);
      EXPECT_EQ(e.ownerA, &owners[entry.first.bodyA]);
      EXPECT_EQ(e.ownerB, &owners[entry.first.bodyB]);
    }
  }
}

// Two bodies overlapping over two sub-steps and then apart: begin, continue,
// end once each; a full event list reports what it refused.
TEST(PairLists, PassingThroughGivesEachEventOnce) {
  const std::vector<BodyPair> none, touching{{2, 5}};
  const std::vector<BodyPair>* steps[] = {&none, &touching, &touching, &none, &none};
  Events events;
  for (int s = 1; s < 5; ++s) {
    MergeContactEvents(steps[s]->data(), std::int32_t(steps[s]->size()), steps[s - 1]->data(),
                       std::int32_t(steps[s - 1]->size()), Owner, nullptr, Append, &events);
  }
  ASSERT_EQ(events.list.size(), 3u);
  EXPECT_EQ(events.list[0].kind, ContactEventKind::kBegin);
  EXPECT_EQ(events.list[1].kind, ContactEventKind::kContinue);
  EXPECT_EQ(events.list[2].kind, ContactEventKind::kEnd);

  Events full;
  full.capacity = 1;
  const auto many = Sorted({{1, 2}, {3, 4}, {5, 6}});
  EXPECT_EQ(MergeContactEvents(many.data(), 3, nullptr, 0, Owner, nullptr, Append, &full), 2);
}

TEST(ContactBuffer, AddChecksTheNormalAndCapacityAndMergesNearContacts) {
  RigidDynamics::ShapeRecord shapes[2] = {};
  RigidDynamics::ShapeWorldState states[2] = {};
  states[0].tolerance = 0.5f;
  states[1].tolerance = 0.5f;  // merge radius² 0.64 * 0.25 = 0.16
  PairContact storage[3] = {};
  ContactBuffer buffer(shapes, states, storage, 3);
  const Vector up{0, 1, 0, 0};
  EXPECT_EQ(buffer.Add(&shapes[0], &shapes[1], 0, 1, {0, 0, 0, 1}, {0, 1.2f, 0, 0}, 0.1f, 0, 0), nullptr)
      << "normal of length 1.2";
  EXPECT_EQ(buffer.Add(&shapes[0], &shapes[1], 0, 1, {0, 0, 0, 1}, {0, 0.9f, 0, 0}, 0.1f, 0, 0), nullptr)
      << "normal of length 0.9";
  PairContact* c = buffer.Add(&shapes[0], &shapes[1], 0, 1, {0, 0, 0, 1}, up, 0.3f, 7, 9);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->shapeA, 0);
  EXPECT_EQ(c->shapeB, 1);
  EXPECT_EQ(c->featureB, 9);
  // Near (0.3² = 0.09 < 0.16) with the same normal: merged, the smaller depth kept.
  EXPECT_EQ(buffer.AddMerged(&shapes[0], &shapes[1], 0, 1, {0.3f, 0, 0, 1}, up, 0.1f, 0, 0), nullptr);
  EXPECT_EQ(buffer.Count(), 1);
  EXPECT_FLOAT_EQ(storage[0].depth, 0.1f);
  EXPECT_FLOAT_EQ(storage[0].position.x, 0.3f);
  EXPECT_EQ(buffer.AddMerged(&shapes[0], &shapes[1], 0, 1, {0, 0, 0, 1}, up, 0.2f, 0, 0), nullptr);
  EXPECT_FLOAT_EQ(storage[0].depth, 0.1f) << "a deeper contact does not replace it";
  // Far, or another normal: added.
  EXPECT_NE(buffer.AddMerged(&shapes[0], &shapes[1], 0, 1, {1, 0, 0, 1}, up, 0.1f, 0, 0), nullptr);
  EXPECT_NE(buffer.AddMerged(&shapes[0], &shapes[1], 0, 1, {0, 0, 0, 1}, {1, 0, 0, 0}, 0.1f, 0, 0), nullptr);
  EXPECT_EQ(buffer.Add(&shapes[0], &shapes[1], 0, 1, {5, 0, 0, 1}, up, 0.1f, 0, 0), nullptr) << "full";
  EXPECT_EQ(buffer.Count(), 3);
  // A new pair does not merge with the previous pair's contacts.
  buffer.Clear();
  buffer.Add(&shapes[0], &shapes[1], 0, 1, {0, 0, 0, 1}, up, 0.3f, 0, 0);
  buffer.BeginPair();
  EXPECT_NE(buffer.AddMerged(&shapes[0], &shapes[1], 0, 1, {0, 0, 0, 1}, up, 0.1f, 0, 0), nullptr);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Solver
