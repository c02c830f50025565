#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/D3D9/RecordingDevice.h"
#include "platform/ShaderCode/ShaderWriter.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/ShaderConstantTable.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Filters/GaussFilter.h"
#include "src/Dw/Renderer/Filters/GaussFilterPrograms.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Shadows/ProjectionShadow.h"
#include "src/Dw/Renderer/Shadows/ShadowMapCalculator.h"
#include "src/Dw/Renderer/Shadows/ShadowShaderDrivers.h"
#include "src/Dw/Renderer/Shadows/ShadowShaders.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tests/src/Dw/Renderer/Drawables/FrameTestScene.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FrameTest;
namespace D3D = Platform::D3D9;

constexpr int kSlopeScaleDepthBias = 175;
constexpr int kDepthBias = 195;

// What a depth draw sees of the context.
struct DepthDraw {
  int id;
  float biasScale;
  std::uint8_t perInstanceBias;
  const void* program;
  Matrix view, projection;
};

class RecordingCaster : public TestDrawable {
 public:
  using TestDrawable::TestDrawable;
  void DrawDepth(DrawContext& context) override {
    Draws().push_back({GetId(), context.splitBiasScale, context.perInstanceDepthBias,
                       context.pixelProgramOverride, context.view, context.projection});
  }
  static std::vector<DepthDraw>& Draws() {
    static std::vector<DepthDraw> draws;
    return draws;
  }
};

bool SameMatrix(const Matrix& a, const Matrix& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (a.m[r][c] != b.m[r][c]) return false;
  return true;
}

class ShadowsTest : public RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(640, 480, 0);
    RecordingCaster::Draws().clear();
  }

  D3D::CallRecords Log() { return AsRecording(device_)->CallLog(); }
  // Both depth-bias states to a value the pass must overwrite.
  static void SetBiasStates(D3D::DWORD value) {
    RenderInterface::RenderStateCache* cache = RenderInterface::RenderStateCache::GetInstance();
    cache->SetRenderState(static_cast<D3D::D3DRENDERSTATETYPE>(kSlopeScaleDepthBias), value);
    cache->SetRenderState(static_cast<D3D::D3DRENDERSTATETYPE>(kDepthBias), value);
  }
  // The last values of the two bias states in the log (-1: not set).
  std::pair<int, int> LastBiasStates() {
    int slope = -1, bias = -1;
    for (const D3D::CallRecord& call : Log().Of(D3D::DeviceMethod::SetRenderState)) {
      const auto state = call.Int(0);
      const int value = static_cast<int>(call.Int(1));
      if (state == kSlopeScaleDepthBias) slope = value;
      if (state == kDepthBias) bias = value;
    }
    return {slope, bias};
  }
  void ClearLog() {
    AsRecording(device_)->EnableCallLog(true);
    AsRecording(device_)->ClearCallLog();
  }

  // Camera at the origin looking down -z, right-handed projection with depth -1..1.
  static void PrepareView(DrawManager& dm) {
    Matrix view, projection;
    view.SetIdentity();
    const float n = 0.5f, f = 300.0f, c = 1.0f / std::tan(0.5f);
    projection.SetRows(Vector{c / 1.5f, 0, 0, 0}, Vector{0, c, 0, 0}, Vector{0, 0, (n + f) / (n - f), -1},
                       Vector{0, 0, 2 * n * f / (n - f), 0});
    dm.SetView(view);
    dm.SetProjection(projection);
    dm.SetOverlay(0);
  }

  static RecordingCaster* AddCaster(DrawManager& dm, int id, float x, float y, float z, float half) {
    auto* d = new RecordingCaster(id);
    d->SetBounds(Vector{-half, -half, -half, 1}, Vector{half, half, half, 1});
    d->Place(Placement(x, y, z));
    d->SetLayerIndex(1);
    dm.AddDrawable(d);
    return d;
  }

  std::unique_ptr<RenderTexture> MakeTarget(std::uint32_t size) {
    RenderTextureDescription description{size, size, 4, 0, 1, 0, 0, 0};
    return CreateRenderTexture(description);
  }
};

