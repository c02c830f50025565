#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/AmbientOcclusionFilter.h"
#include "src/Dw/Renderer/Filters/DepthOfFieldFilter.h"
#include "src/Dw/Renderer/Filters/GlareFilter.h"
#include "src/Dw/Renderer/Filters/ScreenFilterChain.h"
#include "src/Dw/Renderer/Filters/VolumetricCloudFilter.h"
#include "src/Dw/Renderer/Filters/VolumetricLightFilter.h"
#include "src/Memory/MemorySpace.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tests/src/Dw/Renderer/Filters/FilterDeviceReplay.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FilterTest;
using Platform::D3D9::AsRecording;
using Vec4 = std::array<float, 4>;

constexpr std::uint32_t kArgb = 4;

void ExpectVec(const Vec4& actual, const Vec4& expected, const std::string& what, float tolerance = 1e-6f) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
}

class ScreenFilterSettingsTest : public RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(320, 240, 0);
    context_ = std::make_unique<DrawContext>();
    identity_.SetIdentity();
    AsRecording(device_)->EnableCallLog(true);
  }
  void TearDown() override {
    targets_.clear();
    context_.reset();
    RenderInterfaceFixture::TearDown();
  }
  RenderTexture* Make(std::uint32_t w, std::uint32_t h) {
    targets_.push_back(CreateRenderTexture(RenderTextureDescription{w, h, kArgb, 0, 1, 0, 0, 0}));
    return targets_.back().get();
  }
  Replay Calls() { return ReplayCalls(AsRecording(device_)->CallLog()); }

  std::vector<std::unique_ptr<RenderTexture>> targets_;
  std::unique_ptr<DrawContext> context_;
  Math::Matrix identity_;
};

// ---- glare ----

struct GlareRun {
  RenderTexture* source;
  RenderTexture* destination;
  RenderTexture* reduced[14];
};

