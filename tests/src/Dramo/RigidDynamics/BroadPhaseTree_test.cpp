#include "src/Dramo/RigidDynamics/BroadPhaseTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "../MessageCapture.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

// Records and world states of shapes given by their boxes.
struct Scene {
  std::vector<ShapeRecord> records;
  std::vector<ShapeWorldState> states;

  void Add(const Vector& min, const Vector& max, std::uint16_t flags = kShapeInitialFlags) {
    ShapeRecord record{};
    record.flags = flags;
    record.bodyIndex = static_cast<std::int32_t>(records.size());
    record.kind = kShapeBox;
    record.group = 3;
    records.push_back(record);
    ShapeWorldState state{};
    state.boundsMin = min;
    state.boundsMax = max;
    state.bodyFlags = kBodyInitialFlags;
    states.push_back(state);
  }
  void AddAt(float x, float half = 1.0f) { Add(Vector{x - half, -1, -1, 1}, Vector{x + half, 1, 1, 1}); }
  void Build(BroadPhaseTree& tree) const {
    tree.Build(records.data(), states.data(), static_cast<std::int32_t>(records.size()));
  }
};

std::set<std::int32_t> Walked(const BroadPhaseTree& tree, const Vector& min, const Vector& max) {
  std::set<std::int32_t> shapes;
  for (const BroadPhaseNode* leaf = tree.FirstLeaf(min, max); leaf != nullptr;
       leaf = tree.NextLeaf(leaf, min, max)) {
    EXPECT_TRUE(shapes.insert(leaf->shape).second) << "a leaf met twice";
  }
  return shapes;
}

std::set<std::int32_t> BruteForce(const Scene& scene, const Vector& min, const Vector& max) {
  std::set<std::int32_t> shapes;
  for (std::size_t i = 0; i < scene.records.size(); ++i) {
    if ((scene.records[i].flags & kShapeCollidable) == 0) continue;
    const Vector& a = scene.states[i].boundsMin;
    const Vector& b = scene.states[i].boundsMax;
    if (max.x >= a.x && max.y >= a.y && max.z >= a.z && b.x >= min.x && b.y >= min.y && b.z >= min.z)
      shapes.insert(static_cast<std::int32_t>(i));
  }
  return shapes;
}

class BroadPhaseTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { tree.Initialize(); }
  BroadPhaseTree tree;
  Scene scene;
};

TEST_F(BroadPhaseTreeTest, NoCollidableShapeGivesAnEmptyTree) {
  scene.Add(Vector{0, 0, 0, 1}, Vector{1, 1, 1, 1}, kShapeCandidate);
  scene.Build(tree);
  EXPECT_EQ(tree.Root(), -1);
  EXPECT_EQ(tree.NodeCount(), 0);
  EXPECT_EQ(tree.FirstLeafIndex(), -1);
  EXPECT_EQ(tree.FirstLeaf(Vector{-9, -9, -9, 1}, Vector{9, 9, 9, 1}), nullptr);
}

TEST_F(BroadPhaseTreeTest, OneShapeIsOneThreadedLeaf) {
  scene.AddAt(0);
  scene.Build(tree);
  ASSERT_EQ(tree.NodeCount(), 1);
  const BroadPhaseNode& leaf = tree.Nodes()[0];
  EXPECT_EQ(tree.Root(), 0);
  EXPECT_EQ(leaf.shape, 0);
  EXPECT_EQ(leaf.next, -1);
  EXPECT_EQ(leaf.escape, -1);
  EXPECT_EQ(leaf.nextLeaf, -1);
  EXPECT_EQ(leaf.leafMark, 1);
  EXPECT_EQ(tree.FirstLeafIndex(), 0);
}

TEST_F(BroadPhaseTreeTest, TwoShapesSplitOnXAndThreadAsTheWalkNeedsThem) {
  scene.AddAt(0);
  scene.AddAt(10);
  scene.Build(tree);
  ASSERT_EQ(tree.NodeCount(), 3);
  const BroadPhaseNode* n = tree.Nodes();
  EXPECT_EQ(n[0].shape, -1);
  EXPECT_EQ(n[0].left, 1);
  EXPECT_EQ(n[0].right, 2);
  EXPECT_EQ(n[1].shape, 0);
  EXPECT_EQ(n[2].shape, 1);
  EXPECT_EQ(n[0].next, 1);
  EXPECT_EQ(n[0].escape, -1);
  EXPECT_EQ(n[1].next, 2);
  EXPECT_EQ(n[1].escape, 2);
  EXPECT_EQ(n[2].next, -1);
  EXPECT_EQ(n[2].escape, -1);
  EXPECT_EQ(tree.FirstLeafIndex(), 1);
  EXPECT_EQ(n[1].nextLeaf, 2);
  EXPECT_FLOAT_EQ(n[0].min.x, -1.0f);
  EXPECT_FLOAT_EQ(n[0].max.x, 11.0f);
}

