#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Dw/Renderer/Lighting/ILightContainer.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using Math::Vector;

struct Lights {
  LightNode* Make(const char* name, LightType type, float grey = 1.0f, std::int32_t priority = 0) {
    pool.emplace_back(new LightNode());
    LightNode* l = pool.back().get();
    l->SetName(name);
    l->SetType(type);
    l->SetColor(Vector{grey, grey, grey, 1.0f});
    l->SetPriority(priority);
    return l;
  }
  std::vector<std::unique_ptr<LightNode>> pool;
};

std::vector<std::string> Names(const LightSet& set) {
  std::vector<std::string> names;
  for (std::uint32_t i = 0; i < set.GetLightCount(); ++i) names.emplace_back(set.GetLight(i)->GetName());
  return names;
}

TEST(LightSetTest, SortingByNameKeepsTheLaterOfTwoAlike) {
  Lights lights;
  LightSet set;
  LightNode* firstB = lights.Make("b", LightType::POINT);
  set.AddLight(firstB, false);
  set.AddLight(lights.Make("c", LightType::POINT), false);
  LightNode* secondB = lights.Make("b", LightType::SPOT);
  set.AddLight(secondB, false);
  set.AddLight(lights.Make("B", LightType::POINT), true);
  EXPECT_EQ(Names(set), (std::vector<std::string>{"B", "b", "c"})) << "byte order puts capitals first";
  EXPECT_EQ(set.GetLight(1), secondB);
  EXPECT_EQ(set.GetLight(3), nullptr);
}

class Container : public ILightContainer {
 public:
  std::uint32_t GetLightCount() const override { return static_cast<std::uint32_t>(lights.size()); }
  LightNode* GetLight(std::uint32_t index) const override { return lights[index]; }
  std::uint32_t GetLightSetCount() const override { return 0; }
  LightSet* GetLightSet(std::uint32_t) const override { return nullptr; }
  std::vector<LightNode*> lights;
};

TEST(LightSetTest, RecordsPickContainerLightsAndSkipIndicesPastTheCount) {
  Lights lights;
  Container container;
  container.lights = {lights.Make("l0", LightType::POINT), lights.Make("l1", LightType::POINT),
                      lights.Make("l2", LightType::POINT)};
  LightSetRecord record;
  record.name = "room";
  record.lightIndices = {2, 7, 0, 3, 2};
  LightSet set(record, container);
  EXPECT_STREQ(set.GetName(), "room");
  EXPECT_EQ(Names(set), (std::vector<std::string>{"l2", "l0", "l2"}));
}

TEST(LightSetTest, NameCopyAndClearLeaveTheLightsAlive) {
  Lights lights;
  LightSet a;
  a.SetName("main");
  a.AddLight(lights.Make("x", LightType::POINT), false);
  a.AddLight(lights.Make("y", LightType::DIRECTIONAL), false);
  a.SetLightCategory(2);
  EXPECT_EQ(lights.pool[1]->GetCategory(), 2);
  LightSet b;
  b.AddLight(lights.Make("z", LightType::POINT), false);
  b.CopyFrom(a);
  EXPECT_STREQ(b.GetName(), "main");
  EXPECT_EQ(Names(b), (std::vector<std::string>{"x", "y"}));
  b.CopyFrom(b);
  EXPECT_EQ(b.GetLightCount(), 2u);
  b.ClearLights();
  EXPECT_EQ(b.GetLightCount(), 0u);
  EXPECT_EQ(a.GetLightCount(), 2u);
  EXPECT_EQ(lights.pool[0]->GetTag(), LightNode::kTag) << "clearing deletes no light";
  b.SetName(nullptr);
  EXPECT_STREQ(b.GetName(), "");
}

TEST(LightEnvTest, AListOfLightsGoesInInOrderSkippingNullsAndALightSetDropsAType) {
  Lights lights;
  LightNode* a = lights.Make("a", LightType::POINT);
  LightNode* b = lights.Make("b", LightType::SPOT);
  LightNode* list[] = {a, nullptr, b};
  LightEnv env;
  env.AddLights(2, list, 3);
  EXPECT_EQ(env.GetLightCount(2), 2u);
  EXPECT_EQ(env.GetLight(2, 1), b);
  env.AddLights(7, list, 3);
  env.AddLights(2, nullptr, 3);
  EXPECT_EQ(env.GetLightCount(2), 2u);

  LightSet set;
  set.AddLight(a, false);
  set.AddLight(b, false);
  set.AddLight(lights.Make("c", LightType::POINT), false);
  set.RemoveLightsOfType(LightType::POINT);
  EXPECT_EQ(Names(set), (std::vector<std::string>{"b"}));
}