TEST_F(ShadowsTest, OneShadowFrameWritesSplitRecordsDepthPassesAndZeroesTheBiasStates) {
  DrawManager dm;
  dm.GetLayer(1)->depthPass = 1;
  DrawContext& context = dm.GetContext();
  context.shadowMode = static_cast<std::uint32_t>(ShadowTechnique::Uniform) |
                       (static_cast<std::uint32_t>(ShadowSplitMode::Split) << 8);
  context.splitCount = 2;
  auto first = MakeTarget(128), second = MakeTarget(64), depth = MakeTarget(32);
  context.splits[0].texture = first.get();
  context.splits[1].texture = second.get();
  context.perObjectReceive = 1;
  context.shadowReceive = 1;
  dm.SetDepthTarget(depth.get());
  AddCaster(dm, 1, 0, 0, -10, 1.0f);
  AddCaster(dm, 2, 4, 1, -20, 2.0f);
  AddCaster(dm, 3, 0, 0, -900, 1.0f);  // beyond 500 units: no caster
  dm.UpdateModelClip();
  PrepareView(dm);
  const Matrix view = context.view, projection = context.projection;
  SetBiasStates(5);
  ClearLog();

  EXPECT_EQ(dm.GetShadowSplitsDrawn(), 0u);
  dm.DrawShadows();
  // Both splits were rendered, and are counted for the run's figures.
  EXPECT_EQ(dm.GetLastShadowSplits(), 2);
  EXPECT_EQ(dm.GetShadowSplitsDrawn(), 2u);

  // Caster bounds: the two near drawables only.
  EXPECT_FLOAT_EQ(context.casterMin.x, -1.0f);
  EXPECT_FLOAT_EQ(context.casterMin.y, -1.0f);
  EXPECT_FLOAT_EQ(context.casterMin.z, -22.0f);
  EXPECT_FLOAT_EQ(context.casterMax.x, 6.0f);
  EXPECT_FLOAT_EQ(context.casterMax.y, 3.0f);
  EXPECT_FLOAT_EQ(context.casterMax.z, -9.0f);

  // Each split drew the casters with its bias scale, the per-instance bias
  // on, the shadow-depth program and the calculator's matrices.
  ShadowMapCalculator reference;
  DrawContext copy;
  copy.shadowMode = context.shadowMode;
  copy.splitCount = 2;
  copy.view = view;
  copy.projection = projection;
  copy.casterMin = context.casterMin;
  copy.casterMax = context.casterMax;
  reference.Setup(copy);
  const std::vector<DepthDraw>& draws = RecordingCaster::Draws();
  // A split's crop keeps only the casters its part of the view can see.
  ASSERT_GE(draws.size(), 3u);
  const float scales[2] = {1.0f, 1.2f};
  for (int split = 0; split < 2; ++split) {
    Matrix lightView, splitMatrix, shadowMatrix;
    reference.GetLightView(lightView, copy);
    reference.GetSplitMatrix(splitMatrix, split);
    reference.GetShadowMatrix(shadowMatrix, split);
    EXPECT_TRUE(SameMatrix(context.splits[split].shadowMatrix, shadowMatrix)) << "split " << split;
    int seen = 0;
    for (const DepthDraw& d : draws) {
      if (d.biasScale != scales[split]) continue;
      ++seen;
      EXPECT_EQ(d.perInstanceBias, 1);
      EXPECT_EQ(d.program, GetDepthBufferShader());
      EXPECT_TRUE(SameMatrix(d.view, lightView));
      EXPECT_TRUE(SameMatrix(d.projection, splitMatrix));
    }
    EXPECT_GE(seen, 1) << "split " << split;
  }
  // The split textures were the targets of the two depth passes, in order.
  using Size = std::array<std::int64_t, 2>;
  std::vector<Size> viewports;  // width and height of each viewport set
  for (const D3D::CallRecord& call : Log().Of(D3D::DeviceMethod::SetViewport))
    viewports.push_back({call.Arg(0).Ints().at(2), call.Arg(0).Ints().at(3)});
  ASSERT_GE(viewports.size(), 2u);
  EXPECT_EQ(viewports[0], (Size{128, 128}));
  EXPECT_EQ(viewports[1], (Size{64, 64}));
  // Afterwards: both bias states 0, the view restored, the light view stored.
  const auto [lastSlope, lastBias] = LastBiasStates();
  EXPECT_EQ(lastSlope, 0);
  EXPECT_EQ(lastBias, 0);
  EXPECT_TRUE(SameMatrix(context.view, view));
  EXPECT_TRUE(SameMatrix(context.projection, projection));
  Matrix lightView;
  reference.GetLightView(lightView, copy);
  EXPECT_TRUE(SameMatrix(context.storedLightView, lightView));
  EXPECT_EQ(dm.GetDepthTarget(), depth.get());
  EXPECT_EQ(context.perObjectReceive, 1);
  EXPECT_EQ(context.shadowReceive, 0);
  EXPECT_EQ(context.trapezoidInUse, 0);
}