TEST_F(BroadPhaseTreeTest, EqualCentroidsSplitOffOneLeafOnTheLeft) {
  for (int i = 0; i < 3; ++i) scene.AddAt(5);
  scene.Build(tree);
  ASSERT_EQ(tree.NodeCount(), 5);
  const BroadPhaseNode* n = tree.Nodes();
  EXPECT_GE(n[n[0].left].shape, 0) << "the left child is one leaf";
  EXPECT_LT(n[n[0].right].shape, 0) << "the right child is a node over two";
}

TEST_F(BroadPhaseTreeTest, LeavesCarryEachFlagWordUnderItsOwnName) {
  scene.Add(Vector{0, 0, 0, 1}, Vector{1, 1, 1, 1}, kShapeInitialFlags | kShapeIgnored);
  scene.states[0].bodyFlags = kBodyInitialFlags | kBodyMutualCallback;
  scene.Build(tree);
  const BroadPhaseNode& leaf = tree.Nodes()[0];
  EXPECT_EQ(leaf.shapeFlags, kShapeInitialFlags | kShapeIgnored);
  EXPECT_EQ(leaf.stateFlags, kBodyInitialFlags | kBodyMutualCallback);
  EXPECT_EQ(leaf.group, 3);
  EXPECT_EQ(leaf.leafMark, 1);
  EXPECT_EQ(leaf.ignoreBits, 0) << "the threading mark is no pair-exclusion bit";
}

TEST_F(BroadPhaseTreeTest, TheWalkFindsWhatBruteForceFinds) {
  std::mt19937 random(116);
  std::uniform_real_distribution<float> position(-100, 100), extent(0.1f, 8.0f);
  for (int i = 0; i < 2000; ++i) {
    const Vector c{position(random), position(random), position(random), 1};
    const Vector e{extent(random), extent(random), extent(random), 0};
    scene.Add(Vector{c.x - e.x, c.y - e.y, c.z - e.z, 1}, Vector{c.x + e.x, c.y + e.y, c.z + e.z, 1},
              i % 7 == 0 ? kShapeCandidate : kShapeInitialFlags);
  }
  scene.Build(tree);
  for (int q = 0; q < 300; ++q) {
    const Vector c{position(random), position(random), position(random), 1};
    const float e = 4.0f * extent(random);
    const Vector min{c.x - e, c.y - e, c.z - e, 1}, max{c.x + e, c.y + e, c.z + e, 1};
    ASSERT_EQ(Walked(tree, min, max), BruteForce(scene, min, max)) << "query " << q;
  }
  // A query touching a box on one face counts.
  const Vector& a = scene.states[1].boundsMin;
  const Vector touch{a.x - 1, a.y, a.z, 1};
  EXPECT_EQ(Walked(tree, touch, Vector{a.x, a.y, a.z, 1}).count(1), 1u);
}