TEST_F(ScreenFilterSettingsTest, GlareBlursEachLevelWithTheGainOfItsQualityRow) {
  struct Case {
    std::int32_t quality;
    float gains[6];
  };
  const Case cases[] = {{0, {1.4f, 1.3f, 1.2f, 1.2f, 0.0f, 0.0f}},
                        {1, {1.3f, 1.2f, 1.2f, 1.2f, 1.5f, 0.5f}},
                        {2, {1.0f, 1.1f, 1.2f, 1.4f, 1.6f, 2.0f}},
                        {5, {1.0f, 1.1f, 1.2f, 1.4f, 1.6f, 2.0f}}};
  RenderTexture* source = Make(256, 128);
  RenderTexture* destination = Make(256, 128);
  RenderTexture* reduced[14];
  std::uint32_t w = 256, h = 128;
  for (int level = 0; level < 7; ++level) {
    w = (w + 1) / 2;
    h = (h + 1) / 2;
    reduced[2 * level] = Make(w, h);
    reduced[2 * level + 1] = Make(w, h);
  }
  GlareFilter glare;
  context_->latitudeBase = 0.75f;
  context_->glareLdrScale = 1.0f;
  for (const Case& c : cases) {
    glare.SetQuality(c.quality);
    glare.SetIntensity(2.0f);
    glare.SetThreshold(0.8f);
    glare.SetTargets(source, destination, reduced);
    EXPECT_TRUE(glare.Apply(identity_, *context_));
    // The whole log is replayed (the state cache drops repeated states), and
    // the last twenty draws are this run's.
    Replay all = Calls();
    ASSERT_GE(all.draws.size(), 20u);
    Replay r;
    r.draws.assign(all.draws.end() - 20, all.draws.end());
    // bright pass: threshold x latitude base, 1 / latitude base
    ExpectVec(r.draws[0].Pixel(0), {0.8f * 0.75f, 0, 0, 0}, "s_threshold");
    ExpectVec(r.draws[0].Pixel(2), {1.0f / 0.75f, 0, 0, 0}, "s_latitudeRCP");
    for (int level = 0; level < 6; ++level) {
      const float g = c.gains[level];
      const DrawSnapshot& horizontal = r.draws[7 + 2 * level];
      const DrawSnapshot& vertical = r.draws[8 + 2 * level];
      const std::string what = "quality " + std::to_string(c.quality) + " level " + std::to_string(level);
      ExpectVec(horizontal.Pixel(0), {16 * g / 31, 4 * g / 31, 2 * g / 31, g / 31}, what);
      ExpectVec(horizontal.Pixel(1), {0.5f * g / 31, 0, 0, 0}, what);
      const float tw = 1.0f / static_cast<float>(reduced[2 + 2 * level]->GetWidth());
      const float th = 1.0f / static_cast<float>(reduced[2 + 2 * level]->GetHeight());
      ExpectVec(horizontal.Pixel(2), {tw, 0, 2 * tw, 0}, what + " horizontal");
      ExpectVec(horizontal.Pixel(3), {3 * tw, 0, 4 * tw, 0}, what + " horizontal");
      ExpectVec(vertical.Pixel(2), {0, th, 0, 2 * th}, what + " vertical");
      ExpectVec(vertical.Pixel(3), {0, 3 * th, 0, 4 * th}, what + " vertical");
      EXPECT_EQ(horizontal.target, SurfaceName(reduced[3 + 2 * level])) << what;
      EXPECT_EQ(vertical.target, SurfaceName(reduced[2 + 2 * level])) << what;
    }
    const DrawSnapshot& composite = r.draws.back();
    ExpectVec(composite.Pixel(1), {2.0f * 0.15f, 0, 0, 0}, "s_blendFactor");
    ExpectVec(composite.Pixel(0), {1.0f / 0.75f, 0, 0, 0}, "s_colorScaleRCP");
    EXPECT_EQ(composite.target, SurfaceName(destination));
    for (int s = 1; s <= 6; ++s) EXPECT_EQ(composite.textures.at(s), TextureName(reduced[2 * s]));
  }
}

TEST_F(ScreenFilterSettingsTest, GlareGhostsGoFirstAndTheCompositeScreensOverThem) {
  RenderTexture* source = Make(256, 128);
  RenderTexture* destination = Make(256, 128);
  RenderTexture* reduced[14];
  std::uint32_t w = 256, h = 128;
  for (int level = 0; level < 7; ++level) {
    w = (w + 1) / 2;
    h = (h + 1) / 2;
    reduced[2 * level] = Make(w, h);
    reduced[2 * level + 1] = Make(w, h);
  }
  namespace D3D = Platform::D3D9;
  struct Case {
    const char* name;
    bool ghost;
    float brightness;
  };
  for (const Case& c : {Case{"ghosts at the default brightness", true, -1.0f},
                        Case{"dimmer ghosts", true, 0.25f}, Case{"no ghosts", false, 0.0f}}) {
    SCOPED_TRACE(c.name);
    GlareFilter glare;
    glare.SetGhost(c.ghost);
    if (c.brightness >= 0.0f) glare.SetGhostBrightness(c.brightness);
    glare.SetIntensity(2.0f);
    glare.SetTargets(source, destination, reduced);
    AsRecording(device_)->ClearCallLog();
    EXPECT_TRUE(glare.Apply(identity_, *context_));
    const Replay r = Calls();
    ASSERT_EQ(r.draws.size(), c.ghost ? 21u : 20u);
    const DrawSnapshot& composite = r.draws.back();
    EXPECT_EQ(composite.target, SurfaceName(destination));
    ExpectVec(composite.Pixel(1), {2.0f * 0.15f, 0, 0, 0}, "s_blendFactor");
    EXPECT_EQ(composite.blending, c.ghost);
    const D3D::DeviceState state = AsRecording(device_)->GetState();
    EXPECT_EQ(state.RenderState(D3D::D3DRS_ALPHABLENDENABLE), 0u);  // off again afterwards
    if (!c.ghost) continue;
    // The ghost pass: after the twelve blur passes, into the destination,
    // from the 1/8 level's first target, without blending.
    const DrawSnapshot& ghost = r.draws[19];
    EXPECT_EQ(ghost.target, SurfaceName(destination));
    EXPECT_EQ(ghost.textures.at(0), TextureName(reduced[4]));
    EXPECT_FALSE(ghost.blending);
    ExpectVec(ghost.Pixel(0), {c.brightness >= 0.0f ? c.brightness : 0.7f, 0, 0, 0}, "s_ghostBrightness");
    EXPECT_NE(ghost.pixelShader, composite.pixelShader);
    EXPECT_EQ(r.draws[18].target, SurfaceName(reduced[12]));  // the last blur pass
    // composite + ghosts x (1 - composite), in colour and alpha (Direct3D
    // values: blend operation state 171, add 1; one 2, inverse source colour
    // 4, inverse source alpha 6).
    constexpr D3D::DWORD kBlendOpState = 171, kAdd = 1, kOne = 2, kInverseSourceColour = 4,
                         kInverseSourceAlpha = 6;
    EXPECT_EQ(state.RenderState(kBlendOpState), kAdd);
    EXPECT_EQ(state.RenderState(D3D::D3DRS_SRCBLEND), kOne);
    EXPECT_EQ(state.RenderState(D3D::D3DRS_DESTBLEND), kInverseSourceColour);
    EXPECT_EQ(state.RenderState(D3D::D3DRS_SRCBLENDALPHA), kOne);
    EXPECT_EQ(state.RenderState(D3D::D3DRS_DESTBLENDALPHA), kInverseSourceAlpha);
  }
}

