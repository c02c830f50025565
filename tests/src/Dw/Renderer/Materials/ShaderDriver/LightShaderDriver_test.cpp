#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "src/Dw/Renderer/Core/DrawTag.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSlots.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/LightShaderDrivers.h"
#include "tests/src/Dw/Renderer/Materials/ShaderDriver/DriverFixture.h"

namespace R = YORB::Ulka::Engine::Dw::Renderer;

namespace SC = Platform::ShaderCode;

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {
namespace {

namespace SD = YORB::Ulka::Engine::Dw::Renderer::shaderDriver;
using R::LightType;
using YORB::Ulka::Engine::Math::Vector;

// Registers of the test programs.
constexpr int kColours = 20, kDirections = 24, kPositions = 28, kParams = 32, kAmbient = 36, kCount = 37,
              kFog = 38;
constexpr int kDirColours = 40, kDirDirections = 44, kPointPositions = 48, kPointColours = 52,
              kPointParams = 56;
constexpr int kSpotDirections = 60, kSpotPositions = 64, kSpotColours = 68, kSpotParams = 72,
              kShadowFlag = 76;
constexpr int kLatitude = 0, kFogColour = 1, kModulate = 2, kGlare = 3, kExtraAlpha = 4;

const char* TypeName(LightType t) {
  switch (t) {
    case LightType::DIRECTIONAL:
      return "directional";
    case LightType::POINT:
      return "point";
    case LightType::SPOT:
      return "spot";
    default:
      return "other";
  }
}

// What a light must look like in the constants, written from the light's
// own fields (the encoding the programs were written against).
struct Expected {
  Floats colour, direction, position, parameters;
  int vertexBit0, pixelBit0, bit1;
};

Expected Encode(const R::LightNode& l) {
  const Vector c = l.GetColor();
  const float k = l.GetIntensity();
  const Vector p = l.GetPosition();
  const Vector d = l.GetDirection(true);
  switch (l.GetType()) {
    case LightType::SPOT:
      return {{c.x * k, c.y * k, c.z * k, c.w * k},
              {d.x, d.y, d.z, 1},
              {p.x, p.y, p.z, p.w},
              {std::cos((l.GetConeAngle() + 2 * l.GetPenumbraAngle()) / 2), std::cos(l.GetConeAngle() / 2),
               l.GetDecayRate(), l.GetMinimumDistance()},
              0,
              1,
              1};
    case LightType::POINT:
      return {{c.x * k, c.y * k, c.z * k, c.w * k},
              {0, 0, 1, 1},
              {p.x, p.y, p.z, p.w},
              {-1, -1, l.GetDecayRate(), l.GetMinimumDistance()},
              0,
              0,
              1};
    default:
      return {{c.x * k, c.y * k, c.z * k, 0}, {d.x, d.y, d.z, 0}, {0, 0, 0, 0}, {-1, -1, 0, 0.001f}, 1, 1, 0};
  }
}

class TestTag : public R::DrawTag {
 public:
  void GetPosition(float out[4]) const override { out[0] = out[1] = out[2] = 0, out[3] = 1; }
  std::int32_t GetLightListCount() const override { return static_cast<std::int32_t>(lists.size()); }
  const void* GetLightLists() const override { return lists.data(); }
  std::vector<std::vector<R::LightNode*>> lists;
};

class LightDriverTest : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    slots_ = std::make_unique<R::LightSlots>();
    context_->lightSlots = slots_.get();
  }
  void TearDown() override {
    context_->lightSlots = nullptr;
    context_->currentTag = nullptr;
    lights_.clear();
    DriverFixture::TearDown();
  }

  // A light of the type whose fields all differ with i.
  R::LightNode* Light(LightType type, int i, std::int32_t priority = 0) {
    lights_.push_back(std::make_unique<R::LightNode>());
    R::LightNode* l = lights_.back().get();
    const float f = static_cast<float>(i + 1);
    l->SetType(type);
    l->SetColor(Vector{0.1f * f, 0.2f * f, 0.05f * f, 0.5f});
    l->SetIntensity(1.5f);
    l->SetPosition(Vector{f, 2 * f, -f, 1});
    l->SetDirection(Vector{f, -1, 0.5f, 0});
    l->SetDecayRate(0.25f * f);
    l->SetMinimumDistance(0.01f * f);
    l->SetConeAngle(0.3f * f);
    l->SetPenumbraAngle(0.05f * f);
    l->SetPriority(priority);
    return l;
  }

  R::VertexShader* UnifiedVertex() {
    return Vertex({F("lightColors", kColours, 4), F("lightDirections", kDirections, 4),
                   F("lightPositions", kPositions, 4), F("lightParams", kParams, 4),
                   F("ambientLightColor", kAmbient), F("lightCount", kCount), F("fogParam", kFog)});
  }
  R::VertexShader* SplitVertex() {
    return Vertex({F("DirLightColors", kDirColours, 4), F("DirLightDirections", kDirDirections, 4),
                   F("PointLightPositions", kPointPositions, 4), F("PointLightColors", kPointColours, 4),
                   F("PointLightParams", kPointParams, 4), F("ambientLightColor", kAmbient),
                   F("fogParam", kFog)});
  }
  std::vector<SC::Constant> PixelCommon() {
    return {F("latitudeParam", kLatitude), F("fogColor", kFogColour),      F("modulateColor", kModulate),
            F("glareLdrScale", kGlare),    F("exAlphaParam", kExtraAlpha), F("ambientLightColor", kAmbient)};
  }
  R::PixelShader* UnifiedPixel() {
    std::vector<SC::Constant> c = PixelCommon();
    for (const SC::Constant& x :
         {F("lightColors", kColours, 4), F("lightDirections", kDirections, 4),
          F("lightPositions", kPositions, 4), F("lightParams", kParams, 4), F("lightCount", kCount)})
      c.push_back(x);
    return Pixel(c);
  }
  R::PixelShader* SplitPixel() {
    std::vector<SC::Constant> c = PixelCommon();
    for (const SC::Constant& x :
         {F("DirLightColors", kDirColours, 4), F("DirLightDirections", kDirDirections, 4),
          F("PointLightPositions", kPointPositions, 4), F("PointLightColors", kPointColours, 4),
          F("PointLightParams", kPointParams, 4), F("SpotLightDirections", kSpotDirections, 4),
          F("SpotLightPositions", kSpotPositions, 4), F("SpotLightColors", kSpotColours, 4),
          F("SpotLightParams", kSpotParams, 4), F("EnableShadowFlag", kShadowFlag)})
      c.push_back(x);
    return Pixel(c);
  }

  static void ExpectNear(const Floats& actual, const Floats& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
      EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << "[" << i << "]";
  }

  std::unique_ptr<R::LightSlots> slots_;
  std::vector<std::unique_ptr<R::LightNode>> lights_;
};

