#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/GlDevice.h"

#include "GlDeviceFixture.h"

// The fixed-function rules on the headless drawing device: every texture
// stage operation, argument and modifier, what a stage without a texture
// reads, vertex and table fog, and the register clamps of the older shader
// models. The expected colours come from Direct3D's documented formulas,
// evaluated here in double precision; the comparisons allow for 8-bit
// rounding.

namespace Platform::D3D9 {
// Its own namespace: the test programs build as one unit, beside the other
// drawing tests' helpers.
namespace fixed_rules {
namespace {

struct Colour {
  double r, g, b, a;
};

Colour Unpack(std::uint32_t p) {
  return {((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0, (p >> 24) / 255.0};
}

double Sat(double v) {
  return std::clamp(v, 0.0, 1.0);
}

Colour Sat(const Colour& c) {
  return {Sat(c.r), Sat(c.g), Sat(c.b), Sat(c.a)};
}

Rgba ToRgba(const Colour& c) {
  const auto byte = [](double v) { return static_cast<int>(std::lround(Sat(v) * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

DWORD FloatBits(float f) {
  DWORD bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

D3DMATRIX Identity() {
  D3DMATRIX m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// Screen-space vertex with both colours and one coordinate set.
struct ScreenVertex {
  float x, y, z, rhw;
  std::uint32_t diffuse, specular;
  float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// Model-space vertex with both colours.
struct ModelVertex {
  float x, y, z;
  std::uint32_t diffuse, specular;
};
constexpr DWORD kModelFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR;

class GlFixedTest : public GlDeviceTest {
 protected:
  // A texture of one colour.
  IDirect3DTexture9* SolidTexture(std::uint32_t argb) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    for (UINT y = 0; y < 4; ++y)
      for (UINT x = 0; x < 4; ++x)
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &argb, 4);
    texture->UnlockRect(0);
    textures_.push_back(texture);
    return texture;
  }

  // A screen quad over the whole target without programs.
  void DrawScreenQuad(std::uint32_t diffuse, std::uint32_t specular, float z = 0.5f, float rhw = 1.0f) {
    const float e0 = -0.5f, e1 = static_cast<float>(kWidth) - 0.5f;
    const ScreenVertex quad[4] = {{e0, e0, z, rhw, diffuse, specular, 0, 0},
                                  {e1, e0, z, rhw, diffuse, specular, 1, 0},
                                  {e0, e1, z, rhw, diffuse, specular, 0, 1},
                                  {e1, e1, z, rhw, diffuse, specular, 1, 1}};
    ASSERT_EQ(device_->SetFVF(kScreenFvf), S_OK);
    ASSERT_EQ(device_->SetVertexShader(nullptr), S_OK);
    ASSERT_EQ(device_->SetPixelShader(nullptr), S_OK);
    const std::uint64_t drawn = AsDrawing(device_)->DrawnCount();
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), S_OK);
    ASSERT_EQ(AsDrawing(device_)->DrawnCount(), drawn + 1) << "the fixed-function draw did not reach OpenGL";
  }

  void TearDown() override {
    for (IDirect3DTexture9* t : textures_) t->Release();
    GlDeviceTest::TearDown();
  }

  std::vector<IDirect3DTexture9*> textures_;
};

// ---- Texture stages ----

// The inputs every stage case draws with.
constexpr std::uint32_t kTexel0 = 0x99CC6633u;    // a 0.6, r 0.8, g 0.4, b 0.2
constexpr std::uint32_t kTexel1 = 0x4D1A80E6u;    // a 0.30, r 0.10, g 0.50, b 0.90
constexpr std::uint32_t kDiffuse = 0x80FF8040u;   // a 0.50, r 1, g 0.50, b 0.25
constexpr std::uint32_t kSpecular = 0x602040C0u;  // a 0.38, r 0.13, g 0.25, b 0.75
constexpr std::uint32_t kFactor = 0xC040A060u;    // a 0.75, r 0.25, g 0.63, b 0.38
constexpr std::uint32_t kConstant = 0x309050F0u;  // a 0.19, r 0.56, g 0.31, b 0.94

struct StageInputs {
  Colour t0, t1, d, s, f, k;
};

struct StageSetting {
  DWORD stage;
  D3DTEXTURESTAGESTATETYPE type;
  DWORD value;
};

struct StageCase {
  const char* name;
  bool texture0, texture1;
  std::vector<StageSetting> settings;
  Colour (*reference)(const StageInputs& in);
};

class GlStageRuleTest : public GlFixedTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(GlStageRuleTest, StageComputesTheDocumentedFormula) {
  const StageCase& c = GetParam();
  ASSERT_EQ(device_->SetTexture(0, c.texture0 ? SolidTexture(kTexel0) : nullptr), S_OK);
  ASSERT_EQ(device_->SetTexture(1, c.texture1 ? SolidTexture(kTexel1) : nullptr), S_OK);
  ASSERT_EQ(device_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0), S_OK);
  for (const StageSetting& s : c.settings)
    ASSERT_EQ(device_->SetTextureStageState(s.stage, s.type, s.value), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
  DrawScreenQuad(kDiffuse, kSpecular);
  const StageInputs in{Unpack(kTexel0),   Unpack(kTexel1), Unpack(kDiffuse),
                       Unpack(kSpecular), Unpack(kFactor), Unpack(kConstant)};
  ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, ToRgba(c.reference(in))), 2);
}

// Shorthands for the settings of stage 0.
StageSetting C0(DWORD op) {
  return {0, D3DTSS_COLOROP, op};
}
StageSetting C1(DWORD arg) {
  return {0, D3DTSS_COLORARG1, arg};
}
StageSetting C2(DWORD arg) {
  return {0, D3DTSS_COLORARG2, arg};
}
StageSetting A0(DWORD op) {
  return {0, D3DTSS_ALPHAOP, op};
}
StageSetting A1(DWORD arg) {
  return {0, D3DTSS_ALPHAARG1, arg};
}
StageSetting A2(DWORD arg) {
  return {0, D3DTSS_ALPHAARG2, arg};
}

// A colour operation on texture and diffuse (the alpha takes the texture's).
StageCase ColourOp(const char* name, DWORD op, Colour (*reference)(const StageInputs&)) {
  return {name, true, false, {C0(op), C1(D3DTA_TEXTURE), C2(D3DTA_DIFFUSE)}, reference};
}

Colour PerChannel(const Colour& x, const Colour& y, double (*f)(double, double)) {
  return {f(x.r, y.r), f(x.g, y.g), f(x.b, y.b), f(x.a, y.a)};
}

Colour WithAlpha(Colour c, double a) {
  c.a = a;
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, GlStageRuleTest,
    ::testing::Values(
        ColourOp("SelectArg1", D3DTOP_SELECTARG1, [](const StageInputs& in) { return in.t0; }),
        ColourOp("SelectArg2", D3DTOP_SELECTARG2,
                 [](const StageInputs& in) { return WithAlpha(in.d, in.t0.a); }),
        ColourOp("Modulate", D3DTOP_MODULATE,
                 [](const StageInputs& in) {
                   return WithAlpha(PerChannel(in.t0, in.d, [](double x, double y) { return x * y; }),
                                    in.t0.a);
                 }),
        ColourOp("Modulate2x", D3DTOP_MODULATE2X,
                 [](const StageInputs& in) {
                   return WithAlpha(
                       PerChannel(in.t0, in.d, [](double x, double y) { return Sat(2 * x * y); }), in.t0.a);
                 }),
        ColourOp("Modulate4x", D3DTOP_MODULATE4X,
                 [](const StageInputs& in) {
                   return WithAlpha(
                       PerChannel(in.t0, in.d, [](double x, double y) { return Sat(4 * x * y); }), in.t0.a);
                 }),
        ColourOp("Add", D3DTOP_ADD,
                 [](const StageInputs& in) {
                   return WithAlpha(PerChannel(in.t0, in.d, [](double x, double y) { return Sat(x + y); }),
                                    in.t0.a);
                 }),
        ColourOp("AddSigned", D3DTOP_ADDSIGNED,
                 [](const StageInputs& in) {
                   return WithAlpha(
                       PerChannel(in.t0, in.d, [](double x, double y) { return Sat(x + y - 0.5); }), in.t0.a);
                 }),
        ColourOp("AddSigned2x", D3DTOP_ADDSIGNED2X,
                 [](const StageInputs& in) {
                   return WithAlpha(
                       PerChannel(in.t0, in.d, [](double x, double y) { return Sat(2 * (x + y - 0.5)); }),
                       in.t0.a);
                 }),
        ColourOp("Subtract", D3DTOP_SUBTRACT,
                 [](const StageInputs& in) {
                   return WithAlpha(PerChannel(in.t0, in.d, [](double x, double y) { return Sat(x - y); }),
                                    in.t0.a);
                 }),
        ColourOp("AddSmooth", D3DTOP_ADDSMOOTH,
                 [](const StageInputs& in) {
                   return WithAlpha(PerChannel(in.t0, in.d, [](double x, double y) { return x + y - x * y; }),
                                    in.t0.a);
                 }),
        StageCase{"BlendDiffuseAlpha",
                  true,
                  false,
                  {C0(D3DTOP_BLENDDIFFUSEALPHA), C2(D3DTA_TFACTOR)},
                  [](const StageInputs& in) {
                    const double s = in.d.a;
                    return Colour{in.t0.r * s + in.f.r * (1 - s), in.t0.g * s + in.f.g * (1 - s),
                                  in.t0.b * s + in.f.b * (1 - s), in.t0.a};
                  }},
        StageCase{"BlendTextureAlpha",
                  true,
                  false,
                  {C0(D3DTOP_BLENDTEXTUREALPHA), C2(D3DTA_DIFFUSE)},
                  [](const StageInputs& in) {
                    const double s = in.t0.a;
                    return Colour{in.t0.r * s + in.d.r * (1 - s), in.t0.g * s + in.d.g * (1 - s),
                                  in.t0.b * s + in.d.b * (1 - s), in.t0.a};
                  }},
        StageCase{"BlendFactorAlpha",
                  true,
                  false,
                  {C0(D3DTOP_BLENDFACTORALPHA), C2(D3DTA_DIFFUSE)},
                  [](const StageInputs& in) {
                    const double s = in.f.a;
                    return Colour{in.t0.r * s + in.d.r * (1 - s), in.t0.g * s + in.d.g * (1 - s),
                                  in.t0.b * s + in.d.b * (1 - s), in.t0.a};
                  }},
        // Arg1 + Arg2 * (1 - texture alpha).
        StageCase{"BlendTextureAlphaPremultiplied",
                  true,
                  false,
                  {C0(D3DTOP_BLENDTEXTUREALPHAPM), C1(D3DTA_SPECULAR), C2(D3DTA_DIFFUSE)},
                  [](const StageInputs& in) {
                    const double s = 1 - in.t0.a;
                    return Colour{Sat(in.s.r + in.d.r * s), Sat(in.s.g + in.d.g * s),
                                  Sat(in.s.b + in.d.b * s), in.t0.a};
                  }},
        // Stage 0 takes the texture (current alpha = texel alpha); stage 1
        // blends its texture with the diffuse colour by that alpha.
        StageCase{"BlendCurrentAlpha",
                  true,
                  true,
                  {C0(D3DTOP_SELECTARG1),
                   {1, D3DTSS_COLOROP, D3DTOP_BLENDCURRENTALPHA},
                   {1, D3DTSS_COLORARG1, D3DTA_TEXTURE},
                   {1, D3DTSS_COLORARG2, D3DTA_DIFFUSE}},
                  [](const StageInputs& in) {
                    const double s = in.t0.a;
                    return Colour{in.t1.r * s + in.d.r * (1 - s), in.t1.g * s + in.d.g * (1 - s),
                                  in.t1.b * s + in.d.b * (1 - s), in.t0.a};
                  }},
        // The stage's first argument modulated by the next stage's texture.
        StageCase{"PremodulateTakesTheNextStagesTexture",
                  true,
                  true,
                  {C0(D3DTOP_PREMODULATE),
                   C1(D3DTA_DIFFUSE),
                   A0(D3DTOP_SELECTARG1),
                   A1(D3DTA_DIFFUSE),
                   {1, D3DTSS_COLOROP, D3DTOP_SELECTARG1},
                   {1, D3DTSS_COLORARG1, D3DTA_CURRENT},
                   {1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                   {1, D3DTSS_ALPHAARG1, D3DTA_CURRENT}},
                  [](const StageInputs& in) {
                    return Colour{in.d.r * in.t1.r, in.d.g * in.t1.g, in.d.b * in.t1.b, in.d.a};
                  }},
        // Arg1.rgb + Arg1.a * Arg2.rgb.
        ColourOp(
            "ModulateAlphaAddColour", D3DTOP_MODULATEALPHA_ADDCOLOR,
            [](const StageInputs& in) {
              const Colour& t = in.t0;
              return Colour{Sat(t.r + t.a * in.d.r), Sat(t.g + t.a * in.d.g), Sat(t.b + t.a * in.d.b), t.a};
            }),
        // Arg1.rgb * Arg2.rgb + Arg1.a.
        ColourOp(
            "ModulateColourAddAlpha", D3DTOP_MODULATECOLOR_ADDALPHA,
            [](const StageInputs& in) {
              const Colour& t = in.t0;
              return Colour{Sat(t.r * in.d.r + t.a), Sat(t.g * in.d.g + t.a), Sat(t.b * in.d.b + t.a), t.a};
            }),
        // (1 - Arg1.a) * Arg2.rgb + Arg1.rgb.
        ColourOp("ModulateInverseAlphaAddColour", D3DTOP_MODULATEINVALPHA_ADDCOLOR,
                 [](const StageInputs& in) {
                   const Colour& t = in.t0;
                   const double s = 1 - t.a;
                   return Colour{Sat(s * in.d.r + t.r), Sat(s * in.d.g + t.g), Sat(s * in.d.b + t.b), t.a};
                 }),
        // (1 - Arg1.rgb) * Arg2.rgb + Arg1.a.
        ColourOp("ModulateInverseColourAddAlpha", D3DTOP_MODULATEINVCOLOR_ADDALPHA,
                 [](const StageInputs& in) {
                   const Colour& t = in.t0;
                   return Colour{Sat((1 - t.r) * in.d.r + t.a), Sat((1 - t.g) * in.d.g + t.a),
                                 Sat((1 - t.b) * in.d.b + t.a), t.a};
                 }),
        // 4 * sum((Arg1 - 0.5) * (Arg2 - 0.5)), in all four channels.
        ColourOp("DotProduct3ReachesAlphaToo", D3DTOP_DOTPRODUCT3,
                 [](const StageInputs& in) {
                   const Colour& t = in.t0;
                   const double dot = Sat(4 * ((t.r - 0.5) * (in.d.r - 0.5) + (t.g - 0.5) * (in.d.g - 0.5) +
                                               (t.b - 0.5) * (in.d.b - 0.5)));
                   return Colour{dot, dot, dot, dot};
                 }),
        // Arg0 + Arg1 * Arg2 for colour and alpha.
        StageCase{"MultiplyAddReadsTheThirdArgument",
                  true,
                  false,
                  {C0(D3DTOP_MULTIPLYADD),
                   {0, D3DTSS_COLORARG0, D3DTA_SPECULAR},
                   C1(D3DTA_TEXTURE),
                   C2(D3DTA_DIFFUSE),
                   A0(D3DTOP_MULTIPLYADD),
                   {0, D3DTSS_ALPHAARG0, D3DTA_SPECULAR},
                   A1(D3DTA_TEXTURE),
                   A2(D3DTA_DIFFUSE)},
                  [](const StageInputs& in) {
                    return Sat(Colour{in.s.r + in.t0.r * in.d.r, in.s.g + in.t0.g * in.d.g,
                                      in.s.b + in.t0.b * in.d.b, in.s.a + in.t0.a * in.d.a});
                  }},
        // Arg0 * Arg1 + (1 - Arg0) * Arg2 for colour and alpha.
        StageCase{"LerpReadsTheThirdArgument",
                  true,
                  false,
                  {C0(D3DTOP_LERP),
                   {0, D3DTSS_COLORARG0, D3DTA_TFACTOR},
                   C1(D3DTA_TEXTURE),
                   C2(D3DTA_DIFFUSE),
                   A0(D3DTOP_LERP),
                   {0, D3DTSS_ALPHAARG0, D3DTA_TFACTOR},
                   A1(D3DTA_TEXTURE),
                   A2(D3DTA_DIFFUSE)},
                  [](const StageInputs& in) {
                    const auto lerp = [](double s, double x, double y) { return s * x + (1 - s) * y; };
                    return Colour{lerp(in.f.r, in.t0.r, in.d.r), lerp(in.f.g, in.t0.g, in.d.g),
                                  lerp(in.f.b, in.t0.b, in.d.b), lerp(in.f.a, in.t0.a, in.d.a)};
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Arguments, GlStageRuleTest,
    ::testing::Values(
        // Complement and alpha replication together: (1 - texel alpha) in
        // every channel, plus the replicated diffuse alpha.
        StageCase{"ComplementedReplicatedAlpha",
                  true,
                  false,
                  {C0(D3DTOP_ADD), C1(D3DTA_TEXTURE | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE),
                   C2(D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE), A0(D3DTOP_SELECTARG1),
                   A1(D3DTA_SPECULAR | D3DTA_COMPLEMENT)},
                  [](const StageInputs& in) {
                    const double v = Sat(1 - in.t0.a + in.d.a);
                    return Colour{v, v, v, 1 - in.s.a};
                  }},
        // Stage 0 writes the texel to the temporary register and leaves
        // current (the diffuse colour) alone; stage 1 modulates the two.
        StageCase{"TemporaryRegisterKeepsAStageResult",
                  true,
                  false,
                  {C0(D3DTOP_SELECTARG1),
                   A0(D3DTOP_SELECTARG1),
                   {0, D3DTSS_RESULTARG, D3DTA_TEMP},
                   {1, D3DTSS_COLOROP, D3DTOP_MODULATE},
                   {1, D3DTSS_COLORARG1, D3DTA_TEMP},
                   {1, D3DTSS_COLORARG2, D3DTA_CURRENT},
                   {1, D3DTSS_ALPHAOP, D3DTOP_SUBTRACT},
                   {1, D3DTSS_ALPHAARG1, D3DTA_TEMP},
                   {1, D3DTSS_ALPHAARG2, D3DTA_CURRENT | D3DTA_COMPLEMENT}},
                  [](const StageInputs& in) {
                    return Colour{in.t0.r * in.d.r, in.t0.g * in.d.g, in.t0.b * in.d.b,
                                  Sat(in.t0.a - (1 - in.d.a))};
                  }},
        StageCase{"PerStageConstant",
                  true,
                  false,
                  {{0, D3DTSS_CONSTANT, kConstant},
                   C0(D3DTOP_MODULATE),
                   C1(D3DTA_CONSTANT),
                   C2(D3DTA_TEXTURE),
                   A0(D3DTOP_SELECTARG1),
                   A1(D3DTA_CONSTANT)},
                  [](const StageInputs& in) {
                    return Colour{in.k.r * in.t0.r, in.k.g * in.t0.g, in.k.b * in.t0.b, in.k.a};
                  }},
        // A later stage that reads its missing texture passes current on;
        // one that does not read it still runs.
        StageCase{
            "LaterStageWithoutTexture",
            true,
            false,
            {{1, D3DTSS_COLOROP, D3DTOP_MODULATE},
             {1, D3DTSS_COLORARG1, D3DTA_TEXTURE},
             {1, D3DTSS_COLORARG2, D3DTA_CURRENT},
             {1, D3DTSS_ALPHAOP, D3DTOP_ADD},
             {1, D3DTSS_ALPHAARG1, D3DTA_CURRENT},
             {1, D3DTSS_ALPHAARG2, D3DTA_TFACTOR}},
            [](const StageInputs& in) {
              return Colour{in.t0.r * in.d.r, in.t0.g * in.d.g, in.t0.b * in.d.b, Sat(in.t0.a + in.f.a)};
            }},
        // Lerp reads the texture through its third argument only.
        StageCase{"ThirdArgumentWithoutTexture",
                  false,
                  false,
                  {C0(D3DTOP_LERP),
                   {0, D3DTSS_COLORARG0, D3DTA_TEXTURE},
                   C1(D3DTA_TFACTOR),
                   C2(D3DTA_SPECULAR),
                   A0(D3DTOP_SELECTARG1),
                   A1(D3DTA_TFACTOR)},
                  [](const StageInputs& in) { return WithAlpha(in.d, in.f.a); }},
        // The specular colour is only added with D3DRS_SPECULARENABLE
        // (the test below turns it on).
        StageCase{"SpecularNotAddedByDefault",
                  true,
                  false,
                  {C0(D3DTOP_SELECTARG2)},
                  [](const StageInputs& in) { return WithAlpha(in.d, in.t0.a); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The alpha test of a draw without a texture sees the vertex alpha (0x80):
// reference 0x7F passes with GREATER, 0x80 does not.
TEST_F(GlFixedTest, AlphaTestWithoutTextureSeesTheVertexAlpha) {
  constexpr DWORD kGreater = 5;
  ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHAFUNC, kGreater), S_OK);
  for (const DWORD reference : {0x7Fu, 0x80u}) {
    ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHAREF, reference), S_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
    DrawScreenQuad(kDiffuse, 0);
    const Rgba expected = reference < 0x80 ? FromArgb(kDiffuse) : Rgba{0, 0, 0, 255};
    ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, expected), 1);
  }
}

TEST_F(GlFixedTest, SpecularEnableAddsTheSpecularColourAfterTheStages) {
  ASSERT_EQ(device_->SetRenderState(D3DRS_SPECULARENABLE, TRUE), S_OK);
  DrawScreenQuad(kDiffuse, kSpecular);
  const Colour d = Unpack(kDiffuse), s = Unpack(kSpecular);
  ExpectNear(ReadBackBuffer(),
             std::vector<Rgba>(kWidth * kHeight, ToRgba(Colour{d.r + s.r, d.g + s.g, d.b + s.b, d.a})), 2);
}

TEST_F(GlFixedTest, CapabilitiesListWhatTheStagesAndFogDo) {
  D3DCAPS9 caps{};
  ASSERT_EQ(device_->GetDeviceCaps(&caps), S_OK);
  for (DWORD op = D3DTOP_DISABLE; op <= D3DTOP_LERP; ++op) {
    const bool bump = op == D3DTOP_BUMPENVMAP || op == D3DTOP_BUMPENVMAPLUMINANCE;
    EXPECT_EQ((caps.TextureOpCaps & TextureOpCap(static_cast<D3DTEXTUREOP>(op))) != 0, !bump)
        << "operation " << op;
  }
  EXPECT_NE(caps.PrimitiveMiscCaps & D3DPMISCCAPS_TSSARGTEMP, 0u);
  EXPECT_NE(caps.PrimitiveMiscCaps & D3DPMISCCAPS_PERSTAGECONSTANT, 0u);
  for (const DWORD bit : {D3DPRASTERCAPS_FOGVERTEX, D3DPRASTERCAPS_FOGTABLE, D3DPRASTERCAPS_FOGRANGE,
                          D3DPRASTERCAPS_WFOG, D3DPRASTERCAPS_ZFOG})
    EXPECT_NE(caps.RasterCaps & bit, 0u) << bit;
  EXPECT_EQ(caps.MaxTextureBlendStages, 8u);
  EXPECT_EQ(caps.MaxSimultaneousTextures, 8u);
  D3DCAPS9 adapterCaps{};
  ASSERT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &adapterCaps), S_OK);
  EXPECT_EQ(adapterCaps.TextureOpCaps, caps.TextureOpCaps);
  EXPECT_EQ(adapterCaps.RasterCaps, caps.RasterCaps);
}

// ---- Fog ----

constexpr std::uint32_t kFogColour = 0xFF2040E0u;
constexpr std::uint32_t kFogged = 0xFFE0C020u;       // the quad's diffuse colour
constexpr std::uint32_t kFogSpecular = 0x40000000u;  // specular alpha 0.25: the carried fog factor

double Linear(double d, double start, double end) {
  return Sat((end - d) / (end - start));
}
double Exp(double d, double density) {
  return 1.0 / std::exp(d * density);
}
double Exp2(double d, double density) {
  return 1.0 / std::exp((d * density) * (d * density));
}

// Model quad at eye depth 5 whose corners (+-4, +-4) land outside the
// target, so every pixel is covered.
D3DMATRIX OrthoProjection() {
  D3DMATRIX m = Identity();
  m.m[0][0] = m.m[1][1] = 1.0f / 3.5f;
  m.m[2][2] = 0.1f;  // z 5 -> depth 0.5
  return m;
}
D3DMATRIX PerspectiveProjection() {
  D3DMATRIX m{};
  m.m[0][0] = m.m[1][1] = 5.0f / 3.5f;  // after the divide by w = 5: 1 / 3.5
  m.m[2][2] = 0.5f;                     // z / w = 0.5
  m.m[2][3] = 1.0f;                     // w = eye z
  return m;
}

struct FogCase {
  const char* name;
  bool pretransformed;
  DWORD vertexMode, tableMode;
  float start, end, density;
  bool range;
  D3DMATRIX projection;
  float z, rhw;   // pre-transformed vertices
  double factor;  // f: colour * f + fog colour * (1 - f)
};

class GlFogTest : public GlFixedTest, public ::testing::WithParamInterface<FogCase> {
 protected:
  void SetFog(const FogCase& c) {
    ASSERT_EQ(device_->SetRenderState(D3DRS_FOGENABLE, TRUE), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_FOGCOLOR, kFogColour), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_FOGVERTEXMODE, c.vertexMode), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_FOGTABLEMODE, c.tableMode), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_FOGSTART, FloatBits(c.start)), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_FOGEND, FloatBits(c.end)), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_FOGDENSITY, FloatBits(c.density)), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_RANGEFOGENABLE, c.range ? TRUE : FALSE), S_OK);
    ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &c.projection), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, 1), S_OK);
  }

  void DrawFogged(const FogCase& c, std::uint32_t diffuse) {
    if (c.pretransformed) {
      DrawScreenQuad(diffuse, kFogSpecular, c.z, c.rhw);
      return;
    }
    const ModelVertex quad[4] = {{-4, 4, 5, diffuse, kFogSpecular},
                                 {4, 4, 5, diffuse, kFogSpecular},
                                 {-4, -4, 5, diffuse, kFogSpecular},
                                 {4, -4, 5, diffuse, kFogSpecular}};
    ASSERT_EQ(device_->SetFVF(kModelFvf), S_OK);
    ASSERT_EQ(device_->SetVertexShader(nullptr), S_OK);
    ASSERT_EQ(device_->SetPixelShader(nullptr), S_OK);
    const std::uint64_t drawn = AsDrawing(device_)->DrawnCount();
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ModelVertex)), S_OK);
    ASSERT_EQ(AsDrawing(device_)->DrawnCount(), drawn + 1);
  }

  static Colour Fogged(const Colour& c, double f) {
    const Colour fog = Unpack(kFogColour);
    return {f * c.r + (1 - f) * fog.r, f * c.g + (1 - f) * fog.g, f * c.b + (1 - f) * fog.b, c.a};
  }
};

