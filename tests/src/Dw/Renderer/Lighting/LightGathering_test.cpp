#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Dw/Renderer/Context/DefaultDrawEnvHolder.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Drawables/DrawableNode.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Dw/Renderer/Lighting/LightGathering.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using Math::Vector;

// The scene of every test: a default environment holding lights in all six
// slots, two environments of their own, a light set and drawables at the
// origin with the box (-1, -1, -1) .. (1, 1, 1). Weights are the grey level
// (luminance 1 per unit grey) times intensity; every spot and point light
// reaches the origin.
class LightGatheringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(holder.Create());
    LightEnv& def = *holder.GetLightEnv();
    sun = Make("sun", LightType::DIRECTIONAL, 1.0f);
    fill1 = Make("fill1", LightType::DIRECTIONAL, 0.3f);
    fill2 = Make("fill2", LightType::DIRECTIONAL, 0.6f);
    lamp = Make("lamp", LightType::POINT, 1.0f);
    rim = Make("rim", LightType::DIRECTIONAL, 0.5f);
    torch = Make("torch", LightType::SPOT, 0.8f);
    sky = Make("sky", LightType::AMBIENT, 0.2f);
    moon = Make("moon", LightType::DIRECTIONAL, 0.4f);
    def.AddLight(0, sun);
    def.AddLight(1, fill1);
    def.AddLight(1, fill2);
    def.AddLight(2, lamp);
    def.AddLight(3, rim);
    def.AddLight(4, torch);
    def.AddLight(5, sky);
    def.AddLight(5, moon);

    bulbA = Make("bulbA", LightType::POINT, 0.9f);
    bulbB = Make("bulbB", LightType::POINT, 0.7f);
    roomSet.AddLight(bulbA, false);
    roomSet.AddLight(bulbB, false);
    room.SetLightSet(&roomSet);
    window = Make("window", LightType::DIRECTIONAL, 2.0f);
    room.GetLightEnv()->AddLight(3, window);
  }

  void TearDown() override {
    SetLightSetSuppressionCounter(0);
    for (int s = 0; s < LightEnv::kSlotCount; ++s) LightEnv::SetSuppressionCounter(s, 0);
  }

  LightNode* Make(const char* name, LightType type, float grey) {
    pool.emplace_back(new LightNode());
    LightNode* l = pool.back().get();
    l->SetName(name);
    l->SetType(type);
    l->SetColor(Vector{grey, grey, grey, 1.0f});
    l->SetRadius(50.0f);
    return l;
  }

  static void Prepare(DrawableNode& node) {
    node.SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
    node.SetCullFlagBits(CullingObject::kReceivesLights);
  }

  static std::vector<std::string> Chosen(const DrawableNode& node) {
    std::vector<std::string> names;
    const LightSlots& s = node.GetLightSlots();
    for (int i = 0; i < s.count; ++i)
      names.push_back(std::string(s.slots[i].light->GetName()) + (s.slotKind[i] == 1 ? "/v" : "/p"));
    return names;
  }

  std::vector<std::unique_ptr<LightNode>> pool;
  DefaultDrawEnvHolder holder;
  DrawEnv room{false};
  LightSet roomSet;
  LightNode *sun, *fill1, *fill2, *lamp, *rim, *torch, *sky, *moon, *bulbA, *bulbB, *window;
};

TEST_F(LightGatheringTest, TheDefaultHolderMakesAnOwningEnvironmentNamedDefault) {
  EXPECT_STREQ(holder.Get()->GetName(), "default");
  EXPECT_TRUE(holder.Get()->GetWindParameter()->OwnsPowerSets());
  EXPECT_EQ(holder.GetLightEnv(), holder.Get()->GetLightEnv());
  DrawEnv* first = holder.Get();
  EXPECT_TRUE(holder.Create());
  EXPECT_EQ(holder.Get(), first);
}

