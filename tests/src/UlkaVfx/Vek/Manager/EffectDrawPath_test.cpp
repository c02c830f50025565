// A written particle effect drawn the way the program draws it: the unit
// drawable factory points the billboard module at the render layer's
// renderer, the unit's tag runs its control draws, and the quads reach the
// device through the render layer's state records and cache (default
// programs, declaration of the layer's vertex format, blend and depth
// states), facing the pass camera; what the draw changed is given back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/UlkaVfx/Draw/BillboardRenderer.h"
#include "src/UlkaVfx/Draw/ShaderManager.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"
#include "src/UlkaVfx/Model/ModelRenderer.h"
#include "src/UlkaVfx/Model/StandardModels.h"
#include "src/UlkaVfx/Vek/Effect/UnitDrawables.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/VekControl/Controls/CameraShake.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "src/Vfx/VekControl/Controls/FilterRadialBlur.h"
#include "src/Vfx/VekControl/Controls/ModelModule.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tools/EffectData/SampleParticleEffects.h"

namespace {

namespace Engine = YORB::Ulka::Engine;
namespace VV = Engine::Vfx::Vek;
namespace UV = Engine::UlkaVfx::Vek;
namespace RI = Engine::Dw::RenderInterface;
namespace Controls = Engine::Vfx::VekControl::Controls;
namespace Tool = Corvane::Tools::EffectData;
namespace P = ::Platform::D3D9;
using Engine::Math::Matrix;
using Engine::Math::Vector;

constexpr std::int64_t kFrameTicks = YORB::Ulka::Engine::Common::kTicksPerEffectFrame;
// Direct3D 9 render-state values.
constexpr std::int64_t kDeviceBlendOne = 2;
constexpr std::int64_t kDeviceBlendInverseSourceAlpha = 6;
constexpr std::int64_t kDeviceBlendSourceAlpha = 5;
constexpr std::int64_t kDeviceCullNone = 1;

class EffectDrawPath : public RI::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(64, 64, 0);
    programs.reset(RI::DefaultShader::Create());
    context = manager.CreateDefaultContext();
    context->SetControlModuleTable(Controls::EngineControlModuleTable());
    VV::Effect::Install(*context);
    draws.AddLayer("", draws.CreateBucketSet(4, 4, 0, 0));
    factory.SetRadialBlur(&blur);
    context->SetUnitDrawableFactory(&factory);
  }
  void TearDown() override {
    programs.reset();
    RenderInterfaceFixture::TearDown();
  }

  VV::Effect* Play(const Tool::EffectDescription& description, int frames) {
    const std::vector<std::uint8_t> image = Tool::WriteInstanceRecord(description);
    std::string error;
    data = context->CreateEffectData(image.data(), image.size(), &error);
    EXPECT_NE(data, nullptr) << error;
    if (data == nullptr) return nullptr;
    VV::Effect* effect = VV::Effect::Create(*context, *data, nullptr, VV::Effect::Kind::Full, &error);
    EXPECT_NE(effect, nullptr) << error;
    if (effect == nullptr) return nullptr;
    effect->Play();
    for (int i = 0; i < frames; ++i) {
      std::int64_t ticks = kFrameTicks;
      manager.UpdateRoot(ticks);
      manager.UpdateGraph();
      manager.UpdateLate();
      manager.ConstructDraw();
      manager.Settle();
    }
    return effect;
  }

  // The drawables of the effect's units whose controls draw.
  static std::vector<UV::UnitDrawable*> DrawingUnits(VV::Effect& effect) {
    std::vector<UV::UnitDrawable*> out;
    for (VV::Unit::UnitNode* unit : effect.DrawOrder()) {
      auto* drawable = static_cast<UV::UnitDrawable*>(unit->drawable);
      if (drawable != nullptr && drawable->GetSource().GetControlDrawCount() > 0) out.push_back(drawable);
    }
    return out;
  }

  std::unique_ptr<RI::DefaultShader> programs;
  Engine::Dw::Renderer::DrawManager draws;
  UV::UnitDrawableFactory factory{&draws, nullptr};
  Controls::RadialBlurState blur;
  std::unique_ptr<VV::Data::Effect> data;  // outlives the effects
  VV::Manager manager;
  VV::Context* context = nullptr;
};

