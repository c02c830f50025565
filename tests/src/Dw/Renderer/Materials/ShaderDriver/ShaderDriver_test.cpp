#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Dw/Animation/ICurve.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Context/WindParameter.h"
#include "src/Dw/Renderer/Context/WindPowerSet.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Materials/MaterialInstanceNode.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/PRTShaderDriver.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/PixelEffectShaderDrivers.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/ShadowMapShaderDriver.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/SkyColorShaderDriver.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/StandardShaderDrivers.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/TextureProjectionShaderDriver.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/WaveAnimShaderDriver.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "tests/src/Dw/Renderer/Materials/ShaderDriver/DriverFixture.h"

namespace R = YORB::Ulka::Engine::Dw::Renderer;

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {
namespace {

namespace SD = YORB::Ulka::Engine::Dw::Renderer::shaderDriver;
namespace Anim = YORB::Ulka::Engine::Dw::Animation;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

class ConstantCurve : public Anim::ICurve {
 public:
  explicit ConstantCurve(float value) : value_(value) {}
  const char* GetName() const override { return "power"; }
  Anim::CurveValueType GetValueType() const override { return Anim::CurveValueType::kScalar; }
  float Evaluate(float) const override { return value_; }
  void EvaluateQuaternion(Anim::Quaternion*, float) const override {}
  void EvaluateFloat3(float* x, float* y, float* z, float) const override { *x = *y = *z = value_; }

 private:
  float value_;
};

class ShaderDriverTest : public DriverFixture {
 protected:
  // A power set of the kind with constant powers and the given key directions.
  R::WindPowerSet* PowerSet(int kind, const std::vector<float>& powers, const std::vector<Vector>& keys) {
    R::WindPowerSet* set = nullptr;
    if (kind == R::WindPowerSet::kMultiCurveKind)
      set = new (R::WindPowerSet::kCategory) R::MultiCurvePowerSet("node", 0.0f);
    else if (kind == R::WindPowerSet::kTimeOffsetKind)
      set = new (R::WindPowerSet::kCategory) R::TimeOffsetPowerSet("node", 0.0f);
    else
      set = new (R::WindPowerSet::kCategory) R::WindPowerSet("node", 0.0f, kind);
    for (std::size_t i = 0; i < powers.size(); ++i) {
      curves_.push_back(std::make_unique<ConstantCurve>(powers[i]));
      set->SetCurve(static_cast<std::uint32_t>(i), curves_.back().get());
    }
    for (std::size_t i = 0; i < keys.size(); ++i) set->SetCurveKey(static_cast<std::uint32_t>(i), keys[i]);
    return set;
  }
  static void Fill(R::WindParameter& wind, const std::vector<R::WindPowerSet*>& sets) {
    wind.ResizePowerSets(static_cast<std::uint32_t>(sets.size()));
    for (std::size_t i = 0; i < sets.size(); ++i)
      wind.SetPowerSet(static_cast<std::uint32_t>(i), sets[i], true);
  }
  std::vector<std::unique_ptr<ConstantCurve>> curves_;
};

TEST_F(ShaderDriverTest, TheWaveIndexFollowsTheSeedAndTheNumberOfPowerSets) {
  struct Case {
    const char* name;
    std::uint32_t seed;
    int sets;
    Floats index;
  };
  const Case cases[] = {{"seed 7, four sets", 7, 4, {3, 0, 0, 0}},
                        {"seed 7, one set", 7, 1, {0, 0, 0, 0}},
                        {"seed 21, eight sets", 21, 8, {1, 1, 0, 0}},
                        {"seed 100, forty sets", 100, 40, {0, 1, 1, 0}}};
  R::VertexShader* program = Vertex({F("wavingIndex", 0), F("mimePercent", 1)});
  SD::WaveAnimShaderDriver driver;
  ASSERT_TRUE(driver.Initialize(*program));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    R::WindParameter wind(true);
    std::vector<R::WindPowerSet*> sets;
    for (int i = 0; i < c.sets; ++i) sets.push_back(PowerSet(0, {}, {}));
    Fill(wind, sets);
    context_->windParameter = &wind;
    context_->waveSeed = c.seed;
    context_->mimeWeight = 0.25f;
    driver.Apply(*context_, *program);
    EXPECT_EQ(VS(0), c.index);
    EXPECT_EQ(VS(1), (Floats{0.25f, 0, 0, 0}));
    context_->windParameter = nullptr;
  }
}

TEST_F(ShaderDriverTest, AMissingWindGivesNoSwayInsteadOfACrash) {
  R::VertexShader* program =
      Vertex({F("wavingIndex", 0), F("wavingDirR", 1), F("wavingDirG", 2), F("wavingDirB", 3),
              F("wavingPowerR", 4, 4), F("wavingPowerG", 8, 4), F("wavingPowerB", 12, 4)});
  SD::WaveAnimShaderDriver driver;
  ASSERT_TRUE(driver.Initialize(*program));
  for (int r = 0; r < 16; ++r) MarkVS(r);
  context_->windParameter = nullptr;
  context_->waveSeed = 5;
  driver.Apply(*context_, *program);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(VS(r), (Floats{0, 0, 0, 0})) << "register " << r;
}

TEST_F(ShaderDriverTest, ThreeChannelWindUploadsPowersBySetIndexAndTheLastSetsDirections) {
  R::VertexShader* program =
      Vertex({F("wavingIndex", 0), F("wavingDirR", 1), F("wavingDirG", 2), F("wavingDirB", 3),
              F("wavingPowerR", 4, 4), F("wavingPowerG", 8, 4), F("wavingPowerB", 12, 4)});
  SD::WaveAnimShaderDriver driver;
  ASSERT_TRUE(driver.Initialize(*program));
  R::WindParameter wind(true);
  const Vector x{0, 0, 1, 0};
  Fill(wind, {PowerSet(1, {1, 2, 3}, {x, x, x}), PowerSet(0, {}, {}),
              PowerSet(1, {4, 5, 6}, {Vector{0, 0, 1, 0.5f}, Vector{0, 1, 0, 0}, Vector{1, 0, 0, 0}})});
  // The wind blows along +x: the rotation takes +z onto +x; the view-projection doubles everything.
  wind.SetDirection(Vector{3, 0, 0, 0});
  context_->windParameter = &wind;
  context_->viewProjection.SetIdentity();
  for (int i = 0; i < 4; ++i) context_->viewProjection.m[i][i] = 2.0f;
  driver.Apply(*context_, *program);
  auto near = [](const Floats& a, const Floats& b) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-5f) << "component " << i;
  };
  near(VS(1), {2, 0, 0, 1});
  near(VS(2), {0, 2, 0, 0});
  near(VS(3), {0, 0, -2, 0});
  EXPECT_EQ(VS(4), (Floats{1, 1, 1, 1})) << "set 0";
  EXPECT_EQ(VS(5), (Floats{0, 0, 0, 0})) << "set 1 is of another kind";
  EXPECT_EQ(VS(6), (Floats{4, 4, 4, 4})) << "set 2";
  EXPECT_EQ(VS(7), (Floats{0, 0, 0, 0}));
  EXPECT_EQ(VS(10), (Floats{5, 5, 5, 5}));
  EXPECT_EQ(VS(14), (Floats{6, 6, 6, 6}));
}