TEST_F(LightDriverTest, UnifiedLayoutForOneToFourLightsOfEachKind) {
  R::VertexShader* vp = UnifiedVertex();
  R::PixelShader* pp = UnifiedPixel();
  SD::VertexLightShaderDriver vertex;
  SD::PixelLightShaderDriver pixel;
  ASSERT_TRUE(vertex.Initialize(*vp));
  ASSERT_TRUE(pixel.Initialize(*pp));
  ASSERT_TRUE(vertex.IsUnified());
  ASSERT_TRUE(pixel.IsUnified());
  for (LightType type : {LightType::DIRECTIONAL, LightType::POINT, LightType::SPOT}) {
    for (int n = 1; n <= 4; ++n) {
      SCOPED_TRACE(std::string(TypeName(type)) + " x" + std::to_string(n));
      *slots_ = R::LightSlots();
      slots_->ambient = Vector{0.1f, 0.2f, 0.3f, 1};
      std::vector<R::LightNode*> perVertex, perPixel;
      for (int i = 0; i < n; ++i) {
        perVertex.push_back(Light(type, i));
        perPixel.push_back(Light(type, 10 + i, i));
        ASSERT_TRUE(slots_->Add(perVertex.back(), R::LightSlots::kPerVertex));
        ASSERT_TRUE(slots_->Add(perPixel.back(), R::LightSlots::kPerPixel));
      }
      context_->lightRecordFlag = 1;
      vertex.Apply(*context_, *vp);
      pixel.Apply(*context_, *pp);

      const struct {
        const char* stage;
        const std::vector<R::LightNode*>& lights;
        bool pixelStage;
      } stages[] = {{"vertex", perVertex, false}, {"pixel", perPixel, true}};
      for (const auto& s : stages) {
        auto reg = [&](int r) { return s.pixelStage ? PS(r) : VS(r); };
        for (int i = 0; i < 4; ++i) {
          const std::string slot = std::string(s.stage) + " slot " + std::to_string(i);
          if (i < n) {
            const Expected e = Encode(*s.lights[i]);
            ExpectNear(reg(kColours + i), e.colour, slot + " colour");
            ExpectNear(reg(kDirections + i), e.direction, slot + " direction");
            ExpectNear(reg(kPositions + i), e.position, slot + " position");
            ExpectNear(reg(kParams + i), e.parameters, slot + " parameters");
          } else {
            EXPECT_EQ(reg(kColours + i), (Floats{0, 0, 0, 0})) << slot;
          }
        }
        EXPECT_EQ(reg(kCount), (Floats{static_cast<float>(n), 0, 0, 0})) << s.stage;
        EXPECT_EQ(reg(kAmbient), (Floats{0.1f, 0.2f, 0.3f, 1})) << s.stage;
        std::vector<int> bits;
        for (int i = 0; i < 4; ++i) {
          const Expected e = i < n ? Encode(*s.lights[i]) : Expected{};
          bits.push_back(i < n ? (s.pixelStage ? e.pixelBit0 : e.vertexBit0) : 0);
          bits.push_back(i < n ? e.bit1 : 0);
        }
        EXPECT_EQ(s.pixelStage ? PBools(8, 8) : VBools(8, 8), bits) << s.stage;
      }
      EXPECT_EQ(VBools(6, 1), (std::vector<int>{1}));
      // The records the mesh draw tag copies for the draw.
      ASSERT_EQ(context_->vertexLightRecordCount, n);
      ASSERT_EQ(context_->pixelLightRecordCount, n);
      const Expected first = Encode(*perPixel[0]);
      EXPECT_EQ(context_->pixelLightRecords[0].type, static_cast<std::int32_t>(type));
      EXPECT_NEAR(context_->pixelLightRecords[0].colour[0], first.colour[0], 1e-6f);
      EXPECT_EQ(context_->pixelLightRecords[0].active, 1);
      EXPECT_NEAR(context_->pixelAmbient.z, 0.3f, 1e-6f);
    }
  }
}