// The render layer's byte order of a 0xAARRGGBB colour.
std::uint32_t InByteOrder(std::uint32_t argb) {
  return (argb & 0xFF00FF00u) | ((argb & 0xFF) << 16) | ((argb >> 16) & 0xFF);
}

TEST_F(EffectDrawPath, SparksDrawThroughTheRenderLayerFacingThePassCamera) {
  VV::Effect* sparks = Play(Tool::SampleSparksEffect(200 * static_cast<std::int32_t>(kFrameTicks)), 8);
  ASSERT_NE(sparks, nullptr);
  const std::vector<UV::UnitDrawable*> units = DrawingUnits(*sparks);
  ASSERT_EQ(units.size(), 1u);
  UV::UnitDrawable& unit = *units[0];
  ASSERT_EQ(unit.GetSource().GetControlDrawCount(), 1);
  const auto* billboard =
      static_cast<const Controls::BillboardData*>(sparks->DrawOrder()[0]->DrawControls()[0]->Data());
  // The factory filled the module's reference before the unit drew.
  EXPECT_EQ(billboard->renderer, &Engine::UlkaVfx::Draw::RenderLayerBillboards::Instance());
  ASSERT_NE(billboard->particles, nullptr);
  const std::uint32_t particles = billboard->particles->count;
  ASSERT_GT(particles, 0u);

  // A camera looking along -x, as the screen manager publishes its camera
  // into the draw state: the quads must face it (their right axis along z,
  // where the draw preparation left it along x).
  Engine::UlkaVfx::Draw::VfxDrawState& drawState = Engine::UlkaVfx::Draw::VfxDrawState::Instance();
  drawState.Reset();
  Engine::UlkaVfx::Draw::UnitDrawContext pass;
  pass.view.SetLookAt(Vector{5.0f, 0.3f, 0.0f, 1.0f}, Vector{0.0f, 0.3f, 0.0f, 1.0f},
                      Vector{0.0f, 1.0f, 0.0f, 0.0f});
  drawState.camera.view = pass.view;
  ASSERT_GT(std::fabs(billboard->axes.right[0]), 0.99f);
  pass.projection.SetPerspective(0.8f, 1.0f, 0.1f, 100.0f);
  pass.farDistance = 100.0f;

  RI::GRC::SetAlphaBlend(false);
  RI::GRC::SetDepthWrite(true);
  RI::GRC::SetCullMode(2);
  RI::GRC::SetDefaultVertexShader(2);
  RI::GRC::SetDefaultPixelShader(2);
  const RI::ImmediateState before = RI::GRC::GetImmediateState();

  P::RecordingDevice* device = P::AsRecording(RI::GRC::GetDevice());
  device->ClearCallLog();
  device->EnableCallLog(true);
  unit.GetObject().GetTag().DrawUnitTag(pass);
  device->EnableCallLog(false);
  const P::CallRecords log = device->CallLog();

  // One draw of two triangles a particle, from client memory through the
  // layer's vertex declaration, never the fixed-function vertex format.
  const P::CallRecords drawn = log.Of(P::DeviceMethod::DrawPrimitiveUP);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].Int(0), P::D3DPT_TRIANGLELIST);
  EXPECT_EQ(drawn[0].Int(1), 2 * static_cast<std::int64_t>(particles));
  EXPECT_EQ(drawn[0].Int(3), static_cast<std::int64_t>(sizeof(Controls::BillboardVertex)));
  EXPECT_EQ(log.Count(P::DeviceMethod::SetFVF), 0);
  EXPECT_GE(log.Count(P::DeviceMethod::SetVertexDeclaration), 1);

  // The vertices handed over: six a particle from its four corners, colours
  // in the layer's byte order.
  const auto& bytes = drawn[0].Arg(2).Bytes();
  ASSERT_EQ(bytes.size(), 6u * particles * sizeof(Controls::BillboardVertex));
  std::vector<Controls::BillboardVertex> sent(6u * particles);
  std::memcpy(sent.data(), bytes.data(), bytes.size());
  const Controls::BillboardVertex* corners = billboard->output.vertices;
  ASSERT_NE(corners, nullptr);
  ASSERT_EQ(billboard->output.count, 4u * particles);
  const Controls::BillboardAxes axes = Controls::AxesFromView(pass.view);
  for (std::uint32_t q = 0; q < particles; ++q) {
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
      const Controls::BillboardVertex& c = corners[q * 4 + static_cast<std::uint32_t>(order[i])];
      const Controls::BillboardVertex& s = sent[q * 6 + static_cast<std::uint32_t>(i)];
      EXPECT_EQ(s.x, c.x);
      EXPECT_EQ(s.u, c.u);
      EXPECT_EQ(s.color, InByteOrder(c.color)) << q << " " << i;
    }
  }
  // The camera the quads were built for is the published one.
  const Controls::BillboardAxes built = billboard->axes;
  EXPECT_GT(std::fabs(built.right[2]), 0.99f);
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(built.right[k], axes.right[k]);
    EXPECT_FLOAT_EQ(built.up[k], axes.up[k]);
  }

  // Additive, blended, no depth writes, no culling while drawing.
  std::vector<std::pair<std::int64_t, std::int64_t>> atDraw;
  for (const P::CallRecord& r : log) {
    if (r.method == P::DeviceMethod::DrawPrimitiveUP) break;
    if (r.method == P::DeviceMethod::SetRenderState) atDraw.emplace_back(r.Int(0), r.Int(1));
  }
  auto stateAtDraw = [&](std::int64_t state) {
    std::int64_t value = -1;
    for (const auto& [s, v] : atDraw)
      if (s == state) value = v;
    return value;
  };
  EXPECT_EQ(stateAtDraw(P::D3DRS_ALPHABLENDENABLE), 1);
  EXPECT_EQ(stateAtDraw(P::D3DRS_SRCBLEND), kDeviceBlendSourceAlpha);
  EXPECT_EQ(stateAtDraw(P::D3DRS_DESTBLEND), kDeviceBlendOne);
  EXPECT_EQ(stateAtDraw(P::D3DRS_ZWRITEENABLE), 0);
  EXPECT_EQ(stateAtDraw(P::D3DRS_CULLMODE), kDeviceCullNone);

  // Everything it changed is back in the layer's records.
  const RI::ImmediateState& after = RI::GRC::GetImmediateState();
  EXPECT_EQ(after.states.alphaBlend, before.states.alphaBlend);
  EXPECT_EQ(after.states.depthWrite, before.states.depthWrite);
  EXPECT_EQ(after.states.cull, before.states.cull);
  EXPECT_EQ(after.shaders.defaultVertex, before.shaders.defaultVertex);
  EXPECT_EQ(after.shaders.defaultPixel, before.shaders.defaultPixel);
  EXPECT_EQ(after.samplers[0].texture, before.samplers[0].texture);
}

