// The occluder tree: the occluders a view selects through it equal a
// brute-force choice over the whole list (the 64 nearest enabled ones whose
// boxes meet the frustum), while occluders move, switch off, go and come,
// and the tree's cells always hold their occluders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "src/Dw/Renderer/Culling/CullingOcclusion.h"
#include "src/Dw/Renderer/Culling/OccluderTree.h"
#include "tests/src/Dw/Renderer/Drawables/FrameTestScene.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FrameTest;

// The eye stays inside a clear column around the y axis; occluders stand
// around it.
Matrix RandomPlacement(std::mt19937& random, float spread) {
  std::uniform_real_distribution<float> p(-spread, spread), size(0.5f, 3.0f), angle(0.0f, 6.28f);
  float x = 0.0f, z = 0.0f;
  do {
    x = p(random);
    z = p(random);
  } while (std::fabs(x) < 8.0f && std::fabs(z) < 8.0f);
  Matrix r, s, m;
  r.SetRotationY(angle(random));
  s.SetScaling(Vector{size(random), size(random), size(random), 1});
  r.Multiply(m, s);  // scale, then rotate
  m.m[3][0] = x;
  m.m[3][1] = p(random) * 0.1f;
  m.m[3][2] = z;
  return m;
}

// The selection made from the whole list: enabled, box meeting the frustum,
// nearest first (list order on ties), at most 64.
std::vector<const Occluder*> Oracle(const OcclusionCuller& culler) {
  struct Candidate {
    double distance;
    std::size_t index;
  };
  std::vector<Candidate> candidates;
  const std::vector<Occluder*>& list = culler.GetOccluders();
  const Vector& eye = culler.GetEye();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Occluder& o = *list[i];
    if ((o.flags & Occluder::kEnabled) == 0) continue;
    if (!culler.GetFrustum().TestCentreExtent(o.centre.Get(), o.halfExtent.Get())) continue;
    const double dx = o.centre.x - eye.x, dy = o.centre.y - eye.y, dz = o.centre.z - eye.z;
    candidates.push_back({std::sqrt(dx * dx + dy * dy + dz * dz), i});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  std::vector<const Occluder*> out;
  for (const Candidate& c : candidates) {
    if (out.size() == OcclusionCuller::kMaximumSelected) break;
    out.push_back(list[c.index]);
  }
  return out;
}

std::vector<const Occluder*> Selected(const OcclusionCuller& culler) {
  std::vector<const Occluder*> out;
  for (std::size_t i = 0; i < culler.GetSelectedCount(); ++i) out.push_back(culler.GetSelected(i));
  return out;
}

bool Inside(const OccluderTreeNode& node, const Occluder& o) {
  const float slack = 1e-3f;
  const float c[3] = {o.centre.x, o.centre.y, o.centre.z},
              e[3] = {o.halfExtent.x, o.halfExtent.y, o.halfExtent.z};
  const float nc[3] = {node.centre.x, node.centre.y, node.centre.z};
  const float ne[3] = {node.halfExtent.x, node.halfExtent.y, node.halfExtent.z};
  for (int k = 0; k < 3; ++k)
    if (c[k] - e[k] < nc[k] - ne[k] - slack || c[k] + e[k] > nc[k] + ne[k] + slack) return false;
  return true;
}

// Every list entry lies in exactly one run of a cell without a child there,
// and inside the box of that cell and of every cell above it.
void CheckTree(const OcclusionCuller& culler, const char* when) {
  const OccluderTree& tree = culler.GetTree();
  const std::vector<Occluder*>& list = culler.GetOccluders();
  std::vector<int> covered(list.size(), 0);
  std::vector<std::uint16_t> path;
  auto walk = [&](auto&& self, std::uint16_t index) -> void {
    const OccluderTreeNode& node = tree.GetNode(index);
    path.push_back(index);
    for (int k = 0; k < OccluderTreeNode::kOctants; ++k) {
      ASSERT_LE(node.starts[k], node.RunEnd(k)) << when;
      if (node.children[k] != OccluderTreeNode::kNone) {
        const OccluderTreeNode& child = tree.GetNode(node.children[k]);
        EXPECT_EQ(child.starts[0], node.starts[k]) << when;
        EXPECT_EQ(child.end, node.RunEnd(k)) << when;
        self(self, node.children[k]);
        continue;
      }
      for (std::uint32_t i = node.starts[k]; i < node.RunEnd(k); ++i) {
        ASSERT_LT(i, list.size()) << when;
        ++covered[i];
        if ((list[i]->flags & Occluder::kEnabled) == 0) continue;
        for (std::uint16_t p : path) EXPECT_TRUE(Inside(tree.GetNode(p), *list[i])) << when << " entry " << i;
      }
    }
    path.pop_back();
  };
  walk(walk, OccluderTree::kRoot);
  EXPECT_EQ(tree.GetNode(OccluderTree::kRoot).end, list.size()) << when;
  for (std::size_t i = 0; i < covered.size(); ++i) EXPECT_EQ(covered[i], 1) << when << " entry " << i;
  EXPECT_LE(tree.GetNodesInUse(), OccluderTree::kPoolNodes) << when;
}

