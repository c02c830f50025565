// The world's draw manager adapter over the renderer's DrawManager: the
// scene objects' face, the frame's face and whole frames run by the
// framework's draw manager on the recording device.

#include "src/Fw/Graphics/WorldDrawManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D9/D3DX9.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Drawables/DrawLayer.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Dw/Renderer/RendererManager.h"
#include "src/Fw/Frame/Framework.h"
#include "src/Fw/Frame/FrameworkManagerFactory.h"
#include "src/Fw/Graphics/DrawLayerManager.h"
#include "src/Fw/Graphics/FrameworkDrawManager.h"
#include "src/Fw/Graphics/MultiScreenManager.h"
#include "src/Fw/Graphics/RenderTargetPool.h"
#include "src/Fw/Graphics/ScreenFilterChainHolder.h"
#include "src/Fw/Graphics/ShadowManager.h"
#include "src/Fw/SceneObject/ModelObjectContainer.h"
#include "tests/src/Dw/Renderer/Drawables/FrameTestScene.h"
#include "tests/src/Fw/Graphics/GraphicsDoubles.h"
#include "tests/src/Fw/SceneObject/NeutralModelNode.h"

namespace SceneObjectTest = YORB::Ulka::Engine::Fw::SceneObject::SceneObjectTest;
namespace FwTestSupport = YORB::Ulka::Engine::Fw::SceneObject::FwTestSupport;

namespace YORB::Ulka::Engine::Fw::Framework::FwGraphicsTest {

namespace G = YORB::Ulka::Engine::Fw::Framework::Graphics;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace {

namespace Draw = YORB::Ulka::Engine::Fw::Framework::Draw;
namespace DwR = YORB::Ulka::Engine::Dw::Renderer;
namespace DL = SO::DrawLayer;
namespace D3D = Platform::D3D9;
using DwR::FrameTest::Placement;
using DwR::FrameTest::TestDrawable;
using G::RenderCode;
using Math::Vector;

// A model node that is a renderer drawable, as the instance creator's nodes are.
class ModelDrawable : public TestDrawable, public FwTestSupport::NeutralModelNode {
 public:
  using TestDrawable::TestDrawable;
  void AddRef() override { TestDrawable::AddRef(); }
  void Release() override { TestDrawable::Release(); }
  void SetWorldMatrix(const Math::Matrix& m) override { Place(m); }

  void DrawDepth(DwR::DrawContext& context) override {
    DepthDraws().push_back({GetId(), context.perInstanceDepthBias});
  }
  struct DepthDraw {
    int id;
    std::uint8_t perInstanceBias;
  };
  static std::vector<DepthDraw>& DepthDraws() {
    static std::vector<DepthDraw> draws;
    return draws;
  }
};

ModelDrawable* MakeNode(int id, std::int32_t layer, float x, float y, float z) {
  auto* node = new ModelDrawable(id);
  node->SetBounds(Vector{-0.5f, -0.5f, -0.5f, 1}, Vector{0.5f, 0.5f, 0.5f, 1});
  node->SetLayerIndex(layer);
  node->SetWorldMatrix(Placement(x, y, z));
  return node;
}

class SceneCopyDouble : public G::ISceneCopyHook {
 public:
  void CopyScene(bool colour, bool depth, bool auxiliary) override {
    calls.push_back(std::string("A") + (colour ? "1" : "0") + (depth ? "1" : "0") + (auxiliary ? "1" : "0"));
  }
  void CopySceneColour() override { calls.push_back("B"); }
  std::vector<std::string> calls;
};

// A layer table: "BG" (bucket set 0, model view, depth pass), "EFF" (set 0,
// model view) and "MENU" (set 1, menu view, no frustum culling).
struct LayerTable {
  std::array<DL::DrawLayerRecord, 3> records{};
  std::array<DL::DrawLayerRule, 2> rules{};
  std::array<const DL::DrawLayerRecord*, 3> recordPointers{};
  std::array<const DL::DrawLayerRule*, 2> rulePointers{};
  DL::DrawLayerTable table{};
  int menuObject = 0;