TEST_F(LightGatheringTest, ADrawableWithoutEnvironmentTakesTheDefaultOne) {
  DrawableNode node;
  Prepare(node);
  DrawManager::GatherLights(holder, &node);
  // Group 0 fills the four places (sun, both fills in list order, lamp);
  // the group-1 lights find no place left, only the ambient sky adds.
  EXPECT_EQ(Chosen(node), (std::vector<std::string>{"sun/p", "fill1/p", "fill2/p", "lamp/p"}));
  const LightSlots& s = node.GetLightSlots();
  EXPECT_FLOAT_EQ(s.ambient.x, 0.2f);
  EXPECT_FLOAT_EQ(s.ambient.w, 2.0f) << "(0, 0, 0, 1) plus the sky's alpha";
  EXPECT_EQ(s.slotUseCounters[0], 1);
  EXPECT_EQ(s.slotUseCounters[1], 2);
  EXPECT_EQ(s.slotUseCounters[2], 1);
  EXPECT_EQ(s.slotUseCounters[3], 0);
  EXPECT_NE(node.GetNodeFlags() & DrawableNode::kLightsGathered, 0);

  // Once per frame: a second call changes nothing even with new lights.
  holder.GetLightEnv()->AddLight(0, moon);
  DrawManager::GatherLights(holder, &node);
  EXPECT_EQ(node.GetLightSlots().count, 4);
}

TEST_F(LightGatheringTest, AnEnvironmentsLightSetComesFirstAndCountsAgainstSlotTwo) {
  DrawableNode node;
  Prepare(node);
  node.SetDrawEnv(&room);
  DrawManager::GatherLights(holder, &node);
  // The set's two bulbs leave two places: sun, then the heavier fill (slot 1
  // ranks: its two candidates would pass the group limit of 2).
  EXPECT_EQ(Chosen(node), (std::vector<std::string>{"bulbA/p", "bulbB/p", "sun/p", "fill2/p"}));
  EXPECT_EQ(node.GetLightSlots().slotUseCounters[2], 2);
  EXPECT_FLOAT_EQ(node.GetLightSlots().ambient.x, 0.2f);
}

TEST_F(LightGatheringTest, AnAmbientLightInTheSetOnlyAddsToTheAmbientSum) {
  LightSet set;
  LightNode* glow = Make("glow", LightType::AMBIENT, 0.5f);
  LightNode* off = Make("off", LightType::POINT, 1.0f);
  off->SetEnabled(false);
  set.AddLight(glow, false);
  set.AddLight(off, false);
  DrawableNode node;
  Prepare(node);
  node.SetLightSet(&set);
  DrawManager::GatherLights(holder, &node);
  EXPECT_EQ(node.GetLightSlots().slotUseCounters[2], 1) << "only the lamp, not the ambient set light";
  EXPECT_FLOAT_EQ(node.GetLightSlots().ambient.x, 0.5f + 0.2f);
  EXPECT_EQ(Chosen(node), (std::vector<std::string>{"sun/p", "fill1/p", "fill2/p", "lamp/p"}));
}

TEST_F(LightGatheringTest, AnOwnLightEnvironmentGivesPerVertexLightsFromItsSecondGroup) {
  LightEnv own;
  LightNode* halo = Make("halo", LightType::DIRECTIONAL, 0.5f);
  LightNode* glow = Make("glow", LightType::POINT, 0.5f);
  own.AddLight(3, halo);
  own.AddLight(4, glow);
  DrawEnv dark(false);
  DrawableNode node;
  Prepare(node);
  node.SetLightEnv(&own);
  node.SetDrawEnv(&dark);
  DrawManager::GatherLights(holder, &node);
  EXPECT_EQ(Chosen(node),
            (std::vector<std::string>{"halo/v", "glow/v", "sun/p", "fill1/p", "fill2/p", "lamp/p"}));
  const LightSlots& s = node.GetLightSlots();
  EXPECT_EQ(s.perVertexCount, 2);
  EXPECT_EQ(s.perPixelCount, 4);
  EXPECT_EQ(s.slotUseCounters[3], 1);
  EXPECT_EQ(s.slotUseCounters[4], 1);
}