TEST(LightEnvTest, SlotsAddRemoveCopyAndIgnoreBadIndices) {
  Lights lights;
  LightEnv env;
  LightNode* a = lights.Make("a", LightType::POINT);
  LightNode* b = lights.Make("b", LightType::POINT);
  LightSet set;
  set.AddLight(a, false);
  set.AddLight(b, false);
  env.AddLight(1, a);
  env.AddLightSet(1, set);
  EXPECT_EQ(env.GetLightCount(1), 3u);
  env.RemoveLight(1, a);  // the first occurrence only
  EXPECT_EQ(env.GetLight(1, 0), a);
  EXPECT_EQ(env.GetLight(1, 1), b);
  env.RemoveLightSet(1, set);
  EXPECT_EQ(env.GetLightCount(1), 0u);
  env.RemoveLight(1, a);  // absent: nothing
  env.AddLight(6, a);
  env.AddLight(-1, a);
  EXPECT_EQ(env.GetLightCount(6), 0u);
  EXPECT_EQ(env.GetLight(6, 0), nullptr);

  env.AddLight(4, b);
  env.SetSlotWord(4, 99);
  env.SetSlotColor(4, Vector{0.5f, 0.5f, 0.5f, 1.0f});
  env.SetSlotVector(4, Vector{1, 2, 3, 4});
  LightEnv copy;
  copy = env;
  EXPECT_EQ(copy.GetLight(4, 0), b);
  EXPECT_EQ(copy.GetSlotWord(4), 99u);
  EXPECT_EQ(copy.GetSlotColor(4).x, 0.5f);
  EXPECT_EQ(copy.GetSlotVector(4).w, 4.0f);
  EXPECT_EQ(copy.GetSlotColor(0).x, 1.0f) << "slot colour default";
  EXPECT_EQ(copy.GetGuard(), LightEnv::kGuard);
  EXPECT_EQ(copy.GetSlot(0).guard, LightEnv::LightSlot::kGuard);
  copy.ClearSlots();
  EXPECT_EQ(copy.GetLightCount(4), 0u);
  EXPECT_EQ(env.GetLightCount(4), 1u);
}

TEST(LightEnvTest, ProcessWideLimitsAndCountersNeverGoBelowZero) {
  const std::int32_t limits[6] = {1, 4, 2, 3, 3, 1};
  for (int s = 0; s < 6; ++s) EXPECT_EQ(LightEnv::GetSlotLimit(s), limits[s]) << "slot " << s;
  LightEnv::LowerSuppression(2);
  EXPECT_EQ(LightEnv::GetSuppressionCounter(2), 0);
  LightEnv::RaiseSuppression(2);
  LightEnv::RaiseSuppression(2);
  EXPECT_EQ(LightEnv::GetSuppressionCounter(2), 2);
  LightEnv::LowerSuppression(2);
  LightEnv::LowerSuppression(2);
  LightEnv::LowerSuppression(2);
  EXPECT_EQ(LightEnv::GetSuppressionCounter(2), 0);
}

// Runs CollectLights into plain arrays.
struct Collected {
  std::vector<LightNode*> lights;
  std::vector<std::int32_t> slots;
  std::int32_t use[6] = {};
  Vector ambient{0, 0, 0, 0};
  std::uint32_t groupBits = 0;
};

Collected Collect(const LightEnv& a, const LightEnv* b, int maxLights, int maxGroup1, const Vector& min,
                  const Vector& max, const std::int32_t* initialUse = nullptr) {
  Collected out;
  if (initialUse != nullptr)
    for (int i = 0; i < 6; ++i) out.use[i] = initialUse[i];
  LightNode* lights[8] = {};
  std::int32_t slots[8] = {};
  const Vector bounds[2] = {min, max};
  const int n = a.CollectLights(b, nullptr, bounds, lights, slots, out.use, maxLights, maxGroup1,
                                &out.ambient, &out.groupBits);
  out.lights.assign(lights, lights + n);
  out.slots.assign(slots, slots + n);
  return out;
}