// A billboard whose reference names no renderer draws nothing.
TEST_F(EffectDrawPath, ABillboardWithoutARendererDrawsNothing) {
  VV::Effect* sparks = Play(Tool::SampleSparksEffect(200 * static_cast<std::int32_t>(kFrameTicks)), 4);
  ASSERT_NE(sparks, nullptr);
  VV::Unit::UnitNode* unit = sparks->DrawOrder()[0];
  auto* billboard = static_cast<Controls::BillboardData*>(unit->DrawControls()[0]->Data());
  UV::UnitDrawableFactory::BindControlReferences(*unit, nullptr, nullptr);
  EXPECT_EQ(billboard->renderer, nullptr);

  P::RecordingDevice* device = P::AsRecording(RI::GRC::GetDevice());
  device->ClearCallLog();
  device->EnableCallLog(true);
  Engine::UlkaVfx::Draw::UnitDrawContext pass;
  auto* drawable = static_cast<UV::UnitDrawable*>(unit->drawable);
  ASSERT_NE(drawable, nullptr);
  drawable->GetObject().GetTag().DrawUnitTag(pass);
  device->EnableCallLog(false);
  EXPECT_EQ(device->CallLog().Count(P::DeviceMethod::DrawPrimitiveUP), 0);
}

// A drawing unit with a radial blur and a camera shake: the blur module
// writes its request into the blur the factory names (the shader manager's
// in the program) as soon as it updates; without a screen manager the shake
// has no screens.
TEST_F(EffectDrawPath, BlurAndShakeModulesOfADrawingUnitReachTheDrawingSide) {
  Tool::EffectDescription d;
  Tool::UnitDescription root;
  root.length = 1000000;
  root.children = {{0, 1}};
  Tool::UnitDescription unit;
  unit.flags = 0x3;  // enabled, drawable
  unit.length = 1000000;
  unit.controls = {0, 1};
  d.units = {root, unit};
  for (std::uint16_t i = 0; i < d.units.size(); ++i) d.attributes.push_back(Tool::AttributeFor(i));
  Tool::ControlDescription blurControl;
  blurControl.classPath = Controls::kFilterRadialBlurPath;
  Tool::ControlDescription shakeControl;
  shakeControl.classPath = Controls::kCameraShakePath;
  d.controls = {blurControl, shakeControl};

  EXPECT_EQ(blur.active, 0);
  VV::Effect* effect = Play(d, 2);
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(effect->DrawOrder().size(), 1u);
  VV::Unit::UnitNode& node = *effect->DrawOrder()[0];
  ASSERT_EQ(node.ControlCount(), 2u);
  const auto* blurData = static_cast<const Controls::FilterRadialBlurData*>(node.ControlAt(0)->Data());
  const auto* shakeData = static_cast<const Controls::CameraShakeData*>(node.ControlAt(1)->Data());
  EXPECT_EQ(blurData->blur, &blur);
  EXPECT_EQ(shakeData->screens, nullptr);
  EXPECT_EQ(blur.active, 1);  // the request arrived
  EXPECT_EQ(blur.claimed, 1);

  // Naming no blur, the factory takes the live shader manager's, and none
  // while there is none.
  factory.SetRadialBlur(nullptr);
  UV::UnitDrawableFactory::BindControlReferences(node, nullptr, nullptr);
  EXPECT_EQ(blurData->blur, nullptr);
  {
    Engine::UlkaVfx::Draw::ShaderManager shaders;
    std::string error;
    VV::Effect* again = VV::Effect::Create(*context, *data, nullptr, VV::Effect::Kind::Full, &error);
    ASSERT_NE(again, nullptr) << error;
    ASSERT_EQ(again->DrawOrder().size(), 1u);
    const auto* bound =
        static_cast<const Controls::FilterRadialBlurData*>(again->DrawOrder()[0]->ControlAt(0)->Data());
    EXPECT_EQ(bound->blur, &shaders.GetRadialBlur().State());
    context->DestroyAllEffects();  // before the blur they write into goes
  }
}