  LayerTable() {
    const char* names[3] = {"BG", "EFF", "MENU"};
    const std::uint8_t ids[3] = {0, 0, 1};
    const std::uint32_t views[3] = {1, 1, 16};
    for (int i = 0; i < 3; ++i) {
      records[i].name = names[i];
      records[i].id = ids[i];
      records[i].viewMask = views[i];
      recordPointers[i] = &records[i];
    }
    records[0].switchD = 1;     // depth pass
    records[0].switchB = 1;     // clear depth
    records[1].switchC = 1;     // near range
    records[2].switchAOff = 1;  // no frustum culling
    records[2].switchE = 1;
    records[2].layerObject = &menuObject;
    rules[0] = {12, 9, 3, 0};  // the manager swaps the first two bytes: (9, 12, 3, 0)
    rules[1] = {4, 4, 0, 0};
    for (int i = 0; i < 2; ++i) rulePointers[i] = &rules[i];
    table = {3, 2, recordPointers.data(), rulePointers.data(), 0};
  }
};

// A world whose draw manager is the adapter and whose layers come from the table.
class AdapterWorld : public SO::IWorld {
 public:
  AdapterWorld() { layerManager.Initialize(&table.table, &drawManager); }
  SO::IActorContainer* GetActorContainer() override { return nullptr; }
  SO::IResourceSceneGraph* GetResourceSceneGraph() override { return nullptr; }
  SO::ICameraContainer* GetCameraContainer() override { return &cameras; }
  YORB::Ulka::Engine::Fw::Framework::ApplicationConfiguration* GetApplicationConfiguration() override {
    return nullptr;
  }
  SO::IPhysicsScene* GetPhysicsScene() override { return nullptr; }
  SO::IDrawManager* GetDrawManager() override { return &drawManager; }
  SO::DrawLayer::IDrawLayerManager* GetDrawLayerManager() override { return &layerManager; }
  SO::IBGLayoutController* GetBGLayoutController() override { return nullptr; }

  LayerTable table;
  SO::CameraContainer cameras;
  Draw::WorldDrawManager drawManager;
  DL::DrawLayerManager layerManager;
};

class WorldDrawManagerTest : public RI::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RI::RenderInterfaceFixture::SetUp();
    StartWithWindow(640, 480, 15);
    ModelDrawable::DepthDraws().clear();
    TestDrawable::Collected().clear();
  }
  D3D::RecordingDevice* Recording() { return D3D::AsRecording(device_); }

  // Camera at the origin looking down -z.
  static void PrepareCamera(G::IRendererDrawManager& draw) {
    Math::Matrix projection;
    const float n = 0.5f, f = 300.0f, c = 1.0f / std::tan(0.5f);
    projection.SetRows(Vector{c / 1.5f, 0, 0, 0}, Vector{0, c, 0, 0}, Vector{0, 0, (n + f) / (n - f), -1},
                       Vector{0, 0, 2 * n * f / (n - f), 0});
    draw.GetCameraRecord().view.SetIdentity();
    draw.GetCameraRecord().projection = projection;
  }
};

TEST_F(WorldDrawManagerTest, TheLayerTableBecomesRendererLayersAndTheViewMaskSelectsThem) {
  AdapterWorld world;
  DwR::DrawManager& dm = *world.drawManager.GetRendererDrawManager();
  ASSERT_EQ(dm.GetLayerCount(), 3);
  const DwR::DrawLayer& bg = *dm.GetLayer(0);
  const DwR::DrawLayer& eff = *dm.GetLayer(1);
  const DwR::DrawLayer& menu = *dm.GetLayer(2);
  EXPECT_EQ(bg.name, "BG");
  EXPECT_EQ(menu.bucketSet, 1);
  // Switches: A = frustum cull (on unless switched off), B = clear depth,
  // C = near range, D = depth pass, E and the object kept.
  EXPECT_EQ(std::vector<int>({bg.frustumCull, bg.clearDepth, bg.nearRange, bg.depthPass}),
            std::vector<int>({1, 1, 0, 1}));
  EXPECT_EQ(std::vector<int>({eff.frustumCull, eff.clearDepth, eff.nearRange, eff.depthPass}),
            std::vector<int>({1, 0, 1, 0}));
  EXPECT_EQ(menu.frustumCull, 0);
  EXPECT_EQ(menu.extraSwitch, 1);
  EXPECT_EQ(menu.layerObject, &world.table.menuObject);
  EXPECT_EQ(world.layerManager.FindLayer("EFF"), 1);
  EXPECT_EQ(world.layerManager.FindLayer("eff"), -1);
  // The rules became the bucket sets: a set made by the table has index 0 and 1.
  EXPECT_EQ(dm.CreateBucketSet(4, 4, 0, 0), 2);

  std::uint32_t bits = 0;
  EXPECT_FALSE(world.layerManager.Update(1, &bits));  // no drawable yet
  ModelDrawable* node = MakeNode(1, 1, 0, 0, -5);
  world.drawManager.RegisterNode(node);
  EXPECT_TRUE(world.layerManager.Update(1, &bits));
  EXPECT_EQ(bits, 1u);
  EXPECT_EQ(std::vector<int>({bg.enabled, eff.enabled, menu.enabled}), std::vector<int>({1, 1, 0}));
  EXPECT_EQ(world.layerManager.GetActiveItemCount(), 1);
  EXPECT_FALSE(world.layerManager.Update(16, &bits));  // the menu layer is empty
  EXPECT_EQ(bits, 2u);
  EXPECT_EQ(std::vector<int>({bg.enabled, eff.enabled, menu.enabled}), std::vector<int>({0, 0, 1}));
  world.drawManager.UnregisterNode(node);
  EXPECT_TRUE(eff.drawables.empty());
}