TEST_F(ShaderDriverTest, TimeOffsetWindUploadsFivePowersPerSet) {
  R::VertexShader* program =
      Vertex({F("wavingIndex", 0), F("wavingDir", 1), F("wavingDirSub", 2), F("wavingPower0", 4, 4),
              F("wavingPower1", 8, 4), F("wavingPower2", 12, 4), F("wavingPower3", 16, 4),
              F("wavingPowerSub", 20, 4)});
  SD::WaveAnimShaderDriver driver;
  ASSERT_TRUE(driver.Initialize(*program));
  R::WindParameter wind(true);
  Fill(wind, {PowerSet(0, {}, {}), PowerSet(2, {1, 2, 3, 4, 5}, {Vector{0, 0, 1, 1}, Vector{0, 1, 0, 0}})});
  context_->windParameter = &wind;
  driver.Apply(*context_, *program);
  EXPECT_EQ(VS(1), (Floats{0, 0, 1, 1}));
  EXPECT_EQ(VS(2), (Floats{0, 1, 0, 0}));
  EXPECT_EQ(VS(5), (Floats{1, 0, 0, 0})) << "index 1 of wavingPower0";
  EXPECT_EQ(VS(9), (Floats{2, 0, 0, 0}));
  EXPECT_EQ(VS(13), (Floats{3, 0, 0, 0}));
  EXPECT_EQ(VS(17), (Floats{4, 0, 0, 0}));
  EXPECT_EQ(VS(21), (Floats{5, 0, 0, 0}));
  EXPECT_EQ(VS(4), (Floats{0, 0, 0, 0}));
}

