#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <vector>

#include "src/Dw/Renderer/Culling/CullingOcclusion.h"
#include "src/Dw/Renderer/Drawables/SpatialIndex.h"
#include "tests/src/Dw/Renderer/Drawables/FrameTestScene.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FrameTest;

// The camera at the origin looking down -z.
Matrix ForwardView() {
  return ViewProjection(Vector{0, 0, 0, 1}, Vector{0, 0, -1, 1}, 1.0f, 1.0f, 0.5f, 500.0f);
}

std::unique_ptr<TestDrawable> Cube(float x, float y, float z, float half) {
  auto d = std::make_unique<TestDrawable>(0);
  d->SetBounds(Vector{-half, -half, -half, 1}, Vector{half, half, half, 1});
  d->Place(Placement(x, y, z));
  return d;
}

// A quad of half size 2 facing the camera at depth 10.
Matrix QuadAt(float x, float y, float z, float half) {
  Matrix m;
  m.SetScaling(Vector{half, half, 1, 1});
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

bool Survives(OcclusionCuller& culler, CullingObject* object) {
  CullingObject* out[1] = {};
  culler.BeginCull(out, 1, ForwardView());
  culler.CullObject(object, 1, true);
  return culler.CullDrawTags() == 1;
}

TEST(FrameOcclusionTest, QuadHidesOnlyWhatLiesWhollyBehindIt) {
  OcclusionCuller culler;
  culler.AddQuadOccluder()->SetMatrix(QuadAt(0, 0, -10, 2));
  struct Case {
    const char* name;
    Vector at;
    float half;
    bool visible;
  } cases[] = {{"ExactlyBehind", {0, 0, -20, 1}, 0.5f, false},
               {"StraddlesTheEdge", {3.6f, 0, -20, 1}, 0.5f, true},
               {"InFront", {0, 0, -5, 1}, 0.3f, true},
               {"TooLargeToHide", {0, 0, -20, 1}, 6.0f, true},
               {"BesideIt", {8, 0, -20, 1}, 0.5f, true}};
  for (const Case& c : cases) {
    auto d = Cube(c.at.x, c.at.y, c.at.z, c.half);
    EXPECT_EQ(Survives(culler, d.get()), c.visible) << c.name;
  }
}

TEST(FrameOcclusionTest, BoxHidesWhatIsInsideItsShadow) {
  OcclusionCuller culler;
  Matrix m;
  m.SetScaling(Vector{3, 3, 1, 1});
  m.m[3][2] = -15;
  culler.AddBoxOccluder()->SetMatrix(m);
  auto behind = Cube(0, 0, -30, 1);
  auto aside = Cube(8, 0, -30, 1);
  auto before = Cube(0, 0, -8, 1);
  EXPECT_FALSE(Survives(culler, behind.get()));
  EXPECT_TRUE(Survives(culler, aside.get()));
  EXPECT_TRUE(Survives(culler, before.get()));
  EXPECT_EQ(culler.GetHiddenCount(), 0u);  // counted per cull: the last one hid nothing
}

TEST(FrameOcclusionTest, OnlyTheSixtyFourNearestOccludersTakePart) {
  OcclusionCuller culler;
  std::vector<Occluder*> all;
  for (int i = 0; i < 70; ++i) {
    Occluder* o = culler.AddQuadOccluder();
    o->SetMatrix(QuadAt(0, 0, -10.0f - static_cast<float>(i), 0.5f));
    all.push_back(o);
  }
  CullingObject* out[1] = {};
  culler.BeginCull(out, 1, ForwardView());
  ASSERT_EQ(culler.GetSelectedCount(), OcclusionCuller::kMaximumSelected);
  for (std::size_t i = 0; i < OcclusionCuller::kMaximumSelected; ++i)
    EXPECT_EQ(culler.GetSelected(i), all[i]);
}

TEST(FrameOcclusionTest, DisabledAndRemovedOccludersHideNothing) {
  OcclusionCuller culler;
  Occluder* o = culler.AddQuadOccluder();
  o->SetMatrix(QuadAt(0, 0, -10, 2));
  auto behind = Cube(0, 0, -20, 0.5f);
  EXPECT_FALSE(Survives(culler, behind.get()));
  o->flags &= ~Occluder::kEnabled;
  EXPECT_TRUE(Survives(culler, behind.get()));
  o->flags |= Occluder::kEnabled;
  culler.RemoveOccluder(o);
  EXPECT_EQ(culler.GetOccluderCount(), 0u);
  EXPECT_TRUE(Survives(culler, behind.get()));
  culler.SetUseOcclusion(false);
  culler.AddQuadOccluder()->SetMatrix(QuadAt(0, 0, -10, 2));
  EXPECT_TRUE(Survives(culler, behind.get()));
}

TEST(FrameOcclusionTest, OutputNeverGrowsPastItsCapacity) {
  OcclusionCuller culler;
  std::vector<std::unique_ptr<TestDrawable>> cubes;
  for (int i = 0; i < 10; ++i) cubes.push_back(Cube(static_cast<float>(i) - 5.0f, 0, -20, 0.2f));
  CullingObject* out[4] = {};
  culler.BeginCull(out, 4, ForwardView());
  for (auto& c : cubes) culler.CullObject(c.get(), 1, true);
  EXPECT_EQ(culler.CullDrawTags(), 4u);
}

// Random scenes through the index with the culler against the oracle.
TEST(FrameOcclusionTest, IndexWithCullerMatchesTheOracleOnRandomScenes) {
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> p(-60.0f, 60.0f), s(0.2f, 2.5f), depth(-120.0f, 10.0f);
    std::uniform_real_distribution<float> occluderSize(2.0f, 8.0f), angle(-0.6f, 0.6f);
    OcclusionCuller culler;
    std::vector<OracleOccluder> oracle;
    for (int i = 0; i < 12; ++i) {
      Matrix m;
      const bool box = i % 3 == 0;
      Matrix scale, rotation;
      scale.SetScaling(
          Vector{occluderSize(random), occluderSize(random), box ? occluderSize(random) : 1.0f, 1});
      rotation.SetRotationY(angle(random));
      rotation.Multiply(m, scale);
      m.m[3][0] = p(random) * 0.5f;
      m.m[3][1] = p(random) * 0.2f;
      m.m[3][2] = -20.0f - static_cast<float>(i) * 6.0f;
      (box ? culler.AddBoxOccluder() : culler.AddQuadOccluder())->SetMatrix(m);
      oracle.push_back({box, m});
    }
    SetUseSceneTree(seed % 2 == 0);
    DrawableIndex index;
    index.SetCuller(&culler);
    std::vector<std::unique_ptr<TestDrawable>> drawables;
    for (int i = 0; i < 600; ++i) {
      auto d = Cube(p(random), p(random) * 0.3f, depth(random), s(random));
      ASSERT_TRUE(index.Add(d.get()));
      drawables.push_back(std::move(d));
    }
    index.Update();
    const Matrix vp = ViewProjection(Vector{0, 2, 5, 1}, Vector{0, 0, -60, 1}, 1.1f, 1.5f, 0.5f, 300.0f);
    const std::vector<DrawableNode*> got = index.Query(vp, 1);
    std::set<const DrawableNode*> expected;
    int hidden = 0;
    for (const auto& d : drawables) {
      const Box box = WorldBox(d->GetBoundsMin(), d->GetBoundsMax(), d->GetMatrix());
      if (OracleVisible(vp, oracle, box))
        expected.insert(d.get());
      else if (BoxInFrustum(GribbHartmannPlanes(vp), box))
        ++hidden;
    }
    EXPECT_EQ(std::set<const DrawableNode*>(got.begin(), got.end()), expected) << "seed " << seed;
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_GT(hidden, 5) << "the occluders hide something";
    EXPECT_EQ(culler.GetHiddenCount(), static_cast<std::uint32_t>(hidden)) << "seed " << seed;
  }
  SetUseSceneTree(false);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FrameTest;

// A drawable whose tags the culler's per-tag pass judges one by one.
class PerTagDrawable : public TestDrawable {
 public:
  using TestDrawable::TestDrawable;
  void MarkCulledTags(const OcclusionCuller& culler) override {
    ++marks;
    nearHidden = culler.IsBoxCulled(Math::AABB{{-0.2f, -0.2f, -20.2f, 1}, {0.2f, 0.2f, -19.8f, 1}});
    farOutside = culler.IsBoxCulled(Math::AABB{{500, 0, -20, 1}, {501, 1, -19, 1}});
    besideVisible = !culler.IsBoxCulled(Math::AABB{{6, 0, -20, 1}, {7, 1, -19, 1}});
  }
  int marks = 0;
  bool nearHidden = false, farOutside = false, besideVisible = false;
};

TEST(FrameOcclusionTest, PerTagPassAsksOnlySurvivorsWithPerTagCulling) {
  OcclusionCuller culler;
  Matrix quad;
  quad.SetScaling(Vector{2, 2, 1, 1});
  quad.m[3][2] = -10;
  culler.AddQuadOccluder()->SetMatrix(quad);
  PerTagDrawable visible(1), plain(2), hidden(3);
  for (PerTagDrawable* d : {&visible, &plain, &hidden})
    d->SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
  visible.Place(Placement(6, 0, -20));
  plain.Place(Placement(-6, 0, -20));
  hidden.Place(Placement(0, 0, -30));
  visible.SetCullFlagBits(CullingObject::kPerTagCulling);
  hidden.SetCullFlagBits(CullingObject::kPerTagCulling);
  CullingObject* out[3] = {};
  culler.BeginCull(out, 3, ViewProjection(Vector{0, 0, 0, 1}, Vector{0, 0, -1, 1}, 1.0f, 1.0f, 0.5f, 500.0f));
  for (PerTagDrawable* d : {&visible, &plain, &hidden}) culler.CullObject(d, 1, true);
  EXPECT_EQ(culler.CullDrawTags(), 2u);
  EXPECT_EQ(visible.marks, 1);
  EXPECT_EQ(plain.marks, 0);
  EXPECT_EQ(hidden.marks, 0);
  EXPECT_TRUE(visible.nearHidden);
  EXPECT_TRUE(visible.farOutside);
  EXPECT_TRUE(visible.besideVisible);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