TEST_F(WorldDrawManagerTest, OnlyRendererDrawablesAreRegisteredAndTheLayerHoldsAReference) {
  DwR::DrawManager dm;
  Draw::WorldDrawManager adapter(dm);
  int alive = 0;
  auto* foreign = new SceneObjectTest::ModelNodeDouble(&alive);
  foreign->AddRef();
  adapter.RegisterNode(foreign);
  EXPECT_EQ(dm.GetDrawableCount(), 0);
  adapter.UnregisterNode(foreign);  // harmless
  foreign->Release();
  EXPECT_EQ(alive, 0);

  ModelDrawable* node = MakeNode(7, 9, 0, 0, -5);  // layer 9 does not exist: layer 0
  node->AddRef();
  adapter.RegisterNode(node);
  EXPECT_EQ(dm.GetLayer(0)->drawables.size(), 1u);
  EXPECT_EQ(node->GetReferenceCount(), 2u);
  adapter.UnregisterNode(node);
  EXPECT_TRUE(dm.GetLayer(0)->drawables.empty());
  EXPECT_EQ(node->GetReferenceCount(), 1u);
  node->Release();
  // The environment handed to model objects is the draw manager's own.
  EXPECT_EQ(adapter.GetDrawEnvironment(), reinterpret_cast<std::uintptr_t>(dm.GetDefaultDrawEnv()));
}

TEST_F(WorldDrawManagerTest, ShadowSettingsReachTheContextAndGateTheShadowPass) {
  DwR::DrawManager dm;
  Draw::WorldDrawManager adapter(dm);
  DwR::DrawContext& context = dm.GetContext();
  // The record starts from the renderer's own values.
  G::ShadowSettings& s = adapter.GetShadowSettings();
  EXPECT_FLOAT_EQ(s.bias, 0.005f);
  EXPECT_FLOAT_EQ(s.value13, -1.0f);
  EXPECT_EQ(s.flagWord, 2u);

  s.flagWord = 0x100;  // uniform maps, split mode
  s.secondWord = 1;
  s.colour = Vector{0.4f, 0.4f, 0.4f, 0.5f};
  s.directionFixed = 1;
  s.direction = Vector{0, 1, 1, 0};
  s.bias = 0.002f;
  s.value2 = 1.5f;
  s.values6and7[0] = 0.25f;
  s.values6and7[1] = 0.3f;
  s.value9 = 0.75f;
  s.value13 = 2.0f;
  s.localBoxSwitch = 1;
  s.localBoxMinimum = Vector{-3, -3, -3, 1};
  s.localBoxMaximum = Vector{3, 3, 3, 1};
  auto map = std::unique_ptr<RI::BaseTexture>(
      RI::BaseTexture::Create(128, 128, 1, RenderCode::kUsageTarget, RenderCode::kFormatDepth24, 0));
  ASSERT_NE(map, nullptr);
  adapter.SetShadowMaps(map.get(), nullptr);
  ASSERT_NE(context.splits[0].texture, nullptr);
  EXPECT_EQ(context.splits[0].texture->GetDepthTexture(), map.get());
  EXPECT_EQ(context.splits[0].texture->GetColorTexture(0), nullptr);
  EXPECT_EQ(context.splits[1].texture, nullptr);
  dm.GetLayer(1)->depthPass = 1;
  ModelDrawable* caster = MakeNode(1, 1, 0, 0, -5);
  dm.AddDrawable(caster);
  dm.UpdateModelClip();
  PrepareCamera(adapter);
  adapter.SetPassFlag(G::IRendererDrawManager::kMainPass);

  struct Step {
    const char* name;
    bool enable, switch2, projection;
    std::size_t depthDraws;
    int perObjectReceive, receiveAll;
  };
  const Step steps[] = {
      {"switched off", false, true, false, 0, 0, 0},
      {"only one switch", true, false, false, 0, 0, 0},
      {"active: maps drawn", true, true, false, 1, 1, 0},
      {"projection shadows: no maps", true, true, true, 0, 1, 1},
  };
  for (const Step& step : steps) {
    ModelDrawable::DepthDraws().clear();
    s.enableSwitch = step.enable ? 1 : 0;
    s.switch2 = step.switch2 ? 1 : 0;
    adapter.SetProjectionShadows(step.projection);
    adapter.DrawShadowPass();
    EXPECT_EQ(ModelDrawable::DepthDraws().size(), step.depthDraws) << step.name;
    EXPECT_EQ(context.perObjectReceive, step.perObjectReceive) << step.name;
    EXPECT_EQ(context.receiveAll, step.receiveAll) << step.name;
  }
  EXPECT_EQ(context.shadowMode, 0x100u);
  EXPECT_EQ(context.shadowWord, 1u);
  EXPECT_FLOAT_EQ(context.shadowColour.w, 0.5f);
  EXPECT_EQ(context.lightDirectionOverridden, 1);
  EXPECT_FLOAT_EQ(context.lightDirectionOverride.z, 1.0f);
  EXPECT_FLOAT_EQ(context.depthBias, 0.002f);
  EXPECT_FLOAT_EQ(context.slopeScaleBias, 1.5f);
  EXPECT_FLOAT_EQ(context.trapezoidFocus[0], 0.25f);
  EXPECT_FLOAT_EQ(context.trapezoidFocus[1], 0.3f);
  EXPECT_FLOAT_EQ(context.shadowColourScale, 0.75f);
  EXPECT_FLOAT_EQ(context.nearOverride, 2.0f);
  EXPECT_EQ(context.presetCasterBounds, 1);
  EXPECT_FLOAT_EQ(context.presetCasterMax.x, 3.0f);

  // A draw while shadows are inactive switches receiving off.
  s.enableSwitch = 0;
  context.perObjectReceive = 1;
  adapter.Draw();
  EXPECT_EQ(context.perObjectReceive, 0);
  // The adapter only wraps the map: it lets go before the map is destroyed.
  adapter.SetShadowMaps(nullptr, nullptr);
  EXPECT_EQ(context.splits[0].texture, nullptr);
}