TEST_F(ShaderDriverTest, DriversStayOnlyOnProgramsThatUseTheirNames) {
  R::VertexShader* mimeOnly = Vertex({F("mimePercent", 3)});
  R::VertexShader* neither = Vertex({F("world", 0)});
  mimeOnly->AddInstanceDriver(new (Dw::kCategoryShader) SD::WaveAnimShaderDriver);
  neither->AddInstanceDriver(new (Dw::kCategoryShader) SD::WaveAnimShaderDriver);
  neither->AddInstanceDriver(nullptr);
  EXPECT_EQ(mimeOnly->GetDrivers().GetInstanceDrivers().size(), 1u);
  EXPECT_TRUE(neither->GetDrivers().GetInstanceDrivers().empty());
  context_->mimeWeight = 0.5f;
  ClearCalls();
  mimeOnly->RunInstanceDrivers(*context_);
  const std::vector<LoggedCall> uploads = Calls(Method::SetVertexShaderConstantF);
  ASSERT_EQ(uploads.size(), 1u) << "only mimePercent";
  EXPECT_EQ(uploads[0].first, 3);
  EXPECT_EQ(uploads[0].values, (Floats{0.5f, 0, 0, 0}));
}

TEST_F(ShaderDriverTest, TheFactoryAttachesTheStandardDriversInOrder) {
  SD::InstallShaderDrivers();
  const std::vector<std::uint32_t> vs = RendererData::AssembleProgramWith(
      true, {F("mimePercent", 0), F("fogParam", 1), F("prtOrient", 2), F("prtTable", 3, 64)});
  const std::vector<std::uint32_t> ps = RendererData::AssembleProgramWith(
      false, {F("latitudeParam", 0), F("alphaOffset", 1), F("gradationAmbient", 2),
              F("pixelClippingDistance", 3), F("cellShadeColor", 4)});
  std::unique_ptr<R::VertexShader> vertex(R::ShaderFactory::Instance().CreateVertexShader(
      reinterpret_cast<const std::uint8_t*>(vs.data()), static_cast<std::uint32_t>(vs.size() * 4)));
  std::unique_ptr<R::PixelShader> pixel(R::ShaderFactory::Instance().CreatePixelShader(
      reinterpret_cast<const std::uint8_t*>(ps.data()), static_cast<std::uint32_t>(ps.size() * 4)));
  SD::UninstallShaderDrivers();
  ASSERT_TRUE(vertex && pixel);
  const auto& vi = vertex->GetDrivers().GetInstanceDrivers();
  const auto& vm = vertex->GetDrivers().GetMaterialDrivers();
  ASSERT_EQ(vi.size(), 2u);
  EXPECT_NE(dynamic_cast<SD::WaveAnimShaderDriver*>(vi[0]), nullptr);
  EXPECT_NE(dynamic_cast<SD::PRTShaderDriver*>(vi[1]), nullptr);
  ASSERT_EQ(vm.size(), 1u);
  const auto& pm = pixel->GetDrivers().GetMaterialDrivers();
  const auto& pi = pixel->GetDrivers().GetInstanceDrivers();
  // Light, shadow map (always), alpha offset, sky colour; no distortion, no cube blend.
  ASSERT_EQ(pm.size(), 4u);
  EXPECT_NE(dynamic_cast<SD::ShadowMapShaderDriver*>(pm[1]), nullptr);
  EXPECT_NE(dynamic_cast<SD::AlphaOffsetShaderDriver*>(pm[2]), nullptr);
  EXPECT_NE(dynamic_cast<SD::SkyColorShaderDriver*>(pm[3]), nullptr);
  ASSERT_EQ(pi.size(), 2u);
  EXPECT_NE(dynamic_cast<SD::ZPixelClipShaderDriver*>(pi[0]), nullptr);
  EXPECT_NE(dynamic_cast<SD::CellShaderDriver*>(pi[1]), nullptr);
}