// The draw state's fog on the render layer's quads, per vertex by view depth
// (the view looks down -z from the origin), against double precision: the
// colour moves towards the fog colour by the fogged share, alpha stays; no
// fog while far is not beyond near.
TEST_F(EffectDrawPath, BillboardColoursTakeTheDrawStatesFogByViewDepth) {
  Engine::UlkaVfx::Draw::VfxDrawState& state = Engine::UlkaVfx::Draw::VfxDrawState::Instance();
  const struct Case {
    const char* name;
    float depth;
    float fogNear, fogFar;
  } cases[] = {
      {"half way", 10.0f, 0.0f, 20.0f},
      {"nearer than the fog", 1.0f, 2.0f, 20.0f},
      {"beyond the fog", 30.0f, 2.0f, 20.0f},
      {"a quarter in", 6.5f, 2.0f, 20.0f},
      {"no fog (far not beyond near)", 10.0f, 5.0f, 5.0f},
  };
  const float fogColour[4] = {0.0f, 0.25f, 1.0f, 1.0f};
  const std::uint32_t argb = 0x80FF4010u;  // alpha 128, red 255, green 64, blue 16
  P::RecordingDevice* device = P::AsRecording(RI::GRC::GetDevice());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.Reset();
    state.camera.view.SetIdentity();
    state.camera.projection.SetPerspective(0.8f, 1.0f, 0.1f, 100.0f);
    for (int i = 0; i < 4; ++i) state.fogColour[i] = fogColour[i];
    state.fogParameters[0] = c.fogNear;
    state.fogParameters[1] = c.fogFar;
    Controls::BillboardVertex quad[4] = {};
    for (int i = 0; i < 4; ++i) {
      quad[i] = {static_cast<float>(i & 1), static_cast<float>(i >> 1), -c.depth, argb, 0.0f, 0.0f};
    }
    device->ClearCallLog();
    device->EnableCallLog(true);
    ASSERT_EQ(Engine::UlkaVfx::Draw::DrawBillboardsOnRenderLayer(quad, 4, nullptr, false), 1u);
    device->EnableCallLog(false);
    const P::CallRecords drawn = device->CallLog().Of(P::DeviceMethod::DrawPrimitiveUP);
    ASSERT_EQ(drawn.size(), 1u);
    const auto& bytes = drawn[0].Arg(2).Bytes();
    ASSERT_EQ(bytes.size(), 6 * sizeof(Controls::BillboardVertex));
    Controls::BillboardVertex first{};
    std::memcpy(&first, bytes.data(), sizeof first);
    std::uint8_t got[4];
    std::memcpy(got, &first.color, 4);  // R, G, B, A in memory
    const bool fogged = c.fogFar > c.fogNear;
    const double clear =
        fogged ? std::clamp((double(c.fogFar) - c.depth) / (double(c.fogFar) - c.fogNear), 0.0, 1.0) : 1.0;
    const double source[3] = {255 / 255.0, 64 / 255.0, 16 / 255.0};
    for (int k = 0; k < 3; ++k) {
      const double want = source[k] * clear + fogColour[k] * (1.0 - clear);
      EXPECT_EQ(got[k], static_cast<std::uint8_t>(std::lround(want * 255.0))) << "channel " << k;
    }
    EXPECT_EQ(got[3], 128);
  }
  state.Reset();
}

