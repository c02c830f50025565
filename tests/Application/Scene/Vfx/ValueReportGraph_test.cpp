// The effects' value-report control feeding a time-of-day graph: the graph
// effect's control reports through the graph's actor, the users read the
// value; a user's effect attached to the same actor is not taken for the
// graph.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "Application/Scene/Vfx/TalmereVfxActor.h"
#include "Application/Scene/Vfx/VfxGraphListFile.h"
#include "Application/Scene/Vfx/VfxGraphManager.h"
#include "GraphDoubles.h"
#include "src/Vfx/VekControl/Controls/ValueReport.h"
#include "tools/EffectGraph/GraphListWriter.h"

namespace Application::Scene::Vfx {
namespace {

namespace Controls = YORB::Ulka::Engine::Vfx::VekControl::Controls;
using Testing::GraphEffect;
using Testing::WorldDouble;

constexpr std::uint32_t kGraphId = 0x00AB0001;

// One value-report control as the effects core makes it, driven by `curve`.
struct ReportControl {
  alignas(16) unsigned char bytes[sizeof(Controls::ValueReportData)] = {};
  ReportControl(const float* curve, std::uint32_t components, std::int32_t kind,
                YORB::Ulka::Engine::Vfx::IVfxObject::IActor* actor,
                YORB::Ulka::Engine::Common::ISceneObject::IEffect* reporter) {
    const auto& d = Controls::ValueReportDescriptor();
    auto* data = new (bytes) Controls::ValueReportData();
    data->slot = {curve, components};
    d.functions.initialize(bytes, nullptr);
    const Controls::ValueReportBlock block{kind};
    EXPECT_TRUE(
        d.functions.parameterBlock(bytes, reinterpret_cast<const std::uint8_t*>(&block), sizeof block));
    Controls::BindValueReport(*data, actor, reporter);
  }
  void Update() { Controls::ValueReportDescriptor().functions.update(bytes, nullptr, 1.0f); }
};

class ValueReportGraphTest : public ::testing::Test {
 protected:
  ValueReportGraphTest() {
    world.files[GraphListLayout::kFileId] = *Tools::EffectGraph::WriteGraphList({{kGraphId, "lamp"}});
    world.files[kGraphId] = {1, 2, 3};
  }
  GraphEffect user{0};
  WorldDouble world;
};

TEST_F(ValueReportGraphTest, TheGraphEffectsControlFeedsTheUsers) {
  VfxGraphManager manager(world);
  auto* actor = static_cast<TalmereVfxActor*>(manager.AcquireGraph("lamp", kGraphId, &user, 0, 0));
  ASSERT_NE(actor, nullptr);
  manager.Update();
  GraphEffect* effect = world.effects.at(0);
  // The graph attached its actor to its effect: that is the actor the
  // effect's controls report to.
  ASSERT_NE(effect->actor, nullptr);

  float colour[3] = {0.25f, 0.5f, 0.75f};
  ReportControl own(colour, 3, 2, effect->actor, effect);
  float other[3] = {9.0f, 9.0f, 9.0f};
  ReportControl stranger(other, 3, 2, effect->actor, &user);

  stranger.Update();
  EXPECT_EQ(actor->GetGraphValue(), nullptr);
  EXPECT_EQ(user.hook18, 0);
  own.Update();
  const auto* out = static_cast<const float*>(actor->GetGraphValue());
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::memcmp(out, colour, sizeof colour), 0);
  EXPECT_EQ(user.hook18, 1);
  // The curve moves: the next update carries it; a stranger's report still
  // changes nothing.
  colour[0] = 0.125f;
  own.Update();
  stranger.Update();
  EXPECT_EQ(out[0], 0.125f);
  EXPECT_EQ(out[1], 0.5f);
  EXPECT_EQ(user.hook18, 2);
  manager.ReleaseGraph(kGraphId, &user, 0);
}

TEST_F(ValueReportGraphTest, AWordValueReachesTheUsersAsOneWord) {
  VfxGraphManager manager(world);
  auto* actor = static_cast<TalmereVfxActor*>(manager.AcquireGraph("lamp", kGraphId, &user, 0, 0));
  manager.Update();
  GraphEffect* effect = world.effects.at(0);
  float brightness = 0.8f;
  ReportControl own(&brightness, 1, Controls::kWordKind, effect->actor, effect);
  own.Update();
  const auto* out = static_cast<const float*>(actor->GetGraphValue());
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out[0], 0.8f);
  manager.ReleaseGraph(kGraphId, &user, 0);
}

}  // namespace
}  // namespace Application::Scene::Vfx