TEST_F(ShaderDriverTest, ThePrtTableRemapsByTheBlend) {
  R::VertexShader* program = Vertex({F("prtOrient", 0), F("prtTable", 1, 64), F("prtParam", 65)});
  SD::PRTShaderDriver driver;
  ASSERT_TRUE(driver.Initialize(*program));
  context_->prtBlend = 0.5f;
  context_->prtParameter = Vector{1, 2, 3, 4};
  driver.Apply(*context_, *program);
  EXPECT_EQ(VS(0), (Floats{0.5f, 0, 0, 0}));
  const Floats entry0 = VS(1);
  const Floats expected0 = {-0.5625f, -0.52734375f, -0.4921875f, -0.45703125f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(entry0[i], expected0[i]);
  EXPECT_EQ(VS(65), (Floats{1, 2, 3, 4}));
  context_->prtBlend = 0.25f;
  driver.Apply(*context_, *program);
  EXPECT_FLOAT_EQ(VS(1)[0], -0.84375f);
  EXPECT_FLOAT_EQ(VS(1)[1], -0.791015625f);
  // Entry 8 starts the second row (t = 2/9 is not above 0.25 either); with
  // blend 0.1 it is, and s is scaled by a / t.
  context_->prtBlend = 0.1f;
  driver.Apply(*context_, *program);
  EXPECT_NEAR(VS(9)[0], -1.0f * (0.1f / (2.0f / 9.0f)), 1e-6f);
  EXPECT_FALSE(driver.Initialize(*Vertex({F("prtParam", 0)}))) << "without prtOrient the driver is not kept";
}

TEST_F(ShaderDriverTest, PixelClippingNeedsAPositiveIncreasingRange) {
  R::PixelShader* program = Pixel({F("pixelClippingDistance", 6)});
  SD::ZPixelClipShaderDriver driver;
  ASSERT_TRUE(driver.Initialize(*program));
  struct Case {
    float nearDistance, farDistance;
    Floats expected;
  };
  const Case cases[] = {{-1, -1, kMarked}, {5, 5, kMarked}, {0, 10, kMarked}, {2, 10, {2, 10, 0, 0}}};
  for (const Case& c : cases) {
    MarkPS(6);
    context_->pixelClipNear = c.nearDistance;
    context_->pixelClipFar = c.farDistance;
    driver.Apply(*context_, *program);
    EXPECT_EQ(PS(6), c.expected) << c.nearDistance << " " << c.farDistance;
  }
}

TEST_F(ShaderDriverTest, CellShadeAndAlphaOffset) {
  R::PixelShader* program = Pixel({F("cellShadeColor", 1), F("alphaOffset", 2)});
  SD::CellShaderDriver cell;
  SD::AlphaOffsetShaderDriver alpha;
  ASSERT_TRUE(cell.Initialize(*program));
  ASSERT_TRUE(alpha.Initialize(*program));
  context_->cellShade = 0xC5;  // the upper two bits do not count
  cell.Apply(*context_, *program);
  EXPECT_EQ(PS(1), (Floats{192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 20.0f / 255.0f}));
  alpha.Apply(*context_, *program);
  EXPECT_EQ(PS(2), (Floats{0.125f, 0, 0, 1})) << "no multisampling";
  EXPECT_EQ(SD::AlphaOffsetShaderDriver::OffsetFor(1), 0.0625f);
  EXPECT_EQ(SD::AlphaOffsetShaderDriver::OffsetFor(2), 0.03125f);
  EXPECT_EQ(SD::AlphaOffsetShaderDriver::OffsetFor(7), 0.0f);
}

TEST_F(ShaderDriverTest, CubeBlendBindsOnlyForARatioStrictlyBetweenZeroAndOne) {
  R::PixelShader* program =
      Pixel({F("drawEnvBlendRatio", 0), RendererData::SamplerConstant("drawEnvCubeMap", 6)});
  SD::DrawEnvCubeBlendShaderDriver driver;
  ASSERT_TRUE(driver.Initialize(*program));
  EXPECT_EQ(driver.GetSamplerRegister(), 6);
  Held<R::TextureResourceNode> cube(
      Make<R::TextureResourceNode>(R::kTypeTextureDds, "sky.dds", RendererData::MakeDds(4, 4, 3)));
  R::DrawEnv environment(false);
  environment.SetCubeMap(2, cube.Get());
  context_->cubeBlendEnv = &environment;
  context_->cubeBlendIndex = 2;
  for (float r : {0.0f, 1.0f}) {
    context_->cubeBlendRatio = r;
    ClearCalls();
    driver.Apply(*context_, *program);
    EXPECT_EQ(PS(0), (Floats{1, 0, 0, 0})) << r;
    EXPECT_TRUE(Calls(Method::SetTexture).empty()) << r;
  }
  context_->cubeBlendRatio = 0.25f;
  driver.Apply(*context_, *program);
  EXPECT_EQ(PS(0), (Floats{0.25f, 0, 0, 0}));
  const Platform::D3D9::DeviceState s = Log()->GetState();
  EXPECT_EQ(s.Texture(6), cube->GetRecord()->GetTexture()->GetBaseTexture());
  EXPECT_EQ(s.SamplerState(6, Platform::D3D9::D3DSAMP_ADDRESSU), 3u) << "clamped";
  EXPECT_EQ(s.SamplerState(6, Platform::D3D9::D3DSAMP_MAXANISOTROPY), 1u);
  context_->cubeBlendIndex = 3;  // an empty slot
  driver.Apply(*context_, *program);
  EXPECT_EQ(PS(0), (Floats{1, 0, 0, 0}));
  context_->cubeBlendEnv = nullptr;
}

TEST_F(ShaderDriverTest, DistortionUsesTheViewAxesAndCountsItsDrivers) {
  const std::int32_t before = SD::DistortionShaderDriver::GetLiveCount();
  R::PixelShader* program = Pixel({F("blackRefractScreenXVector", 0), F("blackRefractScreenYVector", 1),
                                   RendererData::SamplerConstant("screenTexture", 9)});
  {
    SD::DistortionShaderDriver driver;
    EXPECT_EQ(SD::DistortionShaderDriver::GetLiveCount(), before + 1);
    ASSERT_TRUE(driver.Initialize(*program));
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) context_->view.m[r][c] = static_cast<float>(4 * r + c);
    context_->screenTexture = nullptr;
    driver.Apply(*context_, *program);
    EXPECT_EQ(PS(0), (Floats{0, 4, 8, 12})) << "first column of the view";
    EXPECT_EQ(PS(1), (Floats{1, 5, 9, 13}));
    EXPECT_EQ(Log()->GetState().Texture(9),
              Dw::RenderInterface::GRC::GetDefaultWhiteTexture()->GetBaseTexture());
  }
  EXPECT_EQ(SD::DistortionShaderDriver::GetLiveCount(), before);
}