TEST_P(GlFogTest, FogBlendsTowardsTheFogColourByTheFactor) {
  const FogCase& c = GetParam();
  SetFog(c);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
  DrawFogged(c, kFogged);
  ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, ToRgba(Fogged(Unpack(kFogged), c.factor))),
             2);
}

// The fogged colour is what alpha blending mixes with the target; the alpha
// stays the vertex alpha.
TEST_P(GlFogTest, FoggedColourIsBlendedByItsAlpha) {
  const FogCase& c = GetParam();
  SetFog(c);
  constexpr std::uint32_t kTarget = 0xFF808080u, kHalfAlpha = 0x80E0C020u;
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kTarget, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_SRCBLEND, 5), S_OK);   // D3DBLEND_SRCALPHA
  ASSERT_EQ(device_->SetRenderState(D3DRS_DESTBLEND, 6), S_OK);  // D3DBLEND_INVSRCALPHA
  DrawFogged(c, kHalfAlpha);
  const Colour src = Fogged(Unpack(kHalfAlpha), c.factor), dst = Unpack(kTarget);
  const double a = src.a;
  const Colour out{src.r * a + dst.r * (1 - a), src.g * a + dst.g * (1 - a), src.b * a + dst.b * (1 - a),
                   a * a + dst.a * (1 - a)};
  ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, ToRgba(out)), 2, false);
}

