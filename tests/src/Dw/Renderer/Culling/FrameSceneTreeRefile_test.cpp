// The scene tree files moved entries again without making the whole tree
// anew; every frame's query still equals a brute-force frustum test over
// the same boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "src/Dw/Renderer/Culling/AabbTree.h"
#include "src/Dw/Renderer/Culling/AabbTreeScene.h"
#include "src/Dw/Renderer/Culling/CullingFrustum.h"
#include "tests/src/Dw/Renderer/Drawables/FrameTestScene.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FrameTest;

struct MovingScene {
  std::vector<std::unique_ptr<TestDrawable>> drawables;
  std::mt19937 random;
  float spread;

  MovingScene(std::size_t count, std::uint32_t seed, float s) : random(seed), spread(s) {
    std::uniform_real_distribution<float> p(-spread, spread), size(0.1f, 2.0f);
    for (std::size_t i = 0; i < count; ++i) {
      auto d = std::make_unique<TestDrawable>(static_cast<int>(i));
      // Two still anchors mark the corners of the area, so that moves inside
      // it stay inside the whole tree's box.
      const float e = i < kAnchors ? 2.0f : size(random);
      d->SetBounds(Vector{-e, -e, -e, 1}, Vector{e, e, e, 1});
      if (i < kAnchors) {
        const float corner = i == 0 ? -spread : spread;
        d->Place(Placement(corner, 0.0f, corner));
      } else {
        d->Place(Placement(p(random), p(random) * 0.25f, p(random)));
      }
      drawables.push_back(std::move(d));
    }
  }
  static constexpr std::size_t kAnchors = 2;

  // Every n-th drawable moves: mostly small steps, some jumps across the
  // scene (inside the area all drawables span).
  void Move(std::size_t every) {
    std::uniform_real_distribution<float> p(-spread * 0.9f, spread * 0.9f), small(-0.5f, 0.5f);
    std::uniform_int_distribution<int> jump(0, 4);
    std::uniform_int_distribution<std::size_t> start(0, every - 1);
    const float limit = spread * 0.9f;
    for (std::size_t i = kAnchors + start(random); i < drawables.size(); i += every) {
      TestDrawable& d = *drawables[i];
      Matrix m = d.GetMatrix();
      if (jump(random) == 0) {
        m.m[3][0] = p(random);
        m.m[3][2] = p(random);
      } else {
        m.m[3][0] = std::clamp(m.m[3][0] + small(random), -limit, limit);
        m.m[3][2] = std::clamp(m.m[3][2] + small(random), -limit, limit);
      }
      d.Place(m);
    }
  }

  std::set<const CullingObject*> Expected(const Matrix& vp) const {
    const auto planes = GribbHartmannPlanes(vp);
    std::set<const CullingObject*> out;
    for (const auto& d : drawables)
      if (BoxInFrustum(planes, WorldBox(d->GetBoundsMin(), d->GetBoundsMax(), d->GetMatrix())))
        out.insert(d.get());
    return out;
  }
};

template <class List>
std::set<const CullingObject*> AsSet(const List& list) {
  return std::set<const CullingObject*>(list.begin(), list.end());
}

struct RefileCase {
  const char* name;
  std::size_t count;
  std::uint32_t seed;
  float spread;
  std::size_t every;  // every n-th drawable moves per frame
};

class FrameSceneTreeRefileTest : public ::testing::TestWithParam<RefileCase> {};