// An effect whose drawing unit carries a model module (the cube, alpha
// blended): the factory points the module at the render layer's model
// renderer, and the unit's tag draws the cube's twelve triangles through the
// render layer (default colour program, the layer's vertex declaration,
// alpha blending without depth writes, the camera block's transforms), then
// gives back what it changed.
TEST_F(EffectDrawPath, AnEffectModelDrawsThroughTheRenderLayer) {
  Tool::EffectDescription d;
  Tool::UnitDescription root;
  root.length = 1000000;
  root.children = {{0, 1}};
  Tool::UnitDescription unit;
  unit.flags = 0x3;  // enabled, drawable
  unit.length = 1000000;
  unit.controls = {0};
  d.units = {root, unit};
  for (std::uint16_t i = 0; i < d.units.size(); ++i) d.attributes.push_back(Tool::AttributeFor(i));
  Tool::ControlDescription model;
  model.classPath = Controls::kModelPath;
  const Controls::ModelBlock block{static_cast<std::uint32_t>(Controls::ModelShape::Cube),
                                   static_cast<std::uint32_t>(Controls::ModelBlend::Alpha)};
  model.parameters.resize(sizeof block);
  std::memcpy(model.parameters.data(), &block, sizeof block);
  d.controls = {model};

  VV::Effect* effect = Play(d, 2);
  ASSERT_NE(effect, nullptr);
  const std::vector<UV::UnitDrawable*> units = DrawingUnits(*effect);
  ASSERT_EQ(units.size(), 1u);
  const auto* data =
      static_cast<const Controls::ModelData*>(effect->DrawOrder()[0]->DrawControls()[0]->Data());
  EXPECT_EQ(data->renderer, &Engine::UlkaVfx::Model::RenderLayerModels::Instance());
  EXPECT_EQ(data->shape, Controls::ModelShape::Cube);

  Engine::UlkaVfx::Draw::VfxDrawState& drawState = Engine::UlkaVfx::Draw::VfxDrawState::Instance();
  drawState.Reset();
  drawState.camera.view.SetLookAt(Vector{0.0f, 0.0f, 5.0f, 1.0f}, Vector{0.0f, 0.0f, 0.0f, 1.0f},
                                  Vector{0.0f, 1.0f, 0.0f, 0.0f});
  drawState.camera.projection.SetPerspective(0.8f, 1.0f, 0.1f, 100.0f);
  Engine::UlkaVfx::Draw::UnitDrawContext pass;
  pass.view = drawState.camera.view;
  pass.projection = drawState.camera.projection;
  pass.farDistance = 100.0f;

  RI::GRC::SetAlphaBlend(false);
  RI::GRC::SetDepthWrite(true);
  RI::GRC::SetCullMode(2);
  RI::GRC::SetDefaultVertexShader(2);
  RI::GRC::SetDefaultPixelShader(2);
  const RI::ImmediateState before = RI::GRC::GetImmediateState();
  const Matrix worldBefore = RI::GRC::GetTransform(0);

  P::RecordingDevice* device = P::AsRecording(RI::GRC::GetDevice());
  device->ClearCallLog();
  device->EnableCallLog(true);
  units[0]->GetObject().GetTag().DrawUnitTag(pass);
  device->EnableCallLog(false);
  const P::CallRecords log = device->CallLog();

  const Engine::UlkaVfx::Model::ModelDescription cube = Engine::UlkaVfx::Model::MakeCubeModel();
  const P::CallRecords drawn = log.Of(P::DeviceMethod::DrawPrimitiveUP);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].Int(0), P::D3DPT_TRIANGLELIST);
  EXPECT_EQ(drawn[0].Int(1), static_cast<std::int64_t>(cube.indices.size() / 3));
  EXPECT_EQ(drawn[0].Int(3), 24);
  EXPECT_EQ(log.Count(P::DeviceMethod::SetFVF), 0);
  EXPECT_GE(log.Count(P::DeviceMethod::SetVertexDeclaration), 1);
  EXPECT_EQ(log.Count(P::DeviceMethod::DrawIndexedPrimitive), 0);  // nothing past the layer

  // The vertices handed over are the cube's, by its indices, in opaque white
  // (no tint, no fog).
  const auto& bytes = drawn[0].Arg(2).Bytes();
  ASSERT_EQ(bytes.size(), cube.indices.size() * 24);
  for (std::size_t i = 0; i < cube.indices.size(); ++i) {
    float position[3];
    std::uint32_t colour = 0;
    std::memcpy(position, bytes.data() + i * 24, sizeof position);
    std::memcpy(&colour, bytes.data() + i * 24 + 12, sizeof colour);
    const auto& v = cube.vertices[cube.indices[i]];
    EXPECT_EQ(position[0], v.x);
    EXPECT_EQ(position[1], v.y);
    EXPECT_EQ(position[2], v.z);
    EXPECT_EQ(colour, 0xFFFFFFFFu) << i;
  }

  std::vector<std::pair<std::int64_t, std::int64_t>> atDraw;
  for (const P::CallRecord& r : log) {
    if (r.method == P::DeviceMethod::DrawPrimitiveUP) break;
    if (r.method == P::DeviceMethod::SetRenderState) atDraw.emplace_back(r.Int(0), r.Int(1));
  }
  auto stateAtDraw = [&](std::int64_t state) {
    std::int64_t value = -1;
    for (const auto& [s, v] : atDraw)
      if (s == state) value = v;
    return value;
  };
  EXPECT_EQ(stateAtDraw(P::D3DRS_ALPHABLENDENABLE), 1);
  EXPECT_EQ(stateAtDraw(P::D3DRS_SRCBLEND), kDeviceBlendSourceAlpha);
  EXPECT_EQ(stateAtDraw(P::D3DRS_DESTBLEND), kDeviceBlendInverseSourceAlpha);
  EXPECT_EQ(stateAtDraw(P::D3DRS_ZWRITEENABLE), 0);
  EXPECT_EQ(stateAtDraw(P::D3DRS_CULLMODE), kDeviceCullNone);

  const RI::ImmediateState& after = RI::GRC::GetImmediateState();
  EXPECT_EQ(after.states.alphaBlend, before.states.alphaBlend);
  EXPECT_EQ(after.states.depthWrite, before.states.depthWrite);
  EXPECT_EQ(after.states.cull, before.states.cull);
  EXPECT_EQ(after.shaders.defaultVertex, before.shaders.defaultVertex);
  EXPECT_EQ(after.shaders.defaultPixel, before.shaders.defaultPixel);
  const Matrix worldAfter = RI::GRC::GetTransform(0);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(worldAfter.m[r][c], worldBefore.m[r][c]);

  // Without a renderer in its reference the module draws nothing.
  UV::UnitDrawableFactory::BindControlReferences(*effect->DrawOrder()[0], nullptr, nullptr, nullptr);
  device->ClearCallLog();
  device->EnableCallLog(true);
  units[0]->GetObject().GetTag().DrawUnitTag(pass);
  device->EnableCallLog(false);
  EXPECT_EQ(device->CallLog().Count(P::DeviceMethod::DrawPrimitiveUP), 0);
  drawState.Reset();
}

}  // namespace
