#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "src/Dw/Renderer/Culling/AabbTree.h"
#include "src/Dw/Renderer/Culling/AabbTreeScene.h"
#include "src/Dw/Renderer/Culling/CullingFrustum.h"
#include "src/Dw/Renderer/Culling/CullingObject.h"
#include "src/Dw/Renderer/Drawables/SpatialIndex.h"
#include "tests/src/Dw/Renderer/Drawables/FrameTestScene.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FrameTest;

// --- frustum planes against the published extraction -----------------------

struct ViewCase {
  const char* name;
  Vector eye;
  Vector target;
  float fovY;
  float zNear;
  float zFar;
};

class FramePlanesTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(FramePlanesTest, PlanesAreTheNormalisedGribbHartmannPlanes) {
  const ViewCase& c = GetParam();
  const Matrix m = ViewProjection(c.eye, c.target, c.fovY, 1.5f, c.zNear, c.zFar);
  FrustumPlanes planes;
  planes.Compute(m);
  const auto gh = GribbHartmannPlanes(m);
  // Group 1: right, left, bottom; group 2: top, far, near; planes 4 and 8 zero.
  const int order[8] = {1, 0, 2, -1, 3, 5, 4, -1};
  for (int i = 0; i < 8; ++i) {
    float got[4];
    planes.GetPlane(i, got);
    if (order[i] < 0) {
      for (float v : got) EXPECT_EQ(v, 0.0f) << c.name << " plane " << i;
      continue;
    }
    const auto& p = gh[static_cast<std::size_t>(order[i])];
    const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + p[3] * p[3]);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(got[k], p[static_cast<std::size_t>(k)] / length, 2e-4)
          << c.name << " plane " << i << " lane " << k;
      float absolute[4];
      for (int j = 0; j < 4; ++j) absolute[j] = planes.absPlanes[4 * (i / 4) + j][i % 4];
      EXPECT_EQ(absolute[k], std::fabs(got[k]));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Views, FramePlanesTest,
    ::testing::Values(ViewCase{"AlongMinusZ", {0, 0, 0, 1}, {0, 0, -1, 1}, 1.0f, 0.5f, 400.0f},
                      ViewCase{"Oblique", {3, 7, -2, 1}, {-20, 1, -40, 1}, 0.8f, 0.1f, 1000.0f},
                      ViewCase{"LookingUp", {1, -5, 2, 1}, {2, 30, 1, 1}, 1.4f, 1.0f, 50.0f},
                      ViewCase{"Narrow", {-50, 2, 9, 1}, {0, 0, 0, 1}, 0.2f, 2.0f, 3000.0f}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return info.param.name; });

TEST(FrameFrustumTest, BoxTestMatchesThePublishedPlanesOnRandomBoxes) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> position(-120.0f, 120.0f), size(0.05f, 6.0f);
  const Matrix m = ViewProjection(Vector{0, 5, 10, 1}, Vector{10, 0, -60, 1});
  FrustumPlanes planes;
  planes.Compute(m);
  const auto gh = GribbHartmannPlanes(m);
  int inside = 0;
  for (int i = 0; i < 20000; ++i) {
    const float x = position(random), y = position(random) * 0.3f, z = position(random);
    const float s = size(random);
    Math::AABB box{{x - s, y - s, z - s, 1}, {x + s, y + s, z + s, 1}};
    const bool expected = BoxInFrustum(gh, Box{{x - s, y - s, z - s}, {x + s, y + s, z + s}});
    EXPECT_EQ(planes.TestBox(box), expected) << x << " " << y << " " << z << " " << s;
    inside += expected;
  }
  EXPECT_GT(inside, 1000);  // the sample reaches both sides
}

// --- culling objects --------------------------------------------------------

TEST(FrameCullingObjectTest, FreshObjectHasAnEmptyBoxAtTheOrigin) {
  CullingObject object;
  Vector centre{9, 9, 9, 9};
  object.GetBoundsCenter(centre);
  EXPECT_EQ(centre.x, 0.0f);
  EXPECT_EQ(centre.y, 0.0f);
  EXPECT_EQ(centre.z, 0.0f);
  EXPECT_EQ(centre.w, 0.0f);
}

TEST(FrameCullingObjectTest, MirrorFlagFollowsTheSignOfTheDeterminant) {
  struct Case {
    const char* name;
    Vector scale;
    bool mirrored;
  } cases[] = {{"Identity", {1, 1, 1, 1}, false},
               {"OneNegativeAxis", {-1, 1, 1, 1}, true},
               {"TwoNegativeAxes", {-1, -2, 1, 1}, false},
               {"ThreeNegativeAxes", {-1, -1, -3, 1}, true}};
  for (const Case& c : cases) {
    CullingObject object;
    Matrix m;
    m.SetScaling(c.scale);
    object.SetMatrix(m);
    EXPECT_EQ((object.GetCullFlags() & CullingObject::kMirrored) != 0, c.mirrored) << c.name;
    EXPECT_NE(object.GetCullFlags() & CullingObject::kMoved, 0u) << c.name;
  }
}