TEST_F(ShaderDriverTest, SkyColoursInTheGradientAndGradationLayouts) {
  R::PixelShader* gradient =
      Pixel({F("verticalColorStart", 0), F("verticalColorEnd", 1), F("verticalColorKey", 2),
             F("verticalColorKey2", 3), F("verticalColor1", 4), F("verticalColor8", 5),
             F("lightColorStart", 6), F("lightColor3", 7), F("lightColorBlend", 8)});
  SD::SkyColorShaderDriver driver;
  ASSERT_TRUE(driver.Initialize(*gradient));
  EXPECT_FALSE(driver.UsesGradation());
  context_->verticalColour.start = Vector{1, 2, 3, 4};
  context_->verticalColour.keys[7] = Vector{8, 8, 8, 8};
  context_->verticalColour.secondKeyVector = Vector{2, 2, 2, 2};
  context_->lightColour.keys[2] = Vector{3, 3, 3, 3};
  context_->lightColourBlend = 0.75f;
  driver.Apply(*context_, *gradient);
  EXPECT_EQ(PS(0), (Floats{1, 2, 3, 4}));
  EXPECT_EQ(PS(3), (Floats{2, 2, 2, 2}));
  EXPECT_EQ(PS(5), (Floats{8, 8, 8, 8}));
  EXPECT_EQ(PS(7), (Floats{3, 3, 3, 3}));
  EXPECT_EQ(PS(8), (Floats{0.75f, 0, 0, 0}));

  R::PixelShader* gradation = Pixel({F("gradationAmbient", 10), F("verticalEx2Param", 11),
                                     F("subLightEx2Param", 12), F("verticalVec", 13)});
  SD::SkyColorShaderDriver second;
  ASSERT_TRUE(second.Initialize(*gradation));
  EXPECT_TRUE(second.UsesGradation());
  context_->gradation.ambient = Vector{0.5f, 0.5f, 0.5f, 1};
  context_->gradation.extras[1].parameter = Vector{9, 9, 9, 9};
  context_->gradation.subLight[1] = Vector{7, 7, 7, 7};
  second.Apply(*context_, *gradation);
  EXPECT_EQ(PS(10), (Floats{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(PS(11), (Floats{9, 9, 9, 9}));
  EXPECT_EQ(PS(12), (Floats{7, 7, 7, 7}));
  EXPECT_EQ(PS(13), (Floats{0, 1, 0, 0}));

  SD::SkyColorShaderDriver none;
  EXPECT_FALSE(none.Initialize(*Pixel({F("lightColorStart", 0)}))) << "no vertical colours, no driver";
}

TEST_F(ShaderDriverTest, TextureProjectorsMapPointsToTextureCoordinates) {
  R::PixelShader* program = Pixel({F("texProjViewProj0", 0, 4), F("texProjViewProj1", 4, 4)});
  SD::TextureProjectionShaderDriver driver;
  ASSERT_TRUE(driver.Initialize(*program));
  RendererData::MaterialFile file;
  file.programs = {ProgramWith("m.vpo", {F("w", 0)}), ProgramWith("m.fpo", {F("t", 0)})};
  file.parameters = {Parameter("textureProjectionPosition0", 1, 0, 0, 50),
                     Parameter("textureProjectionRotation0", 1, 0, 0, 0),
                     Parameter("textureProjectionScale1", 1, 2, 2),
                     Parameter("textureProjectionPosition1", 1, 0, 0, 10),
                     Parameter("textureProjectionRotation1", 1, 0, 0, 0)};
  Held<R::MaterialResourceNode> node = Load(file);
  ASSERT_TRUE(node && node->GetMaterial());
  R::MaterialInstanceNode instance;
  instance.Init(node.Get(), {});
  ASSERT_TRUE(instance.SetFloatAttribute("textureProjectionPosition0Z", 10.0f))
      << "the instance moves projector 0";
  context_->currentMaterial = node->GetMaterial();
  context_->currentOverrides = &instance.GetOverrides();
  // A view projection with near 1 and far 100.
  context_->projection.SetIdentity();
  context_->projection.m[2][2] = 101.0f / -99.0f;
  context_->projection.m[3][2] = 200.0f / -99.0f;
  driver.Apply(*context_, *program);
  // Row r of the upload gives component r of the projected point.
  auto project = [&](int first, const Floats& point) {
    Floats out(4, 0.0f);
    for (int r = 0; r < 4; ++r) {
      const Floats row = PS(first + r);
      for (int k = 0; k < 4; ++k) out[r] += row[k] * point[k];
    }
    return Floats{out[0] / out[3], out[1] / out[3], out[2] / out[3]};
  };
  struct Case {
    const char* name;
    int first;
    Floats point;
    float u, v;
  };
  const Case cases[] = {{"centre", 0, {0, 0, 0, 1}, 0.5f, 0.5f},
                        {"right, 90 degrees wide", 0, {5, 0, 0, 1}, 0.75f, 0.5f},
                        {"up is v down", 0, {0, 5, 0, 1}, 0.5f, 0.25f},
                        {"scaled projector", 4, {5, 0, 0, 1}, 0.625f, 0.5f}};
  for (const Case& c : cases) {
    const Floats uv = project(c.first, c.point);
    EXPECT_NEAR(uv[0], c.u, 1e-4f) << c.name;
    EXPECT_NEAR(uv[1], c.v, 1e-4f) << c.name;
  }
  // The shared texture projection maps depth to 0..1.
  EXPECT_NEAR(project(0, {0, 0, 9, 1})[2], 0.0f, 1e-4f) << "the near plane";
  EXPECT_NEAR(project(0, {0, 0, -90, 1})[2], 1.0f, 1e-3f) << "the far plane";
}

class ShadowMapTest : public ShaderDriverTest {
 protected:
  void SetUp() override {
    ShaderDriverTest::SetUp();
    for (int s = 0; s < 3; ++s) {
      textures_[s] = R::CreateRenderTexture(R::RenderTextureDescription{256, 256, 4, 0, 1, 0, 1, 0});
      ASSERT_TRUE(textures_[s]);
      context_->splits[s].texture = textures_[s].get();
      context_->splits[s].shadowMatrix.SetIdentity();
      context_->splits[s].shadowMatrix.m[3][0] = static_cast<float>(s + 1);
    }
  }
  void TearDown() override {
    for (auto& t : textures_) t.reset();
    ShaderDriverTest::TearDown();
  }
  std::unique_ptr<R::RenderTexture> textures_[3];
};

TEST_F(ShadowMapTest, OnlyTheFirstTwoSplitsAreBoundAndProjected) {
  R::PixelShader* program =
      Pixel({F("shadowColor", 0), F("shadowSplitRange", 1), F("shadowFadeParam", 2),
             F("shadowProjMatrix0", 3, 2), F("shadowProjMatrix1", 5, 2), F("shadowProjMatrix2", 7, 2),
             F("shadowProjMatrix3", 9, 2), F("shadowInvTexSize", 11, 2), F("shadowViewMatrix", 13, 4)});
  SD::ShadowMapShaderDriver driver;
  ASSERT_TRUE(driver.Initialize(*program));
  context_->shadowReceive = 1;
  context_->splitCount = 3;
  context_->shadowKind = 0;
  context_->shadowColour = Vector{0.1f, 0.2f, 0.3f, 0.5f};
  context_->storedLightView.SetIdentity();
  context_->storedLightView.m[3][2] = 6;
  ClearCalls();
  driver.Apply(*context_, *program);
  std::vector<long> stages;
  for (const LoggedCall& c : Calls(Method::SetTexture)) stages.push_back(c.first);
  EXPECT_EQ(stages, (std::vector<long>{10, 11}));
  const Platform::D3D9::DeviceState s = Log()->GetState();
  EXPECT_EQ(s.Texture(10), textures_[0]->GetColorTexture(0)->GetBaseTexture());
  EXPECT_EQ(s.SamplerState(11, Platform::D3D9::D3DSAMP_ADDRESSU), 4u) << "border";
  // The state cache starts with all bits set in every sampler state, so an
  // opaque white border is taken as already sent: read what the cache holds.
  EXPECT_EQ(Dw::RenderInterface::RenderStateCache::GetInstance()->GetRecord().samplerStates[11][4],
            0xFFFFFFFFu);
  EXPECT_EQ(s.SamplerState(11, Platform::D3D9::D3DSAMP_MAGFILTER), 1u) << "point";
  EXPECT_EQ(PS(9), (Floats{1, 0, 0, 1})) << "row 3 of split 0";
  EXPECT_EQ(PS(10), (Floats{2, 0, 0, 1})) << "row 3 of split 1";
  EXPECT_EQ(PS(11), (Floats{0.5f / 256.0f, 0, 0, 0}));
  EXPECT_EQ(PS(16), (Floats{0, 0, 6, 1}));
  EXPECT_EQ(PS(0), (Floats{0.1f, 0.2f, 0.3f, 0.5f}));
  EXPECT_EQ(PS(2), (Floats{context_->splitFar[2], 15, 1, 0.5f})) << "split shadows fade at the last split";
  EXPECT_EQ(PS(1), (Floats{context_->splitFar[0], context_->splitFar[1], 0, 0}));

  context_->splitCount = 1;
  context_->shadowKind = 1;
  context_->shadowColourScale = 0.5f;
  context_->shadowFadeDistance = 32.5f;  // (32.5 - 25) / 15
  driver.Apply(*context_, *program);
  EXPECT_EQ(PS(1), (Floats{10000, context_->splitFar[1], 0, 0.5f}));
  EXPECT_EQ(PS(2), (Floats{25, 15, 1, 0.25f}));
  EXPECT_EQ(PS(0), (Floats{0.1f, 0.2f, 0.3f, 0.25f}));

  context_->shadowReceive = 0;
  ClearCalls();
  driver.Apply(*context_, *program);
  EXPECT_EQ(PS(0), (Floats{0, 0, 0, 0}));
  EXPECT_EQ(PS(2)[2], 0.0f);
  EXPECT_TRUE(Calls(Method::SetTexture).empty());
}

TEST_F(ShadowMapTest, FilterTapsMapTheSplitIntoTextureSpace) {
  R::PixelShader* program =
      Pixel({F("shadowOffset0", 0, 8), F("shadowProjMatrix0", 8), F("shadowProjMatrix1", 9),
             F("shadowProjMatrix2", 10), F("shadowProjMatrix3", 11)});
  SD::ShadowMapShaderDriver driver;
  ASSERT_TRUE(driver.Initialize(*program));
  EXPECT_NE(driver.GetOffsetHandle(0, 7), 0);
  EXPECT_EQ(driver.GetOffsetHandle(0, 8), 0);
  context_->shadowReceive = 1;
  context_->splitCount = 1;
  context_->shadowFilterMode = 0;
  context_->shadowFilterScale = 0.5f;
  driver.Apply(*context_, *program);
  const float step = 0.5f / 256.0f;
  EXPECT_EQ(PS(0), (Floats{-1 * step + 0.5f, -2 * step + 0.5f, 0, 0}));
  EXPECT_EQ(PS(7), (Floats{1.5f * step + 0.5f, -0.5f * step + 0.5f, 0, 0}));
  EXPECT_EQ(PS(8), (Floats{0.5f, 0, 0, 0}))
      << "the single-name matrix stands for split 0, halved into texture space";
  EXPECT_EQ(PS(9), (Floats{0, -0.5f, 0, 0}));
  EXPECT_EQ(PS(11), (Floats{0.5f, 0, 0, 1}));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
