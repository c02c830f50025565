#include "Application/Scene/Vfx/TalmereVfxActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "Application/Scene/Vfx/IGraphResourceListener.h"
#include "Application/Scene/Vfx/VfxGraphListFile.h"
#include "Application/Scene/Vfx/VfxGraphManager.h"
#include "GraphDoubles.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "tools/EffectGraph/GraphListWriter.h"

namespace Application::Scene::Vfx {
namespace {

namespace Math = YORB::Ulka::Engine::Math;

// An owner whose joint matrices are a rotation about x (so the aim has to
// replace it) at a fixed place, with actors at known positions.
class OwnerDouble : public ITalmereVfxOwner {
 public:
  std::map<std::uint32_t, Math::Vector> actors;
  std::map<std::string, std::int32_t> joints;  // "model/name"
  Math::Vector place{2.0f, 1.5f, -3.0f, 1.0f};
  int betweenCalls = 0;
  std::intptr_t partA = 0;

  bool FindActorPosition(std::uint32_t id, Math::Vector& out) const override {
    const auto it = actors.find(id);
    if (it == actors.end()) return false;
    out = it->second;
    return true;
  }
  std::int32_t FindJointInModel(std::int32_t model, const char* name) const override {
    const auto it = joints.find(std::to_string(model) + "/" + name);
    return it == joints.end() ? -1 : it->second;
  }
  void GetJointMatrixBetween(Math::Matrix& out, std::int32_t joint, std::uint32_t,
                             std::uint32_t) const override {
    const_cast<OwnerDouble*>(this)->betweenCalls++;
    Fill(out, joint, 0.6f);
  }
  void GetJointWorldMatrix(Math::Matrix& out, std::int32_t joint) const override { Fill(out, joint, 0.0f); }
  std::int32_t GetDrawValueA() const override { return 41; }
  void SetPartValueA(std::intptr_t value) override { partA = value; }