const double kRange = std::sqrt(4.0 * 4.0 * 2 + 5.0 * 5.0);  // corner distance of the model quad

INSTANTIATE_TEST_SUITE_P(
    Cases, GlFogTest,
    ::testing::Values(FogCase{"VertexLinear", false, D3DFOG_LINEAR, D3DFOG_NONE, 2, 10, 1, false,
                              OrthoProjection(), 0, 1, Linear(5, 2, 10)},
                      FogCase{"VertexExp", false, D3DFOG_EXP, D3DFOG_NONE, 0, 1, 0.1f, false,
                              OrthoProjection(), 0, 1, Exp(5, 0.1)},
                      FogCase{"VertexExp2", false, D3DFOG_EXP2, D3DFOG_NONE, 0, 1, 0.1f, false,
                              OrthoProjection(), 0, 1, Exp2(5, 0.1)},
                      // The same corners with range fog: the distance, not the depth.
                      FogCase{"VertexLinearRange", false, D3DFOG_LINEAR, D3DFOG_NONE, 2, 10, 1, true,
                              OrthoProjection(), 0, 1, Linear(kRange, 2, 10)},
                      FogCase{"VertexExpRange", false, D3DFOG_EXP, D3DFOG_NONE, 0, 1, 0.1f, true,
                              OrthoProjection(), 0, 1, Exp(kRange, 0.1)},
                      // Vertex fog mode none: the specular alpha is the factor.
                      FogCase{"VertexNoneTakesSpecularAlpha", false, D3DFOG_NONE, D3DFOG_NONE, 2, 10, 1,
                              false, OrthoProjection(), 0, 1, 0x40 / 255.0},
                      // Pre-transformed vertices carry their factor in the specular alpha.
                      FogCase{"PretransformedVertexFogTakesSpecularAlpha", true, D3DFOG_LINEAR, D3DFOG_NONE,
                              0, 1, 1, false, Identity(), 0.5f, 1, 0x40 / 255.0},
                      // Table fog: by depth z when the projection leaves w at 1 ...
                      FogCase{"TableLinearByDepth", false, D3DFOG_NONE, D3DFOG_LINEAR, 0.25f, 1, 1, false,
                              OrthoProjection(), 0, 1, Linear(0.5, 0.25, 1)},
                      FogCase{"PretransformedTableLinearByDepth", true, D3DFOG_NONE, D3DFOG_LINEAR, 0.2f,
                              0.8f, 1, false, Identity(), 0.5f, 1, Linear(0.5, 0.2, 0.8)},
                      FogCase{"PretransformedTableExp2ByDepth", true, D3DFOG_NONE, D3DFOG_EXP2, 0, 1, 2,
                              false, Identity(), 0.25f, 1, Exp2(0.25, 2)},
                      // ... by the eye distance w under a perspective projection.
                      FogCase{"TableExpByEyeDistance", false, D3DFOG_NONE, D3DFOG_EXP, 0, 1, 0.1f, false,
                              PerspectiveProjection(), 0, 1, Exp(5, 0.1)},
                      FogCase{"TableExp2ByEyeDistance", false, D3DFOG_NONE, D3DFOG_EXP2, 0, 1, 0.1f, false,
                              PerspectiveProjection(), 0, 1, Exp2(5, 0.1)},
                      FogCase{"PretransformedTableLinearByEyeDistance", true, D3DFOG_NONE, D3DFOG_LINEAR, 2,
                              10, 1, false, PerspectiveProjection(), 0.5f, 0.2f, Linear(5, 2, 10)},
                      // Linear fog with start == end: fully fogged at and beyond the end,
                      // unfogged before it (no division by zero).
                      FogCase{"VertexLinearStartIsEndBeyond", false, D3DFOG_LINEAR, D3DFOG_NONE, 4, 4, 1,
                              false, OrthoProjection(), 0, 1, 0.0},
                      FogCase{"VertexLinearStartIsEndAtTheEnd", false, D3DFOG_LINEAR, D3DFOG_NONE, 5, 5, 1,
                              false, OrthoProjection(), 0, 1, 0.0},
                      FogCase{"VertexLinearStartIsEndBefore", false, D3DFOG_LINEAR, D3DFOG_NONE, 6, 6, 1,
                              false, OrthoProjection(), 0, 1, 1.0},
                      FogCase{"TableLinearStartIsEndBeyond", false, D3DFOG_NONE, D3DFOG_LINEAR, 0.4f, 0.4f, 1,
                              false, OrthoProjection(), 0, 1, 0.0},
                      FogCase{"TableLinearStartIsEndBefore", false, D3DFOG_NONE, D3DFOG_LINEAR, 0.6f, 0.6f, 1,
                              false, OrthoProjection(), 0, 1, 1.0},
                      // Table fog wins over vertex fog.
                      FogCase{"TableOverridesVertexMode", false, D3DFOG_EXP, D3DFOG_LINEAR, 0.25f, 1, 0.1f,
                              false, OrthoProjection(), 0, 1, Linear(0.5, 0.25, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlFixedTest, FogOffLeavesTheColour) {
  ASSERT_EQ(device_->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_FOGCOLOR, kFogColour), S_OK);
  DrawScreenQuad(kFogged, 0);
  ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, FromArgb(kFogged)), 1);
}