TEST_F(ShadowsTest, SceneTrapezoidInstallsItsDepthProgramAndClearsTheWarpFlagAfterwards) {
  DrawManager dm;
  dm.GetLayer(1)->depthPass = 1;
  DrawContext& context = dm.GetContext();  // technique 2, one map by default
  auto target = MakeTarget(128);
  context.splits[0].texture = target.get();
  context.perObjectReceive = 1;
  AddCaster(dm, 1, 0, 0, -10, 1.0f);
  dm.UpdateModelClip();
  PrepareView(dm);
  dm.DrawShadows();
  ASSERT_FALSE(RecordingCaster::Draws().empty());
  for (const DepthDraw& d : RecordingCaster::Draws()) {
    EXPECT_EQ(d.program, GetDepthBufferTrapezoidShader());
    // The scene fit keeps no light view: the split matrix maps world to map.
    Matrix identity;
    identity.SetIdentity();
    EXPECT_TRUE(SameMatrix(d.view, identity));
    EXPECT_TRUE(SameMatrix(d.projection, context.splits[0].shadowMatrix));
  }
  EXPECT_EQ(context.trapezoidInUse, 0);
}

TEST_F(ShadowsTest, WithoutANearCasterTheSplitsAreClearedAndShadowsSwitchOff) {
  struct Case {
    const char* name;
    bool preset;
    std::size_t expectedDrawsAtLeast;
  };
  const Case cases[] = {{"only far casters", false, 0}, {"far casters under preset bounds", true, 1}};
  for (const Case& c : cases) {
    RecordingCaster::Draws().clear();
    DrawManager dm;
    dm.GetLayer(1)->depthPass = 1;
    DrawContext& context = dm.GetContext();
    context.shadowMode = static_cast<std::uint32_t>(ShadowTechnique::Uniform) |
                         (static_cast<std::uint32_t>(ShadowSplitMode::Split) << 8);
    context.splitCount = 2;
    auto first = MakeTarget(128), second = MakeTarget(64);
    context.splits[0].texture = first.get();
    context.splits[1].texture = second.get();
    context.perObjectReceive = 1;
    context.presetCasterBounds = c.preset ? 1 : 0;
    AddCaster(dm, 1, 0, 0, -900, 1.0f);
    AddCaster(dm, 2, 0, 0, 700, 1.0f);
    dm.UpdateModelClip();
    PrepareView(dm);
    SetBiasStates(3);
    ClearLog();
    dm.DrawShadows();
    const int clears = Log().Count(D3D::DeviceMethod::Clear);
    EXPECT_EQ(LastBiasStates(), std::make_pair(0, 0)) << c.name;
    if (!c.preset) {
      EXPECT_TRUE(RecordingCaster::Draws().empty()) << c.name;
      EXPECT_EQ(context.perObjectReceive, 0) << c.name;
      EXPECT_EQ(clears, 2) << c.name;
      // Cleared maps are no shadow maps drawn.
      EXPECT_EQ(dm.GetLastShadowSplits(), 0) << c.name;
      EXPECT_EQ(dm.GetShadowSplitsDrawn(), 0u) << c.name;
    } else {
      EXPECT_EQ(context.perObjectReceive, 1) << c.name;
      EXPECT_EQ(context.casterMin.x, context.presetCasterMin.x) << c.name;
      EXPECT_EQ(context.casterMax.z, context.presetCasterMax.z) << c.name;
    }
  }
}

// What the device draws into while a caster draws its depth.
struct DepthTargets {
  float biasScale;  // tells the split
  const D3D::IDirect3DSurface9* depth;
  D3D::UINT colourWidth, colourHeight;
};

class TargetProbeCaster : public TestDrawable {
 public:
  using TestDrawable::TestDrawable;
  void DrawDepth(DrawContext& context) override {
    const D3D::DeviceState state = AsRecording(RenderInterface::GRC::GetDevice())->GetState();
    D3D::D3DSURFACE_DESC colour{};
    if (state.renderTargets[0]) state.renderTargets[0]->GetDesc(&colour);
    Seen().push_back({context.splitBiasScale, state.depthStencil, colour.Width, colour.Height});
  }
  static std::vector<DepthTargets>& Seen() {
    static std::vector<DepthTargets> seen;
    return seen;
  }
};

