// The context's projection mapping: the projection a caster projects
// through, checked point by point against a double-precision reference, and
// the set-up that pairs the drawn effects' enabled casters with the
// receivers their projection meets.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/Dw/Renderer/Culling/AabbTreeScene.h"
#include "src/Dw/Renderer/Culling/CullingObject.h"
#include "src/Math/Aabb.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Core/ProjectionMapping.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"

namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace Math = YORB::Ulka::Engine::Math;
namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

using D3 = std::array<double, 3>;

D3 Sub(const D3& a, const D3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double Dot(const D3& a, const D3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
D3 Cross(const D3& a, const D3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
D3 Normal(const D3& a) {
  const double l = std::sqrt(Dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}

// Where a world point lands through the caster projection, worked out in
// double precision: a right-handed look-at from r + 0.1 above the centre
// with +z up, an orthographic volume of half-width r/2 and depth 2r + 0.1,
// then the half scale and offset into texture space.
D3 Reference(const D3& centre, double r, const D3& point) {
  const D3 eye{centre[0], centre[1] + r + 0.1, centre[2]};
  const D3 zAxis = Normal(Sub(eye, centre));
  const D3 xAxis = Normal(Cross({0, 0, 1}, zAxis));
  const D3 yAxis = Cross(zAxis, xAxis);
  const D3 rel = Sub(point, eye);
  const D3 view{Dot(rel, xAxis), Dot(rel, yAxis), Dot(rel, zAxis)};
  const double halfWidth = r / 2, depth = 2 * r + 0.1;
  const double cx = view[0] / halfWidth, cy = view[1] / halfWidth;
  const double cz = -2.0 * view[2] / depth - 1.0;
  return {0.5 * cx + 0.5, 0.5 * cy + 0.5, cz};
}

D3 Through(const Math::Matrix& m, const D3& p) {
  D3 out{};
  for (int c = 0; c < 3; ++c) out[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c];
  const double w = p[0] * m.m[0][3] + p[1] * m.m[1][3] + p[2] * m.m[2][3] + m.m[3][3];
  return {out[0] / w, out[1] / w, out[2] / w};
}

struct ProjectionCase {
  std::string name;
  std::array<float, 3> boxMin;
  std::array<float, 3> boxMax;
  std::array<float, 3> scale;
  std::array<float, 3> translation;
};

Math::Matrix WorldOf(const ProjectionCase& c) {
  Math::Matrix world;
  world.SetIdentity();
  for (int i = 0; i < 3; ++i) {
    world.m[i][i] = c.scale[i];
    world.m[3][i] = c.translation[i];
  }
  return world;
}

// The world box's centre maps to the middle of the texture and the points a
// quarter diagonal away along each axis where the reference puts them.
TEST(ContextProjection, CasterProjectionMatchesTheReference) {
  const std::vector<ProjectionCase> cases = {
      {"UnitCubeAtOrigin", {-1, -1, -1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
      {"MovedBox", {-1, -2, -0.5f}, {3, 2, 0.5f}, {1, 1, 1}, {10, -4, 7}},
      {"ScaledAndMoved", {0, 0, 0}, {1, 1, 1}, {4, 2, 8}, {-20, 5, 3}},
      {"FlatBox", {-2, 0, -2}, {2, 0, 2}, {1, 1, 1}, {1, 1, 1}},
  };
  for (const ProjectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Math::AABB box;
    box.min = Math::VectorA(c.boxMin[0], c.boxMin[1], c.boxMin[2], 1.0f);
    box.max = Math::VectorA(c.boxMax[0], c.boxMax[1], c.boxMax[2], 1.0f);
    const Math::Matrix world = WorldOf(c);
    Vek::ProjectionRecord record;
    ASSERT_TRUE(Vek::ComputeCasterProjection(box, world, record));
    EXPECT_EQ(record.rangeNear, 0.0f);
    EXPECT_EQ(record.rangeFar, 1.0f);
    EXPECT_EQ(record.reserved, 0u);

    D3 lo{}, hi{};
    for (int i = 0; i < 3; ++i) {
      const double a = c.boxMin[i] * static_cast<double>(c.scale[i]) + c.translation[i];
      const double b = c.boxMax[i] * static_cast<double>(c.scale[i]) + c.translation[i];
      lo[i] = std::min(a, b);
      hi[i] = std::max(a, b);
    }
    const D3 centre{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    const double r = std::sqrt(Dot(Sub(hi, lo), Sub(hi, lo))) / 2;
    const D3 centreAt = Through(record.matrix, centre);
    EXPECT_NEAR(centreAt[0], 0.5, 1e-5);
    EXPECT_NEAR(centreAt[1], 0.5, 1e-5);
    const double q = r / 4;
    for (const D3& offset : {D3{q, 0, 0}, D3{0, q, 0}, D3{0, 0, q}, D3{-q, q, -q}, D3{0, 0, 0}}) {
      const D3 p{centre[0] + offset[0], centre[1] + offset[1], centre[2] + offset[2]};
      const D3 expected = Reference(centre, r, p);
      const D3 got = Through(record.matrix, p);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], expected[i], 1e-4 * (1 + std::abs(expected[i])));
    }
  }
}

// A box without extent (a point, or one of infinite size) gives no
// projection rather than a volume of zero width.
TEST(ContextProjection, BoxesWithoutExtentProjectNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::pair<std::string, std::array<float, 6>>> cases = {
      {"Point", {0, 0, 0, 0, 0, 0}},
      {"MovedPoint", {3, 4, 5, 3, 4, 5}},
      {"Infinite", {-inf, 0, 0, inf, 1, 1}},
  };
  Math::Matrix world;
  world.SetIdentity();
  for (const auto& [name, v] : cases) {
    SCOPED_TRACE(name);
    Math::AABB box;
    box.min = Math::VectorA(v[0], v[1], v[2], 1.0f);
    box.max = Math::VectorA(v[3], v[4], v[5], 1.0f);
    Vek::ProjectionRecord record;
    record.reserved = 77;
    EXPECT_FALSE(Vek::ComputeCasterProjection(box, world, record));
    EXPECT_EQ(record.reserved, 77u);
  }
}

// A drawn effect with a box at the origin that names its casters.
class Caster : public Vek::BaseUpdatableEffect {
 public:
  explicit Caster(Vek::Context& c, float x = 0) : BaseUpdatableEffect(c, c.GetRootEffect()), x_(x) {}
  bool GetProjectionBounds(Math::AABB& box, Math::Matrix& world) const override {
    ++boundsAsked;
    box.min = Math::VectorA(-1, -1, -1, 1);
    box.max = Math::VectorA(1, 1, 1, 1);
    world.SetIdentity();
    world.m[3][0] = x_;
    return true;
  }
  mutable int boundsAsked = 0;

 private:
  float x_;
};

struct Pushed {
  const Vek::Control::ControlNode* node;
  Renderer::CullingObject* receiver;
};

class RecordingCollector final : public Vek::IProjectionCollector {
 public:
  bool PushProjection(const Vek::Control::ControlNode& caster, Renderer::CullingObject& receiver,
                      const Vek::ProjectionRecord&) override {
    pushes.push_back({&caster, &receiver});
    return accept;
  }
  std::vector<Pushed> pushes;
  bool accept = true;
};

// Stand-ins for control nodes: only their addresses are handed on.
const auto* NodeA = reinterpret_cast<const Vek::Control::ControlNode*>(0x1000);
const auto* NodeB = reinterpret_cast<const Vek::Control::ControlNode*>(0x2000);

struct ContextProjectionSetup : ::testing::Test {
  ContextProjectionSetup() {
    context = manager.CreateDefaultContext();
    context->SetControlModuleTable(YORB::Ulka::Engine::Vfx::VekControl::Controls::EngineControlModuleTable());
    context->SetProjectionCollector(&collector);
  }
  ~ContextProjectionSetup() override {
    for (auto& r : receivers) context->GetProjectionTree().Remove(r.get());
  }
  Renderer::CullingObject* AddReceiver(float x, std::uint32_t flags) {
    auto r = std::make_unique<Renderer::CullingObject>();
    Math::Matrix world;
    world.SetIdentity();
    world.m[3][0] = x;
    r->SetMatrix(world);
    r->SetBounds(Math::Vector{-0.5f, -0.5f, -0.5f, 1}, Math::Vector{0.5f, 0.5f, 0.5f, 1});
    r->SetCullFlags(flags);
    r->UpdateWorldCentre();
    EXPECT_TRUE(context->GetProjectionTree().Insert(r.get()));
    receivers.push_back(std::move(r));
    return receivers.back().get();
  }
  Caster* AddDrawn(float x = 0) {
    auto* e = new Caster(*context, x);
    e->Register();
    e->Play();
    return e;
  }
  void Frame(std::int64_t ticks) {
    manager.UpdateRoot(ticks);
    manager.UpdateGraph();
    manager.UpdateLate();
    manager.ConstructDraw();
    manager.Settle();
  }
  Vek::Manager manager;
  Vek::Context* context = nullptr;
  RecordingCollector collector;
  std::vector<std::unique_ptr<Renderer::CullingObject>> receivers;
};

constexpr std::uint32_t kReceives = Vek::Context::kProjectionQueryMask;
constexpr int kDrawList = static_cast<int>(Vek::EffectList::Draw);

// Each enabled caster of a drawn effect is paired with every receiver its
// projection meets that carries the query's flags; the projection is
// worked out once per effect.
TEST_F(ContextProjectionSetup, EnabledCastersMeetTheReceiversInTheirProjection) {
  Renderer::CullingObject* inside = AddReceiver(0, kReceives);
  AddReceiver(200, kReceives);      // far off the projection
  AddReceiver(0, kReceives & ~8u);  // lacks a flag of the query
  Caster* e = AddDrawn();
  e->SetProjectionCaster(NodeA, Vek::ProjectionCaster::kEnabled);
  e->SetProjectionCaster(NodeB, Vek::ProjectionCaster::kEnabled);
  Frame(5000);
  ASSERT_TRUE(context->IsInList(kDrawList, e));
  EXPECT_EQ(context->SetupProjectionMapping(), 2);
  ASSERT_EQ(collector.pushes.size(), 2u);
  EXPECT_EQ(collector.pushes[0].node, NodeA);
  EXPECT_EQ(collector.pushes[1].node, NodeB);
  EXPECT_EQ(collector.pushes[0].receiver, inside);
  EXPECT_EQ(collector.pushes[1].receiver, inside);
  EXPECT_EQ(e->boundsAsked, 1);
}

struct SetupCase {
  std::string name;
  std::uint16_t flags;  // of the one caster
  bool collector;
  bool accept;
  int expectedPushes;
  int expectedHanded;
};

TEST_F(ContextProjectionSetup, WhatIsHandedAndWhatIsNot) {
  const std::vector<SetupCase> cases = {
      {"Enabled", Vek::ProjectionCaster::kEnabled, true, true, 1, 1},
      {"Disabled", 0, true, true, 0, 0},
      {"OtherBitsOnly", static_cast<std::uint16_t>(~Vek::ProjectionCaster::kEnabled), true, true, 0, 0},
      {"PoolUsedUp", Vek::ProjectionCaster::kEnabled, true, false, 1, 0},
      {"NoCollector", Vek::ProjectionCaster::kEnabled, false, true, 0, 0},
  };
  AddReceiver(0, kReceives);
  Caster* e = AddDrawn();
  Frame(5000);
  ASSERT_TRUE(context->IsInList(kDrawList, e));
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.name);
    collector.pushes.clear();
    collector.accept = c.accept;
    context->SetProjectionCollector(c.collector ? &collector : nullptr);
    e->SetProjectionCaster(NodeA, c.flags);
    EXPECT_EQ(context->SetupProjectionMapping(), c.expectedHanded);
    EXPECT_EQ(static_cast<int>(collector.pushes.size()), c.expectedPushes);
  }
  ASSERT_EQ(e->GetProjectionCasters().size(), 1u);  // re-registering updates
  e->RemoveProjectionCaster(NodeA);
  EXPECT_TRUE(e->GetProjectionCasters().empty());
}

// An effect off the draw list casts nothing, and an effect without a box
// (the base) casts nothing though its caster is enabled.
TEST_F(ContextProjectionSetup, OnlyDrawnEffectsWithABoxCast) {
  AddReceiver(0, kReceives);
  Caster* e = AddDrawn();
  e->SetProjectionCaster(NodeA, Vek::ProjectionCaster::kEnabled);
  EXPECT_EQ(context->SetupProjectionMapping(), 0);  // not drawn yet
  EXPECT_EQ(e->boundsAsked, 0);

  auto* plain = new Vek::BaseUpdatableEffect(*context, context->GetRootEffect());
  plain->Register();
  plain->Play();
  plain->SetProjectionCaster(NodeB, Vek::ProjectionCaster::kEnabled);
  Frame(5000);
  collector.pushes.clear();
  EXPECT_EQ(context->SetupProjectionMapping(), 1);
  ASSERT_EQ(collector.pushes.size(), 1u);
  EXPECT_EQ(collector.pushes[0].node, NodeA);
}

}  // namespace
