// The program's route from the effects context to the world's draw manager:
// drawing units of new effects enter the "EFF" layer, leave it with their
// units, and leave it all at once when the world's draw manager goes.

#include "Application/Scene/EffectDrawables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/UlkaVfx/Draw/BillboardRenderer.h"
#include "src/UlkaVfx/Draw/DrawTimings.h"
#include "src/UlkaVfx/Model/ModelRenderer.h"
#include "src/UlkaVfx/Vek/Effect/UnitDrawables.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/FrameStatistics.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/VekControl/Controls/BillboardModule.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "src/Vfx/VekControl/Controls/ModelModule.h"
#include "src/Vfx/VekControl/Controls/ModuleNumbers.h"
#include "tools/EffectData/EffectRecordWriter.h"
#include "tools/EffectData/SampleParticleEffects.h"

namespace {

namespace Engine = YORB::Ulka::Engine;
namespace VV = Engine::Vfx::Vek;
namespace Tool = Corvane::Tools::EffectData;

struct EffectDrawablesTest : ::testing::Test {
  EffectDrawablesTest() {
    context = manager.CreateDefaultContext();
    context->SetControlModuleTable(Engine::Vfx::VekControl::Controls::EngineControlModuleTable());
    VV::Effect::Install(*context);
    // The world's own layer table, the effects' layer not first.
    draws.ClearLayers();
    const std::int32_t buckets = draws.CreateBucketSet(4, 4, 0, 0);
    draws.AddLayer("MAP", buckets);
    effectLayer = draws.AddLayer("EFF", buckets);
    // A root that does not draw with two units that draw.
    Tool::EffectDescription d;
    Tool::UnitDescription root;
    root.length = 1000000;
    root.children = {{0, 1}, {0, 2}};
    d.units.push_back(root);
    for (int i = 0; i < 2; ++i) {
      Tool::UnitDescription u;
      u.flags = 3;
      u.length = 1000000;
      d.units.push_back(u);
    }
    for (std::uint16_t i = 0; i < d.units.size(); ++i) d.attributes.push_back(Tool::AttributeFor(i));
    const std::vector<std::uint8_t> image = Tool::WriteInstanceRecord(d);
    std::string error;
    data = context->CreateEffectData(image.data(), image.size(), &error);
    EXPECT_NE(data, nullptr) << error;
  }
  std::size_t InLayer(std::int32_t layer) const { return draws.GetLayer(layer)->drawables.size(); }
  VV::Effect* Make() {
    std::string error;
    VV::Effect* e = VV::Effect::Create(*context, *data, nullptr, VV::Effect::Kind::Full, &error);
    EXPECT_NE(e, nullptr) << error;
    return e;
  }
  void Frame(std::int64_t ticks) {
    manager.UpdateRoot(ticks);
    manager.UpdateGraph();
    manager.UpdateLate();
    manager.ConstructDraw();
    manager.Settle();
  }