// The splits as the framework hands them over: depth textures made with its
// render-target usage (9) and D24X8, wrapped without colour. Each split's
// casters must draw with the split's map as the device's depth-stencil
// surface behind a colour target of the map's size, and the view's own
// targets come back afterwards.
TEST_F(ShadowsTest, EachSplitsCastersDrawIntoTheSplitsDepthTexture) {
  constexpr std::uint32_t kFrameworkTargetUsage = 9;
  constexpr std::uint32_t kD24X8 = 14;
  TargetProbeCaster::Seen().clear();
  DrawManager dm;
  dm.GetLayer(1)->depthPass = 1;
  DrawContext& context = dm.GetContext();
  context.shadowMode = static_cast<std::uint32_t>(ShadowTechnique::Uniform) |
                       (static_cast<std::uint32_t>(ShadowSplitMode::Split) << 8);
  context.splitCount = 2;
  const std::uint32_t sizes[2] = {256, 128};
  std::unique_ptr<RenderInterface::BaseTexture> maps[2];
  std::unique_ptr<RenderTexture> splits[2];
  for (int i = 0; i < 2; ++i) {
    maps[i].reset(
        RenderInterface::BaseTexture::Create(sizes[i], sizes[i], 1, kFrameworkTargetUsage, kD24X8, 0));
    ASSERT_NE(maps[i], nullptr);
    splits[i] = CreateRenderTexture(nullptr, maps[i].get());
    context.splits[i].texture = splits[i].get();
  }
  context.perObjectReceive = 1;
  // One caster in each split's stretch of the view.
  for (const float z : {-5.0f, -18.0f}) {
    auto* caster = new TargetProbeCaster(static_cast<int>(-z));
    caster->SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
    caster->Place(Placement(0, 0, z));
    caster->SetLayerIndex(1);
    dm.AddDrawable(caster);
  }
  dm.UpdateModelClip();
  PrepareView(dm);
  RenderInterface::RenderTargetSet::Current().BindDisplayTargets();
  ASSERT_TRUE(RenderInterface::BeginScene());
  const D3D::DeviceState before = AsRecording(device_)->GetState();

  dm.DrawShadows();
  ASSERT_EQ(dm.GetLastShadowSplits(), 2);
  const float scales[2] = {1.0f, 1.2f};
  int drawsPerSplit[2] = {0, 0};
  for (const DepthTargets& d : TargetProbeCaster::Seen()) {
    const int i = d.biasScale == scales[0] ? 0 : 1;
    SCOPED_TRACE(i);
    ++drawsPerSplit[i];
    EXPECT_EQ(d.depth, maps[i]->GetLevel0Surface()->GetDeviceSurface());
    EXPECT_EQ(d.colourWidth, sizes[i]);
    EXPECT_EQ(d.colourHeight, sizes[i]);
  }
  EXPECT_GE(drawsPerSplit[0], 1);
  EXPECT_GE(drawsPerSplit[1], 1);
  const D3D::DeviceState after = AsRecording(device_)->GetState();
  EXPECT_EQ(after.renderTargets[0], before.renderTargets[0]);
  EXPECT_EQ(after.depthStencil, before.depthStencil);
  RenderInterface::EndScene();
  for (int i = 0; i < 2; ++i) context.splits[i].texture = nullptr;
}

TEST_F(ShadowsTest, OverlayPassesAndProjectionShadowModeDrawNoMapsButStillZeroTheBias) {
  struct Case {
    const char* name;
    std::uint32_t overlay;
    std::uint8_t receiveAll, perObjectReceive;
  };
  const Case cases[] = {
      {"overlay pass", 1, 0, 1}, {"projection-shadow mode", 0, 1, 1}, {"shadows off", 0, 0, 0}};
  for (const Case& c : cases) {
    RecordingCaster::Draws().clear();
    DrawManager dm;
    dm.GetLayer(1)->depthPass = 1;
    AddCaster(dm, 1, 0, 0, -10, 1.0f);
    dm.UpdateModelClip();
    PrepareView(dm);
    dm.SetOverlay(c.overlay);
    dm.GetContext().receiveAll = c.receiveAll;
    dm.GetContext().perObjectReceive = c.perObjectReceive;
    SetBiasStates(4);
    ClearLog();
    dm.DrawShadows();
    EXPECT_TRUE(RecordingCaster::Draws().empty()) << c.name;
    EXPECT_EQ(LastBiasStates(), std::make_pair(0, 0)) << c.name;
  }
}

// --- Projection-shadow pool ---------------------------------------------------------

TEST_F(ShadowsTest, ThePoolHandsOutAtMost1024CastersAFrameAndStartsOverAfterReset) {
  ProjectionShadowCollector pool;
  TestDrawable projector(1), receiver(2);
  ProjectionShadowParams params;
  params.matrix.SetIdentity();
  params.matrix.m[3][0] = 7.0f;
  params.direction = Vector{0, 1, 0, 0};
  params.parameter = 0.25f;
  std::vector<ProjectionShadowCaster*> casters;
  for (int i = 0; i < ProjectionShadowCollector::kCapacity; ++i) {
    ProjectionShadowCaster* caster = pool.Add(&projector, params);
    ASSERT_EQ(caster, &pool.GetCaster(i)) << i;
    receiver.AddTagOwner(caster);
    casters.push_back(caster);
  }
  EXPECT_EQ(pool.Add(&projector, params), nullptr);
  EXPECT_EQ(pool.GetCount(), ProjectionShadowCollector::kCapacity);
  // The tags carry what the pair was made with.
  auto* caster = static_cast<ProjectionShadowCasterDrawTag*>(casters[5]->GetCasterDrawTag());
  EXPECT_EQ(caster->projector, &projector);
  EXPECT_EQ(caster->matrix.m[3][0], 7.0f);
  EXPECT_EQ(caster->parameter, 0.25f);
  auto* receiving = static_cast<ProjectionShadowReceiverDrawTag*>(casters[5]->GetReceiverDrawTag());
  EXPECT_EQ(receiving->owner, &receiver);
  EXPECT_EQ(receiving->direction.y, 1.0f);
  EXPECT_TRUE(receiver.HasTagOwners());

  pool.Reset();
  EXPECT_EQ(pool.GetCount(), 0);
  EXPECT_FALSE(receiver.HasTagOwners());
  EXPECT_EQ(casters[0]->projector, nullptr);
  EXPECT_EQ(casters[0]->receiver, nullptr);
  EXPECT_EQ(pool.Add(&projector, params), &pool.GetCaster(0));
}