TEST_F(ScreenFilterSettingsTest, GlareFallbackTargetsAreSharedSizedAndOutliveOneFilter) {
  RenderTexture* source = Make(100, 60);
  RenderTexture* destination = Make(100, 60);
  RenderTexture* reduced[14] = {Make(50, 30), Make(50, 30), Make(25, 15), Make(25, 15)};
  auto first = std::unique_ptr<GlareFilter>(new (FilterPass::kCategory) GlareFilter);
  auto second = std::unique_ptr<GlareFilter>(new (FilterPass::kCategory) GlareFilter);
  EXPECT_EQ(GlareFilter::FallbackTargetCount(), 0);
  first->SetTargets(source, destination, reduced);
  EXPECT_EQ(GlareFilter::FallbackTargetCount(), 10);
  const std::uint32_t sizes[5][2] = {{12, 7}, {6, 3}, {3, 1}, {1, 1}, {1, 1}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(first->LevelTarget(k + 1, 0)->GetWidth(), sizes[k][0]) << k;
    EXPECT_EQ(first->LevelTarget(k + 1, 1)->GetHeight(), sizes[k][1]) << k;
  }
  second->SetTargets(source, destination, reduced);
  EXPECT_EQ(second->LevelTarget(2, 0), first->LevelTarget(2, 0));
  // One filter going away leaves the other's targets alive.
  first.reset();
  EXPECT_EQ(GlareFilter::FallbackTargetCount(), 10);
  EXPECT_TRUE(second->Apply(identity_, *context_));
  // A new source size gets targets of its own size.
  RenderTexture* larger = Make(200, 120);
  second->SetTargets(larger, destination, reduced);
  EXPECT_EQ(second->LevelTarget(1, 0)->GetWidth(), 25u);
  EXPECT_EQ(second->LevelTarget(1, 0)->GetHeight(), 15u);
  second.reset();
  EXPECT_EQ(GlareFilter::FallbackTargetCount(), 0);
}

// ---- depth of field ----