TEST_F(LightDriverTest, SplitLayoutForOneToFourLightsOfEachKind) {
  R::VertexShader* vp = SplitVertex();
  R::PixelShader* pp = SplitPixel();
  SD::VertexLightShaderDriver vertex;
  SD::PixelLightShaderDriver pixel;
  ASSERT_TRUE(vertex.Initialize(*vp));
  ASSERT_TRUE(pixel.Initialize(*pp));
  ASSERT_FALSE(vertex.IsUnified());
  ASSERT_FALSE(pixel.IsUnified());
  context_->colourB = Vector{0.5f, 0.25f, 2, 3};
  context_->colourC = Vector{2, 2, 0.5f, 4};
  auto tint = [&](Floats c, int index) {
    c[3] = 0;
    if (index == 0) return Floats{c[0] * 0.5f, c[1] * 0.25f, c[2] * 2, 0};
    if (index == 1) return Floats{c[0] * 2, c[1] * 2, c[2] * 0.5f, 0};
    return c;
  };
  for (LightType type : {LightType::DIRECTIONAL, LightType::POINT, LightType::SPOT}) {
    for (int n = 1; n <= 4; ++n) {
      SCOPED_TRACE(std::string(TypeName(type)) + " x" + std::to_string(n));
      *slots_ = R::LightSlots();
      std::vector<R::LightNode*> perVertex, perPixel;
      for (int i = 0; i < n; ++i) {
        perVertex.push_back(Light(type, i));
        perPixel.push_back(Light(type, 10 + i, i));
        slots_->Add(perVertex.back(), R::LightSlots::kPerVertex);
        slots_->Add(perPixel.back(), R::LightSlots::kPerPixel);
      }
      vertex.Apply(*context_, *vp);
      pixel.Apply(*context_, *pp);
      for (int i = 0; i < 4; ++i) {
        const std::string slot = "slot " + std::to_string(i);
        const bool used = i < n;
        const Expected v = used ? Encode(*perVertex[i]) : Expected{};
        const Expected p = used ? Encode(*perPixel[i]) : Expected{};
        const Floats zero{0, 0, 0, 0};
        // Vertex programs: directional and point lights; spot lights are not uploaded.
        ExpectNear(VS(kDirColours + i), used && type == LightType::DIRECTIONAL ? tint(v.colour, i) : zero,
                   "vertex dir colour " + slot);
        ExpectNear(VS(kPointColours + i), used && type == LightType::POINT ? v.colour : zero,
                   "vertex point colour " + slot);
        ExpectNear(PS(kDirColours + i), used && type == LightType::DIRECTIONAL ? tint(p.colour, i) : zero,
                   "pixel dir colour " + slot);
        ExpectNear(PS(kPointColours + i), used && type == LightType::POINT ? p.colour : zero,
                   "pixel point colour " + slot);
        ExpectNear(PS(kSpotColours + i), used && type == LightType::SPOT ? p.colour : zero,
                   "spot colour " + slot);
        if (!used) continue;
        if (type == LightType::DIRECTIONAL) {
          ExpectNear(VS(kDirDirections + i), v.direction, "vertex dir direction " + slot);
          ExpectNear(PS(kDirDirections + i), p.direction, "pixel dir direction " + slot);
        } else if (type == LightType::POINT) {
          ExpectNear(VS(kPointPositions + i), v.position, "vertex point position " + slot);
          ExpectNear(VS(kPointParams + i), v.parameters, "vertex point parameters " + slot);
          ExpectNear(PS(kPointPositions + i), p.position, "pixel point position " + slot);
        } else {
          ExpectNear(PS(kSpotDirections + i), p.direction, "spot direction " + slot);
          ExpectNear(PS(kSpotPositions + i), p.position, "spot position " + slot);
          ExpectNear(PS(kSpotParams + i), p.parameters, "spot parameters " + slot);
        }
      }
      const Floats flags = type == LightType::DIRECTIONAL ? Floats{0, 1, 1, 1}
                           : type == LightType::POINT     ? Floats{1, 0, 1, 1}
                                                          : Floats{1, 1, 0, 1};
      EXPECT_EQ(PS(kShadowFlag), flags) << "the first light's kind casts the shadow";
    }
  }
}