TEST_F(ShadowsTest, TheDrawManagerGivesEveryCasterTagItsGaussFilter) {
  DrawManager dm;
  ProjectionShadowCollector& pool = dm.GetProjectionShadowCollector();
  for (int i : {0, 511, ProjectionShadowCollector::kCapacity - 1}) {
    auto* tag = static_cast<ProjectionShadowCasterDrawTag*>(pool.GetCaster(i).GetCasterDrawTag());
    EXPECT_EQ(tag->filter, dm.GetGaussFilter()) << i;
  }
  EXPECT_NE(dm.GetGaussFilter(), nullptr);
  EXPECT_NE(dm.GetVarianceBlurFilter(), nullptr);
}

class PoolWatcher : public DrawManager::SetupProjectionMappingListener {
 public:
  explicit PoolWatcher(DrawManager& dm) : dm_(dm) {}
  void OnBeforeLayers() override {}
  void OnAfterLayers() override { countAfterLayers = dm_.GetProjectionShadowCollector().GetCount(); }
  std::int32_t countAfterLayers = -1;

 private:
  DrawManager& dm_;
};

// A point through the projector's view-projection, divided by w.
Vector Project(const Matrix& m, const Vector& p) {
  float out[4];
  for (int j = 0; j < 4; ++j) out[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + p.w * m.m[3][j];
  return Vector{out[0] / out[3], out[1] / out[3], out[2] / out[3], 1.0f};
}

// The projector's first usable gathered light picks its frustum: directional
// and spot lights project along their direction (no flatter than 45 degrees,
// a flatter light fades the shadow), a point light projects from where it
// stands; lights from below or without colour are passed over, and without a
// usable light the shadow falls straight down.
TEST_F(ShadowsTest, ProjectorFrustaFollowTheFirstUsableLight) {
  DrawManager dm;
  TestDrawable projector(1);
  projector.SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
  projector.Place(Placement(3, 2, -10));
  const Vector centre{3, 2, -10, 1};
  const float down30 = -0.5f, across30 = 0.8660254f;
  struct Case {
    const char* name;
    LightType type;
    Vector direction;  // directional and spot lights
    Vector position;   // point lights
    float intensity;
    Vector out;  // expected direction out
    float fade;
  };
  const float k = 0.70710678f;
  const Case cases[] = {
      {"no light", LightType::NONE, {}, {}, 0, {0, 1, 0, 0}, 1.0f},
      {"straight down", LightType::DIRECTIONAL, {0, -1, 0, 0}, {}, 1, {0, 1, 0, 0}, 1.0f},
      {"30 degrees below the horizon",
       LightType::DIRECTIONAL,
       {across30, down30, 0, 0},
       {},
       1,
       {-k, k, 0, 0},
       k},
      {"spot at 60 degrees", LightType::SPOT, {0, -across30, 0.5f, 0}, {}, 1, {0, across30, -0.5f, 0}, 1.0f},
      {"from below: passed over", LightType::DIRECTIONAL, {0, 1, 0, 0}, {}, 1, {0, 1, 0, 0}, 1.0f},
      {"no colour: passed over", LightType::DIRECTIONAL, {1, -1, 0, 0}, {}, 0, {0, 1, 0, 0}, 1.0f},
      {"point light above", LightType::POINT, {}, {3, 12, -10, 1}, 1, {0, 1, 0, 0}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LightNode light;
    light.SetType(c.type == LightType::NONE ? LightType::DIRECTIONAL : c.type);
    light.SetColor(Vector{1, 1, 1, 1});
    light.SetIntensity(c.intensity);
    if (c.type == LightType::POINT) light.SetPosition(c.position);
    if (c.type != LightType::POINT && c.type != LightType::NONE) light.SetDirection(c.direction);
    projector.GetLightSlots().Clear();
    if (c.type != LightType::NONE) projector.GetLightSlots().Add(&light, LightSlots::kPerPixel);
    const ProjectionShadowParams params = dm.ComputeProjectionShadowFrustum(projector);
    EXPECT_NEAR(params.direction.x, c.out.x, 1e-4f);
    EXPECT_NEAR(params.direction.y, c.out.y, 1e-4f);
    EXPECT_NEAR(params.direction.z, c.out.z, 1e-4f);
    EXPECT_NEAR(params.parameter, c.fade, 1e-4f);
    // The projector's centre lies in the middle of its shadow map.
    const Vector mid = Project(params.matrix, centre);
    EXPECT_NEAR(mid.x, 0.0f, 1e-4f);
    EXPECT_NEAR(mid.y, 0.0f, 1e-4f);
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 4; ++col) EXPECT_TRUE(std::isfinite(params.matrix.m[r][col]));
  }
  projector.GetLightSlots().Clear();
}

TEST_F(ShadowsTest, ProjectionShadowFramesPairProjectorsWithReceiversAndFreeThePairsAtTheEnd) {
  DrawManager dm;
  // A projector above a floor: the projector's own box and the floor receive.
  auto* projector = new TestDrawable(1);
  projector->SetBounds(Vector{-0.5f, -0.5f, -0.5f, 1}, Vector{0.5f, 0.5f, 0.5f, 1});
  projector->Place(Placement(0, 1, -10));
  auto* floor = new TestDrawable(2);
  floor->SetBounds(Vector{-5, -0.1f, -5, 1}, Vector{5, 0.1f, 5, 1});
  floor->Place(Placement(0, 0, -10));
  dm.AddDrawable(projector);
  dm.AddDrawable(floor);
  dm.UpdateModelClip();
  PrepareView(dm);
  dm.GetContext().receiveAll = 1;
  dm.GetContext().perObjectReceive = 1;
  PoolWatcher watcher(dm);
  dm.AddListener(&watcher);
  dm.SetBucketMask(~0u);
  dm.Draw();
  dm.RemoveListener(&watcher);
  // Two projectors (both drawables project) times the receivers each reaches.
  EXPECT_GE(watcher.countAfterLayers, 2);
  EXPECT_EQ(dm.GetProjectionShadowCollector().GetCount(), 0);
  EXPECT_FALSE(floor->HasTagOwners());
}

// --- Gauss and variance blur ---------------------------------------------------------

struct Upload {
  std::uint32_t reg;
  std::vector<float> values;
};

std::vector<Upload> Uploads(const D3D::CallRecords& log, D3D::DeviceMethod method) {
  std::vector<Upload> out;
  for (const D3D::CallRecord& call : log.Of(method))
    out.push_back({static_cast<std::uint32_t>(call.Int(0)), call.Arg(1).Floats()});
  return out;
}

// Puts values no filter uploads into the registers, so that the render-state
// cache passes the filter's own values on to the device.
void Scramble(bool pixel, std::initializer_list<std::uint32_t> registers) {
  const float junk[4] = {-7, -7, -7, -7};
  RenderInterface::RenderStateCache* cache = RenderInterface::RenderStateCache::GetInstance();
  for (std::uint32_t r : registers) {
    if (pixel)
      cache->SetPixelShaderConstantF(r, junk, 1);
    else
      cache->SetVertexShaderConstantF(r, junk, 1);
  }
}

std::uint32_t RegisterOf(const std::vector<std::uint32_t>& code, const char* name) {
  RenderInterface::ShaderConstantTable table;
  table.Build(reinterpret_cast<const D3D::DWORD*>(code.data()));
  const int handle = table.Find(name);
  EXPECT_NE(handle, 0) << name;
  return table.GetRegister(handle);
}

// The values uploaded to a register, in order.
std::vector<std::vector<float>> ValuesOf(const std::vector<Upload>& uploads, std::uint32_t reg) {
  std::vector<std::vector<float>> out;
  for (const Upload& u : uploads)
    if (u.reg == reg) out.push_back(std::vector<float>(u.values.begin(), u.values.begin() + 4));
  return out;
}

void ExpectVector(const std::vector<float>& actual, std::array<float, 4> expected, const char* what) {
  ASSERT_EQ(actual.size(), 4u) << what;
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << what << " lane " << i;
}

TEST_F(ShadowsTest, GaussOffsetsFollowTheWorkTextureAndTheWeightsSumToOne) {
  struct Case {
    const char* name;
    std::uint32_t workWidth, workHeight;
  };
  const Case cases[] = {{"256 x 128 work texture", 256, 128}, {"64 x 64 work texture", 64, 64}};
  const std::vector<std::uint32_t>& code = GetGaussPixelProgramCode();
  const std::uint32_t weights0 = RegisterOf(code, "s_blendFactor0"),
                      weights1 = RegisterOf(code, "s_blendFactor1"),
                      offsets0 = RegisterOf(code, "s_texelOffset0"),
                      offsets1 = RegisterOf(code, "s_texelOffset1");
  for (const Case& c : cases) {
    GaussFilter filter;
    RenderTextureDescription source{512, 256, 4, 0, 1, 0, 0, 0};
    RenderTextureDescription work{c.workWidth, c.workHeight, 4, 0, 1, 0, 0, 0};
    auto a = CreateRenderTexture(source), b = CreateRenderTexture(work), target = CreateRenderTexture(work);
    filter.SetTextures(a.get(), b.get());
    target->Bind();
    RenderInterface::BeginScene();
    Scramble(true, {weights0, weights1, offsets0, offsets1});
    ClearLog();
    Matrix identity;
    identity.SetIdentity();
    DrawContext ignored;
    EXPECT_TRUE(filter.Apply(identity, ignored));
    const auto uploads = Uploads(Log(), D3D::DeviceMethod::SetPixelShaderConstantF);
    const auto w0 = ValuesOf(uploads, weights0), w1 = ValuesOf(uploads, weights1);
    ASSERT_EQ(w0.size(), 1u) << c.name;
    ASSERT_EQ(w1.size(), 1u) << c.name;
    ExpectVector(w0[0], {10.0f / 56, 8.0f / 56, 7.0f / 56, 5.0f / 56}, "weights 0");
    ExpectVector(w1[0], {3.0f / 56, 3.0f / 56, 3.0f / 56, 3.0f / 56}, "weights 1");
    EXPECT_NEAR(w0[0][0] + 2 * (w0[0][1] + w0[0][2] + w0[0][3] + w1[0][0]), 1.0, 1e-6) << c.name;
    const float dx = 1.0f / c.workWidth, dy = 1.0f / c.workHeight;
    const auto o0 = ValuesOf(uploads, offsets0), o1 = ValuesOf(uploads, offsets1);
    ASSERT_EQ(o0.size(), 2u) << c.name;
    ASSERT_EQ(o1.size(), 2u) << c.name;
    ExpectVector(o0[0], {dx, 0, 2 * dx, 0}, "horizontal offsets 0");
    // The last pair repeats offset 3 (never 4), as the kernel's weights expect.
    ExpectVector(o1[0], {3 * dx, 0, 3 * dx, 0}, "horizontal offsets 1");
    ExpectVector(o0[1], {0, dy, 0, 2 * dy}, "vertical offsets 0");
    ExpectVector(o1[1], {0, 3 * dy, 0, 3 * dy}, "vertical offsets 1");
    RenderInterface::EndScene();
  }
}

TEST_F(ShadowsTest, VarianceBlurWeightsAndIncrementsAndAnAbsentSamplerBindsNothing) {
  struct Case {
    const char* name;
    bool withSampler;
  };
  const Case cases[] = {{"program with srcSampler", true}, {"program without srcSampler", false}};
  for (const Case& c : cases) {
    std::vector<std::uint32_t> pixel = GetVarianceBlurPixelProgramCode();
    if (!c.withSampler) {
      Platform::ShaderCode::ShaderDescription d;
      d.constants = {Platform::ShaderCode::Float4Constant("blendFactor", 0)};
      pixel = Platform::ShaderCode::WriteShader(d);
    }
    VarianceBlurFilter filter(GetVarianceBlurVertexProgramCode(), pixel);
    RenderTextureDescription description{200, 100, 4, 0, 1, 0, 0, 0};
    auto a = CreateRenderTexture(description), b = CreateRenderTexture(description);
    filter.SetTextures(a.get(), b.get());
    Scramble(true, {RegisterOf(pixel, "blendFactor")});
    Scramble(false, {RegisterOf(GetVarianceBlurVertexProgramCode(), "texelIncrement")});
    ClearLog();
    Matrix identity;
    identity.SetIdentity();
    DrawContext ignored;
    EXPECT_TRUE(filter.Apply(identity, ignored));
    const auto log = Log();
    const auto pixelUploads = Uploads(log, D3D::DeviceMethod::SetPixelShaderConstantF);
    const auto blend = ValuesOf(pixelUploads, RegisterOf(pixel, "blendFactor"));
    ASSERT_EQ(blend.size(), 1u) << c.name;
    ExpectVector(blend[0], {0.22727272f, 0.18181819f, 0.13636364f, 0.06818182f}, "blend factor");
    const auto increments = ValuesOf(Uploads(log, D3D::DeviceMethod::SetVertexShaderConstantF),
                                     RegisterOf(GetVarianceBlurVertexProgramCode(), "texelIncrement"));
    ASSERT_EQ(increments.size(), 2u) << c.name;
    ExpectVector(increments[0], {1.0f / 200, 0, 0, 0}, "horizontal increment");
    ExpectVector(increments[1], {0, 1.0f / 100, 0, 0}, "vertical increment");
    int textureBinds = 0;
    for (const D3D::CallRecord& call : log.Of(D3D::DeviceMethod::SetTexture)) {
      ++textureBinds;
      EXPECT_LT(call.Int(0), 16) << c.name;
    }
    if (c.withSampler)
      EXPECT_GE(textureBinds, 1) << c.name;
    else
      EXPECT_EQ(textureBinds, 0) << c.name;
  }
}

// --- Drivers -------------------------------------------------------------------------

TEST_F(ShadowsTest, DepthBufferDriverSetsBiasStatesAndConstantsFromTheContext) {
  DrawManager dm;  // creates the programs
  DrawContext& context = dm.GetContext();
  context.splitBiasScale = 1.2f;
  context.depthBias = 0.005f;
  context.slopeScaleBias = 1.0f;
  context.depthAlpha = 1;
  context.depthAlphaChannel = 3;
  context.depthAlphaValue = 1;
  PixelShader* program = GetDepthBufferShader();
  ASSERT_NE(program, nullptr);
  // Its one driver sits in the material list, where materials run it.
  ASSERT_EQ(program->GetDrivers().GetMaterialDrivers().size(), 1u);
  EXPECT_NE(dynamic_cast<DepthBufferShaderDriver*>(program->GetDrivers().GetMaterialDrivers()[0]), nullptr);
  EXPECT_TRUE(program->GetDrivers().GetInstanceDrivers().empty());
  SetBiasStates(9);
  ClearLog();
  program->RunMaterialDrivers(context);
  const auto log = Log();
  const float b = 1.2f * 0.005f;
  auto bits = [](float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return static_cast<int>(u);
  };
  EXPECT_EQ(LastBiasStates(), std::make_pair(bits(1.0f), bits(b * 100000.0f / 16777215.0f)));
  const auto uploads = Uploads(log, D3D::DeviceMethod::SetPixelShaderConstantF);
  const auto& table = program->GetShader()->GetConstantTable();
  auto reg = [&](const char* name) { return table.GetRegister(table.Find(name)); };
  const auto zBias = ValuesOf(uploads, reg("shadowBufferZBias"));
  ASSERT_EQ(zBias.size(), 1u);
  EXPECT_FLOAT_EQ(zBias[0][0], b * 100.0f);
  const auto mask = ValuesOf(uploads, reg("mask"));
  ASSERT_EQ(mask.size(), 1u);
  ExpectVector(mask[0], {0, 0, 0, 1}, "mask");
  const auto uv = ValuesOf(uploads, reg("uvIndex"));
  ASSERT_EQ(uv.size(), 1u);
  EXPECT_EQ(uv[0][0], 1.0f);
  // With the alpha mask off the mask is all zero.
  context.depthAlpha = 0;
  ClearLog();
  program->RunMaterialDrivers(context);
  const auto again = ValuesOf(Uploads(Log(), D3D::DeviceMethod::SetPixelShaderConstantF), reg("mask"));
  ASSERT_EQ(again.size(), 1u);
  ExpectVector(again[0], {0, 0, 0, 0}, "mask off");
}

TEST_F(ShadowsTest, TextureProjectionDriverOffsetsByHalfATexel) {
  DrawManager dm;
  DrawContext& context = dm.GetContext();
  RenderTextureDescription description{256, 128, 4, 0, 1, 0, 0, 0};
  auto texture = CreateRenderTexture(description);
  context.projectionTexture = texture->GetColorTexture(0);
  context.projectionFlag = 1;
  context.extraMatrix.SetIdentity();
  context.projectionDirection = Vector{0, 1, 0, 0};
  PixelShader* program = GetTextureProjectionShader(0);
  ASSERT_NE(program, nullptr);
  ASSERT_EQ(program->GetDrivers().GetMaterialDrivers().size(), 1u);
  EXPECT_NE(dynamic_cast<TextureProjectionShaderDriver*>(program->GetDrivers().GetMaterialDrivers()[0]),
            nullptr);
  ClearLog();
  program->RunMaterialDrivers(context);
  const auto& table = program->GetShader()->GetConstantTable();
  const auto uploads = Uploads(Log(), D3D::DeviceMethod::SetPixelShaderConstantF);
  // Row 0 of the uploaded matrix is column 0 of M = T: (0.5, 0, 0, 0.5 + 0.5 / 256).
  const auto row0 = ValuesOf(uploads, table.GetRegister(table.Find("texProjectionMatrix[0]")));
  ASSERT_EQ(row0.size(), 1u);
  ExpectVector(row0[0], {0.5f, 0, 0, 0.501953125f}, "row 0");
  const auto row1 = ValuesOf(uploads, table.GetRegister(table.Find("texProjectionMatrix[1]")));
  ASSERT_EQ(row1.size(), 1u);
  ExpectVector(row1[0], {0, -0.5f, 0, 0.5f + 0.5f / 128}, "row 1");
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