TEST_P(FrameSceneTreeRefileTest, MovedEntriesAreFiledAgainAndQueriesStayExact) {
  const RefileCase& c = GetParam();
  MovingScene scene(c.count, c.seed, c.spread);
  AabbTreeScene tree(static_cast<std::int32_t>(c.count) + 10);
  for (const auto& d : scene.drawables) ASSERT_TRUE(tree.Insert(d.get()));
  tree.Update();
  ASSERT_EQ(tree.GetRebuildCount(), 1);
  const Matrix views[] = {
      ViewProjection(Vector{0, 3, 0, 1}, Vector{0, 0, -50, 1}),
      ViewProjection(Vector{-c.spread, 10, c.spread, 1}, Vector{0, 0, 0, 1}, 0.5f),
      ViewProjection(Vector{c.spread, 2, 0, 1}, Vector{0, 0, 0, 1}, 1.3f, 1.5f, 1.0f, 40.0f)};
  for (int frame = 0; frame < 30; ++frame) {
    scene.Move(c.every);
    tree.Update();
    for (const Matrix& vp : views) {
      const auto expected = scene.Expected(vp);
      const auto& found = tree.Query(vp, 0);
      EXPECT_EQ(found.size(), AsSet(found).size()) << c.name << " frame " << frame << ": a duplicate";
      EXPECT_EQ(AsSet(found), expected) << c.name << " frame " << frame;
    }
    // Every entry is still filed once.
    EXPECT_EQ(tree.GetCount(), static_cast<std::int32_t>(c.count)) << c.name;
  }
  // Moves inside the scene never made the whole tree again.
  EXPECT_EQ(tree.GetRebuildCount(), 1) << c.name;
  EXPECT_EQ(tree.GetRefileCount(), 30) << c.name;
  if (c.count > 100) {
    EXPECT_GT(tree.GetNodeCount(), 0) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, FrameSceneTreeRefileTest,
                         ::testing::Values(RefileCase{"ManyFewMoving", 1200, 11, 80.0f, 10},
                                           RefileCase{"AllMoving", 400, 12, 40.0f, 1},
                                           RefileCase{"Clustered", 700, 13, 6.0f, 3},
                                           RefileCase{"Few", 9, 14, 20.0f, 2}),
                         [](const ::testing::TestParamInfo<RefileCase>& info) { return info.param.name; });

// The octree and the scene tree each keep their own record of a move: with
// the same drawables filed in both, the tree updated second still files
// the moves again, whichever goes first, and both answer exactly.
TEST(FrameSceneTreeRefileTest, OctreeAndSceneTreeEachSeeEveryMove) {
  MovingScene scene(300, 31, 30.0f);
  AabbTree octree;
  AabbTreeScene sceneTree(310);
  for (const auto& d : scene.drawables) {
    ASSERT_TRUE(octree.Insert(d.get()));
    ASSERT_TRUE(sceneTree.Insert(d.get()));
  }
  octree.Update();
  sceneTree.Update();
  const Matrix views[] = {ViewProjection(Vector{0, 3, 0, 1}, Vector{0, 0, -50, 1}),
                          ViewProjection(Vector{30, 2, 0, 1}, Vector{0, 0, 0, 1}, 1.3f, 1.5f, 1.0f, 40.0f)};
  for (int frame = 0; frame < 20; ++frame) {
    scene.Move(3);
    const bool octreeFirst = frame % 2 == 0;
    if (octreeFirst) octree.Update();
    sceneTree.Update();
    if (!octreeFirst) octree.Update();
    EXPECT_EQ(sceneTree.GetRefileCount(), frame + 1) << "frame " << frame;
    for (const Matrix& vp : views) {
      const auto expected = scene.Expected(vp);
      FrustumPlanes planes;
      planes.Compute(vp);
      std::vector<CullingObject*> fromOctree;
      octree.Query(fromOctree, planes, 0);
      EXPECT_EQ(AsSet(fromOctree), expected) << "octree, frame " << frame;
      EXPECT_EQ(AsSet(sceneTree.Query(vp, 0)), expected) << "scene tree, frame " << frame;
    }
  }
  // Filing clears the moved bit of the flags word, as either tree does.
  for (const auto& d : scene.drawables) EXPECT_EQ(d->GetCullFlags() & CullingObject::kMoved, 0u);
}

TEST(FrameSceneTreeRefileTest, AnEntryLeavingTheRootsMarginMakesTheWholeTreeAgain) {
  MovingScene scene(200, 21, 30.0f);
  AabbTreeScene tree(300);
  for (const auto& d : scene.drawables) ASSERT_TRUE(tree.Insert(d.get()));
  tree.Update();
  ASSERT_EQ(tree.GetRebuildCount(), 1);
  TestDrawable& runaway = *scene.drawables[17];
  runaway.Place(Placement(500.0f, 0.0f, -40.0f));
  tree.Update();
  EXPECT_EQ(tree.GetRebuildCount(), 2);
  const Matrix vp = ViewProjection(Vector{500, 2, 0, 1}, Vector{500, 0, -40, 1});
  EXPECT_EQ(AsSet(tree.Query(vp, 0)), scene.Expected(vp));
  EXPECT_EQ(scene.Expected(vp).count(&runaway), 1u);
  // Nothing moved: the update does nothing.
  tree.Update();
  EXPECT_EQ(tree.GetRebuildCount(), 2);
  EXPECT_EQ(tree.GetRefileCount(), 0);
}

TEST(FrameSceneTreeRefileTest, EntriesGatheringInOneLeafSplitIt) {
  // Twelve small entries spread over a wide area; then ten of them gather in
  // one corner: the leaf they fill splits instead of growing a long run.
  std::vector<std::unique_ptr<TestDrawable>> drawables;
  AabbTreeScene tree(64);
  for (int i = 0; i < 12; ++i) {
    auto d = std::make_unique<TestDrawable>(i);
    d->SetBounds(Vector{-0.1f, -0.1f, -0.1f, 1}, Vector{0.1f, 0.1f, 0.1f, 1});
    const float x = static_cast<float>((i % 4) * 20 - 30), z = static_cast<float>((i / 4) * 20 - 20);
    d->Place(Placement(x, static_cast<float>(i % 2) * 10.0f - 5.0f, z));
    ASSERT_TRUE(tree.Insert(d.get()));
    drawables.push_back(std::move(d));
  }
  tree.Update();
  const std::int32_t nodesBefore = tree.GetNodeCount();
  for (int i = 0; i < 10; ++i)
    drawables[static_cast<std::size_t>(i)]->Place(
        Placement(25.0f + 0.3f * static_cast<float>(i), 4.0f, 15.0f + 0.2f * static_cast<float>(i)));
  tree.Update();
  EXPECT_EQ(tree.GetRebuildCount(), 1);
  EXPECT_GT(tree.GetNodeCount(), nodesBefore);
  // Each leaf run holds fewer than seven entries now.
  const auto& table = tree.GetTable();
  std::size_t longest = 0;
  for (std::size_t i = 0; i < table.size();) {
    std::size_t j = i;
    while (j < table.size() && table[j].key == table[i].key) ++j;
    longest = std::max(longest, j - i);
    i = j;
  }
  EXPECT_LT(longest, AabbTreeScene::kLeafSplitCount);
  const Matrix vp = ViewProjection(Vector{26, 6, 30, 1}, Vector{26, 4, 16, 1});
  std::set<const CullingObject*> expected;
  const auto planes = GribbHartmannPlanes(vp);
  for (const auto& d : drawables)
    if (BoxInFrustum(planes, WorldBox(d->GetBoundsMin(), d->GetBoundsMax(), d->GetMatrix())))
      expected.insert(d.get());
  EXPECT_GE(expected.size(), 10u);
  EXPECT_EQ(AsSet(tree.Query(vp, 0)), expected);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
