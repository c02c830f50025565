// The engine context's projection set-up: a written effect whose drawing
// unit casts, found through the context's receiver tree, becomes a caster
// of the context's pool handed to the receiving scene drawable, and the
// draw manager's end of frame gives it back.

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "src/Dw/Renderer/Culling/AabbTreeScene.h"
#include "src/Dw/Renderer/Drawables/DrawableNode.h"
#include "src/UlkaVfx/Vek/Effect/UnitDrawables.h"
#include "src/UlkaVfx/Vek/Manager/UlkaContext.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tools/EffectData/SampleParticleEffects.h"

namespace {

namespace Engine = YORB::Ulka::Engine;
namespace VV = Engine::Vfx::Vek;
namespace UV = Engine::UlkaVfx::Vek;
namespace RI = Engine::Dw::RenderInterface;
namespace Controls = Engine::Vfx::VekControl::Controls;
namespace Tool = Corvane::Tools::EffectData;
namespace Renderer = Engine::Dw::Renderer;

constexpr std::int64_t kProjectionFrameTicks = 5000;

class UlkaProjection : public RI::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(64, 64, 0);
    context = std::make_unique<UV::UlkaContext>(&manager);
    context->SetControlModuleTable(Controls::EngineControlModuleTable());
    VV::Effect::Install(*context);
    draws.AddLayer("", draws.CreateBucketSet(4, 4, 0, 0));
    context->SetUnitDrawableFactory(&factory);
  }
  void TearDown() override {
    for (auto& r : receivers) context->GetProjectionTree().Remove(r.get());
    context.reset();
    data.reset();
    RenderInterfaceFixture::TearDown();
  }
  VV::Effect* Play() {
    const std::vector<std::uint8_t> image = Tool::WriteInstanceRecord(
        Tool::SampleSparksEffect(200 * static_cast<std::int32_t>(kProjectionFrameTicks)));
    std::string error;
    data = context->CreateEffectData(image.data(), image.size(), &error);
    EXPECT_NE(data, nullptr) << error;
    if (data == nullptr) return nullptr;
    VV::Effect* effect = VV::Effect::Create(*context, *data, nullptr, VV::Effect::Kind::Full, &error);
    EXPECT_NE(effect, nullptr) << error;
    if (effect == nullptr) return nullptr;
    effect->Play();
    // The context is not the manager's: its passes run directly.
    for (int i = 0; i < 3; ++i) {
      context->Update(kProjectionFrameTicks);
      context->UpdateGraph(kProjectionFrameTicks);
      context->UpdateLate(kProjectionFrameTicks);
      context->ConstructDraw();
      context->Settle();
    }
    return effect;
  }
  Renderer::DrawableNode* AddReceiver(float x) {
    auto r = std::make_unique<Renderer::DrawableNode>();
    Engine::Math::Matrix world;
    world.SetIdentity();
    world.m[3][0] = x;
    r->SetMatrix(world);
    r->SetBounds(Engine::Math::Vector{-0.5f, -0.5f, -0.5f, 1}, Engine::Math::Vector{0.5f, 0.5f, 0.5f, 1});
    r->SetCullFlags(VV::Context::kProjectionQueryMask);
    r->UpdateWorldCentre();
    EXPECT_TRUE(context->GetProjectionTree().Insert(r.get()));
    receivers.push_back(std::move(r));
    return receivers.back().get();
  }

  Renderer::DrawManager draws;
  UV::UnitDrawableFactory factory{&draws, nullptr};
  std::unique_ptr<VV::Data::Effect> data;  // outlives the effects
  VV::Manager manager;
  std::unique_ptr<UV::UlkaContext> context;
  std::vector<std::unique_ptr<Renderer::DrawableNode>> receivers;
};

TEST_F(UlkaProjection, ACastingUnitIsHandedToTheReceiverInItsProjection) {
  Renderer::DrawableNode* inside = AddReceiver(0);
  Renderer::DrawableNode* outside = AddReceiver(300);
  VV::Effect* sparks = Play();
  ASSERT_NE(sparks, nullptr);
  ASSERT_FALSE(sparks->DrawOrder().empty());
  VV::Unit::UnitNode* unit = sparks->DrawOrder()[0];
  ASSERT_FALSE(unit->DrawControls().empty());
  auto* drawable = dynamic_cast<UV::UnitDrawable*>(unit->drawable);
  ASSERT_NE(drawable, nullptr);
  sparks->SetProjectionCaster(unit->DrawControls()[0], VV::ProjectionCaster::kEnabled);

  EXPECT_EQ(context->SetupProjectionMapping(), 1);
  EXPECT_EQ(context->GetProjectionCollector().GetUsedCount(), 1u);
  ASSERT_TRUE(inside->HasTagOwners());
  EXPECT_FALSE(outside->HasTagOwners());
  const Engine::UlkaVfx::Draw::ProjectionMappingCaster* caster = context->GetProjectionCollector().GetUsed(0);
  ASSERT_NE(caster, nullptr);
  EXPECT_EQ(context->GetProjectionCollector().GetUsed(1), nullptr);
  EXPECT_EQ(caster->receiver, inside);
  EXPECT_EQ(caster->projector, &drawable->GetObject());
  // The depth range 0.0 to 1.0 and the spare word travel as the two values.
  EXPECT_EQ(caster->valueA, static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(1.0f)) << 32);
  EXPECT_EQ(caster->valueB, 0u);

  // The end of the frame gives the caster back.
  context->GetProjectionCollector().ResetFrame();
  EXPECT_EQ(context->GetProjectionCollector().GetUsedCount(), 0u);
  EXPECT_FALSE(inside->HasTagOwners());

  // A disabled caster casts nothing.
  sparks->SetProjectionCaster(unit->DrawControls()[0], 0);
  EXPECT_EQ(context->SetupProjectionMapping(), 0);
  EXPECT_FALSE(inside->HasTagOwners());
}

// A receiver in the tree that is not a drawable takes no caster.
TEST_F(UlkaProjection, OnlyDrawablesReceive) {
  Renderer::CullingObject plain;
  Engine::Math::Matrix world;
  world.SetIdentity();
  plain.SetMatrix(world);
  plain.SetBounds(Engine::Math::Vector{-0.5f, -0.5f, -0.5f, 1}, Engine::Math::Vector{0.5f, 0.5f, 0.5f, 1});
  plain.SetCullFlags(VV::Context::kProjectionQueryMask);
  plain.UpdateWorldCentre();
  ASSERT_TRUE(context->GetProjectionTree().Insert(&plain));
  VV::Effect* sparks = Play();
  ASSERT_NE(sparks, nullptr);
  VV::Unit::UnitNode* unit = sparks->DrawOrder()[0];
  sparks->SetProjectionCaster(unit->DrawControls()[0], VV::ProjectionCaster::kEnabled);
  EXPECT_EQ(context->SetupProjectionMapping(), 0);
  EXPECT_EQ(context->GetProjectionCollector().GetUsedCount(), 0u);
  context->GetProjectionTree().Remove(&plain);
}

}  // namespace