TEST_F(ScreenFilterSettingsTest, DepthOfFieldLimitsAndScaleBias) {
  DepthOfFieldFilter dof;
  const DepthOfFieldFilter::Limits l = dof.ComputeLimits();
  EXPECT_EQ(l.nearFocusEnd, 15.0f);
  EXPECT_EQ(l.nearBlurLimit, 7.0f);
  EXPECT_EQ(l.farFocusStart, 25.0f);
  EXPECT_EQ(l.farBlurLimit, 195.0f);
  float sb[4];
  dof.ComputeScaleBias(sb);
  EXPECT_NEAR(10.0f * sb[0] + sb[1], 0.625f, 1e-6f);  // near amount at depth 10
  EXPECT_NEAR(110.0f * sb[2] + sb[3], 0.5f, 1e-6f);   // far amount at depth 110
  EXPECT_NEAR(7.0f * sb[0] + sb[1], 1.0f, 1e-6f);
  EXPECT_NEAR(15.0f * sb[0] + sb[1], 0.0f, 1e-6f);

  RenderTexture* source = Make(320, 240);
  RenderTexture* destination = Make(320, 240);
  RenderTexture* a = Make(80, 60);
  RenderTexture* b = Make(80, 60);
  dof.SetStrength(0.5f, 0.75f);
  dof.SetTargets(destination, source, nullptr, a, b);
  EXPECT_TRUE(dof.Apply(identity_, *context_));
  const Replay r = Calls();
  ASSERT_EQ(r.draws.size(), 4u);
  ExpectVec(r.draws[0].Pixel(0), {1.0f / 320, 1.0f / 240, 0, 0}, "near invSrcTextureSize");
  ExpectVec(r.draws[0].Pixel(1), {sb[0], sb[1], 0, 0}, "near ScaleBias");
  ExpectVec(r.draws[0].Pixel(2), {0.5f, 0.75f, 0, 0}, "NearLimit");
  ExpectVec(r.draws[1].Pixel(0), {4.0f / 320, 4.0f / 240, 0, 0}, "blur invSrcTextureSize");
  ExpectVec(r.draws[3].Pixel(1), {sb[2], sb[3], 0, 0}, "far ScaleBias");
  ExpectVec(r.draws[3].Pixel(2), {0.75f, 0, 0, 0}, "FarLimit");
  EXPECT_EQ(r.draws[0].target, SurfaceName(a));
  EXPECT_EQ(r.draws[1].target, SurfaceName(b));
  EXPECT_EQ(r.draws[2].target, SurfaceName(a));
  EXPECT_EQ(r.draws[3].target, SurfaceName(destination));
  EXPECT_EQ(r.draws[3].textures.at(0), TextureName(a));
  EXPECT_EQ(r.draws[3].textures.at(1), TextureName(source));
}

TEST_F(ScreenFilterSettingsTest, DepthOfFieldRangeSetters) {
  struct Case {
    const char* name;
    float nearRange, farRange, focusRange, expectedNear, expectedFar;
  };
  const Case cases[] = {
      {"sum kept", 5, 15, 20, 5, 15},
      {"halved", 5, 15, 10, 2.5f, 7.5f},
      {"both zero split evenly", 0, 0, 8, 4, 4},
      {"negative result stored as zero", 5, 15, -4, 0, 0},
  };
  for (const Case& c : cases) {
    DepthOfFieldFilter dof;
    dof.SetNearRange(c.nearRange);
    dof.SetFarRange(c.farRange);
    dof.SetFocusRange(c.focusRange);
    EXPECT_FLOAT_EQ(dof.GetNearRange(), c.expectedNear) << c.name;
    EXPECT_FLOAT_EQ(dof.GetFarRange(), c.expectedFar) << c.name;
    EXPECT_FALSE(std::isnan(dof.GetNearRange())) << c.name;
  }
  DepthOfFieldFilter dof;
  dof.SetNearRange(-3);
  EXPECT_EQ(dof.GetNearRange(), 0.0f);
  // A transition of 0 uses 0.01: a hard edge at the focus end.
  DepthOfFieldFilter hard;
  hard.SetNearTransition(0.0f);
  float sb[4];
  hard.ComputeScaleBias(sb);
  EXPECT_NEAR(sb[0], -100.0f, 1e-3f);
}