  Engine::Dw::Renderer::DrawManager draws;
  std::int32_t effectLayer = -1;
  // Both outlive the manager, whose context destroys the effects left.
  Application::Scene::EffectDrawables drawables;
  std::unique_ptr<VV::Data::Effect> data;
  VV::Manager manager;
  VV::Context* context = nullptr;
};

TEST_F(EffectDrawablesTest, InstallNeedsAContextAndADrawManagerOnce) {
  EXPECT_FALSE(drawables.Install(nullptr, &draws));
  EXPECT_FALSE(drawables.Install(context, nullptr));
  EXPECT_EQ(context->GetUnitDrawableFactory(), nullptr);
  EXPECT_TRUE(drawables.Install(context, &draws));
  EXPECT_EQ(context->GetUnitDrawableFactory(), &drawables);
  EXPECT_FALSE(drawables.Install(context, &draws));
  drawables.Uninstall();
  EXPECT_EQ(context->GetUnitDrawableFactory(), nullptr);
  EXPECT_FALSE(drawables.IsInstalled());
}

TEST_F(EffectDrawablesTest, DrawingUnitsEnterTheEffectLayerAndLeaveWithTheirEffect) {
  ASSERT_TRUE(drawables.Install(context, &draws));
  VV::Effect* first = Make();
  VV::Effect* second = Make();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(drawables.GetLiveCount(), 4);
  EXPECT_EQ(InLayer(effectLayer), 4u);
  EXPECT_EQ(InLayer(0), 0u);
  first->Play();
  second->Play();
  Frame(5000);
  // Taken out and put back by their effect.
  first->UnregisterDrawables();
  EXPECT_EQ(InLayer(effectLayer), 2u);
  first->RegisterDrawables();
  EXPECT_EQ(drawables.GetRegisteredCount(), 4);
  first->Kill();
  Frame(5000);
  EXPECT_EQ(drawables.GetLiveCount(), 2);
  EXPECT_EQ(InLayer(effectLayer), 2u);
}

// The program's billboards draw through the render layer: the factory the
// program installs points a particle effect's billboard module at the
// render layer's renderer before the unit's drawable is made.
TEST_F(EffectDrawablesTest, TheProgramsBillboardsDrawThroughTheRenderLayer) {
  ASSERT_TRUE(drawables.Install(context, &draws));
  const std::vector<std::uint8_t> image = Tool::WriteInstanceRecord(Tool::SampleSparksEffect(1000000));
  std::string error;
  data = context->CreateEffectData(image.data(), image.size(), &error);  // no effect of the old data lives
  ASSERT_NE(data, nullptr) << error;
  VV::Effect* sparks = Make();
  ASSERT_NE(sparks, nullptr);
  ASSERT_EQ(sparks->DrawOrder().size(), 1u);
  const auto& controls = sparks->DrawOrder()[0]->DrawControls();
  ASSERT_EQ(controls.size(), 1u);
  const auto* billboard =
      static_cast<const Engine::Vfx::VekControl::Controls::BillboardData*>(controls[0]->Data());
  EXPECT_EQ(billboard->renderer, &Engine::UlkaVfx::Draw::RenderLayerBillboards::Instance());
  EXPECT_EQ(InLayer(effectLayer), 1u);
}

// The program's effect models draw through the render layer: the factory the
// program installs points the written glow cube's model module at the render
// layer's model renderer; the module draws where its linked matrix puts it.
TEST_F(EffectDrawablesTest, TheProgramsEffectModelsDrawThroughTheRenderLayer) {
  namespace Controls = Engine::Vfx::VekControl::Controls;
  ASSERT_TRUE(drawables.Install(context, &draws));
  const std::vector<std::uint8_t> image = Tool::WriteInstanceRecord(Tool::SampleGlowCubeEffect(1000000));
  std::string error;
  data = context->CreateEffectData(image.data(), image.size(), &error);  // no effect of the old data lives
  ASSERT_NE(data, nullptr) << error;
  VV::Effect* glow = Make();
  ASSERT_NE(glow, nullptr);
  glow->Play();
  Frame(5000);
  ASSERT_EQ(glow->DrawOrder().size(), 1u);
  const auto& controls = glow->DrawOrder()[0]->DrawControls();
  ASSERT_EQ(controls.size(), 1u);
  ASSERT_EQ(controls[0]->Module()->moduleNumber, Controls::kModelNumber);
  const auto* model = static_cast<const Controls::ModelData*>(controls[0]->Data());
  EXPECT_EQ(model->renderer, &Engine::UlkaVfx::Model::RenderLayerModels::Instance());
  EXPECT_EQ(model->shape, Controls::ModelShape::Cube);
  EXPECT_EQ(model->blend, Controls::ModelBlend::Additive);
  ASSERT_NE(model->world, nullptr);
  EXPECT_FLOAT_EQ(model->world->m[3][1], 0.5f);
  EXPECT_EQ(InLayer(effectLayer), 1u);
}

TEST_F(EffectDrawablesTest, DetachEmptiesTheLayerAndLaterUnitsStayOutOfIt) {
  ASSERT_TRUE(drawables.Install(context, &draws));
  VV::Effect* before = Make();
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(InLayer(effectLayer), 2u);
  drawables.Detach();
  EXPECT_EQ(InLayer(effectLayer), 0u);
  EXPECT_EQ(drawables.GetRegisteredCount(), 0);
  VV::Effect* after = Make();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(drawables.GetLiveCount(), 4);
  EXPECT_EQ(InLayer(effectLayer), 0u);
  // Both effects' drawables are still freed with their units (the
  // sanitizer build finds any left over).
  before->Kill();
  after->Kill();
  Frame(5000);
  EXPECT_EQ(drawables.GetLiveCount(), 0);
}

// The unit draws' timings start every frame with the manager's frame
// statistics and follow their switch while the drawables are installed; the
// draw sources name the effect by the key the statistics watch it by.
TEST_F(EffectDrawablesTest, DrawTimingsFollowTheFrameStatistics) {
  using Engine::UlkaVfx::Draw::DrawTimings;
  using Engine::Vfx::Vek::FrameStatistics;
  DrawTimings& timings = DrawTimings::Instance();
  const auto leftOver = [&] {
    timings.AddUnit(nullptr, nullptr, 40, 10);
    return timings.GetTotals().units;
  };
  ASSERT_TRUE(drawables.Install(context, &draws));
  struct Case {
    const char* name;
    bool statistics;
  } cases[] = {{"switched on", true}, {"switched off", false}, {"on again", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(leftOver(), 0u);
    FrameStatistics::SetEnabled(c.statistics);
    Frame(5000);
    EXPECT_EQ(timings.IsEnabled(), c.statistics);
    EXPECT_EQ(timings.GetTotals().units, 0u);
    EXPECT_EQ(timings.GetTotals().unitDraw, 0u);
  }
  // Once uninstalled, frames leave them alone.
  drawables.Uninstall();
  FrameStatistics::SetEnabled(false);
  ASSERT_NE(leftOver(), 0u);
  Frame(5000);
  EXPECT_TRUE(timings.IsEnabled());
  EXPECT_NE(timings.GetTotals().units, 0u);
  timings.SetEnabled(false);
  timings.ResetTotals();

  ASSERT_TRUE(drawables.Install(context, &draws));
  VV::Effect* effect = Make();
  ASSERT_NE(effect, nullptr);
  VV::Unit::UnitNode* unit = effect->FindUnitByIndex(1);
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(unit->drawable, nullptr);
  auto* drawable = dynamic_cast<Engine::UlkaVfx::Vek::UnitDrawable*>(unit->drawable);
  ASSERT_NE(drawable, nullptr);
  EXPECT_EQ(drawable->GetSource().GetEffectKey(),
            static_cast<const void*>(static_cast<VV::BaseUpdatableEffect*>(effect)));
  // The unit by its node, as the overlay's selection names it.
  EXPECT_EQ(drawable->GetSource().GetUnitKey(), static_cast<const void*>(unit));
  EXPECT_EQ(drawable->GetSource().GetControlKey(-1), nullptr);
  EXPECT_EQ(drawable->GetSource().GetControlKey(drawable->GetSource().GetControlDrawCount()), nullptr);
  effect->Kill();
  Frame(5000);
}

}  // namespace
