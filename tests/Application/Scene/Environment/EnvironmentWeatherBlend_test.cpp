// The weather's clones and blends: draw environments, fogs, lights, light
// sets, per-object values and the cube-texture blend target. Every blend is
// b + (a - b) x t.

#include "Application/Scene/Environment/WeatherBlend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "src/Dw/DefaultShader.h"
#include "src/Dw/RenderInterfaceFixture.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "src/Dw/Surface.h"
#include "src/Dw/Texture.h"
#include "src/Dw/TextureBlend.h"

namespace Application::Scene::Actor::Map::Weather {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
namespace {

using Renderer::DrawEnvFog;

std::unique_ptr<Renderer::DrawEnv> MakeEnv(float base, std::int32_t fogs, std::uint8_t flags) {
  std::unique_ptr<Renderer::DrawEnv> env(new (Renderer::DrawEnv::kCategory) Renderer::DrawEnv(false));
  env->SetFogCount(fogs);
  env->SetFlags(flags);
  Renderer::DrawEnvFogSet& set = *env->GetFogBlock();
  for (int i = 0; i < 4; ++i) set.header[i] = base + static_cast<float>(i);
  for (int i = 0; i < Renderer::DrawEnvFogSet::kEntries; ++i) {
    DrawEnvFog& f = set.entries[i];
    const float v = base * 10.0f + static_cast<float>(i);
    f.colour = Vector{v, v + 1, v + 2, v + 3};
    f.nearDistance = v + 4;
    f.farDistance = v + 5;
    f.parameter = v + 6;
    f.spare = static_cast<std::uint32_t>(100 + i);
    f.direction = Vector{v + 7, v + 8, v + 9, 0};
    f.spread = base;
  }
  env->SetVerticalFogRange(Vector{base, base, base, base});
  env->SetVerticalFogTopColor(Vector{base + 1, base + 1, base + 1, base + 1});
  env->SetVerticalFogMidColor(Vector{base + 2, base + 2, base + 2, base + 2});
  env->SetVerticalFogBottomColor(Vector{base + 3, base + 3, base + 3, base + 3});
  env->GetWindParameter()->SetDirection(Vector{base, 0, 0, 0});
  return env;
}

float Expected(float a, float b, float t) {
  return b + (a - b) * t;
}

TEST(WeatherBlendTest, DrawEnvironmentFogsVerticalFogAndWindBlendTowardTheFirstWithT) {
  auto first = MakeEnv(1.0f, 3, 0x1), second = MakeEnv(2.0f, 3, 0x2), out = MakeEnv(0.0f, 3, 0x0);
  const float t = 0.25f;
  BlendDrawEnvironment(*out, *first, *second, t, false);
  EXPECT_EQ(out->GetFlags(), 0x2) << "below 0.5 the second's flags";
  const Renderer::DrawEnvFogSet& o = *out->GetFogBlock();
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(o.header[i], Expected(1.0f + i, 2.0f + i, t));
  for (int i = 0; i < 3; ++i) {
    const DrawEnvFog& f = o.entries[i];
    EXPECT_FLOAT_EQ(f.colour.y, Expected(11.0f + i, 21.0f + i, t)) << i;
    EXPECT_FLOAT_EQ(f.farDistance, Expected(15.0f + i, 25.0f + i, t)) << i;
    EXPECT_FLOAT_EQ(f.direction.z, Expected(19.0f + i, 29.0f + i, t)) << i;
    EXPECT_FLOAT_EQ(f.spread, Expected(1.0f, 2.0f, t)) << i;
    EXPECT_EQ(f.spare, static_cast<std::uint32_t>(100 + i)) << "the word keeps its value";
  }
  EXPECT_FLOAT_EQ(o.entries[3].nearDistance, 7.0f) << "entries past the count are left";
  EXPECT_FLOAT_EQ(out->GetVerticalFogMidColor()->x, Expected(3.0f, 4.0f, t));
  EXPECT_FLOAT_EQ(out->GetVerticalFogBottomColor()->w, Expected(4.0f, 5.0f, t));
  EXPECT_FLOAT_EQ(out->GetWindParameter()->GetDirection().x, Expected(1.0f, 2.0f, t));
}

struct FlagCase {
  float t;
  std::uint8_t flags;
};

// The vector blend runs four lanes at once; each lane must be the float
// blend bit for bit, whatever t (outside 0 to 1 too) and the magnitudes.
TEST(WeatherBlendTest, EveryLaneOfTheVectorBlendIsTheFloatBlendExactly) {
  const Vector a{0.1f, -3.75e7f, 1.0e-30f, 0.3333333f};
  const Vector b{0.7f, 2.5e-3f, -1.0e-30f, 65504.0f};
  for (const float t : {0.0f, 1.0f, 0.1f, 0.3f, 0.999999f, -0.5f, 1.5f, 1.0f / 3.0f}) {
    const Vector v = Blend(a, b, t);
    const float lanes[4] = {v.x, v.y, v.z, v.w};
    const float as[4] = {a.x, a.y, a.z, a.w}, bs[4] = {b.x, b.y, b.z, b.w};
    for (int i = 0; i < 4; ++i) {
      const float expected = Blend(as[i], bs[i], t);
      EXPECT_EQ(std::memcmp(&lanes[i], &expected, sizeof expected), 0)
          << "t " << t << " lane " << i << ": " << lanes[i] << " against " << expected;
    }
  }
}

TEST(WeatherBlendTest, FlagsSwitchAtTheMiddleAndAreNotBlended) {
  const FlagCase cases[] = {{0.0f, 0x2}, {0.49f, 0x2}, {0.5f, 0x1}, {1.0f, 0x1}};
  for (const FlagCase& c : cases) {
    auto first = MakeEnv(1.0f, 1, 0x1), second = MakeEnv(2.0f, 1, 0x2), out = MakeEnv(0.0f, 1, 0x7);
    BlendDrawEnvironment(*out, *first, *second, c.t, false);
    EXPECT_EQ(out->GetFlags(), c.flags) << c.t;
  }
}

TEST(WeatherBlendTest, DifferentFogCountsChangeOnlyTheFlags) {
  auto first = MakeEnv(1.0f, 2, 0x1), second = MakeEnv(2.0f, 3, 0x2), out = MakeEnv(0.0f, 2, 0x0);
  BlendDrawEnvironment(*out, *first, *second, 0.75f, false);
  EXPECT_EQ(out->GetFlags(), 0x1);
  EXPECT_FLOAT_EQ(out->GetFogBlock()->header[0], 0.0f);
  EXPECT_FLOAT_EQ(out->GetVerticalFogRange()->x, 0.0f);
  EXPECT_FLOAT_EQ(out->GetWindParameter()->GetDirection().x, 0.0f);
}

TEST(WeatherBlendTest, AnAlreadyBlendedEnvironmentGetsOnlyWindAndVerticalFog) {
  auto first = MakeEnv(1.0f, 2, 0x1), second = MakeEnv(2.0f, 3, 0x2), out = MakeEnv(0.0f, 5, 0x4);
  BlendDrawEnvironment(*out, *first, *second, 0.5f, true);
  EXPECT_EQ(out->GetFlags(), 0x4);
  EXPECT_FLOAT_EQ(out->GetFogBlock()->header[0], 0.0f);
  EXPECT_FLOAT_EQ(out->GetVerticalFogRange()->x, 1.5f);
}

TEST(WeatherBlendTest, CloneCopiesEverythingAndKeepsItsOwnName) {
  auto source = MakeEnv(3.0f, 4, 0x5);
  std::string name = "dwenv_forest";
  source->SetName(name.c_str());
  int fogSource = 0;
  source->SetFogSource(&fogSource);
  std::unique_ptr<DrawEnv> clone = CloneDrawEnvironment(*source);
  name[0] = 'X';  // the clone holds a copy
  EXPECT_STREQ(clone->GetName(), "dwenv_forest");
  EXPECT_EQ(clone->GetFogSource(), &fogSource);
  EXPECT_EQ(clone->GetFogCount(), 4);
  EXPECT_EQ(clone->GetFlags(), 0x5);
  EXPECT_FLOAT_EQ(clone->GetFogBlock()->entries[2].parameter, 38.0f);
  EXPECT_FLOAT_EQ(clone->GetVerticalFogTopColor()->x, 4.0f);
}

TEST(WeatherBlendTest, NamesOfMoreThan255CharactersAreRefused) {
  std::unique_ptr<DrawEnv> env(new (DrawEnv::kCategory) DrawEnv);
  const std::string fits(255, 'a'), tooLong(256, 'b');
  EXPECT_TRUE(env->AssignName(fits.c_str()));
  EXPECT_EQ(std::string(env->GetName()), fits);
  EXPECT_FALSE(env->AssignName(tooLong.c_str()));
  EXPECT_EQ(std::string(env->GetName()), fits) << "the previous name stays";
  env->SetName(nullptr);
  EXPECT_STREQ(env->GetName(), "");
}

TEST(WeatherBlendTest, LightsBlendEveryParameterWithTheEpsilonFloor) {
  Renderer::LightNode first, second, out;
  first.SetColor(Vector{1, 0.5f, 0, 1});
  second.SetColor(Vector{0, 0.5f, 1, 0});
  first.SetIntensity(2.0f);
  second.SetIntensity(4.0f);
  first.SetPosition(Vector{10, 0, 0, 1});
  second.SetPosition(Vector{0, 10, 0, 1});
  first.SetDirection(Vector{2, 0, 0, 0});
  second.SetDirection(Vector{0, 0, 4, 0});
  first.SetMinimumDistance(0.0001f);
  second.SetMinimumDistance(0.0004f);
  first.SetRadius(3.0f);
  second.SetRadius(1.0f);
  first.SetPriority(3);
  second.SetPriority(0);
  first.SetDecayRate(1.0f);
  second.SetDecayRate(3.0f);
  first.SetConeAngle(0.25f);
  second.SetConeAngle(0.75f);
  first.SetPenumbraAngle(0.125f);
  second.SetPenumbraAngle(0.375f);
  const float t = 0.5f;
  BlendLight(out, first, second, t);
  EXPECT_FLOAT_EQ(out.GetDecayRate(), 2.0f);
  EXPECT_FLOAT_EQ(out.GetConeAngle(), 0.5f);
  EXPECT_FLOAT_EQ(out.GetPenumbraAngle(), 0.25f);
  EXPECT_FLOAT_EQ(out.GetColor().x, 0.5f);
  EXPECT_FLOAT_EQ(out.GetColor().z, 0.5f);
  EXPECT_FLOAT_EQ(out.GetIntensity(), 3.0f);
  EXPECT_FLOAT_EQ(out.GetPosition().x, 5.0f);
  EXPECT_FLOAT_EQ(out.GetPosition().y, 5.0f);
  const Vector d = out.GetDirection(false);
  EXPECT_FLOAT_EQ(d.x, 1.0f);
  EXPECT_FLOAT_EQ(d.z, 2.0f) << "the direction is blended unnormalised";
  EXPECT_FLOAT_EQ(out.GetMinimumDistance(), 0.001f) << "0.00025 is raised to 0.001";
  EXPECT_FLOAT_EQ(out.GetRadius(), 2.0f);
  EXPECT_EQ(out.GetPriority(), 1) << "1.5 truncated";

  // A source blended into itself ends as a separate output would.
  BlendLight(first, first, second, t);
  EXPECT_EQ(first.GetColor().x, out.GetColor().x);
  EXPECT_EQ(first.GetIntensity(), out.GetIntensity());
  EXPECT_EQ(first.GetPosition().y, out.GetPosition().y);
  EXPECT_EQ(first.GetDirection(false).z, out.GetDirection(false).z);
  EXPECT_EQ(first.GetDecayRate(), out.GetDecayRate());
  EXPECT_EQ(first.GetConeAngle(), out.GetConeAngle());
  EXPECT_EQ(first.GetPenumbraAngle(), out.GetPenumbraAngle());
  EXPECT_EQ(first.GetRadius(), out.GetRadius());
  EXPECT_EQ(first.GetMinimumDistance(), out.GetMinimumDistance());
  EXPECT_EQ(first.GetPriority(), out.GetPriority());
}

TEST(WeatherBlendTest, ClonedLightsAndLightSetsCopyTheirSources) {
  Renderer::LightNode light;
  light.SetIntensity(7.0f);
  light.SetType(Renderer::LightType::POINT);
  std::unique_ptr<LightNode> clone = CloneLightNode(light);
  EXPECT_FLOAT_EQ(clone->GetIntensity(), 7.0f);
  EXPECT_EQ(clone->GetType(), Renderer::LightType::POINT);

  EXPECT_EQ(CloneLightSet(nullptr), nullptr);
  Renderer::LightSet set;
  set.SetName("day");
  set.AddLight(&light, false);
  std::unique_ptr<Renderer::LightSet> copy = CloneLightSet(&set);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->GetName(), "day");
  ASSERT_EQ(copy->GetLightCount(), 1u);
  EXPECT_EQ(copy->GetLight(0), &light);
}

struct Sink : IWeatherValueSink {
  void SetLayoutValue(std::uint32_t l, std::uint32_t o, const char* n, std::uint32_t c,
                      const Vector& v) override {
    values.emplace_back(l, o, std::string(n), c, v.x);
  }
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string, std::uint32_t, float>> values;
};

TEST(WeatherBlendTest, PerObjectValuesBlendOnlyWherBothSidesHaveTheKeyPath) {
  // Names compare by text, not by address.
  const std::string nameA = "mat", nameB = "mat", other = "glass";
  LayoutValues first, second;
  first[1][10][nameA.c_str()][0] = Vector{2, 0, 0, 0};
  first[1][10][nameA.c_str()][1] = Vector{5, 0, 0, 0};
  first[1][11][other.c_str()][0] = Vector{1, 0, 0, 0};
  first[2][10][nameA.c_str()][0] = Vector{1, 0, 0, 0};
  second[1][10][nameB.c_str()][0] = Vector{4, 0, 0, 0};
  second[1][10][nameB.c_str()][2] = Vector{9, 0, 0, 0};
  second[1][12][other.c_str()][0] = Vector{1, 0, 0, 0};
  Sink sink;
  BlendMaterialClips(sink, first, second, 0.25f);
  ASSERT_EQ(sink.values.size(), 1u);
  EXPECT_EQ(std::get<0>(sink.values[0]), 1u);
  EXPECT_EQ(std::get<1>(sink.values[0]), 10u);
  EXPECT_EQ(std::get<2>(sink.values[0]), "mat");
  EXPECT_EQ(std::get<3>(sink.values[0]), 0u);
  EXPECT_FLOAT_EQ(std::get<4>(sink.values[0]), 3.5f);
}

TEST(WeatherBlendTest, CompressedCubeFormatsBlendIntoFormatFour) {
  EXPECT_EQ(BlendTargetFormat(24), 4u);
  EXPECT_EQ(BlendTargetFormat(25), 4u);
  EXPECT_EQ(BlendTargetFormat(26), 4u);
  EXPECT_EQ(BlendTargetFormat(4), 4u);
  EXPECT_EQ(BlendTargetFormat(27), 27u);
}

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;

// A texture node that is handed its record (the test's stand-in for a
// loaded cube map).
class SourceNode : public Renderer::TextureResourceNode {
 public:
  explicit SourceNode(RI::BaseTexture* texture) {
    auto* record = new ("Test") Renderer::TextureRecord;
    record->SetTexture(texture);
    ReplaceRecord(record);
  }
};

class CubeBlendTest : public RI::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(32, 32, 0);
    shaders_ = RI::DefaultShader::Create();
    RI::GRC::CreateBlendTextureResources();
    RI::GRC::ResetBindings();
  }
  void TearDown() override {
    RI::GRC::DestroyBlendTextureResources();
    delete shaders_;
    RenderInterfaceFixture::TearDown();
  }
  RI::DefaultShader* shaders_ = nullptr;
};