struct TreeCase {
  const char* name;
  int count;
  std::uint32_t seed;
  float spread;
};

class FrameOccluderTreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(FrameOccluderTreeTest, SelectionThroughTheTreeEqualsTheWholeListsChoice) {
  const TreeCase& c = GetParam();
  std::mt19937 random(c.seed);
  OcclusionCuller culler;
  std::vector<Occluder*> live;
  for (int i = 0; i < c.count; ++i) {
    Occluder* o = i % 3 == 0 ? culler.AddBoxOccluder() : culler.AddQuadOccluder();
    ASSERT_NE(o, nullptr);
    o->SetMatrix(RandomPlacement(random, c.spread));
    live.push_back(o);
  }
  culler.UpdateTree();
  EXPECT_GT(culler.GetTree().GetNodesInUse(), c.count > 40 ? 1 : 0);
  const Matrix views[] = {ViewProjection(Vector{0, 2, 0, 1}, Vector{0, 0, -50, 1}, 1.0f, 1.5f, 0.5f, 400.0f),
                          ViewProjection(Vector{0, 30, 0, 1}, Vector{40, 0, 40, 1}, 0.8f),
                          ViewProjection(Vector{2, 1, 2, 1}, Vector{-30, 0, 10, 1}, 1.4f, 1.5f, 0.5f, 60.0f)};
  std::vector<CullingObject*> output(4);
  std::uniform_int_distribution<int> pick(0, 9);
  for (int frame = 0; frame < 12; ++frame) {
    const std::string when = std::string(c.name) + " frame " + std::to_string(frame);
    CheckTree(culler, when.c_str());
    for (const Matrix& vp : views) {
      culler.BeginCull(output.data(), output.size(), vp);
      EXPECT_EQ(Selected(culler), Oracle(culler)) << when;
    }
    // Between frames: removals (checked before the next update: the runs
    // behind a removed entry move down at once), moves, switches, additions.
    for (int k = 0; k < 3 && !live.empty(); ++k) {
      const std::size_t at = static_cast<std::size_t>(random() % live.size());
      culler.RemoveOccluder(live[at]);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
    }
    CheckTree(culler, (when + " after removals").c_str());
    culler.BeginCull(output.data(), output.size(), views[0]);
    EXPECT_EQ(Selected(culler), Oracle(culler)) << when << " after removals";
    for (std::size_t i = 0; i < live.size(); ++i) {
      const int roll = pick(random);
      if (roll < 2) live[i]->SetMatrix(RandomPlacement(random, c.spread));  // a jump
      if (roll == 2) live[i]->flags ^= Occluder::kEnabled;
    }
    for (int k = 0; k < 2; ++k) {
      Occluder* o = culler.AddQuadOccluder();
      o->SetMatrix(RandomPlacement(random, c.spread));
      live.push_back(o);
    }
    culler.UpdateTree();
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, FrameOccluderTreeTest,
                         ::testing::Values(TreeCase{"Few", 12, 31, 40.0f},
                                           TreeCase{"Spread", 300, 32, 200.0f},
                                           TreeCase{"Crowded", 600, 33, 30.0f},
                                           TreeCase{"BeyondThePool", 2500, 34, 300.0f}),
                         [](const ::testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

TEST(FrameOccluderTreeTest, CellsAwayFromTheFrustumAreNotLookedAt) {
  // Two clusters: one ahead of the camera, one behind it. The tree splits
  // them into separate cells and the gather returns only the cluster ahead.
  OcclusionCuller culler;
  std::mt19937 random(5);
  std::uniform_real_distribution<float> jitter(-3.0f, 3.0f);
  for (int i = 0; i < 40; ++i) {
    Matrix m;
    m.SetIdentity();
    m.m[3][2] = (i < 20 ? -60.0f : 60.0f) + jitter(random);  // on the z axis: the clusters part by z alone
    culler.AddQuadOccluder()->SetMatrix(m);
  }
  culler.UpdateTree();
  FrustumPlanes planes;
  planes.Compute(ViewProjection(Vector{0, 0, 0, 1}, Vector{0, 0, -1, 1}, 1.0f, 1.0f, 0.5f, 500.0f));
  std::vector<std::uint32_t> gathered;
  culler.GetTree().Gather(planes, gathered);
  EXPECT_EQ(gathered.size(), 20u);
  for (std::uint32_t i : gathered) EXPECT_LT(culler.GetOccluders()[i]->centre.z, 0.0f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