TEST_F(LightDriverTest, EachStageTakesItsOwnLightsOfTheSlots) {
  R::VertexShader* vp = UnifiedVertex();
  R::PixelShader* pp = UnifiedPixel();
  SD::VertexLightShaderDriver vertex;
  SD::PixelLightShaderDriver pixel;
  vertex.Initialize(*vp);
  pixel.Initialize(*pp);
  R::LightNode* p0 = Light(LightType::POINT, 0, 5);
  R::LightNode* v0 = Light(LightType::DIRECTIONAL, 1);
  R::LightNode* p1 = Light(LightType::SPOT, 2, 1);
  R::LightNode* v1 = Light(LightType::POINT, 3);
  R::LightNode* v2 = Light(LightType::SPOT, 4);
  slots_->Add(p0, R::LightSlots::kPerPixel);
  slots_->Add(v0, R::LightSlots::kPerVertex);
  slots_->Add(p1, R::LightSlots::kPerPixel);
  slots_->Add(v1, R::LightSlots::kPerVertex);
  slots_->Add(v2, R::LightSlots::kPerVertex);
  vertex.Apply(*context_, *vp);
  pixel.Apply(*context_, *pp);
  ASSERT_EQ(vertex.GetSelectedCount(), 3);
  EXPECT_EQ(vertex.GetSelected(0), v0);
  EXPECT_EQ(vertex.GetSelected(1), v1);
  EXPECT_EQ(vertex.GetSelected(2), v2);
  EXPECT_EQ(VBools(6, 1), (std::vector<int>{1}));
  ASSERT_EQ(pixel.GetSelectedCount(), 2);
  EXPECT_EQ(pixel.GetSelected(0), p1) << "lower priority first";
  EXPECT_EQ(pixel.GetSelected(1), p0);
  // One spot light in slot 0: vertex bits (0, 1), pixel bits (1, 1).
  EXPECT_EQ(VBools(8, 8), (std::vector<int>{1, 0, 0, 1, 0, 1, 0, 0}));
  EXPECT_EQ(PBools(8, 8), (std::vector<int>{1, 1, 0, 1, 0, 0, 0, 0}));

  // Vertex lighting off for the program: nothing selected, every colour zero.
  vp->vertexLighting = 0;
  vertex.Apply(*context_, *vp);
  EXPECT_EQ(vertex.GetSelectedCount(), 0);
  EXPECT_EQ(VBools(6, 1), (std::vector<int>{0}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(VS(kColours + i), (Floats{0, 0, 0, 0}));
  // Vertex lights only: every non-ambient slot goes to the vertex stage, and
  // the pixel stage stops before its lights.
  vp->vertexLighting = 1;
  context_->vertexLightsOnly = 1;
  vertex.Apply(*context_, *vp);
  EXPECT_EQ(vertex.GetSelectedCount(), 4);
  MarkPS(kColours);
  pixel.Apply(*context_, *pp);
  EXPECT_EQ(PS(kColours), kMarked);
}

TEST_F(LightDriverTest, FogParametersKeepNearAndFarApart) {
  R::VertexShader* vp = UnifiedVertex();
  SD::VertexLightShaderDriver vertex;
  vertex.Initialize(*vp);
  context_->fogNear = 4096;
  context_->fogFar = 4096;
  context_->fogDensity = 0;
  context_->fogFourth = 3;
  vertex.Apply(*context_, *vp);
  EXPECT_EQ(VS(kFog), (Floats{4096, 4096, 1.17549435e-38f, 3}));
  context_->fogNearOffset = 10;
  context_->fogFarOffset = 20;
  context_->fogDensity = 1;
  vertex.Apply(*context_, *vp);
  EXPECT_EQ(VS(kFog), (Floats{4106, 4116, 1, 3}));
  context_->fogReceive = 0;
  context_->fogFlagB = 0;
  MarkVS(kFog);
  vertex.Apply(*context_, *vp);
  EXPECT_EQ(VS(kFog), kMarked) << "no fog for the material";
}

TEST_F(LightDriverTest, TagAmbientLightsAverageWithTheSlotAmbient) {
  R::PixelShader* pp = UnifiedPixel();
  SD::PixelLightShaderDriver pixel;
  pixel.Initialize(*pp);
  R::LightNode* ambient = Light(LightType::AMBIENT, 0);
  ambient->SetColor(Vector{0.2f, 0.2f, 0.2f, 1});
  ambient->SetIntensity(1);
  R::LightNode* tagLight = Light(LightType::POINT, 1);
  TestTag tag;
  tag.lists = {{ambient, tagLight}};
  context_->currentTag = &tag;
  slots_->ambient = Vector{0.4f, 0.4f, 0.4f, 1};
  R::LightNode* slotLight = Light(LightType::DIRECTIONAL, 2);
  slots_->Add(slotLight, R::LightSlots::kPerPixel);
  pixel.Apply(*context_, *pp);
  ExpectNear(PS(kAmbient), {0.3f, 0.3f, 0.3f, 1}, "ambient");
  ASSERT_EQ(pixel.GetSelectedCount(), 2);
  EXPECT_EQ(pixel.GetSelected(0), tagLight) << "the tag's lights come first";
  EXPECT_EQ(pixel.GetSelected(1), slotLight);
}

TEST_F(LightDriverTest, ViewWideColourTermsOfThePixelDriver) {
  R::PixelShader* pp = UnifiedPixel();
  SD::PixelLightShaderDriver pixel;
  pixel.Initialize(*pp);
  context_->latitudeStart = 0.25f;
  context_->latitudeEnd = 0.75f;
  context_->latitudeBase = 2;
  context_->colourA = Vector{0.5f, 1, 2, 0.5f};
  context_->color = Vector{2, 3, 0.5f, 1};
  context_->glareLdrScale = 4;
  context_->fogColour = Vector{0.1f, 0.2f, 0.3f, 0.5f};
  pixel.Apply(*context_, *pp);
  EXPECT_EQ(PS(kLatitude), (Floats{2, -0.5f, 2, 1}));
  EXPECT_EQ(PS(kModulate), (Floats{1, 3, 1, 0.5f}));
  EXPECT_EQ(PS(kGlare), (Floats{0.25f, 0, 0, 0}));
  EXPECT_EQ(PS(kExtraAlpha), (Floats{1, 0, 0, 1}));
  EXPECT_EQ(PS(kFogColour), (Floats{0.1f, 0.2f, 0.3f, 0.5f}));
  SD::PixelLightShaderDriver unlit;
  EXPECT_FALSE(unlit.Initialize(*Pixel({F("lightColors", 0, 4), F("fogColor", 4)})))
      << "without latitudeParam a program carries no pixel lighting";
  SD::VertexLightShaderDriver vertexUnlit;
  EXPECT_FALSE(vertexUnlit.Initialize(*Vertex({F("lightColors", 0, 4)})));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
