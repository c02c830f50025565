#include "src/Dramo/Solver/BroadCollisionDetector.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "src/Dramo/Base/PhysicsGlobals.h"

namespace YORB::Ulka::Engine::Dramo::Solver {
namespace {

using RigidDynamics::BroadPhaseNode;
using RigidDynamics::BroadPhaseTree;
using RigidDynamics::ShapeRecord;
using RigidDynamics::ShapeWorldState;

struct Capture final : Base::Misc::IMessageHandler {
  std::vector<std::string> lines;
  void OnMessage(const char* text, std::int32_t) override { lines.emplace_back(text); }
};

struct Scene {
  std::vector<ShapeRecord> records;
  std::vector<ShapeWorldState> states;
  void Add(std::mt19937& rng, std::int32_t body) {
    std::uniform_real_distribution<float> pos(0, 20), size(0.5f, 3);
    std::uniform_int_distribution<int> kind(0, 8), group(0, 3), bits(0, 15);
    ShapeRecord r{};
    r.flags = RigidDynamics::kShapeInitialFlags | (bits(rng) == 0 ? 1 : 0);
    r.bodyIndex = body;
    r.kind = std::uint16_t(kind(rng));
    r.group = std::uint8_t(group(rng));
    records.push_back(r);
    ShapeWorldState s{};
    const float x = pos(rng), y = pos(rng), z = pos(rng), h = size(rng);
    s.boundsMin = {x - h, y - h, z - h, 1};
    s.boundsMax = {x + h, y + h, z + h, 1};
    const int f = bits(rng);
    s.bodyFlags = std::uint16_t((f & 1 ? kNodeOverlapOnly : 0) | (f & 2 ? kNodeSkipPairedContacts : 0) |
                                (f & 4 ? kNodeContactOverride : 0) | (f == 15 ? kNodeNoContacts : 0));
    states.push_back(s);
  }
};

bool BoxesOverlap(const BroadPhaseNode& a, const BroadPhaseNode& b) {
  return a.max.x >= b.min.x && a.max.y >= b.min.y && a.max.z >= b.min.z && b.max.x >= a.min.x &&
         b.max.y >= a.min.y && b.max.z >= a.min.z;
}

using PairSet = std::set<std::tuple<int, int>>;

// Every pair in leaf order by brute force, sorted by the stated rules.
void Reference(const std::vector<const BroadPhaseNode*>& leaves, const std::uint32_t* masks, PairSet out[4]) {
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    for (std::size_t j = i + 1; j < leaves.size(); ++j) {
      const BroadPhaseNode &l = *leaves[i], &c = *leaves[j];
      if (!BoxesOverlap(l, c) || !(masks[l.group] >> c.group & 1) || l.bodyIndex == c.bodyIndex) continue;
      const bool lo = l.stateFlags & kNodeOverlapOnly, co = c.stateFlags & kNodeOverlapOnly;
      if (lo || co) {
        out[3].insert(lo ? std::tuple{l.shape, c.shape} : std::tuple{c.shape, l.shape});
        continue;
      }
      const bool both13 = (l.stateFlags & 0x2000) && (c.stateFlags & 0x2000);
      const bool any8 = (l.stateFlags | c.stateFlags) & 0x100;
      if ((both13 && !any8) || ((l.stateFlags | c.stateFlags) & 0x4000) ||
          ((l.shapeFlags | c.shapeFlags) & 1))
        continue;
      if (l.kind == 8 || c.kind == 8) {
        out[2].insert(c.kind == 8 ? std::tuple{l.shape, c.shape} : std::tuple{c.shape, l.shape});
      } else if (l.kind >= 4 || c.kind >= 4) {
        out[1].insert(c.kind >= 4 ? std::tuple{l.shape, c.shape} : std::tuple{c.shape, l.shape});
      } else {
        out[0].insert({l.shape, c.shape});
      }
    }
  }
}

PairSet Got(const IndexPairBuffer& b) {
  PairSet s;
  for (int i = 0; i < b.Count(); ++i) {
    EXPECT_TRUE(s.insert({b.pairs[i].shapeA, b.pairs[i].shapeB}).second) << "pair met twice";
  }
  return s;
}

TEST(BroadCollisionDetector, SolveAabbMatchesBruteForceAndReportsOverflow) {
  std::mt19937 rng(9);
  Scene scene;
  for (int i = 0; i < 300; ++i) scene.Add(rng, i / 2);  // two shapes a body
  BroadPhaseTree tree;
  tree.Initialize();
  tree.Build(scene.records.data(), scene.states.data(), std::int32_t(scene.records.size()));
  std::uint32_t masks[kCollisionGroups];
  for (auto& m : masks) m = 0xFFFFFFFFu;
  masks[1] = ~(1u << 2);  // group 1 walks past group 2 (one-sided)
  std::vector<const BroadPhaseNode*> leaves;
  for (std::int32_t i = tree.FirstLeafIndex(); i >= 0; i = tree.Nodes()[i].nextLeaf)
    leaves.push_back(&tree.Nodes()[i]);
  ASSERT_EQ(leaves.size(), scene.records.size());
  PairSet expected[4];
  Reference(leaves, masks, expected);

  std::vector<CollisionIndexPair> storage[4];
  for (auto& s : storage) s.resize(20000);
  PairBuffers buffers{{storage[0].data(), 20000, 20000},
                      {storage[1].data(), 20000, 20000},
                      {storage[2].data(), 20000, 20000},
                      {storage[3].data(), 20000, 20000}};
  EXPECT_EQ(BroadCollisionDetector::SolveAABB(tree.Nodes(), tree.FirstLeafIndex(), tree.LeafCount(), buffers,
                                              masks),
            -1);
  const IndexPairBuffer* all[4] = {&buffers.primitive, &buffers.convex, &buffers.concave, &buffers.overlap};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(Got(*all[k]), expected[k]) << "buffer " << k;
    EXPECT_GT(expected[k].size(), 5u) << "buffer " << k;
  }

  // Capacity n with n + k candidates: n kept, k reported.
  Capture capture;
  SetMessageHandler(&capture);
  const std::int32_t n = std::int32_t(expected[3].size()) - 3;
  PairBuffers small{{storage[0].data(), 20000, 20000},
                    {storage[1].data(), 20000, 20000},
                    {storage[2].data(), 20000, 20000},
                    {storage[3].data(), n, n}};
  BroadCollisionDetector::SolveAABB(tree.Nodes(), tree.FirstLeafIndex(), tree.LeafCount(), small, masks);
  SetMessageHandler(nullptr);
  EXPECT_EQ(small.overlap.Count(), n);
  std::string all_text;
  for (const auto& l : capture.lines) all_text += l;
  EXPECT_NE(all_text.find(
                "Overlap Index-Pair Buffer Overflow!! ignored 3 pairs(BroadCollisionDetector::SolveAABB)"),
            std::string::npos)
      << all_text;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Solver