 private:
  void Fill(Math::Matrix& out, std::int32_t joint, float angle) const {
    const float c = std::cos(angle), s = std::sin(angle);
    const float rows[4][4] = {{1, 0, 0, 0},
                              {0, c, s, 0},
                              {0, -s, c, 0},
                              {place.x + static_cast<float>(joint), place.y, place.z, 1}};
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) out.m[r][k] = rows[r][k];
  }
};

// The aimed rows in double precision: X = normalise(up x d), Y = up, Z = X x up.
void ExpectAimed(const Math::Matrix& m, double dx, double dz, const Math::Vector& place) {
  const double length = std::sqrt(dz * dz + dx * dx);
  const double x[3] = {dz / length, 0.0, -dx / length};  // (0,1,0) x (dx,dy,dz)
  const double z[3] = {-x[2], 0.0, x[0]};                // X x (0,1,0)
  const double expected[4][4] = {
      {x[0], x[1], x[2], 0}, {0, 1, 0, 0}, {z[0], z[1], z[2], 0}, {place.x, place.y, place.z, 1}};
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(m.m[r][k], expected[r][k], 1e-5) << "row " << r << " column " << k;
}

class TalmereVfxActorTest : public ::testing::Test {
 protected:
  TalmereVfxActorTest() {
    actor = new (TalmereVfxActor::kMemoryCategory) TalmereVfxActor("fx");
    actor->SetTalmereOwner(&owner);
    owner.actors[7] = Math::Vector{5.0f, 9.0f, 1.0f, 1.0f};    // target
    owner.actors[8] = Math::Vector{-1.0f, 0.0f, -7.0f, 1.0f};  // caster
  }
  ~TalmereVfxActorTest() override { delete actor; }
  OwnerDouble owner;
  TalmereVfxActor* actor;
};

TEST_F(TalmereVfxActorTest, AimModesTurnTheJointAboutTheVerticalTowardsTheirActor) {
  Math::Matrix out{};
  const Math::Vector place = owner.place;
  actor->SetCasterId(8);
  actor->SetTargetId(7);

  // Mode 0: the joint matrix between the two actors, unchanged.
  actor->SetAimMode(AimMode::kNone);
  actor->GetJointWorldMatrix(&out, 0);
  Math::Matrix between{};
  owner.GetJointMatrixBetween(between, 0, 8, 7);
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(out.m[r][k], between.m[r][k]);

  actor->SetAimMode(AimMode::kTarget);
  actor->GetJointWorldMatrix(&out, 0);
  ExpectAimed(out, 5.0 - place.x, 1.0 - place.z, place);

  actor->SetAimMode(AimMode::kCaster);
  actor->GetJointWorldMatrix(&out, 0);
  ExpectAimed(out, -1.0 - place.x, -7.0 - place.z, place);

  // Caster and target the same actor: facing away from it.
  actor->SetTargetId(8);
  actor->GetJointWorldMatrix(&out, 0);
  ExpectAimed(out, -(-1.0 - place.x), -(-7.0 - place.z), place);

  // Straight above the joint: the joint's position is the direction.
  owner.actors[9] = Math::Vector{place.x, 40.0f, place.z, 1.0f};
  actor->SetTargetId(9);
  actor->SetAimMode(AimMode::kTarget);
  actor->GetJointWorldMatrix(&out, 0);
  ExpectAimed(out, place.x, place.z, place);

  // Neither resolves: the plain joint world matrix, whatever the mode.
  actor->SetCasterId(ITalmereVfxOwner::kNoActor);
  actor->SetTargetId(1234);
  Math::Matrix plain{};
  owner.GetJointWorldMatrix(plain, 3);
  actor->GetJointWorldMatrix(&out, 3);
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(out.m[r][k], plain.m[r][k]);
}

TEST_F(TalmereVfxActorTest, FlagsQueriesJointsAndOwnerValues) {
  EXPECT_TRUE(actor->IsFlagA());
  EXPECT_TRUE(actor->IsFlagB());
  EXPECT_EQ(actor->GetFlags() & 0x1FFu, 0x139u);
  EXPECT_EQ(actor->GetModelIndex(), 9);
  EXPECT_EQ(actor->Query(1, 0), 1);
  EXPECT_EQ(actor->Query(3, 0), 0);
  EXPECT_EQ(actor->Query(2, 0), 0);  // no graph

  owner.joints["1/arm"] = 12;
  owner.joints["9/leg"] = 4;
  EXPECT_EQ(actor->FindJoint("leg"), 4);
  EXPECT_EQ(actor->FindJoint("2arm"), 12);
  EXPECT_EQ(actor->GetModelIndex(), 1);
  EXPECT_EQ(actor->FindJoint("arm"), 12);  // the index stays
  actor->SetModelIndex(14);
  EXPECT_EQ(actor->GetModelIndex(), 9);

  EXPECT_EQ(actor->GetDrawValueA(), 41);
  actor->SetOwnerValueA(77);
  EXPECT_EQ(actor->GetOwnerValueA(), 77);
  EXPECT_EQ(owner.partA, 77);

  actor->SetLevel(0x1F);
  EXPECT_EQ(actor->GetLevel(), 0x0F);
}

TEST_F(TalmereVfxActorTest, TheGraphValueReachesTheGraphAndComesBack) {
  struct Graph : IGraphResourceListener {
    int reports = 0;
    float value[4] = {1, 2, 3, 0};
    void OnGraphValue(const GraphValue&) override { ++reports; }
    const void* GetGraphValue() const override { return value; }
  } graph;
  actor->Notify(2, 0);  // nothing without a graph
  actor->SetGraph(&graph);
  GraphValue report{graph.value, nullptr, 1};
  actor->Notify(2, reinterpret_cast<std::intptr_t>(&report));
  actor->Notify(3, reinterpret_cast<std::intptr_t>(&report));
  EXPECT_EQ(graph.reports, 1);
  EXPECT_EQ(actor->Query(2, 0), 1);
  EXPECT_EQ(actor->GetGraphValue(), graph.value);
}

// The owner's model state and lights reach every effect entered in the
// effect actor, now and on every change, until the effect leaves or goes.
TEST(TalmereVfxActorEffects, StateAndLightListReachEveryEffectOfTheActor) {
  using Testing::GraphEffect;
  using LightSet = YORB::Ulka::Engine::Dw::Renderer::LightSet;
  LightSet day;
  LightSet night;
  std::optional<TalmereVfxActor> owner;
  TalmereVfxActor* actor = &owner.emplace("effects");
  GraphEffect early(0);
  GraphEffect later(0);
  auto* released = new GraphEffect(0);
  GraphEffect removed(0);

  actor->SetState(5);
  actor->SetLightList(&day);
  actor->AddEffect(&early);
  EXPECT_EQ(early.option, 5u) << "an effect entered gets the current state at once";
  EXPECT_EQ(early.lightSet, &day);
  for (GraphEffect* e : {&later, released, &removed}) actor->AddEffect(e);
  actor->AddEffect(&early);
  actor->AddEffect(nullptr);
  EXPECT_EQ(actor->GetEffectCount(), 4u);

  actor->SetState(8);
  actor->SetLightList(&night);
  for (GraphEffect* e : {&early, &later, released, &removed}) {
    EXPECT_EQ(e->option, 8u);
    EXPECT_EQ(e->lightSet, &night);
  }

  // One taken out, one released: neither hears of later changes, and the
  // released one is not touched after it has gone.
  actor->RemoveEffect(&removed);
  EXPECT_EQ(removed.GetListenerCount(), 0u);
  delete released;
  EXPECT_EQ(actor->GetEffectCount(), 2u);
  actor->SetState(-1);
  actor->SetLightList(nullptr);
  EXPECT_EQ(early.option, 0xFFFFFFFFu);
  EXPECT_EQ(later.lightSet, nullptr);
  EXPECT_EQ(removed.option, 8u);
  EXPECT_EQ(removed.lightSet, &night);

  // The actor stops listening when it goes; the effects outlive it.
  EXPECT_EQ(early.GetListenerCount(), 1u);
  owner.reset();
  EXPECT_EQ(early.GetListenerCount(), 0u);
  EXPECT_EQ(later.GetListenerCount(), 0u);
}

// A graph's effect is entered in the graph's actor while the graph holds it.
TEST(TalmereVfxActorEffects, AGraphsEffectFollowsItsActor) {
  Testing::WorldDouble world;
  world.files[GraphListLayout::kFileId] = *Tools::EffectGraph::WriteGraphList({{0x00AB0001, "lamp"}});
  world.files[0x00AB0001] = {1, 2, 3};
  Testing::GraphEffect user(0);
  {
    VfxGraphManager manager(world);
    auto* actor = static_cast<TalmereVfxActor*>(manager.AcquireGraph("lamp", 0x00AB0001, &user, 1, 0));
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetEffectCount(), 0u);
    manager.Update();
    ASSERT_EQ(world.effects.size(), 1u);
    EXPECT_EQ(actor->GetEffectCount(), 1u);
    actor->SetState(3);
    EXPECT_EQ(world.effects[0]->option, 3u);
    EXPECT_TRUE(manager.ReleaseGraph(0x00AB0001, &user, 1));
    manager.Update();
    EXPECT_EQ(manager.GetGraphCount(), 0u);
  }
  EXPECT_EQ(world.destroyed, 1);
}

}  // namespace
}  // namespace Application::Scene::Vfx