TEST(FrameCullingObjectTest, ListLinksStayConsistent) {
  CullingObject a, b, c, loose;
  a.InsertAfter(&c);  // a c
  a.InsertAfter(&b);  // a b c
  EXPECT_EQ(a.GetNext(), &b);
  EXPECT_EQ(b.GetNext(), &c);
  EXPECT_EQ(c.GetPrevious(), &b);
  b.Unlink();  // a c
  EXPECT_EQ(a.GetNext(), &c);
  EXPECT_EQ(c.GetPrevious(), &a);
  EXPECT_EQ(b.GetNext(), nullptr);
  EXPECT_EQ(b.GetPrevious(), nullptr);
  c.InsertBefore(&b);  // a b c
  EXPECT_EQ(a.GetNext(), &b);
  EXPECT_EQ(b.GetPrevious(), &a);
  loose.Unlink();
  EXPECT_EQ(loose.GetNext(), nullptr);
  EXPECT_EQ(loose.GetPrevious(), nullptr);
}

// --- the two spatial back ends against brute force ---------------------------

struct RandomScene {
  std::vector<std::unique_ptr<TestDrawable>> drawables;

  RandomScene(std::size_t count, std::uint32_t seed, float spread) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> p(-spread, spread), s(0.1f, 3.0f), angle(0.0f, 6.28f);
    std::uniform_int_distribution<int> extra(0, 3);
    for (std::size_t i = 0; i < count; ++i) {
      auto d = std::make_unique<TestDrawable>(static_cast<int>(i));
      const float sx = s(random), sy = s(random), sz = s(random);
      d->SetBounds(Vector{-sx, -sy, -sz, 1}, Vector{sx, sy, sz, 1});
      d->Place(Placement(p(random), p(random) * 0.25f, p(random), angle(random)));
      // Class bits: every drawable has bit 0; some carry bit 6 too.
      d->SetCullFlags(DrawableNode::kDefaultCullFlags | (extra(random) == 0 ? 0x40000u : 0u));
      drawables.push_back(std::move(d));
    }
  }

  void Move(std::uint32_t seed, float spread, std::size_t every) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> p(-spread, spread), small(-0.3f, 0.3f);
    for (std::size_t i = 0; i < drawables.size(); i += every) {
      TestDrawable& d = *drawables[i];
      Matrix m = d.GetMatrix();
      if (i % (every * 2) == 0) {
        m.m[3][0] += small(random);  // a small step
        m.m[3][2] += small(random);
      } else {
        m.m[3][0] = p(random);  // a jump across the scene
        m.m[3][2] = p(random);
      }
      d.Place(m);
    }
  }

  std::set<const CullingObject*> Expected(const Matrix& vp, std::uint32_t mask,
                                          const std::set<const CullingObject*>& removed) const {
    const auto planes = GribbHartmannPlanes(vp);
    std::set<const CullingObject*> out;
    for (const auto& d : drawables) {
      if (removed.count(d.get()) != 0 || !d->HasAllFlags(mask)) continue;
      if (BoxInFrustum(planes, WorldBox(d->GetBoundsMin(), d->GetBoundsMax(), d->GetMatrix())))
        out.insert(d.get());
    }
    return out;
  }
};

template <class List>
std::set<const CullingObject*> AsSet(const List& list) {
  std::set<const CullingObject*> out(list.begin(), list.end());
  EXPECT_EQ(out.size(), list.size()) << "an object was returned twice";
  return out;
}

struct SceneCase {
  const char* name;
  std::size_t count;
  std::uint32_t seed;
  float spread;
};

class FrameBackEndTest : public ::testing::TestWithParam<SceneCase> {};