// ps_2_0: oC0 = c0.
const std::vector<DWORD> kConstantPixel20 = {0xFFFF0200, 0x02000001, 0x800F0800, 0xA0E40000, 0x0000FFFF};

// Pixel programs below model 3 are fogged after they run; model 3 programs
// fog themselves.
TEST_F(GlFixedTest, TableFogFollowsPixelProgramsBelowModelThree) {
  IDirect3DPixelShader9* pixel20 = nullptr;
  ASSERT_EQ(device_->CreatePixelShader(kConstantPixel20.data(), &pixel20), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_FOGENABLE, TRUE), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_FOGCOLOR, kFogColour), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_FOGSTART, FloatBits(0.0f)), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_FOGEND, FloatBits(1.0f)), S_OK);
  const float colour[4] = {0.25f, 0.5f, 1.0f, 1.0f};
  ASSERT_EQ(device_->SetPixelShaderConstantF(0, colour, 1), S_OK);
  const Colour c{0.25, 0.5, 1.0, 1.0};
  // The quad's depth is 0.5: f = (1 - 0.5) / (1 - 0).
  DrawQuad(pixel20);
  const Colour fog = Unpack(kFogColour);
  ExpectNear(
      ReadBackBuffer(),
      std::vector<Rgba>(kWidth * kHeight, ToRgba(Colour{0.5 * c.r + 0.5 * fog.r, 0.5 * c.g + 0.5 * fog.g,
                                                        0.5 * c.b + 0.5 * fog.b, 1})),
      2);
  DrawQuad(constantPixel_);
  ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, ToRgba(c)), 1);
  pixel20->Release();
}