TEST_F(CubeBlendTest, TheBlendTargetIsAOneLevelCubeRenderTargetThatReceivesEveryFace) {
  constexpr std::uint32_t kDxt3 = 25, kManagedPool = 2;
  SourceNode first(RI::CubeTexture::Create(8, 8, 4, 0, kDxt3, kManagedPool));
  SourceNode second(RI::CubeTexture::Create(8, 8, 4, 0, kDxt3, kManagedPool));
  std::unique_ptr<Renderer::TextureResourceNode> target = CreateBlendTarget(first);
  ASSERT_NE(target, nullptr);
  RI::BaseTexture* texture = target->GetRecord()->GetTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetFormat(), 4u);
  EXPECT_EQ(texture->GetDescriptor().levels, 1u);
  EXPECT_EQ(texture->GetWidth(), 8u);
  EXPECT_EQ(texture->GetDescriptor().usage, 1u);
  EXPECT_EQ(texture->GetLevelSurfaces().size(), 6u) << "one level of six faces";

  auto* recording = Platform::D3D9::AsRecording(device_);
  recording->ClearRecords();
  BlendCubeTextures(*target, first, second, 0.3f);
  EXPECT_EQ(recording->GetDraws().size(), 6u) << "one draw per face";

  // Binding another texture releases the previous one.
  BindTexture(*target->GetRecord(), nullptr);
  EXPECT_EQ(target->GetRecord()->GetTexture(), nullptr);
  EXPECT_EQ(CreateBlendTarget(*target), nullptr) << "no texture, no target";
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Weather