// Shadow values 3 to 5 are the splits' far distances: the leading run of
// positive, increasing ones gives the split count; none keeps the
// renderer's own set-up (one split, far distances 10, 25, 30).
TEST_F(WorldDrawManagerTest, ShadowSplitDistancesSetTheSplitCount) {
  struct Case {
    const char* name;
    float values[3];
    std::int32_t count;
    float far[3];
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"none: the renderer's own", {0, 0, 0}, 1, {10, 25, 30}},
      {"one split", {120, 0, 0}, 1, {120, 25, 30}},
      {"two splits", {12, 40, 0}, 2, {12, 40, 30}},
      {"three splits", {5, 20, 60}, 3, {5, 20, 60}},
      {"a shorter distance ends the run", {30, 20, 60}, 1, {30, 25, 30}},
      {"a negative first distance: none", {-5, 20, 60}, 1, {10, 25, 30}},
      {"not a number ends the run", {8, nan, 60}, 1, {8, 25, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DwR::DrawManager dm;
    Draw::WorldDrawManager adapter(dm);
    G::ShadowSettings& s = adapter.GetShadowSettings();
    for (int i = 0; i < 3; ++i) s.values3to5[i] = c.values[i];
    // Setting the view hands the settings to the context.
    Math::Matrix view;
    view.SetIdentity();
    adapter.SetView(view);
    const DwR::DrawContext& context = dm.GetContext();
    EXPECT_EQ(context.splitCount, c.count);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(context.splitFar[i], c.far[i]) << i;
  }
}

TEST_F(WorldDrawManagerTest, LatitudeBrightnessAndLightEnvironmentReachTheContext) {
  DwR::DrawManager dm;
  Draw::WorldDrawManager adapter(dm);
  DwR::DrawContext& context = dm.GetContext();
  adapter.SetLatitudeRange(0.2f, 0.8f);
  EXPECT_FLOAT_EQ(context.latitudeStart, 0.2f);
  EXPECT_FLOAT_EQ(context.latitudeEnd, 0.8f);
  adapter.SetBrightness(0.75f);
  EXPECT_FLOAT_EQ(context.latitudeBase, 0.75f);
  EXPECT_FLOAT_EQ(adapter.GetBrightness(), 0.75f);

  // Entry 0 (0.1 .. 0.5) fills in where no cone is; entry 1 looks down -z
  // with a cone of 0.5 and range 0.9 .. 1.0; the blend takes the result whole.
  G::LatitudeRecord& record = adapter.GetLatitudeRecord();
  record.count = 2;
  record.blend = 1.0f;
  record.entries[0].latitudeStart = 0.1f;
  record.entries[0].latitudeEnd = 0.5f;
  record.entries[1].direction[2] = -2.0f;
  record.entries[1].cone = 0.5f;
  record.entries[1].latitudeStart = 0.9f;
  record.entries[1].latitudeEnd = 1.0f;
  struct Case {
    const char* name;
    Vector view;
    float start, end;
  };
  // Along the cone: weight 1. Sideways: s = 0.5, weight 0. Half-way in:
  // s = (cos 60 + 1) / 2 = 0.75, weight 0.5: half of each range.
  const float c60 = 0.5f, s60 = std::sqrt(0.75f);
  const Case cases[] = {{"along", Vector{0, 0, -1, 0}, 0.9f, 1.0f},
                        {"sideways", Vector{1, 0, 0, 0}, 0.1f, 0.5f},
                        {"half in", Vector{s60, 0, -c60, 0}, 0.5f, 0.75f}};
  for (const Case& c : cases) {
    adapter.SetLatitudeRange(0.2f, 0.8f);
    adapter.ApplyLatitudeBlend(c.view);
    EXPECT_NEAR(context.latitudeStart, c.start, 1e-5f) << c.name;
    EXPECT_NEAR(context.latitudeEnd, c.end, 1e-5f) << c.name;
  }

  // Light-environment parameters are the default fog: one entry, evaluated
  // when the camera moves.
  G::LightEnvParameter& env = adapter.GetLightEnvParameter();
  env.lightCount = 1;
  env.values[0] = 0.5f;
  env.values[1] = 0.25f;
  env.entries[0].colour = Vector{0.2f, 0.3f, 0.4f, 1.0f};
  env.entries[0].values[0] = 10.0f;
  env.entries[0].values[1] = 200.0f;
  env.entries[0].values[2] = 0.7f;
  Math::Matrix view;
  view.SetIdentity();
  adapter.SetView(view);
  EXPECT_FLOAT_EQ(context.defaultFog.colour.y, 0.3f);
  EXPECT_FLOAT_EQ(context.defaultFog.nearDistance, 10.0f);
  EXPECT_FLOAT_EQ(context.defaultFog.farDistance, 200.0f);
  EXPECT_FLOAT_EQ(context.defaultFog.density, 0.7f);
  EXPECT_FLOAT_EQ(context.fogTimeScale, 0.5f);
  EXPECT_FLOAT_EQ(context.fogAmplitude[0], 0.25f);
  // A count beyond the set's eight entries is held at eight.
  env.lightCount = 40;
  adapter.SetView(view);
  EXPECT_EQ(context.defaultFogSet.count, 8);
}

TEST_F(WorldDrawManagerTest, SceneCopyHooksTexturesAndTheirRemovalWithTheAdapter) {
  DwR::DrawManager dm;
  SceneCopyDouble hook;
  auto colour = std::unique_ptr<RI::BaseTexture>(
      RI::BaseTexture::Create(64, 64, 1, RenderCode::kUsageTarget, RenderCode::kFormatColour, 0));
  auto depth = std::unique_ptr<RI::BaseTexture>(
      RI::BaseTexture::Create(64, 64, 1, RenderCode::kUsageTarget, RenderCode::kFormatDepth24, 0));
  {
    Draw::WorldDrawManager adapter(dm);
    adapter.SetSceneCopyHook(&hook);
    ModelDrawable* effect = MakeNode(3, 2, 0, 0, -5);  // "EFF", where the copy is made
    adapter.RegisterNode(effect);
    dm.UpdateModelClip();
    PrepareCamera(adapter);
    adapter.SetPassFlag(G::IRendererDrawManager::kMainPass);
    adapter.Draw();
    adapter.SetPassFlag(G::IRendererDrawManager::kOverlayPass);
    adapter.Draw();
    EXPECT_EQ(hook.calls, (std::vector<std::string>{"A110", "B"}));

    adapter.SetSceneCopyInputs(colour.get(), depth.get());
    ASSERT_NE(dm.GetColourCopyTarget(), nullptr);
    EXPECT_EQ(dm.GetColourCopyTarget()->GetColorTexture(0), colour.get());
    EXPECT_EQ(dm.GetDepthCopyTarget()->GetDepthTexture(), depth.get());
    EXPECT_EQ(dm.GetContext().screenTexture, colour.get());
    adapter.SetRenderTarget(depth.get());
    EXPECT_EQ(dm.GetDepthTarget()->GetDepthTexture(), depth.get());
    adapter.SetShadowMaps(depth.get(), depth.get());
    adapter.SetSecondaryShadowTextures(colour.get(), colour.get(), nullptr);
    EXPECT_EQ(dm.GetContext().projectionShadowTexture->GetColorTexture(0), colour.get());
    EXPECT_EQ(dm.GetContext().projectionShadowBlur, 1u);
    adapter.SetSecondaryShadowTextures(colour.get(), nullptr, nullptr);
    EXPECT_EQ(dm.GetContext().projectionShadowBlur, 0u);
    adapter.SetBindBytes(1, 0);
  }
  // The adapter is gone: the borrowed draw manager keeps no hook and no
  // target that wrapped its textures, and draws without calling back.
  EXPECT_EQ(dm.GetColourCopyTarget(), nullptr);
  EXPECT_EQ(dm.GetDepthTarget(), nullptr);
  EXPECT_EQ(dm.GetContext().splits[0].texture, nullptr);
  EXPECT_EQ(dm.GetContext().splits[1].texture, nullptr);
  EXPECT_EQ(dm.GetContext().projectionShadowTexture, nullptr);
  dm.SetOverlay(1);
  dm.Draw();
  EXPECT_EQ(hook.calls.size(), 2u);
}

TEST_F(WorldDrawManagerTest, TheOwningAdapterIsFoundBehindTheWorldsDrawManager) {
  AdapterWorld world;
  SO::IDrawManager* face = world.GetDrawManager();
  EXPECT_EQ(Draw::WorldDrawManager::From(face), &world.drawManager);
  EXPECT_EQ(G::AsRendererDrawManager(face), static_cast<G::IRendererDrawManager*>(&world.drawManager));
  EXPECT_NE(world.drawManager.GetRendererDrawManager(), nullptr);
  SceneObjectTest::DrawManagerDouble other;
  EXPECT_EQ(Draw::WorldDrawManager::From(&other), nullptr);
}

TEST_F(WorldDrawManagerTest, ThePostEffectStageWorksInTheWorldsDrawContext) {
  DwR::DrawManager dm;
  Draw::WorldDrawManager adapter(dm);
  auto holder = std::unique_ptr<G::ScreenFilterChainHolder>(new ("test") G::ScreenFilterChainHolder());
  holder->Values().glare.enabled = 1;
  holder->SetCellEdgeEnabled(true);
  G::CameraRecord camera;
  camera.projection.SetPerspective(1.0f, 4.0f / 3.0f, 0.5f, 100.0f);
  dm.GetContext().cellEdgeColour[3] = 7;
  holder->PrepareView(&adapter, &camera);
  // The glare's latitude base, the camera's projection and the cell-edge
  // colour reach the world's context, which the model pass reads.
  EXPECT_FLOAT_EQ(dm.GetContext().latitudeBase, 0.75f);
  EXPECT_FLOAT_EQ(dm.GetContext().projection.m[1][1], camera.projection.m[1][1]);
  EXPECT_EQ(dm.GetContext().cellEdgeColour[3], 192);
  EXPECT_EQ(&holder->ContextOf(&adapter), &dm.GetContext());
  EXPECT_EQ(&holder->ContextOf(nullptr), &holder->GetContext());
  EXPECT_FLOAT_EQ(holder->GetContext().latitudeBase, 1.0f);
}

// Whole frames: the framework's draw manager runs the renderer through the
// adapter; the graphics manager's shadow manager hands over its maps.
class WorldFrameTest : public GraphicsFixture {
 protected:
  D3D::PerfEventRecorder perfRecorder_;
  void TearDown() override {
    frameworkDraw_.reset();
    if (adapterWorld_) {
      // The adapter only wraps the graphics manager's textures: it lets go of
      // them before the manager frees them.
      Draw::WorldDrawManager& adapter = adapterWorld_->drawManager;
      adapter.SetShadowMaps(nullptr, nullptr);
      adapter.SetSceneCopyInputs(nullptr, nullptr);
      adapter.SetRenderTarget(nullptr);
      adapter.SetSecondaryShadowTextures(nullptr, nullptr, nullptr);
    }
    graphics_.reset();
    adapterWorld_.reset();
    GraphicsFixture::TearDown();
  }
  void Start() {
    StartWithWindow(640, 360, 15);
    adapterWorld_ = std::make_unique<AdapterWorld>();
    graphics_ = std::make_unique<G::GraphicsManager>(options_);
    graphics_->SetEffects(&effects_);
    graphics_->Initialize(adapterWorld_.get());
    frameworkDraw_ = std::make_unique<Draw::FrameworkDrawManager>();
    frameworkDraw_->Bind(adapterWorld_.get());
  }
  void RunFrame() {
    std::int64_t zero = 0, elapsed = 10010;
    graphics_->Draw();
    tasks_->RunRange(0, 19, YORB::Ulka::Engine::Common::FrameTicks(zero));
    for (std::int32_t i = 0; i < graphics_->GetScreenCount(); ++i)
      tasks_->RunRange(20, 59, YORB::Ulka::Engine::Common::FrameTicks(zero));
    tasks_->RunRange(60, 89, YORB::Ulka::Engine::Common::FrameTicks(zero));
    graphics_->EndDraw();
    adapterWorld_->drawManager.EndFrame();
    tasks_->RunRange(90, 499, YORB::Ulka::Engine::Common::FrameTicks(elapsed));
    graphics_->GetSwapManager().ResetDeviceState();
    tasks_->RunRange(500, 549, YORB::Ulka::Engine::Common::FrameTicks(elapsed));
    graphics_->GetSwapManager().Swap();
  }
  static int DrawManagerEvents() {
    int n = 0;
    for (const D3D::PerfEvent& e : D3D::GetPerfEvents())
      if (e.begin && e.name == u"Draw Manager") ++n;
    return n;
  }

  std::unique_ptr<AdapterWorld> adapterWorld_;
  std::unique_ptr<Draw::FrameworkDrawManager> frameworkDraw_;
};

TEST_F(WorldFrameTest, FramesDrawTheWorldsLayersThroughTheRendererOnlyWhenTheyHoldDrawables) {
  Start();
  EXPECT_NE(frameworkDraw_->GetRendererManager(), nullptr);
  RunFrame();  // the first frame makes the screens
  D3D::ClearPerfEvents();
  RunFrame();
  EXPECT_EQ(DrawManagerEvents(), 0);  // no drawable: the renderer is not called

  Draw::WorldDrawManager& adapter = adapterWorld_->drawManager;
  DwR::DrawManager& dm = *adapter.GetRendererDrawManager();
  // "EFF" draws with the near depth range, "BG" with the far one (the bind
  // switched split depth on): a drawable 10 units ahead shows only in "EFF".
  ModelDrawable* near = MakeNode(1, 1, 0, 0, -10);
  ModelDrawable* far = MakeNode(2, 1, 1000, 0, -10);
  ModelDrawable* caster = MakeNode(3, 0, 0, 0, -10);
  adapter.RegisterNode(near);
  adapter.RegisterNode(far);
  adapter.RegisterNode(caster);
  dm.UpdateModelClip();
  // The view the frame copies in: the camera at the origin looking down -z.
  Math::Matrix view, projection;
  view.SetIdentity();
  projection.SetPerspective(1.0f, 1.5f, 0.5f, 400.0f);
  RI::GRC::SetTransform(RI::GRC::kView, view);
  RI::GRC::SetTransform(RI::GRC::kProjection, projection);
  TestDrawable::Collected().clear();
  D3D::ClearPerfEvents();
  RunFrame();
  EXPECT_EQ(DrawManagerEvents(), 1);  // the model pass; the composite and menu views have no layers
  ASSERT_FALSE(TestDrawable::Collected().empty());
  for (TestDrawable* d : TestDrawable::Collected()) EXPECT_EQ(d->GetId(), 1);

  // Shadows on: the shadow task draws the depth-pass layer into the shadow
  // manager's first map.
  G::ShadowManager* shadows = G::ShadowManager::Instance();
  ASSERT_NE(shadows, nullptr);
  shadows->SetEnabled(true);
  shadows->SetSwitch2(true);
  ModelDrawable::DepthDraws().clear();
  RunFrame();
  ASSERT_NE(dm.GetContext().splits[0].texture, nullptr);
  EXPECT_EQ(dm.GetContext().splits[0].texture->GetWidth(), 1024u);
  bool castInMap = false;
  for (const ModelDrawable::DepthDraw& d : ModelDrawable::DepthDraws()) {
    EXPECT_EQ(d.id, 3);  // only "BG" takes part in depth passes
    if (d.perInstanceBias == 1) castInMap = true;
  }
  EXPECT_TRUE(castInMap);
}

// Watches the renderer's per-frame reset through a registered drawable's
// light mark: at each of its points in the frame it notes whether the mark
// was cleared since the previous point, then sets it again.
class FrameEndProbe {
 public:
  explicit FrameEndProbe(YORB::Ulka::Engine::Common::TaskManager& tasks) {
    for (std::size_t i = 0; i < kPoints.size(); ++i) {
      points_[i].probe = this;
      points_[i].priority = kPoints[i];
      points_[i].task.Bind<&Point::Run>(&points_[i], kPoints[i], "FRAME_END_PROBE");
      points_[i].task.Link(tasks);
    }
  }
  // "a->b" for each stretch of the frame in which the mark was cleared.
  std::vector<std::string> clears;

 private:
  // Draw begin, just before and after the framework's end of drawing, the
  // update and the interval phases.
  static constexpr std::array<std::int32_t, 5> kPoints = {5, 89, 91, 300, 540};
  struct Point {
    FrameEndProbe* probe = nullptr;
    std::int32_t priority = 0;
    YORB::Ulka::Engine::Common::FrameTask task;
    void Run() { probe->At(priority); }
  };
  void At(std::int32_t priority) {
    const std::uint8_t flags = node_.GetNodeFlags();
    if (last_ >= 0 && (flags & DwR::DrawableNode::kLightsGathered) == 0)
      clears.push_back(std::to_string(last_) + "->" + std::to_string(priority));
    node_.SetNodeFlags(static_cast<std::uint8_t>(flags | DwR::DrawableNode::kLightsGathered));
    last_ = priority;
  }

  TestDrawable node_{0};
  std::array<Point, kPoints.size()> points_;
  std::int32_t last_ = -1;
};

// An application's framework over the adapter's world.
class AdapterFramework : public YORB::Ulka::Engine::Fw::Framework::Framework {
 public:
  explicit AdapterFramework(AdapterWorld* world) : world_(world) {}
  SO::IWorld* GetWorld() override { return created_ ? world_ : nullptr; }
  void CreateWorld() override { created_ = true; }
  void DestroyWorld() override { created_ = false; }

 private:
  AdapterWorld* world_;
  bool created_ = false;
};

TEST_F(WorldDrawManagerTest, TheFrameworksEndOfDrawingEndsTheWorldDrawManagersFrameOncePerFrame) {
  namespace Fw = YORB::Ulka::Engine::Fw::Framework;
  AdapterWorld world;
  EffectsDouble effects;
  Fw::FrameworkManagerFactory factory(nullptr, &effects);
  Fw::FrameworkModules modules;
  modules.managers = &factory;  // no world services: the framework ends the frame itself
  {
    AdapterFramework framework(&world);
    framework.SetModules(modules);
    framework.Start();
    ASSERT_NE(dynamic_cast<Draw::FrameworkDrawManager*>(framework.GetDrawManager()), nullptr);
    ModelDrawable* node = MakeNode(1, 0, 0, 0, -5);
    world.drawManager.RegisterNode(node);
    FrameEndProbe probe(framework.GetTaskManager());
    framework.Idle();  // the first frames make the screens' surfaces
    framework.Idle();
    probe.clears.clear();
    for (int frame = 0; frame < 3; ++frame) framework.Idle();
    // Once a frame, between the last draw pass and the update phase.
    EXPECT_EQ(probe.clears, (std::vector<std::string>{"89->91", "89->91", "89->91"}));

    // A second screen draws the passes twice; the frame still ends once.
    auto* graphics = dynamic_cast<G::GraphicsManager*>(framework.GetGraphicsManager());
    ASSERT_NE(graphics, nullptr);
    ASSERT_EQ(graphics->GetMultiScreenManager()->AddScreen(), 1);
    framework.Idle();
    probe.clears.clear();
    framework.Idle();
    EXPECT_EQ(graphics->GetScreenCount(), 2);
    EXPECT_EQ(probe.clears, (std::vector<std::string>{"89->91"}));

    world.drawManager.UnregisterNode(node);
    // The adapter only wraps the graphics manager's textures: it lets go of
    // them before the manager frees them.
    world.drawManager.SetShadowMaps(nullptr, nullptr);
    world.drawManager.SetSceneCopyInputs(nullptr, nullptr);
    world.drawManager.SetRenderTarget(nullptr);
    world.drawManager.SetSecondaryShadowTextures(nullptr, nullptr, nullptr);
    framework.Stop();
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Fw::Framework::FwGraphicsTest

namespace YORB::Ulka::Engine::Fw::Framework::FwGraphicsTest {
namespace {

// A world's model container lights the draw environment with its default
// set until it goes, and its skinning task reaches the renderer.
TEST_F(WorldDrawManagerTest, TheModelContainersDefaultLightsLightTheDrawEnvironmentWhileItLives) {
  AdapterWorld world;
  auto* env = reinterpret_cast<DwR::DrawEnv*>(world.drawManager.GetDrawEnvironment());
  ASSERT_NE(env, nullptr);
  {
    SO::ModelObjectContainer models(&world, &world.drawManager, nullptr);
    const DwR::LightSet* set = env->GetLightSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set, models.GetDefaultLightSet());
    EXPECT_STREQ(set->GetName(), "default");
    ASSERT_EQ(set->GetLightCount(), 2u);
    const DwR::LightNode* directional = set->GetLight(0);
    const DwR::LightNode* ambient = set->GetLight(1);
    EXPECT_EQ(directional->GetType(), DwR::LightType::DIRECTIONAL);
    EXPECT_EQ(ambient->GetType(), DwR::LightType::AMBIENT);
    const Vector d = directional->GetDirection(false);
    EXPECT_FLOAT_EQ(d.x, 0.0f);
    EXPECT_FLOAT_EQ(d.y, -std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(d.z, -std::sqrt(0.5f));
    const Vector white = directional->GetColor(), grey = ambient->GetColor();
    EXPECT_EQ((std::array<float, 4>{white.x, white.y, white.z, white.w}), (std::array<float, 4>{1, 1, 1, 0}));
    EXPECT_EQ((std::array<float, 4>{grey.x, grey.y, grey.z, grey.w}),
              (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(directional->GetIntensity(), 1.0f);
    EXPECT_EQ(ambient->GetIntensity(), 1.0f);
    models.UpdateSkinning();      // no drawables: the pass runs over empty layers
    models.RemoveModel(nullptr);  // never added: nothing changes
    EXPECT_EQ(models.GetModelCount(), 0u);
  }
  EXPECT_EQ(env->GetLightSet(), nullptr);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Fw::Framework::FwGraphicsTest