// ---- ambient occlusion ----

TEST_F(ScreenFilterSettingsTest, AmbientOcclusionFocalLengthsComeFromTheProjection) {
  struct Case {
    float fovY, aspect;
  };
  const Case cases[] = {{1.0f, 4.0f / 3.0f}, {0.6f, 16.0f / 9.0f}, {1.4f, 1.0f}};
  for (const Case& c : cases) {
    Math::Matrix projection;
    projection.SetPerspective(c.fovY, c.aspect, 0.5f, 1000.0f);
    float f[2];
    AmbientOcclusionFilter::ComputeFocalLength(projection, f);
    const float cot = 1.0f / std::tan(c.fovY * 0.5f);
    EXPECT_NEAR(f[0], cot / c.aspect, 1e-4f) << c.fovY;
    EXPECT_NEAR(f[1], cot, 1e-4f) << c.fovY;
  }
}

TEST_F(ScreenFilterSettingsTest, AmbientOcclusionPassesAndConstants) {
  AmbientOcclusionFilter ao;
  RenderTexture* source = Make(320, 240);
  RenderTexture* destination = Make(320, 240);
  RenderTexture* halfA = Make(160, 120);
  RenderTexture* halfB = Make(160, 120);
  std::unique_ptr<RenderInterface::BaseTexture> depth(
      RenderInterface::BaseTexture::Create(320, 240, 1, 1, 9, 0));
  ao.SetTargets(destination, source, halfA, halfB);
  ao.SetDepthTexture(depth.get());
  context_->projection.SetPerspective(1.0f, 4.0f / 3.0f, 0.5f, 1000.0f);
  ao.SetBlurRadius(4.7f);
  EXPECT_EQ(ao.GetBlurRadius(), 4.0f);
  EXPECT_TRUE(ao.Apply(identity_, *context_));
  Replay r = Calls();
  ASSERT_EQ(r.draws.size(), 4u);
  float f[2];
  AmbientOcclusionFilter::ComputeFocalLength(context_->projection, f);
  ExpectVec(r.draws[0].Pixel(0), {f[0], f[1], 1.0f, 2.0f}, "g_FocalLength");
  const float m = 2.5f;
  ExpectVec(r.draws[1].Pixel(0), {1.0f / 160, 1.0f, 4.0f, 1.0f / (2 * m * m)}, "blur x");
  ExpectVec(r.draws[2].Pixel(0), {1.0f, 1.0f / 120, 4.0f, 1.0f / (2 * m * m)}, "blur y");
  EXPECT_EQ(r.draws[1].target, SurfaceName(halfB));
  EXPECT_EQ(r.draws[2].target, SurfaceName(halfA));
  EXPECT_EQ(r.draws[3].target, SurfaceName(destination));
  // The noise texture tiles every 16 pixels of the target.
  // Blur radius 0: no blur passes; mode 5: nothing at all.
  AsRecording(device_)->ClearCallLog();
  ao.SetBlurRadius(0);
  EXPECT_TRUE(ao.Apply(identity_, *context_));
  EXPECT_EQ(Calls().draws.size(), 2u);
  AsRecording(device_)->ClearCallLog();
  ao.SetMode(5);
  EXPECT_FALSE(ao.Apply(identity_, *context_));
  EXPECT_TRUE(Calls().draws.empty());
}