TEST_F(LightGatheringTest, CutSceneCountersSilenceLightSetsAndSlots) {
  RaiseLightSetSuppression();
  LightEnv::RaiseSuppression(2);
  LightEnv::RaiseSuppression(5);
  DrawableNode node;
  Prepare(node);
  node.SetLightSet(&roomSet);
  DrawManager::GatherLights(holder, &node);
  // No bulbs, no lamp, no sky: slot 3's rim fills the last place, per vertex.
  EXPECT_EQ(Chosen(node), (std::vector<std::string>{"sun/p", "fill1/p", "fill2/p", "rim/v"}));
  EXPECT_FLOAT_EQ(node.GetLightSlots().ambient.x, 0.0f);

  LowerLightSetSuppression();
  LowerLightSetSuppression();
  EXPECT_EQ(GetLightSetSuppressionCounter(), 0) << "lowering stops at zero";
  DrawableNode again;
  Prepare(again);
  again.SetLightSet(&roomSet);
  DrawManager::GatherLights(holder, &again);
  EXPECT_EQ(Chosen(again), (std::vector<std::string>{"bulbA/p", "bulbB/p", "sun/p", "fill2/p"}));
}

TEST_F(LightGatheringTest, NodesWithoutTheLightFlagOrTheWishForLightsKeepOrClearTheirList) {
  DrawableNode closed;
  closed.SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
  closed.GetLightSlots().count = 3;
  DrawManager::GatherLights(holder, &closed);
  EXPECT_EQ(closed.GetLightSlots().count, 3) << "without cull flag 0x400 nothing happens";

  DrawableNode follower;
  Prepare(follower);
  follower.SetNodeFlags(static_cast<std::uint8_t>(follower.GetNodeFlags() & ~DrawableNode::kTakesLights));
  follower.GetLightSlots().count = 3;
  DrawManager::GatherLights(holder, &follower);
  EXPECT_EQ(follower.GetLightSlots().count, 0);
  EXPECT_EQ(follower.GetLightSlots().ambient.w, 1.0f);
  EXPECT_EQ(follower.GetNodeFlags() & DrawableNode::kLightsGathered, 0) << "not marked";
}

TEST_F(LightGatheringTest, FollowersInheritTheNearestLightTakingAncestor) {
  DrawableNode parent;
  Prepare(parent);
  parent.SetDrawEnv(&room);
  DrawableNode middle;
  Prepare(middle);
  middle.SetNodeFlags(static_cast<std::uint8_t>(middle.GetNodeFlags() & ~DrawableNode::kTakesLights));
  middle.SetLightParent(&parent);
  DrawableNode child;
  Prepare(child);
  child.SetNodeFlags(middle.GetNodeFlags());
  child.SetLightParent(&middle);

  DrawManager::InheritLights(holder, &child);  // gathers the parent first
  EXPECT_NE(parent.GetNodeFlags() & DrawableNode::kLightsGathered, 0);
  EXPECT_EQ(Chosen(child), Chosen(parent));
  EXPECT_EQ(Chosen(child), (std::vector<std::string>{"bulbA/p", "bulbB/p", "sun/p", "fill2/p"}));
  EXPECT_FLOAT_EQ(child.GetLightSlots().ambient.x, 0.2f);

  DrawableNode orphan;
  Prepare(orphan);
  orphan.SetNodeFlags(middle.GetNodeFlags());
  orphan.GetLightSlots().count = 2;
  DrawManager::InheritLights(holder, &orphan);
  EXPECT_EQ(orphan.GetLightSlots().count, 2) << "no ancestor: the list stays";

  // A loop of followers ends instead of spinning.
  DrawableNode a;
  DrawableNode b;
  a.SetNodeFlags(middle.GetNodeFlags());
  b.SetNodeFlags(middle.GetNodeFlags());
  a.SetLightParent(&b);
  b.SetLightParent(&a);
  DrawManager::InheritLights(holder, &a);
  EXPECT_EQ(a.GetLightSlots().count, 0);
}

