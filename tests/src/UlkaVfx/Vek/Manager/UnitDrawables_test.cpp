// The renderer drawables of effect units: made for the units that draw,
// in the renderer's draw manager while their effect registers them, read
// from the unit and its effect, released with the unit.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/UlkaVfx/Vek/Effect/UnitDrawables.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "tools/EffectData/EffectRecordWriter.h"

namespace {

namespace Engine = YORB::Ulka::Engine;
namespace VV = Engine::Vfx::Vek;
namespace UV = Engine::UlkaVfx::Vek;
namespace Tool = Corvane::Tools::EffectData;
using Engine::Math::Vector;

struct UnitDrawables : ::testing::Test {
  UnitDrawables() {
    context = manager.CreateDefaultContext();
    context->SetControlModuleTable(Engine::Vfx::VekControl::Controls::EngineControlModuleTable());
    VV::Effect::Install(*context);
    draws.AddLayer("", draws.CreateBucketSet(4, 4, 0, 0));
    context->SetUnitDrawableFactory(&factory);
  }
  ~UnitDrawables() override { context->SetUnitDrawableFactory(nullptr); }

  // A root that does not draw with two drawing children (priorities 2, 1)
  // and one that does not draw.
  VV::Data::Effect* Data() {
    Tool::EffectDescription d;
    d.boxMin = {-2.0f, -3.0f, -4.0f, 1.0f};
    d.boxMax = {5.0f, 6.0f, 7.0f, 1.0f};
    Tool::UnitDescription root;
    root.length = 1000000;
    root.children = {{0, 1}, {0, 2}, {0, 3}};
    d.units.push_back(root);
    for (std::uint8_t flags : {3, 3, 1}) {
      Tool::UnitDescription u;
      u.flags = flags;
      u.length = 100000;
      d.units.push_back(u);
    }
    for (std::uint16_t i = 0; i < d.units.size(); ++i) d.attributes.push_back(Tool::AttributeFor(i));
    d.attributes[1].priority = 2;
    d.attributes[2].priority = 1;
    const std::vector<std::uint8_t> image = Tool::WriteInstanceRecord(d);
    std::string error;
    data = context->CreateEffectData(image.data(), image.size(), &error);
    EXPECT_NE(data, nullptr) << error;
    return data.get();
  }
  void Frame(std::int64_t ticks) {
    manager.UpdateRoot(ticks);
    manager.UpdateGraph();
    manager.UpdateLate();
    manager.ConstructDraw();
    manager.Settle();
  }

  Engine::Dw::Renderer::DrawManager draws;
  UV::UnitDrawableFactory factory{&draws, nullptr};
  std::unique_ptr<VV::Data::Effect> data;  // outlives the effects (the manager goes first)
  VV::Manager manager;
  VV::Context* context = nullptr;
};

TEST_F(UnitDrawables, DrawingUnitsHaveDrawablesInTheDrawManagerWhileRegistered) {
  std::string error;
  VV::Effect* e = VV::Effect::Create(*context, *Data(), nullptr, VV::Effect::Kind::Full, &error);
  ASSERT_NE(e, nullptr) << error;
  EXPECT_EQ(factory.GetLiveCount(), 2);
  EXPECT_EQ(draws.GetDrawableCount(), 2);  // new effects register theirs
  ASSERT_EQ(e->DrawOrder().size(), 2u);
  auto* first = static_cast<UV::UnitDrawable*>(e->DrawOrder()[0]->drawable);
  auto* second = static_cast<UV::UnitDrawable*>(e->DrawOrder()[1]->drawable);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetSource().GetPriority(), 1);
  EXPECT_EQ(second->GetSource().GetPriority(), 2);
  Vector minimum{}, maximum{};
  first->GetSource().GetBounds(minimum, maximum);
  EXPECT_EQ(minimum.y, -3.0f);
  EXPECT_EQ(maximum.z, 7.0f);
  EXPECT_EQ(first->GetSource().GetControlDrawCount(), 0);

  // Not started: hidden by the effect's visibility mask.
  first->GetObject().UpdateBounds();
  EXPECT_EQ(first->GetObject().GetCullFlags() & Engine::UlkaVfx::Draw::VekDrawableObject::kVisible, 0u);
  e->Play();
  Frame(5000);
  first->GetObject().UpdateBounds();
  EXPECT_NE(first->GetObject().GetCullFlags() & Engine::UlkaVfx::Draw::VekDrawableObject::kVisible, 0u);
  // The effect's draw values reach its units' drawables at their next update.
  e->SetDrawValueA(41);
  e->SetDrawValueB(-7);
  second->GetObject().UpdateBounds();
  EXPECT_EQ(second->GetObject().GetDrawValueA(), 41);
  EXPECT_EQ(second->GetObject().GetDrawValueB(), -7);

  e->UnregisterDrawables();
  EXPECT_EQ(draws.GetDrawableCount(), 0);
  Engine::Vfx::IVfxObject::IDrawableObject* listed[4] = {};
  EXPECT_EQ(e->ListDrawables(listed, 4, 0), 2u);
  EXPECT_EQ(listed[0], first);
  e->RegisterDrawables();
  EXPECT_EQ(draws.GetDrawableCount(), 2);

  // Killed: the settle deletes it, and its units' drawables leave the draw
  // manager before they are released.
  e->Kill();
  Frame(5000);
  EXPECT_EQ(factory.GetLiveCount(), 0);
  EXPECT_EQ(draws.GetDrawableCount(), 0);
}

// The program refreshes its draw manager once a frame through
// UpdateModelClip (the drawables' clips, then the culling tree), not through
// UpdateDrawables: a unit's drawable must take its effect's visibility and
// box there, or the tree keeps culling it where it was made.
TEST_F(UnitDrawables, TheDrawManagersFrameRefreshGivesTheDrawablesTheirEffectsBox) {
  std::string error;
  VV::Effect* e = VV::Effect::Create(*context, *Data(), nullptr, VV::Effect::Kind::Full, &error);
  ASSERT_NE(e, nullptr) << error;
  ASSERT_EQ(e->DrawOrder().size(), 2u);
  auto* first = static_cast<UV::UnitDrawable*>(e->DrawOrder()[0]->drawable);
  ASSERT_NE(first, nullptr);
  e->Play();
  Frame(5000);
  draws.UpdateModelClip();
  const Engine::UlkaVfx::Draw::VekDrawableObject& object = first->GetObject();
  EXPECT_NE(object.GetCullFlags() & Engine::UlkaVfx::Draw::VekDrawableObject::kVisible, 0u);
  EXPECT_EQ(object.GetBoundsMinimum().x, -2.0f);
  EXPECT_EQ(object.GetBoundsMinimum().y, -3.0f);
  EXPECT_EQ(object.GetBoundsMaximum().x, 5.0f);
  EXPECT_EQ(object.GetBoundsMaximum().z, 7.0f);
  e->Kill();
  Frame(5000);
}

}  // namespace