TEST_F(ScreenFilterSettingsTest, AmbientOcclusionWideBlurRadiiAreNotHeldBack) {
  AmbientOcclusionFilter ao;
  RenderTexture* source = Make(320, 240);
  RenderTexture* destination = Make(320, 240);
  RenderTexture* halfA = Make(160, 120);
  RenderTexture* halfB = Make(160, 120);
  std::unique_ptr<RenderInterface::BaseTexture> depth(
      RenderInterface::BaseTexture::Create(320, 240, 1, 1, 9, 0));
  ao.SetTargets(destination, source, halfA, halfB);
  ao.SetDepthTexture(depth.get());
  context_->projection.SetPerspective(1.0f, 4.0f / 3.0f, 0.5f, 1000.0f);
  struct Case {
    float radius;
    int window;
  };
  std::string programOfWindow[128];
  for (const Case& c : {Case{4, 16}, Case{40, 64}, Case{50, 64}, Case{127, 127}, Case{200, 127}}) {
    SCOPED_TRACE(c.radius);
    ao.SetBlurRadius(c.radius);
    EXPECT_EQ(ao.GetBlurWindow(), c.window);
    AsRecording(device_)->ClearCallLog();
    EXPECT_TRUE(ao.Apply(identity_, *context_));
    const Replay r = Calls();
    ASSERT_EQ(r.draws.size(), 4u);
    const float m = (c.radius + 1) * 0.5f;
    ExpectVec(r.draws[1].Pixel(0), {1.0f / 160, 1.0f, c.radius, 1.0f / (2 * m * m)}, "blur x", 1e-7f);
    ExpectVec(r.draws[2].Pixel(0), {1.0f, 1.0f / 120, c.radius, 1.0f / (2 * m * m)}, "blur y", 1e-7f);
    // One program per window, made once and kept.
    std::string& known = programOfWindow[c.window];
    if (known.empty()) {
      for (int w = 0; w < 128; ++w) EXPECT_NE(programOfWindow[w], r.draws[1].pixelShader) << w;
      known = r.draws[1].pixelShader;
    }
    EXPECT_EQ(r.draws[1].pixelShader, known);
    EXPECT_NE(r.draws[2].pixelShader, known);
  }
}

TEST_F(ScreenFilterSettingsTest, AmbientOcclusionNoiseIsReproducible) {
  float a[AmbientOcclusionFilter::kNoiseEntries][4], b[AmbientOcclusionFilter::kNoiseEntries][4];
  AmbientOcclusionFilter::BuildNoiseTable(a);
  AmbientOcclusionFilter::BuildNoiseTable(b);
  for (int i = 0; i < AmbientOcclusionFilter::kNoiseEntries; ++i) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(a[i][c], b[i][c]);
    const float angle = a[i][2] * 6.2831854820251465f * 0.25f;
    EXPECT_NEAR(a[i][0], std::cos(angle), 1e-6f);
    EXPECT_NEAR(a[i][1], std::sin(angle), 1e-6f);
    EXPECT_GE(a[i][2], 0.0f);
    EXPECT_LE(a[i][2], 1.0f);
  }
  // The generator's first value after seeding with 1 is 41 (state x 214013 + 2531011, bits 16-30).
  EXPECT_NEAR(a[0][2], 41.0f / 32767.0f, 1e-7f);
}

// ---- volumetric light ----