TEST_P(FrameBackEndTest, OctreeAndSceneTreeReturnTheBruteForceSet) {
  const SceneCase& c = GetParam();
  RandomScene scene(c.count, c.seed, c.spread);
  AabbTree octree;
  AabbTreeScene sceneTree(static_cast<std::int32_t>(c.count) + 10);
  for (const auto& d : scene.drawables) {
    ASSERT_TRUE(octree.Insert(d.get()));
    ASSERT_TRUE(sceneTree.Insert(d.get()));
  }
  const Matrix views[] = {
      ViewProjection(Vector{0, 3, 0, 1}, Vector{0, 0, -50, 1}),
      ViewProjection(Vector{-40, 10, 40, 1}, Vector{30, -5, -30, 1}, 0.5f),
      ViewProjection(Vector{c.spread, 2, 0, 1}, Vector{0, 0, 0, 1}, 1.3f, 1.5f, 1.0f, 60.0f)};
  const std::uint32_t masks[] = {0u, 1u, 0x40000u | 1u, 0x80000000u};
  std::set<const CullingObject*> removed;

  for (int frame = 0; frame < 4; ++frame) {
    octree.Update();
    sceneTree.Update();
    for (const Matrix& vp : views) {
      FrustumPlanes planes;
      planes.Compute(vp);
      for (std::uint32_t mask : masks) {
        const auto expected = scene.Expected(vp, mask, removed);
        std::vector<CullingObject*> fromOctree;
        octree.Query(fromOctree, planes, mask);
        EXPECT_EQ(AsSet(fromOctree), expected) << c.name << " frame " << frame << " mask " << mask;
        EXPECT_EQ(AsSet(sceneTree.Query(vp, mask)), expected)
            << c.name << " frame " << frame << " mask " << mask;
      }
    }
    // Between frames: moves, removals and re-insertions.
    scene.Move(c.seed + static_cast<std::uint32_t>(frame), c.spread, 3);
    for (std::size_t i = static_cast<std::size_t>(frame); i < scene.drawables.size(); i += 11) {
      TestDrawable* d = scene.drawables[i].get();
      if (removed.count(d) != 0) {
        EXPECT_TRUE(octree.Insert(d));
        EXPECT_TRUE(sceneTree.Insert(d));
        removed.erase(d);
      } else {
        EXPECT_TRUE(octree.Remove(d));
        EXPECT_TRUE(sceneTree.Remove(d));
        removed.insert(d);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, FrameBackEndTest,
                         ::testing::Values(SceneCase{"Sparse", 300, 1, 200.0f},
                                           SceneCase{"Dense", 1500, 2, 60.0f},
                                           SceneCase{"Clustered", 900, 3, 8.0f},
                                           SceneCase{"Few", 5, 4, 30.0f}),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return info.param.name; });

TEST(FrameBackEndTest, InvertedBoxesAreRefusedByEveryFrontEnd) {
  TestDrawable d(0);
  d.SetBounds(Vector{1, 0, 0, 1}, Vector{0, 1, 1, 1});
  AabbTree octree;
  AabbTreeScene sceneTree;
  EXPECT_FALSE(octree.Insert(&d));
  EXPECT_FALSE(sceneTree.Insert(&d));
  SetUseSceneTree(false);
  DrawableIndex index;
  EXPECT_FALSE(index.Add(&d));
  EXPECT_TRUE(index.GetRegistry().empty());
}

TEST(FrameBackEndTest, FullSceneTableRefusesInsteadOfWritingPastItsEnd) {
  RandomScene scene(40, 5, 20.0f);
  AabbTreeScene tree(32);
  for (std::size_t i = 0; i < 32; ++i) ASSERT_TRUE(tree.Insert(scene.drawables[i].get()));
  EXPECT_FALSE(tree.Insert(scene.drawables[32].get()));
  EXPECT_EQ(tree.GetCount(), 32);
  // A removal makes room once the table drops its removed record.
  EXPECT_TRUE(tree.Remove(scene.drawables[0].get()));
  EXPECT_TRUE(tree.Insert(scene.drawables[32].get()));
  tree.Update();
  const auto all = AsSet(tree.QueryMask(0));
  EXPECT_EQ(all.size(), 32u);
  EXPECT_EQ(all.count(scene.drawables[0].get()), 0u);
  EXPECT_EQ(all.count(scene.drawables[32].get()), 1u);
}

TEST(FrameBackEndTest, ExhaustedNodePoolStopsSplittingButLosesNothing) {
  // Enough clustered entries in enough trees to ask for more than the 2000
  // shared nodes.
  constexpr int kTrees = 12;
  std::vector<std::unique_ptr<RandomScene>> scenes;
  std::vector<std::unique_ptr<AabbTreeScene>> trees;
  for (int t = 0; t < kTrees; ++t) {
    scenes.push_back(std::make_unique<RandomScene>(2000, 100 + static_cast<std::uint32_t>(t), 300.0f));
    trees.push_back(std::make_unique<AabbTreeScene>());
    for (const auto& d : scenes.back()->drawables) ASSERT_TRUE(trees.back()->Insert(d.get()));
    trees.back()->Update();
  }
  EXPECT_EQ(AabbTreeScene::PoolNodesInUse(), AabbTreeScene::kPoolNodes);
  const Matrix vp = ViewProjection(Vector{0, 20, 150, 1}, Vector{0, 0, 0, 1}, 1.2f, 1.5f, 0.5f, 600.0f);
  for (int t = 0; t < kTrees; ++t)
    EXPECT_EQ(AsSet(trees[static_cast<std::size_t>(t)]->Query(vp, 1)),
              scenes[static_cast<std::size_t>(t)]->Expected(vp, 1, {}))
        << "tree " << t;
  trees.clear();
  EXPECT_EQ(AabbTreeScene::PoolNodesInUse(), 0);
}

TEST(FrameBackEndTest, OctreeSplitsFromSixAndSceneTreeBuildsFromSix) {
  // Five entries in one octant stay a list; a sixth splits at the next update.
  std::vector<std::unique_ptr<TestDrawable>> d;
  AabbTree octree;
  for (int i = 0; i < 6; ++i) {
    d.push_back(std::make_unique<TestDrawable>(i));
    d.back()->SetBounds(Vector{-0.1f, -0.1f, -0.1f, 1}, Vector{0.1f, 0.1f, 0.1f, 1});
  }
  // A far anchor in the opposite corner keeps the five in one octant.
  TestDrawable anchor(99);
  anchor.SetBounds(Vector{-0.1f, -0.1f, -0.1f, 1}, Vector{0.1f, 0.1f, 0.1f, 1});
  anchor.Place(Placement(-10, -10, -10));
  octree.Insert(&anchor);
  for (int i = 0; i < 5; ++i) {
    d[static_cast<std::size_t>(i)]->Place(Placement(5.0f + static_cast<float>(i) * 0.5f, 5, 5));
    octree.Insert(d[static_cast<std::size_t>(i)].get());
  }
  octree.Update();
  auto childCount = [&] {
    int n = 0;
    for (const AabbTree::Node* c : octree.GetRoot().children) n += c != nullptr;
    return n;
  };
  EXPECT_EQ(childCount(), 0);
  d[5]->Place(Placement(8, 5, 5));
  octree.Insert(d[5].get());
  octree.Update();
  EXPECT_EQ(childCount(), 1);
}

TEST(FrameBackEndTest, EntryOnTheCentrePlaneGoesToTheLowerOctant) {
  Math::AABB box{{-2, -2, -2, 1}, {2, 2, 2, 1}};
  TestDrawable d(0);
  d.SetBounds(Vector{-0.1f, -0.1f, -0.1f, 1}, Vector{0.1f, 0.1f, 0.1f, 1});
  d.Place(Placement(0, 1, 0));
  EXPECT_EQ(AabbTree::Octant(box, &d), 2);  // x and z on the plane: lower; y above
}

TEST(FrameBackEndTest, QueryWithAnUnknownMaskBitReturnsNothing) {
  RandomScene scene(200, 9, 50.0f);
  AabbTree octree;
  for (const auto& d : scene.drawables) octree.Insert(d.get());
  octree.Update();
  FrustumPlanes planes;
  planes.Compute(ViewProjection(Vector{0, 0, 0, 1}, Vector{0, 0, -1, 1}));
  std::vector<CullingObject*> out;
  octree.Query(out, planes, 0x10000000u);
  EXPECT_TRUE(out.empty());
}

// --- the index front end ----------------------------------------------------

TEST(FrameIndexTest, RegistryHonoursDrawAfterAndDrawBefore) {
  SetUseSceneTree(false);
  std::vector<std::unique_ptr<TestDrawable>> d;
  for (int i = 0; i < 5; ++i) {
    d.push_back(std::make_unique<TestDrawable>(i));
    d.back()->SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
  }
  DrawableIndex index;
  index.Add(d[0].get());
  index.Add(d[1].get());
  index.Add(d[2].get());
  d[3]->SetDrawAfter(d[0].get());  // right after 0
  index.Add(d[3].get());
  TestDrawable unregistered(50);
  d[4]->SetDrawAfter(&unregistered);  // not registered: the draw-before target decides
  d[4]->SetDrawBefore(d[2].get());
  index.Add(d[4].get());
  const std::vector<DrawableNode*> expected = {d[0].get(), d[3].get(), d[1].get(), d[4].get(), d[2].get()};
  EXPECT_EQ(index.GetRegistry(), expected);
  EXPECT_EQ(index.QueryByFlags(0), expected);
  EXPECT_TRUE(index.Remove(d[3].get()));
  EXPECT_FALSE(index.Remove(d[3].get()));
  EXPECT_EQ(index.GetRegistry().size(), 4u);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