TEST(BroadPhaseThreading, ALeftLeaningTreeDeeperThanTheOldStackLosesNoSubtree) {
  // 200 inner nodes down the left side, each with a leaf on its right: 200
  // right children wait on the threading stack at the deepest point.
  constexpr std::int32_t kDepth = 200;
  std::vector<BroadPhaseNode> nodes;
  const auto add = [&](std::int32_t shape, std::int32_t parent, float x) {
    BroadPhaseNode node{};
    node.shape = shape;
    node.parent = parent;
    node.left = node.right = node.nextLeaf = -1;
    node.min = Vector{x, 0, 0, 1};
    node.max = Vector{x + 1, 1, 1, 1};
    nodes.push_back(node);
    return static_cast<std::int32_t>(nodes.size() - 1);
  };
  // Pre-order: inner node k at 2k, its right leaf after its whole left subtree.
  std::vector<std::int32_t> inner;
  std::int32_t parent = -1;
  for (std::int32_t k = 0; k < kDepth; ++k) {
    const std::int32_t idx = add(-1, parent, 0);
    if (parent >= 0) nodes[static_cast<std::size_t>(parent)].left = idx;
    inner.push_back(idx);
    parent = idx;
  }
  nodes[static_cast<std::size_t>(parent)].left = add(kDepth, parent, 0);
  for (std::int32_t k = kDepth - 1; k >= 0; --k) {
    const std::int32_t idx = add(k, inner[static_cast<std::size_t>(k)], static_cast<float>(k));
    nodes[static_cast<std::size_t>(inner[static_cast<std::size_t>(k)])].right = idx;
  }
  const float big = std::numeric_limits<float>::max();
  for (BroadPhaseNode& node : nodes) {
    if (node.shape < 0) {
      node.min = Vector{-big, -big, -big, 1};
      node.max = Vector{big, big, big, 1};
    }
  }
  Testing::MessageCapture capture;
  Base::BaseArray<std::int32_t> stack;
  const std::int32_t first = BroadPhaseTree::ThreadNodes(nodes.data(), 0, stack);
  EXPECT_TRUE(capture.calls.empty());
  std::set<std::int32_t> walked;
  const Vector everything{-big, -big, -big, 1}, all{big, big, big, 1};
  for (const BroadPhaseNode* leaf = BroadPhaseTree::FirstLeaf(nodes.data(), 0, everything, all);
       leaf != nullptr; leaf = BroadPhaseTree::NextLeaf(nodes.data(), leaf, everything, all))
    walked.insert(leaf->shape);
  EXPECT_EQ(walked.size(), static_cast<std::size_t>(kDepth + 1));
  std::int32_t leaves = 0;
  for (std::int32_t i = first; i >= 0; i = nodes[static_cast<std::size_t>(i)].nextLeaf) ++leaves;
  EXPECT_EQ(leaves, kDepth + 1);
  // A query over one right leaf only skips every other subtree.
  const Vector lo{150.25f, 0.25f, 0.25f, 1}, hi{150.5f, 0.5f, 0.5f, 1};
  const BroadPhaseNode* hit = BroadPhaseTree::FirstLeaf(nodes.data(), 0, lo, hi);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->shape, 150);
  EXPECT_EQ(BroadPhaseTree::NextLeaf(nodes.data(), hit, lo, hi), nullptr);
}

TEST_F(BroadPhaseTreeTest, DoublingDistancesBuildADeepTreeTheWalkStillCovers) {
  for (int k = -40; k < 120; ++k) {
    const float x = std::ldexp(1.0f, k);
    scene.Add(Vector{x * 0.99f, 0, 0, 1}, Vector{x * 1.01f, 1, 1, 1});
  }
  scene.Build(tree);
  const float big = std::numeric_limits<float>::max();
  EXPECT_EQ(Walked(tree, Vector{-big, -big, -big, 1}, Vector{big, big, big, 1}).size(), scene.records.size());
  std::int32_t leaves = 0;
  for (std::int32_t i = tree.FirstLeafIndex(); i >= 0; i = tree.Nodes()[i].nextLeaf) ++leaves;
  EXPECT_EQ(leaves, static_cast<std::int32_t>(scene.records.size()));
}

TEST_F(BroadPhaseTreeTest, TheWidenedBoxIsACopyAndTheStoredBoxStays) {
  scene.Add(Vector{0, 0, 0, 1}, Vector{1, 1, 1, 1}, kShapeInitialFlags | kShapeWidenedBox);
  for (int build = 0; build < 3; ++build) scene.Build(tree);
  EXPECT_FLOAT_EQ(scene.states[0].boundsMin.x, 0.0f);
  EXPECT_FLOAT_EQ(scene.states[0].boundsMax.x, 1.0f);
  EXPECT_FLOAT_EQ(tree.Nodes()[0].min.x, -3.0f);
  EXPECT_FLOAT_EQ(tree.Nodes()[0].max.y, 4.0f);
}

TEST_F(BroadPhaseTreeTest, BoxesWithoutFiniteCornersStayOutOfTheTree) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  scene.AddAt(0);
  scene.Add(Vector{nan, 0, 0, 1}, Vector{1, 1, 1, 1});
  scene.AddAt(5);
  scene.Add(Vector{0, 0, 0, 1}, Vector{inf, 1, 1, 1});
  scene.AddAt(9);
  scene.Build(tree);
  EXPECT_EQ(tree.LeafCount(), 3);
  EXPECT_EQ(Walked(tree, Vector{-50, -50, -50, 1}, Vector{50, 50, 50, 1}), (std::set<std::int32_t>{0, 2, 4}));
}

TEST_F(BroadPhaseTreeTest, RebuildingReusesTheNodeArray) {
  for (int i = 0; i < 100; ++i) scene.AddAt(static_cast<float>(i) * 3.0f);
  scene.Build(tree);
  const BroadPhaseNode* nodes = tree.Nodes();
  scene.Build(tree);
  EXPECT_EQ(tree.Nodes(), nodes);
  EXPECT_EQ(tree.NodeCount(), 199);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