const Vector kMin{-1, -1, -1, 1};
const Vector kMax{1, 1, 1, 1};

struct CollectTest : ::testing::Test {
  void TearDown() override {
    for (int s = 0; s < 6; ++s) LightEnv::SetSuppressionCounter(s, 0);
    LightEnv::SetLightFilter(nullptr);
  }
  Lights lights;
};

TEST_F(CollectTest, DisabledAndNegligibleLightsAreNoCandidates) {
  LightEnv env;
  LightNode* off = lights.Make("off", LightType::DIRECTIONAL);
  off->SetEnabled(false);
  LightNode* faint = lights.Make("faint", LightType::DIRECTIONAL, 1.0f);
  faint->SetIntensity(0.000005f);
  LightNode* none = lights.Make("none", LightType::NONE);
  LightNode* on = lights.Make("on", LightType::DIRECTIONAL);
  for (LightNode* l : {off, faint, none, on}) env.AddLight(1, l);
  const Collected c = Collect(env, &env, 4, 4, kMin, kMax);
  EXPECT_EQ(c.lights, std::vector<LightNode*>{on});
  EXPECT_EQ(c.use[1], 1);
}

TEST_F(CollectTest, RankingKeepsTheHeaviestAndPutsLowerPriorityValuesFirst) {
  LightEnv env;
  // Weights are the luminance of the grey colour (0.299 + 0.587 + 0.114 = 1) times intensity.
  const float greys[6] = {0.3f, 0.9f, 0.1f, 0.7f, 0.5f, 0.8f};
  for (int i = 0; i < 6; ++i) env.AddLight(1, lights.Make("d", LightType::DIRECTIONAL, greys[i]));
  Collected c = Collect(env, nullptr, 4, 4, kMin, kMax);
  ASSERT_EQ(c.lights.size(), 4u);
  EXPECT_EQ(c.lights[0], lights.pool[1].get());  // 0.9
  EXPECT_EQ(c.lights[1], lights.pool[5].get());  // 0.8
  EXPECT_EQ(c.lights[2], lights.pool[3].get());  // 0.7
  EXPECT_EQ(c.lights[3], lights.pool[4].get());  // 0.5
  EXPECT_EQ(c.use[1], 4);

  LightNode* urgent = lights.Make("urgent", LightType::DIRECTIONAL, 0.05f, -1);
  env.AddLight(1, urgent);
  c = Collect(env, nullptr, 4, 4, kMin, kMax);
  EXPECT_EQ(c.lights[0], urgent) << "priority -1 first, whatever its weight";
  EXPECT_EQ(c.lights[1], lights.pool[1].get());
}

TEST_F(CollectTest, WithoutRankingTheListOrderStays) {
  LightEnv env;
  env.AddLight(1, lights.Make("light", LightType::DIRECTIONAL, 0.2f));
  env.AddLight(1, lights.Make("heavy", LightType::DIRECTIONAL, 0.9f));
  const Collected c = Collect(env, nullptr, 4, 4, kMin, kMax);
  ASSERT_EQ(c.lights.size(), 2u);
  EXPECT_EQ(c.lights[0], lights.pool[0].get());
}

TEST_F(CollectTest, TheSameEnvironmentIsGatheredOnce) {
  LightEnv env;
  env.AddLight(0, lights.Make("sun", LightType::DIRECTIONAL));
  EXPECT_EQ(Collect(env, &env, 4, 4, kMin, kMax).lights.size(), 1u);
  LightEnv other;
  other.AddLight(0, lights.Make("moon", LightType::DIRECTIONAL, 0.5f));
  const Collected both = Collect(env, &other, 4, 4, kMin, kMax);
  ASSERT_EQ(both.lights.size(), 2u) << "slot 0's limit of 1 ranks but does not cut";
  EXPECT_EQ(both.lights[0], lights.pool[0].get());
}