TEST_F(ScreenFilterSettingsTest, VolumetricLightFadesWithTheAngleToTheLight) {
  struct Case {
    const char* name;
    float degrees;  // between the view direction (-z) and the light
    bool drawn;
    float visibility;
  };
  const Case cases[] = {{"straight ahead", 0, true, 1.0f},
                        {"70 degrees", 70, true, 1.0f},
                        {"80 degrees", 80, true, 3.0f * std::cos(80.0f * 3.14159265f / 180.0f)},
                        {"right angle", 90, false, 0.0f},
                        {"behind", 150, false, 0.0f}};
  RenderTexture* source = Make(320, 240);
  RenderTexture* destination = Make(320, 240);
  RenderTexture* qa = Make(80, 60);
  RenderTexture* qb = Make(80, 60);
  context_->view.SetIdentity();
  context_->projection.SetPerspective(1.0f, 4.0f / 3.0f, 0.5f, 1000.0f);
  for (const Case& c : cases) {
    VolumetricLightFilter light;
    light.SetAlpha(0.8f);
    const float a = c.degrees * 3.14159265f / 180.0f;
    light.SetLightPosition(Math::Vector{100.0f * std::sin(a), 0.0f, -100.0f * std::cos(a), 1.0f});
    light.SetTargets(qa, qb, source, destination);
    AsRecording(device_)->ClearCallLog();
    EXPECT_EQ(light.Apply(identity_, *context_), c.drawn) << c.name;
    const Replay r = Calls();
    if (!c.drawn) {
      EXPECT_TRUE(r.draws.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(r.draws.size(), 1u + 5u + 1u + 1u) << c.name;
    ExpectVec(r.draws.back().Pixel(0), {0.8f * std::fmin(c.visibility, 1.0f), 0, 0, 0}, c.name, 1e-4f);
    // With five radial passes the last one writes the first quarter target; the
    // smoothing the second; the composite reads the second.
    EXPECT_EQ(r.draws[5].target, SurfaceName(qa)) << c.name;
    EXPECT_EQ(r.draws[6].target, SurfaceName(qb)) << c.name;
    EXPECT_EQ(r.draws[7].textures.at(0), TextureName(qb)) << c.name;
  }
}

TEST_F(ScreenFilterSettingsTest, VolumetricLightIsProjectedByTheViewThenTheProjection) {
  VolumetricLightFilter light;
  Math::Matrix projection;
  projection.SetPerspective(1.0f, 1.0f, 0.5f, 1000.0f);
  struct Case {
    const char* name;
    Math::Vector eye, light;
    float x, y;
  };
  // tan(0.5) = 0.5463: a light 0.25 x 100 units right of the axis at depth 100
  // lands at 0.25 / 0.5463 of the half screen.
  const float edge = 0.25f / std::tan(0.5f);
  const Case cases[] = {
      {"moved camera, light straight ahead", {10, 5, 0, 1}, {10, 5, -100, 1}, 0.5f, 0.5f},
      {"moved camera, light to the right", {10, 5, 0, 1}, {35, 5, -100, 1}, (edge + 1) * 0.5f, 0.5f},
      {"moved camera, light above", {-4, 2, 3, 1}, {-4, 27, -97, 1}, 0.5f, (1 - edge) * 0.5f}};
  for (const Case& c : cases) {
    Math::Matrix view;
    view.SetLookAt(c.eye, Math::Vector{c.eye.x, c.eye.y, c.eye.z - 1, 1}, Math::Vector{0, 1, 0, 0});
    light.SetLightPosition(c.light);
    const VolumetricLightFilter::Frame f = light.ComputeFrame(view, projection);
    EXPECT_NEAR(f.screenLight[0], c.x, 1e-4f) << c.name;
    EXPECT_NEAR(f.screenLight[1], c.y, 1e-4f) << c.name;
  }
}

TEST_F(ScreenFilterSettingsTest, VolumetricLightScreenPositionIsPulledBackToTheLimit) {
  VolumetricLightFilter light;
  Math::Matrix view, projection;
  view.SetIdentity();
  projection.SetPerspective(1.0f, 1.0f, 0.5f, 1000.0f);
  // Ahead but far to the right: projected x well beyond 1.5.
  light.SetLightPosition(Math::Vector{300.0f, 0.0f, -100.0f, 1.0f});
  const VolumetricLightFilter::Frame f = light.ComputeFrame(view, projection);
  EXPECT_NEAR(f.screenLight[0], (1.5f + 1.0f) * 0.5f, 1e-5f);
  EXPECT_NEAR(f.screenLight[1], 0.5f, 1e-5f);
  // Without flicker phases the parameters are the settings.
  EXPECT_NEAR(f.param[0], 0.5f, 1e-6f);
  EXPECT_NEAR(f.param[1], 0.4f, 1e-6f);
  EXPECT_NEAR(f.param[2], 700.0f, 1e-6f);
  EXPECT_NEAR(f.param[3], 0.2f, 1e-6f);
}

// ---- failures ----

// A filter whose allocation fails stays absent, and the chain skips it even
// when it is enabled.
std::size_t g_failFrom = 0, g_failTo = 0;
void* FailingAllocate(std::size_t bytes, std::size_t alignment) {
  if (bytes >= g_failFrom && bytes < g_failTo) return nullptr;
  return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
}
void FreeRaw(void* p) {
  std::free(p);
}

TEST_F(ScreenFilterSettingsTest, AnEnabledFilterThatCouldNotBeMadeIsSkipped) {
  Memory::MemorySpace* space = Memory::GetGlobalSpace();
  // Only the cloud filter (it holds its slice mesh) is this large.
  g_failFrom = sizeof(VolumetricCloudFilter);
  g_failTo = sizeof(VolumetricCloudFilter) + 512;
  ASSERT_EQ(space->SetSystemAllocator(&FailingAllocate, &FreeRaw), 0);
  auto chain = std::make_unique<ScreenFilterChain>();
  space->SetSystemAllocator(nullptr, nullptr);
  EXPECT_EQ(chain->GetVolumetricCloud(), nullptr);
  RenderTexture* source = Make(64, 64);
  RenderTexture* work[2] = {Make(64, 64), Make(64, 64)};
  RenderTexture* reduced[14] = {};
  for (auto& r : reduced) r = Make(32, 32);
  chain->SetTargets(work[0], work[1], reduced);
  chain->SetEnabled(ScreenFilterChain::kVolumetricCloud, true);
  chain->SetEnabled(ScreenFilterChain::kColourCorrection, true);
  EXPECT_EQ(chain->Run(nullptr, identity_, *context_, source), work[0]);
  EXPECT_EQ(Calls().draws.size(), 1u);
}

TEST_F(ScreenFilterSettingsTest, AnAbsentSamplerBindsNothing) {
  std::unique_ptr<RenderInterface::BaseTexture> texture(
      RenderInterface::BaseTexture::Create(4, 4, 1, 0, kArgb, 0));
  AsRecording(device_)->ClearCallLog();
  FilterPass::BindSampler(FilterPass::kAbsentSampler, texture.get(), FilterPass::kFilterPoint);
  FilterPass::BindSamplerNoMip(FilterPass::kAbsentSampler, texture.get(), FilterPass::kFilterPoint);
  const Platform::D3D9::CallRecords calls = AsRecording(device_)->CallLog();
  EXPECT_EQ(calls.Count(Platform::D3D9::DeviceMethod::SetTexture), 0) << calls;
  EXPECT_EQ(calls.Count(Platform::D3D9::DeviceMethod::SetSamplerState), 0) << calls;
  RenderInterface::ShaderConstantTable empty;
  EXPECT_EQ(FilterPass::FindSampler(empty, "srcSampler"), FilterPass::kAbsentSampler);
}

TEST_F(ScreenFilterSettingsTest, DrawFilterQuadShiftsHalfAPixel) {
  FilterPass::QuadVertex q[4];
  FilterPass::BuildFilterQuad(200, 100, q);
  const float expected[4][5] = {{-1.005f, 1.01f, 0, 0, 0},
                                {0.995f, 1.01f, 0, 1, 0},
                                {0.995f, -0.99f, 0, 1, 1},
                                {-1.005f, -0.99f, 0, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(q[i].x, expected[i][0], 1e-6f) << i;
    EXPECT_NEAR(q[i].y, expected[i][1], 1e-6f) << i;
    EXPECT_EQ(q[i].u, expected[i][3]) << i;
    EXPECT_EQ(q[i].v, expected[i][4]) << i;
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