// ---- Shader model register rules ----

struct ShaderRuleCase {
  const char* name;
  std::vector<DWORD> vertex;  // empty: the fixture's pass-through vs_3_0
  std::vector<DWORD> pixel;
  float vertexC0[4];
  float pixelC0[4], pixelC1[4];
  Colour expected;
};

class GlShaderRuleTest : public GlFixedTest, public ::testing::WithParamInterface<ShaderRuleCase> {};

TEST_P(GlShaderRuleTest, RegistersHoldTheModelsRange) {
  const ShaderRuleCase& c = GetParam();
  IDirect3DVertexShader9* vertex = nullptr;
  IDirect3DPixelShader9* pixel = nullptr;
  if (!c.vertex.empty()) {
    ASSERT_EQ(device_->CreateVertexShader(c.vertex.data(), &vertex), S_OK);
  }
  ASSERT_EQ(device_->CreatePixelShader(c.pixel.data(), &pixel), S_OK);
  ASSERT_EQ(device_->SetVertexShaderConstantF(0, c.vertexC0, 1), S_OK);
  ASSERT_EQ(device_->SetPixelShaderConstantF(0, c.pixelC0, 1), S_OK);
  ASSERT_EQ(device_->SetPixelShaderConstantF(1, c.pixelC1, 1), S_OK);
  Vertex quad[4];
  FullQuad(quad, kWidth, kHeight);
  ASSERT_EQ(device_->SetVertexDeclaration(declaration_), S_OK);
  ASSERT_EQ(device_->SetVertexShader(vertex ? vertex : passVertex_), S_OK);
  ASSERT_EQ(device_->SetPixelShader(pixel), S_OK);
  const std::uint64_t drawn = AsDrawing(device_)->DrawnCount();
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);
  ASSERT_EQ(AsDrawing(device_)->DrawnCount(), drawn + 1) << "the draw did not reach OpenGL";
  ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, ToRgba(c.expected)), 1);
  if (vertex) vertex->Release();
  pixel->Release();
}