TEST_F(LightGatheringTest, ACutLightSwitchesTheEnvironmentLightSetOffWhileItLives) {
  // The light clip's order: counters up and the switch at 0 when its light
  // is added; counters down and the switch at 1 when it goes.
  AddCutLight();
  SwitchEnvironmentLightSet(false);
  EXPECT_EQ(GetLightSetSuppressionCounter(), 2);
  EXPECT_EQ(LightEnv::GetSuppressionCounter(4), 1);
  DrawableNode during;
  Prepare(during);
  during.SetDrawEnv(&room);
  DrawManager::GatherLights(holder, &during);
  EXPECT_EQ(Chosen(during), (std::vector<std::string>{"sun/p", "fill1/p", "fill2/p", "window/v"}))
      << "no bulbs from the room's set and no lamp; the room's own slot 3 comes before the default's";

  RemoveCutLight();
  SwitchEnvironmentLightSet(true);
  SwitchEnvironmentLightSet(true);  // one switch too many stays at 0
  EXPECT_EQ(GetLightSetSuppressionCounter(), 0);
  EXPECT_EQ(LightEnv::GetSuppressionCounter(2), 0);
  DrawableNode after;
  Prepare(after);
  after.SetDrawEnv(&room);
  DrawManager::GatherLights(holder, &after);
  EXPECT_EQ(Chosen(after), (std::vector<std::string>{"bulbA/p", "bulbB/p", "sun/p", "fill2/p"}));
}

class LightGatheringDrawTest : public RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(320, 240, 0);
  }
};

TEST_F(LightGatheringDrawTest, DrawGathersVisibleDrawablesExportsAndResetFrameClears) {
  DrawManager dm;
  EXPECT_STREQ(dm.GetDefaultDrawEnv()->GetName(), "default");
  LightNode sun;
  sun.SetName("sun");
  dm.GetDefaultDrawEnv()->GetLightEnv()->AddLight(0, &sun);
  auto* node = new DrawableNode();
  node->SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
  node->SetCullFlagBits(CullingObject::kReceivesLights);
  node->SetExportFlags(DrawableNode::kExportLightSlots);
  dm.AddDrawable(node);
  dm.GetContext().cullingEnabled = 0;
  dm.UpdateModelClip();
  dm.Draw();
  ASSERT_EQ(node->GetLightSlots().count, 1);
  EXPECT_EQ(node->GetLightSlots().slots[0].light, &sun);
  EXPECT_EQ(dm.GetContext().exportedLightSlots.count, 1);
  EXPECT_EQ(dm.GetContext().exportedLightSlots.slots[0].light, &sun);
  dm.ResetFrame();
  EXPECT_EQ(node->GetLightSlots().count, 0);
  EXPECT_EQ(node->GetNodeFlags() & DrawableNode::kLightsGathered, 0);
  dm.RemoveDrawable(node);
}

TEST_F(LightGatheringDrawTest, UpdateCameraEvaluatesTheDirectionalDefaultFog) {
  DrawManager dm;
  DrawContext& context = dm.GetContext();
  context.defaultFogSet.count = 2;
  context.defaultFogSet.header[0] = 0.5f;
  context.defaultFogSet.header[3] = 0.25f;
  context.defaultFogSet.entries[0].colour = Vector{1, 0, 0, 1};
  context.defaultFogSet.entries[0].nearDistance = 100.0f;
  context.defaultFogSet.entries[1].colour = Vector{0, 1, 0, 1};
  context.defaultFogSet.entries[1].nearDistance = 10.0f;
  context.defaultFogSet.entries[1].direction = Vector{0, 0, -1, 0};
  context.defaultFogSet.entries[1].spread = 1.0f;
  Math::Matrix view;
  view.SetIdentity();  // looking down -z: weight 1 for entry 1
  dm.UpdateCamera(view);
  EXPECT_NEAR(context.defaultFog.colour.y, 1.0f, 1e-5);
  EXPECT_NEAR(context.defaultFog.nearDistance, 10.0f, 1e-4);
  EXPECT_EQ(context.fogTimeScale, 0.5f);
  EXPECT_EQ(context.fogAmplitude[2], 0.25f);
  view.SetRotationY(1.5707964f);  // a quarter turn: weight 0.5
  dm.UpdateCamera(view);
  EXPECT_NEAR(context.defaultFog.nearDistance, 55.0f, 1e-3);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