TEST_F(CollectTest, AFullGroupSkipsItsNextSlotsAmbientIncluded) {
  LightEnv env;
  for (int i = 0; i < 3; ++i) env.AddLight(0, lights.Make("d", LightType::DIRECTIONAL));
  env.AddLight(1, lights.Make("later", LightType::DIRECTIONAL));
  LightNode* ambient = lights.Make("amb", LightType::AMBIENT);
  env.AddLight(2, ambient);
  LightNode* vertexLight = lights.Make("v", LightType::DIRECTIONAL);
  env.AddLight(3, vertexLight);
  const Collected c = Collect(env, nullptr, 3, 4, kMin, kMax);
  ASSERT_EQ(c.lights.size(), 3u) << "maxLights bounds the output; slot 0 alone fills it";
  EXPECT_EQ(c.ambient.x, 0.0f) << "slot 2 skipped with its group full";
  EXPECT_EQ(c.groupBits, 0u);

  const Collected wider = Collect(env, nullptr, 5, 4, kMin, kMax);
  ASSERT_EQ(wider.lights.size(), 5u) << "group 0 reached 4 of 5 after slot 1; slot 2 still runs";
  EXPECT_EQ(wider.ambient.x, 1.0f);
  EXPECT_EQ(wider.lights[4], vertexLight);
  EXPECT_EQ(wider.slots[4], 3);
  EXPECT_EQ(wider.groupBits, 1u << 4);
}

TEST_F(CollectTest, OneSlotMayTakeItsGroupPastTheLimit) {
  LightEnv env;
  for (int i = 0; i < 3; ++i) env.AddLight(3, lights.Make("v", LightType::DIRECTIONAL));
  env.AddLight(4, lights.Make("next", LightType::DIRECTIONAL));
  const Collected c = Collect(env, nullptr, 8, 2, kMin, kMax);
  EXPECT_EQ(c.lights.size(), 3u) << "slot 3 writes all three; slot 4 sees the group full";
  EXPECT_EQ(c.groupBits, 0x7u);
}

TEST_F(CollectTest, PointLightsOutOfReachAreIgnored) {
  LightEnv env;
  LightNode* near = lights.Make("near", LightType::POINT);
  near->SetRadius(10.0f);
  near->SetPosition(Vector{10.0f, 0, 0, 1});
  LightNode* far = lights.Make("far", LightType::POINT);
  far->SetRadius(10.0f);
  far->SetPosition(Vector{13.0f, 0, 0, 1});
  env.AddLight(4, near);
  env.AddLight(4, far);
  // Bounds radius: half the length of (2, 2, 2, 0) = sqrt(3).
  const Collected c = Collect(env, nullptr, 4, 4, kMin, kMax);
  EXPECT_EQ(c.lights, std::vector<LightNode*>{near});
}

TEST_F(CollectTest, SuppressedSlotsAndFilteredCategoriesGiveNothing) {
  LightEnv env;
  LightNode* a = lights.Make("a", LightType::DIRECTIONAL);
  LightNode* cut = lights.Make("cut", LightType::DIRECTIONAL);
  cut->SetCategory(1);
  env.AddLight(2, a);
  env.AddLight(5, cut);
  LightEnv::RaiseSuppression(2);
  Collected c = Collect(env, nullptr, 4, 4, kMin, kMax);
  EXPECT_EQ(c.lights, std::vector<LightNode*>{cut});
  LightEnv::LowerSuppression(2);
  LightEnv::SetLightFilter([](const DrawableNode*, std::uint8_t category) { return category != 1; });
  c = Collect(env, nullptr, 4, 4, kMin, kMax);
  EXPECT_EQ(c.lights, std::vector<LightNode*>{a}) << "category 0 lights bypass the filter";
}

TEST_F(CollectTest, EarlierSlotUseMakesASlotRank) {
  LightEnv env;
  LightNode* weak = lights.Make("weak", LightType::DIRECTIONAL, 0.2f);
  LightNode* strong = lights.Make("strong", LightType::DIRECTIONAL, 0.9f);
  env.AddLight(2, weak);
  env.AddLight(2, strong);
  const std::int32_t used[6] = {0, 0, 2, 0, 0, 0};
  const Collected c = Collect(env, nullptr, 4, 4, kMin, kMax, used);
  ASSERT_EQ(c.lights.size(), 2u);
  EXPECT_EQ(c.lights[0], strong) << "slot 2 already holds two: its candidates are ranked";
  EXPECT_EQ(c.use[2], 4);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