// add r0, c0, c1 (ps_1_x writes r0; ps_2_0 then moves it to oC0).
const std::vector<DWORD> kAddPixel11 = {0xFFFF0101, 0x00000002, 0x800F0000,
                                        0xA0E40000, 0xA0E40001, 0x0000FFFF};
const std::vector<DWORD> kAddPixel14 = {0xFFFF0104, 0x00000002, 0x800F0000,
                                        0xA0E40000, 0xA0E40001, 0x0000FFFF};
const std::vector<DWORD> kAddPixel20 = {0xFFFF0200, 0x03000002, 0x800F0000, 0xA0E40000, 0xA0E40001,
                                        0x02000001, 0x800F0800, 0x80E40000, 0x0000FFFF};
// vs_2_0: oPos = v0, oD0 = c0.
const std::vector<DWORD> kColourVertex20 = {0xFFFE0200, 0x0200001F, 0x80000000, 0x900F0000,
                                            0x02000001, 0xC00F0000, 0x90E40000, 0x02000001,
                                            0xD00F0000, 0xA0E40000, 0x0000FFFF};
// vs_3_0: o0 (position) = v0, o1 (colour 0) = c0.
const std::vector<DWORD> kColourVertex30 = {0xFFFE0300, 0x0200001F, 0x80000000, 0x900F0000, 0x0200001F,
                                            0x80000000, 0xE00F0000, 0x0200001F, 0x8000000A, 0xE00F0001,
                                            0x02000001, 0xE00F0000, 0x90E40000, 0x02000001, 0xE00F0001,
                                            0xA0E40000, 0x0000FFFF};
// ps_2_0: oC0 = v0 * c0 + c1 (colour 0 in v0).
const std::vector<DWORD> kScaleColourPixel20 = {0xFFFF0200, 0x0200001F, 0x80000000, 0x900F0000, 0x04000004,
                                                0x800F0000, 0x90E40000, 0xA0E40000, 0xA0E40001, 0x02000001,
                                                0x800F0800, 0x80E40000, 0x0000FFFF};

// Pixel constants (1.5, 0.5, -2, 1.75) + (-0.75, 0.25, 1, -0.5): clamped to
// [-1, 1] first below model 2, as they are.
INSTANTIATE_TEST_SUITE_P(Cases, GlShaderRuleTest,
                         ::testing::Values(ShaderRuleCase{"PixelShader11ConstantsClamped",
                                                          {},
                                                          kAddPixel11,
                                                          {},
                                                          {1.5f, 0.5f, -2, 1.75f},
                                                          {-0.75f, 0.25f, 1, -0.5f},
                                                          Colour{1 - 0.75, 0.75, -1 + 1.0, 1 - 0.5}},
                                           ShaderRuleCase{"PixelShader14ConstantsClamped",
                                                          {},
                                                          kAddPixel14,
                                                          {},
                                                          {1.5f, 0.5f, -2, 1.75f},
                                                          {-0.75f, 0.25f, 1, -0.5f},
                                                          Colour{1 - 0.75, 0.75, -1 + 1.0, 1 - 0.5}},
                                           ShaderRuleCase{"PixelShader20ConstantsAsSet",
                                                          {},
                                                          kAddPixel20,
                                                          {},
                                                          {1.5f, 0.5f, -2, 1.75f},
                                                          {-0.75f, 0.25f, 1, -0.5f},
                                                          Colour{0.75, 0.75, -1, 1.25}},
                                           // Vertex colour (2, -1, 0.5, 1.5), read as v0 * 0.25 + 0.25.
                                           ShaderRuleCase{"VertexShader20ColourClamped",
                                                          kColourVertex20,
                                                          kScaleColourPixel20,
                                                          {2, -1, 0.5f, 1.5f},
                                                          {0.25f, 0.25f, 0.25f, 0.25f},
                                                          {0.25f, 0.25f, 0.25f, 0.25f},
                                                          Colour{1 * 0.25 + 0.25, 0 * 0.25 + 0.25,
                                                                 0.5 * 0.25 + 0.25, 1 * 0.25 + 0.25}},
                                           ShaderRuleCase{"VertexShader30ColourAsWritten",
                                                          kColourVertex30,
                                                          kScaleColourPixel20,
                                                          {2, -1, 0.5f, 1.5f},
                                                          {0.25f, 0.25f, 0.25f, 0.25f},
                                                          {0.25f, 0.25f, 0.25f, 0.25f},
                                                          Colour{2 * 0.25 + 0.25, -1 * 0.25 + 0.25,
                                                                 0.5 * 0.25 + 0.25, 1.5 * 0.25 + 0.25}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fixed_rules
}  // namespace Platform::D3D9
