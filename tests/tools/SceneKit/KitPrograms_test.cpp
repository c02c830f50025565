#include "tools/SceneKit/KitPrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/GlContext.h"
#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlDirect3D9.h"
#include "platform/D3D9/GlShaderTranslator.h"
#include "platform/ShaderCode/ShaderInterpreter.h"
#include "src/Dw/Device/VertexDeclaration.h"
#include "src/Dw/Renderer/Drawing/MatrixCollector.h"
#include "src/Math/Matrix.h"

namespace SceneKit {
namespace {

namespace SC = Platform::ShaderCode;
namespace D3D = Platform::D3D9;
namespace VR = YORB::Ulka::Engine::Dw::Renderer::VertexRegister;
namespace Math = YORB::Ulka::Engine::Math;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;

// Direct3D's D3DCMP_LESSEQUAL and D3DCULL_CW, as the model pass sets them.
constexpr D3D::DWORD kLessEqual = 4;
constexpr D3D::DWORD kCullClockwise = 2;

using Rows = std::array<std::array<double, 4>, 4>;

void SetRows(SC::ShaderRegisters& r, std::uint32_t first, const Rows& m) {
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) r.constants[first + row][c] = static_cast<float>(m[row][c]);
}

// p . M with p a row vector, in double precision.
std::array<double, 4> RowTimes(const std::array<double, 4>& p, const Rows& m) {
  std::array<double, 4> out{};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) out[c] += p[k] * m[k][c];
  return out;
}

Rows Product(const Rows& a, const Rows& b) {
  Rows out{};
  for (int r = 0; r < 4; ++r) out[r] = RowTimes(a[r], b);
  return out;
}

Rows FromMatrix(const Math::Matrix& m) {
  Rows out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = m.m[r][c];
  return out;
}

SC::Float4 NoSample(std::uint32_t, const SC::Float4&, bool) {
  return {0, 0, 0, 0};
}

// The render interface's declaration of the kit's stream: the elements as
// the mesh container hands them over (usage as the semantic code).
template <std::size_t N>
int DeclarationOf(const KitVertexElement (&elements)[N],
                  D3D::D3DVERTEXELEMENT9 (&out)[RI::kMaxVertexElements + 1]) {
  std::vector<RI::VertexElement> records;
  for (const KitVertexElement& e : elements) {
    RI::VertexElement r{};
    r.stream = 0;
    r.type = static_cast<std::uint8_t>(e.type);
    r.semantic = static_cast<std::uint8_t>(e.usage);
    r.offset = static_cast<std::uint16_t>(e.offset);
    r.count = static_cast<std::uint16_t>(e.count);
    records.push_back(r);
  }
  RI::VertexElement end{};
  end.stream = 0xFF;
  records.push_back(end);
  return RI::ConvertVertexElements(records.data(), out);
}

int KitDeclaration(D3D::D3DVERTEXELEMENT9 (&out)[RI::kMaxVertexElements + 1]) {
  return DeclarationOf(kKitVertexElements, out);
}

TEST(KitPrograms, EveryInputOfTheVertexProgramIsFedByTheDeclaredStream) {
  // The kit's streams once declared texture coordinates with usage 5, which
  // the render interface declares as FOG: the program's texture coordinate
  // input was never fed.
  D3D::D3DVERTEXELEMENT9 declared[RI::kMaxVertexElements + 1];
  const int count = KitDeclaration(declared);
  ASSERT_EQ(count, 3);
  const std::vector<std::uint32_t> code = KitVertexProgram();
  const D3D::TranslatedShader program = D3D::TranslateShader(code.data(), code.size());
  ASSERT_TRUE(program.ok) << program.error;
  ASSERT_EQ(program.inputs.size(), 3u);
  for (const D3D::TranslatedShader::Input& input : program.inputs) {
    SCOPED_TRACE(input.name);
    const auto* fed = std::find_if(declared, declared + count, [&](const D3D::D3DVERTEXELEMENT9& e) {
      return e.Usage == input.usage && e.UsageIndex == input.index;
    });
    EXPECT_NE(fed, declared + count) << "usage " << input.usage << " index " << input.index
                                     << " not declared";
  }
  // Positions are three floats at the start of the 32-byte vertex.
  EXPECT_EQ(declared[0].Usage, D3D::D3DDECLUSAGE_POSITION);
  EXPECT_EQ(declared[0].Type, D3D::D3DDECLTYPE_FLOAT3);
  EXPECT_EQ(declared[2].Usage, D3D::D3DDECLUSAGE_TEXCOORD);
  EXPECT_EQ(declared[2].Type, D3D::D3DDECLTYPE_FLOAT2);
}

TEST(KitPrograms, VertexProgramUsesTheRendererRegisterMapWithRowVectors) {
  // The renderer uploads each matrix one row per register (Math::Matrix
  // rows): world-view-projection in c8-c11, the world's inverse transposed
  // in c4-c7.
  const Rows wvp{
      {{0.9, -0.2, 0.3, 0.05}, {0.1, 1.4, -0.6, 0.2}, {-0.3, 0.25, 0.8, -0.7}, {2.0, -3.0, 4.5, 9.0}}};
  const Rows normalMatrix{{{0.0, 0.0, -1.0, 0.0}, {0.0, 2.0, 0.0, 0.0}, {1.0, 0.0, 0.0, 0.0}, {5, 6, 7, 1}}};
  struct Case {
    const char* name;
    std::array<double, 3> position, normal;
    std::array<double, 2> uv;
  };
  const Case cases[] = {
      {"origin", {0, 0, 0}, {0, 1, 0}, {0, 0}},
      {"off the axes", {1.5, -2.25, 3.0}, {0.6, 0.0, 0.8}, {0.25, 7.5}},
      {"large coordinates", {-120.0, 35.5, 640.0}, {0, 0, -1}, {-3, 2}},
  };
  const std::vector<std::uint32_t> code = KitVertexProgram();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SC::ShaderRegisters r;
    SetRows(r, VR::kWorldViewProjection, wvp);
    SetRows(r, VR::kWorldInverseTransposed, normalMatrix);
    // Three-component elements read 1 in w, as Direct3D fills them.
    r.input[0] = {float(c.position[0]), float(c.position[1]), float(c.position[2]), 1.0f};
    r.input[1] = {float(c.normal[0]), float(c.normal[1]), float(c.normal[2]), 1.0f};
    r.input[2] = {float(c.uv[0]), float(c.uv[1]), 0.0f, 1.0f};
    std::string error;
    ASSERT_TRUE(SC::RunShader(code, r, NoSample, &error)) << error;
    const auto clip = RowTimes({c.position[0], c.position[1], c.position[2], 1.0}, wvp);
    const auto normal = RowTimes({c.normal[0], c.normal[1], c.normal[2], 0.0}, normalMatrix);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r.output[0][i], clip[i], 1e-3 * (1.0 + std::abs(clip[i])));
    EXPECT_FLOAT_EQ(r.output[1][0], float(c.uv[0]));
    EXPECT_FLOAT_EQ(r.output[1][1], float(c.uv[1]));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.output[2][i], normal[i], 1e-5);
  }
}

// The skinned program's five inputs (position, normal, texture coordinates
// and the two sets of four weights) are each fed by the skinned stream's
// declaration as the render interface makes it.
TEST(KitPrograms, EveryInputOfTheSkinnedProgramIsFedByTheSkinnedStream) {
  D3D::D3DVERTEXELEMENT9 declared[RI::kMaxVertexElements + 1];
  const int count = DeclarationOf(kKitSkinnedVertexElements, declared);
  ASSERT_EQ(count, 5);
  EXPECT_EQ(declared[3].Usage, D3D::D3DDECLUSAGE_BLENDWEIGHT);
  EXPECT_EQ(declared[3].Type, D3D::D3DDECLTYPE_FLOAT4);
  EXPECT_EQ(declared[4].Usage, D3D::D3DDECLUSAGE_TEXCOORD);
  EXPECT_EQ(declared[4].UsageIndex, 1);
  EXPECT_EQ(declared[4].Offset + 16u, kKitSkinnedVertexStride);
  const std::vector<std::uint32_t> code = KitSkinnedVertexProgram();
  const D3D::TranslatedShader program = D3D::TranslateShader(code.data(), code.size());
  ASSERT_TRUE(program.ok) << program.error;
  ASSERT_EQ(program.inputs.size(), 5u);
  for (const D3D::TranslatedShader::Input& input : program.inputs) {
    SCOPED_TRACE(input.name);
    const auto* fed = std::find_if(declared, declared + count, [&](const D3D::D3DVERTEXELEMENT9& e) {
      return e.Usage == input.usage && e.UsageIndex == input.index;
    });
    EXPECT_NE(fed, declared + count) << "usage " << input.usage << " index " << input.index
                                     << " not declared";
  }
}

// The skinned program against a double-precision evaluation: the bones'
// palette as the matrix collector uploads it (three rows of the transposed
// skinning matrix from c21), weights over all eight bones, the skinning
// switch on, off and half-way (the rest pose blended in).
TEST(KitPrograms, SkinnedProgramBlendsTheBonesPaletteByTheWeights) {
  const Rows wvp{
      {{0.9, -0.2, 0.3, 0.05}, {0.1, 1.4, -0.6, 0.2}, {-0.3, 0.25, 0.8, -0.7}, {2.0, -3.0, 4.5, 9.0}}};
  const Rows normalMatrix{{{0.0, 0.0, -1.0, 0.0}, {0.0, 2.0, 0.0, 0.0}, {1.0, 0.0, 0.0, 0.0}, {5, 6, 7, 1}}};
  // Bone b: a turn of 0.3 b about an axis and a move, as a row-vector matrix.
  std::array<Rows, kKitSkinBones> bones{};
  for (std::size_t b = 0; b < kKitSkinBones; ++b) {
    const double a = 0.3 * static_cast<double>(b);
    const double c = std::cos(a), s = std::sin(a);
    if (b % 2 == 0) {
      bones[b] = Rows{{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0.1 * b, -0.2, 0.05 * b, 1}}};
    } else {
      bones[b] = Rows{{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {-0.3, 0.02 * b, 0.4, 1}}};
    }
  }
  struct Case {
    const char* name;
    std::array<double, 8> weights;
    double skinning;
  };
  const Case cases[] = {
      {"one bone", {1, 0, 0, 0, 0, 0, 0, 0}, 1.0},
      {"bone 5 alone", {0, 0, 0, 0, 0, 1, 0, 0}, 1.0},
      {"two bones", {0, 0.25, 0.75, 0, 0, 0, 0, 0}, 1.0},
      {"all eight", {0.05, 0.1, 0.15, 0.2, 0.1, 0.15, 0.15, 0.1}, 1.0},
      {"switch off: the rest pose", {0, 0.5, 0, 0, 0, 0, 0.5, 0}, 0.0},
      {"switch half-way", {0, 0, 0, 0.4, 0.6, 0, 0, 0}, 0.5},
  };
  const std::array<double, 3> position{0.35, 1.2, -0.4};
  const std::array<double, 3> normal{0.6, 0.0, 0.8};
  const std::vector<std::uint32_t> code = KitSkinnedVertexProgram();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SC::ShaderRegisters r;
    SetRows(r, VR::kWorldViewProjection, wvp);
    SetRows(r, VR::kWorldInverseTransposed, normalMatrix);
    r.constants[VR::kSkinning] = {static_cast<float>(c.skinning), 0, 0, 0};
    for (std::size_t b = 0; b < kKitSkinBones; ++b)
      for (std::uint32_t row = 0; row < 3; ++row)
        for (int k = 0; k < 4; ++k)
          r.constants[VR::kBonePalette + 3 * b + row][k] = static_cast<float>(bones[b][k][row]);
    r.input[0] = {float(position[0]), float(position[1]), float(position[2]), 1.0f};
    r.input[1] = {float(normal[0]), float(normal[1]), float(normal[2]), 1.0f};
    r.input[2] = {0.5f, 0.25f, 0.0f, 1.0f};
    for (int k = 0; k < 4; ++k) {
      r.input[3][k] = static_cast<float>(c.weights[k]);
      r.input[4][k] = static_cast<float>(c.weights[4 + k]);
    }
    std::string error;
    ASSERT_TRUE(SC::RunShader(code, r, NoSample, &error)) << error;
    std::array<double, 4> p{0, 0, 0, 1};
    std::array<double, 4> n{0, 0, 0, 0};
    for (std::size_t b = 0; b < kKitSkinBones; ++b) {
      const auto moved = RowTimes({position[0], position[1], position[2], 1.0}, bones[b]);
      const auto turned = RowTimes({normal[0], normal[1], normal[2], 0.0}, bones[b]);
      for (int k = 0; k < 3; ++k) {
        p[k] += c.weights[b] * moved[k];
        n[k] += c.weights[b] * turned[k];
      }
    }
    for (int k = 0; k < 3; ++k) {
      p[k] = position[k] + c.skinning * (p[k] - position[k]);
      n[k] = normal[k] + c.skinning * (n[k] - normal[k]);
    }
    const auto clip = RowTimes(p, wvp);
    const auto lit = RowTimes(n, normalMatrix);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r.output[0][i], clip[i], 1e-4 * (1.0 + std::abs(clip[i])));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.output[2][i], lit[i], 1e-5);
    EXPECT_FLOAT_EQ(r.output[1][0], 0.5f);
  }
}

TEST(KitPrograms, PixelProgramsLightTheTexelWithTheSunAndAmbientOrShowItUnlit) {
  const SC::Float4 texel{0.8f, 0.4f, 0.2f, 0.6f};
  const double sun[3] = {kKitSunDirection[0], kKitSunDirection[1], kKitSunDirection[2]};
  struct Case {
    const char* name;
    KitPixelKind kind;
    std::array<double, 3> normal;  // not unit length: the program normalises
  };
  const Case cases[] = {
      {"facing the sun", KitPixelKind::kLit, {sun[0] * 3, sun[1] * 3, sun[2] * 3}},
      {"turned away", KitPixelKind::kLit, {-sun[0], -sun[1], -sun[2]}},
      {"up", KitPixelKind::kLit, {0, 2, 0}},
      {"sideways, normal-mapped material", KitPixelKind::kLitWithNormalMap, {0, 0, 1}},
      {"sky", KitPixelKind::kUnlit, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SC::ShaderRegisters r;
    r.input[0] = {0.25f, 0.75f, 0, 1};
    r.input[1] = {float(c.normal[0]), float(c.normal[1]), float(c.normal[2]), 0};
    std::uint32_t sampledWith = 99;
    SC::Float4 sampledAt{};
    const auto sample = [&](std::uint32_t sampler, const SC::Float4& at, bool) {
      sampledWith = sampler;
      sampledAt = at;
      return texel;
    };
    std::string error;
    ASSERT_TRUE(SC::RunShader(KitPixelProgram(c.kind), r, sample, &error)) << error;
    EXPECT_EQ(sampledWith, kKitColourSampler);
    EXPECT_FLOAT_EQ(sampledAt[0], 0.25f);
    EXPECT_FLOAT_EQ(sampledAt[1], 0.75f);
    double light = 1.0;
    if (c.kind != KitPixelKind::kUnlit) {
      const double length =
          std::sqrt(c.normal[0] * c.normal[0] + c.normal[1] * c.normal[1] + c.normal[2] * c.normal[2]);
      const double facing = (c.normal[0] * sun[0] + c.normal[1] * sun[1] + c.normal[2] * sun[2]) / length;
      light = std::min(kKitAmbient + kKitSunShare * std::max(facing, 0.0), 1.0);
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.colorOut[0][i], texel[i] * light, 1e-5);
    EXPECT_FLOAT_EQ(r.colorOut[0][3], texel[3]);
  }
}

// The lights and fog the renderer's light driver hands a draw, as it
// writes them into the pixel program's named registers.
struct DrawLight {
  std::array<double, 3> ambient, colour, towards;  // towards the light, unit length
  std::array<double, 4> fog;                       // colour, alpha the share at full fog
};

void SetDrawLight(SC::ShaderRegisters& r, const DrawLight& l) {
  for (int i = 0; i < 3; ++i) {
    r.constants[kKitAmbientRegister][i] = static_cast<float>(l.ambient[i]);
    r.constants[kKitLightColourRegister][i] = static_cast<float>(l.colour[i]);
    const double direction = kKitLightDirectionIsTravel ? -l.towards[i] : l.towards[i];
    r.constants[kKitLightDirectionRegister][i] = static_cast<float>(direction);
  }
  r.constants[kKitAmbientRegister][3] = 1.0f;
  for (int i = 0; i < 4; ++i) r.constants[kKitFogColourRegister][i] = static_cast<float>(l.fog[i]);
}

// The draw-lit pixel programs against a double-precision evaluation of the light
// and fog terms: lit = texel x min(ambient + colour x max(n . L, 0), 1) per
// channel, then moved towards the fog colour by the vertex's fog share
// times the fog's alpha; the sky's program shows the texel as it is.
TEST(KitPrograms, PixelProgramsLightTheTexelByTheDrawsLightAndFogItOrShowItUnlit) {
  const SC::Float4 texel{0.8f, 0.4f, 0.2f, 0.6f};
  const double s = 1.0 / std::sqrt(6.0);
  const DrawLight day{{0.3, 0.3, 0.32}, {1.4, 1.33, 1.19}, {s, 2 * s, s}, {0.75, 0.82, 0.9, 1.0}};
  const DrawLight night{
      {0.05, 0.06, 0.1}, {0.16, 0.19, 0.28}, {-0.83205, 0.5547, 0.0}, {0.05, 0.07, 0.12, 1.0}};
  const DrawLight unlitDraw{{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0, 0}};
  struct Case {
    const char* name;
    KitPixelKind kind;
    DrawLight light;
    std::array<double, 3> normal;  // not unit length: the program normalises
    double fogShare;
  };
  const Case cases[] = {
      {"day, facing the sun (clamped to the texel)", KitPixelKind::kLit, day, {3 * s, 6 * s, 3 * s}, 0.0},
      {"day, turned away: ambient alone", KitPixelKind::kLit, day, {-s, -2 * s, -s}, 0.0},
      {"day, up, half in the fog", KitPixelKind::kLit, day, {0, 2, 0}, 0.5},
      {"night, up under the moon", KitPixelKind::kLit, night, {0, 1, 0}, 0.0},
      {"night, facing the moon, far in the fog", KitPixelKind::kLit, night, {-2.5, 1.66, 0}, 0.9},
      {"night, normal-mapped material, fully fogged", KitPixelKind::kLitWithNormalMap, night, {0, 0, 1}, 1.0},
      {"fog whose alpha is a half",
       KitPixelKind::kLit,
       DrawLight{{0.2, 0.2, 0.2}, {0.5, 0.5, 0.5}, {0, 1, 0}, {1.0, 0.0, 0.0, 0.5}},
       {0, 1, 0},
       0.8},
      {"no light handed over: black", KitPixelKind::kLit, unlitDraw, {0, 1, 0}, 0.0},
      {"sky: neither lit nor fogged", KitPixelKind::kUnlit, night, {0, -1, 0}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SC::ShaderRegisters r;
    SetDrawLight(r, c.light);
    r.input[0] = {0.25f, 0.75f, 0, 1};
    r.input[1] = {float(c.normal[0]), float(c.normal[1]), float(c.normal[2]), 0};
    r.input[2] = {float(c.fogShare), 0, 0, 1};
    std::uint32_t sampledWith = 99;
    SC::Float4 sampledAt{};
    const auto sample = [&](std::uint32_t sampler, const SC::Float4& at, bool) {
      if (sampledWith == 99) {  // the colour texel comes first; the shadow look-ups follow
        sampledWith = sampler;
        sampledAt = at;
      }
      return texel;
    };
    std::string error;
    ASSERT_TRUE(SC::RunShader(KitPixelProgram(c.kind, KitLighting::kDrawLights), r, sample, &error)) << error;
    EXPECT_EQ(sampledWith, kKitColourSampler);
    EXPECT_FLOAT_EQ(sampledAt[0], 0.25f);
    EXPECT_FLOAT_EQ(sampledAt[1], 0.75f);
    std::array<double, 3> expected{texel[0], texel[1], texel[2]};
    if (c.kind != KitPixelKind::kUnlit) {
      const double length =
          std::sqrt(c.normal[0] * c.normal[0] + c.normal[1] * c.normal[1] + c.normal[2] * c.normal[2]);
      const auto& l = c.light.towards;
      const double facing = (c.normal[0] * l[0] + c.normal[1] * l[1] + c.normal[2] * l[2]) / length;
      const double fog = c.fogShare * c.light.fog[3];
      for (int i = 0; i < 3; ++i) {
        const double light = std::min(c.light.ambient[i] + c.light.colour[i] * std::max(facing, 0.0), 1.0);
        const double lit = texel[i] * light;
        expected[i] = lit + (c.light.fog[i] - lit) * fog;
      }
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.colorOut[0][i], expected[i], 1e-5) << "channel " << i;
    EXPECT_FLOAT_EQ(r.colorOut[0][3], texel[3]);
  }
}

// A point or spot light as the light driver hands it to the draw-lit pixel
// programs: colour x intensity, world position, decay rate and minimum
// distance; a spot light also its direction of travel and the cosines of
// half its outer and inner cones.
struct LocalLight {
  std::array<double, 3> colour, position;
  double decay, minimumDistance;
  bool spot = false;
  std::array<double, 3> direction{0, -1, 0};
  double outerCosine = -1, innerCosine = -1;
};

void SetLocalLights(SC::ShaderRegisters& r, const std::vector<LocalLight>& lights) {
  std::uint32_t points = 0, spots = 0;
  for (const LocalLight& l : lights) {
    const std::uint32_t colour =
        l.spot ? kKitSpotLightColourRegister + spots : kKitPointLightColourRegister + points;
    const std::uint32_t position =
        l.spot ? kKitSpotLightPositionRegister + spots : kKitPointLightPositionRegister + points;
    const std::uint32_t params =
        l.spot ? kKitSpotLightParamsRegister + spots : kKitPointLightParamsRegister + points;
    for (int i = 0; i < 3; ++i) {
      r.constants[colour][i] = static_cast<float>(l.colour[i]);
      r.constants[position][i] = static_cast<float>(l.position[i]);
    }
    r.constants[position][3] = 1.0f;
    r.constants[params] = {float(l.outerCosine), float(l.innerCosine), float(l.decay),
                           float(l.minimumDistance)};
    if (l.spot) {
      for (int i = 0; i < 3; ++i)
        r.constants[kKitSpotLightDirectionRegister + spots][i] = static_cast<float>(l.direction[i]);
      r.constants[kKitSpotLightDirectionRegister + spots][3] = 1.0f;
      ++spots;
    } else {
      ++points;
    }
  }
}

// What a light adds at a point with unit normal n, in double precision:
// colour x max(n . L, 0) / max(d, minimum distance)^decay, a spot light's
// times its linear cone share between the outer and inner cosines.
std::array<double, 3> LocalLightAt(const LocalLight& l, const std::array<double, 3>& at,
                                   const std::array<double, 3>& n) {
  std::array<double, 3> towards{};
  for (int i = 0; i < 3; ++i) towards[i] = l.position[i] - at[i];
  const double d = std::sqrt(towards[0] * towards[0] + towards[1] * towards[1] + towards[2] * towards[2]);
  if (d == 0) return {0, 0, 0};
  double share = std::max((n[0] * towards[0] + n[1] * towards[1] + n[2] * towards[2]) / d, 0.0) /
                 std::pow(std::max(d, l.minimumDistance), l.decay);
  if (l.spot) {
    const double cosine =
        -(l.direction[0] * towards[0] + l.direction[1] * towards[1] + l.direction[2] * towards[2]) / d;
    share *= std::clamp((cosine - l.outerCosine) / (l.innerCosine - l.outerCosine), 0.0, 1.0);
  }
  return {l.colour[0] * share, l.colour[1] * share, l.colour[2] * share};
}

// The draw-lit pixel programs add the renderer's point and spot lights to
// the ambient and directional light before the clamp, against a
// double-precision evaluation, at several distances from one and from two
// lights (the market's lamps, the hall's chandeliers and dais spots).
TEST(KitPrograms, PixelProgramsAddThePointAndSpotLightsByDistanceAndCone) {
  const SC::Float4 texel{0.8f, 0.4f, 0.2f, 1.0f};
  const std::array<double, 3> ambient{0.1, 0.1, 0.12};
  const LocalLight lamp{{2.0, 1.44, 0.84}, {0, 3.5, 0}, 2.0, 0.01};
  const LocalLight otherLamp{{1.5, 0.9, 0.375}, {8, 2.6, 0}, 2.0, 0.01};
  const LocalLight near{{2.0, 1.44, 0.84}, {0, 0.3, 0}, 2.0, 1.0};  // within its minimum distance
  const LocalLight linear{{0.5, 0.5, 0.5}, {0, 4, 0}, 1.0, 0.01};
  const LocalLight flat{{0.2, 0.3, 0.1}, {40, 30, 0}, 0.0, 0.01};
  const double cone = 0.6, penumbra = 0.12;
  LocalLight spot{{3.6, 3.6, 4.0}, {6, 14, 0}, 2.0, 0.01, true};
  spot.outerCosine = std::cos((cone + 2 * penumbra) / 2);
  spot.innerCosine = std::cos(cone / 2);
  const std::array<double, 3> up{0, 1, 0};
  const double tan = std::tan(cone / 2), outerTan = std::tan((cone + 2 * penumbra) / 2);
  struct Case {
    const char* name;
    std::vector<LocalLight> lights;
    std::array<double, 3> at, normal;
  };
  const Case cases[] = {
      {"under a lamp", {lamp}, {0, 0, 0}, up},
      {"a lamp 3 m aside", {lamp}, {3, 0, 0}, up},
      {"a lamp 7 m aside, near its reach", {lamp}, {7, 0, 0}, up},
      {"a lamp's post, lit from the side", {lamp}, {0.2, 2.5, 0}, {1, 0, 0}},
      {"right by a lamp: clamped", {lamp}, {0, 3, 0}, up},
      {"turned away from a lamp", {lamp}, {1, 0, 0}, {0, -1, 0}},
      {"within the minimum distance", {near}, {0, 0, 0}, up},
      {"linear decay", {linear}, {2, 0, 1}, up},
      {"no decay", {flat}, {-5, 0, 3}, {0.3, 0.9, 0.1}},
      {"two lamps, nearer the first", {lamp, otherLamp}, {2, 0, 0}, up},
      {"two lamps, between them", {lamp, otherLamp}, {4, 0, 0.5}, up},
      {"two lamps, nearer the second", {lamp, otherLamp}, {7, 0, 1}, up},
      {"at a lamp's own position: no light, no NaN", {linear}, {0, 4, 0}, up},
      {"spot, on its axis", {spot}, {6, 0, 0}, up},
      {"spot, inside the inner cone", {spot}, {6 + 0.5 * 14 * tan, 0, 0}, up},
      {"spot, in the penumbra", {spot}, {6 + 14 * (tan + outerTan) / 2, 0, 0}, up},
      {"spot, outside the cone", {spot}, {6 + 1.2 * 14 * outerTan, 0, 0}, up},
      {"a lamp and a spot", {lamp, spot}, {4, 0, 0}, up},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SC::ShaderRegisters r;
    SetDrawLight(r, DrawLight{ambient, {0, 0, 0}, {0, 1, 0}, {0, 0, 0, 0}});
    SetLocalLights(r, c.lights);
    r.input[0] = {0.5f, 0.5f, 0, 1};
    r.input[1] = {float(c.normal[0]), float(c.normal[1]), float(c.normal[2]), 0};
    r.input[2] = {0, 0, 0, 1};
    r.input[3] = {float(c.at[0]), float(c.at[1]), float(c.at[2]), 1};
    const auto sample = [&](std::uint32_t, const SC::Float4&, bool) { return texel; };
    std::string error;
    ASSERT_TRUE(
        SC::RunShader(KitPixelProgram(KitPixelKind::kLit, KitLighting::kDrawLights), r, sample, &error))
        << error;
    const double length =
        std::sqrt(c.normal[0] * c.normal[0] + c.normal[1] * c.normal[1] + c.normal[2] * c.normal[2]);
    const std::array<double, 3> n{c.normal[0] / length, c.normal[1] / length, c.normal[2] / length};
    std::array<double, 3> light = ambient;
    for (const LocalLight& l : c.lights) {
      const std::array<double, 3> added = LocalLightAt(l, c.at, n);
      for (int i = 0; i < 3; ++i) light[i] += added[i];
    }
    for (int i = 0; i < 3; ++i) {
      const double expected = texel[i] * std::min(light[i], 1.0);
      EXPECT_NEAR(r.colorOut[0][i], expected, 2e-5 + 1e-4 * expected) << "channel " << i;
    }
  }
}

// The drawing device's translator takes the draw-lit pixel programs with
// their point and spot light arrays (log and exp included), with the sun's
// shadow look-up as without it, and the device binds every register of the
// arrays (and, with the shadow, of the shadow's constants and both split
// maps' samplers).
TEST(KitPrograms, DrawLitPixelProgramsTranslateWithThePointAndSpotLightArrays) {
  for (const KitShadow shadow : {KitShadow::kNoShadow, KitShadow::kSunShadow}) {
    for (const KitPixelKind kind : {KitPixelKind::kLit, KitPixelKind::kLitWithNormalMap}) {
      SCOPED_TRACE(shadow == KitShadow::kSunShadow ? "with the sun's shadow" : "without shadow");
      const std::vector<std::uint32_t> code = KitPixelProgram(kind, KitLighting::kDrawLights, shadow);
      const D3D::TranslatedShader program = D3D::TranslateShader(code.data(), code.size());
      ASSERT_TRUE(program.ok) << program.error;
      const auto bound = [&](std::uint32_t reg) {
        return std::any_of(program.floatRanges.begin(), program.floatRanges.end(),
                           [&](const D3D::TranslatedShader::Range& range) {
                             return int(reg) >= range.index && int(reg) < range.index + range.count;
                           });
      };
      for (std::uint32_t reg = kKitPointLightColourRegister;
           reg < kKitSpotLightParamsRegister + kKitSpotLights; ++reg)
        EXPECT_TRUE(bound(reg)) << "c" << reg;
      if (shadow == KitShadow::kNoShadow) continue;
      for (std::uint32_t reg = kKitShadowSplitRangeRegister;
           reg < kKitShadowProjectionRegister + 4 * kKitShadowSplits; ++reg)
        EXPECT_TRUE(bound(reg)) << "c" << reg;
      for (std::uint32_t split = 0; split < kKitShadowSplits; ++split)
        EXPECT_TRUE(std::any_of(program.samplers.begin(), program.samplers.end(),
                                [&](const D3D::TranslatedShader::Sampler& sampler) {
                                  return sampler.index == int(kKitShadowFirstSampler + split);
                                }))
            << "s" << kKitShadowFirstSampler + split;
    }
  }
}

// Both vertex programs hand the pixel side the vertex's world position
// (position . World, TEXCOORD3), which the point and spot lights and the
// shadow look-up read, and its view depth (o3.y, the clip w), which picks the
// shadow split, against a double-precision evaluation; the
// skinned one with its skinning switched off shows the rest pose.
TEST(KitPrograms, VertexProgramsHandOverTheWorldPositionAndViewDepth) {
  Math::Matrix view, projection;
  view.SetLookAt(Math::Vector{0, 2, 10, 1}, Math::Vector{0, 0, 0, 1}, Math::Vector{0, 1, 0, 0});
  projection.SetPerspective(0.8f, 1.0f, 0.5f, 1000.0f);
  const double c = std::cos(0.6), s = std::sin(0.6);
  const Rows world{{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {12, -3, 7, 1}}};
  const Rows viewRows = FromMatrix(view);
  const Rows wvp = Product(Product(world, viewRows), FromMatrix(projection));
  const Rows identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  const std::array<double, 3> positions[] = {
      {0, 0, 0}, {1, 2, 3}, {-4.5, 0.25, 7}, {3, 1, -40}, {-20, 4, -300}};
  for (const bool skinned : {false, true}) {
    const std::vector<std::uint32_t> code = skinned ? KitSkinnedVertexProgram() : KitVertexProgram();
    for (const auto& p : positions) {
      SCOPED_TRACE(std::string(skinned ? "skinned " : "") + std::to_string(p[2]));
      SC::ShaderRegisters r;
      SetRows(r, VR::kWorld, world);
      SetRows(r, VR::kWorldViewProjection, wvp);
      SetRows(r, VR::kWorldInverseTransposed, identity);
      r.constants[kKitFogParamRegister] = {1.0f, 2.0f, 1.0f, 0.0f};
      r.input[0] = {float(p[0]), float(p[1]), float(p[2]), 1.0f};
      r.input[1] = {0, 1, 0, 1};
      std::string error;
      ASSERT_TRUE(SC::RunShader(code, r, NoSample, &error)) << error;
      const auto placed = RowTimes({p[0], p[1], p[2], 1.0}, world);
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(r.output[4][i], placed[i], 1e-5 * std::max(1.0, std::abs(placed[i]))) << "axis " << i;
      EXPECT_NEAR(r.output[4][3], 1.0, 1e-6);
      const double depth = -RowTimes(placed, viewRows)[2];  // views look down -z
      EXPECT_NEAR(r.output[3][1], depth, 1e-3 * std::max(1.0, depth));
    }
  }
}

// The sun's shadow in the draw-lit pixel programs against a double-precision
// evaluation: the pixel's world position (v3) through the world-to-clip rows
// of the split its view depth (v2.y) falls in, u = 0.5 x + 0.5,
// v = -0.5 y + 0.5, occluded where min(z, 1) - bias reaches the map's stored
// depth, the directional light scaled by 1 - strength x occluded x (1 - fade).
// The two splits' maps answer differently, so a look-up in the wrong split
// or at the wrong place shows.
struct ShadowSplit {
  double half;       // half the width the light's view covers
  double top, span;  // the light's height and depth range
};

std::array<double, 4> ShadowClip(const ShadowSplit& s, const std::array<double, 3>& p) {
  return {p[0] / s.half, p[2] / s.half, (s.top - p[1]) / s.span, 1.0};
}

void SetShadowSplit(SC::ShaderRegisters& r, std::uint32_t split, const ShadowSplit& s) {
  // Row vectors: clip = x row0 + y row1 + z row2 + row3.
  const double rows[4][4] = {
      {1 / s.half, 0, 0, 0}, {0, 0, -1 / s.span, 0}, {0, 1 / s.half, 0, 0}, {0, 0, s.top / s.span, 1}};
  for (std::uint32_t row = 0; row < 4; ++row)
    for (int i = 0; i < 4; ++i)
      r.constants[kKitShadowProjectionRegister + kKitShadowSplits * row + split][i] =
          static_cast<float>(rows[row][i]);
}

TEST(KitPrograms, DrawLitPixelProgramsShadeTheSunByTheSplitMapOfTheViewDepth) {
  const SC::Float4 texel{0.8f, 0.6f, 0.4f, 1.0f};
  const DrawLight sun{{0.2, 0.2, 0.25}, {0.6, 0.55, 0.5}, {0, 1, 0}, {0.7, 0.8, 0.9, 1.0}};
  const ShadowSplit nearSplit{10, 50, 100};
  const ShadowSplit farSplit{40, 60, 120};
  const std::array<double, 3> ground{3, 2, -4};
  struct Case {
    const char* name;
    int splits;  // 1: the second split's rows and map are left unset
    bool receive;
    double strength;    // the shadow colour's alpha
    double splitStart;  // where the second split starts ("shadowSplitRange".x)
    double fadeStart, fadeLength;
    std::array<double, 3> place;
    double viewDepth;
    std::array<double, 2> stored;  // what each split's map holds there
    KitPixelKind kind = KitPixelKind::kLit;
    std::vector<LocalLight> lights = {};  // point and spot lights, which the sun's shadow leaves alone
  };
  const Case cases[] = {
      {"one split, the map sees the point: lit", 1, true, 0.5, 10000, 25, 15, ground, 8, {0.7, 0.1}},
      {"one split, something nearer the light: shadowed", 1, true, 0.5, 10000, 25, 15, ground, 8, {0.3, 0.9}},
      {"one split, normal-mapped material in the shadow",
       1,
       true,
       0.5,
       10000,
       25,
       15,
       ground,
       8,
       {0.3, 0.9},
       KitPixelKind::kLitWithNormalMap},
      {"one split, within the bias of the stored depth: lit",
       1,
       true,
       0.5,
       10000,
       25,
       15,
       ground,
       8,
       {0.479, 0.1}},
      {"one split, full strength: ambient alone", 1, true, 1.0, 10000, 25, 15, ground, 8, {0.3, 0.9}},
      {"one split, half way through the fade", 1, true, 0.5, 10000, 25, 15, ground, 32.5, {0.3, 0.9}},
      {"one split, past the fade: lit", 1, true, 0.5, 10000, 25, 15, ground, 45, {0.3, 0.9}},
      {"one split, past the light's far plane, the border's depth: lit",
       1,
       true,
       0.5,
       10000,
       25,
       15,
       {3, -60, -4},
       8,
       {1.0, 0.0}},
      {"two splits, near: the first map shadows", 2, true, 0.5, 10, 25, 15, ground, 6, {0.3, 0.9}},
      {"two splits, near: the first map lights", 2, true, 0.5, 10, 25, 15, ground, 6, {0.9, 0.3}},
      {"two splits, far: the second map shadows", 2, true, 0.5, 10, 25, 15, ground, 14, {0.9, 0.3}},
      {"two splits, far: the second map lights", 2, true, 0.5, 10, 25, 15, ground, 14, {0.3, 0.9}},
      {"two splits, far, fading", 2, true, 0.7, 10, 25, 15, ground, 28, {0.9, 0.3}},
      {"not receiving: no rows, no fade, full sun", 0, false, 0.0, 0, 0, 0, ground, 8, {0.0, 0.0}},
      {"one split, shadowed under a lamp: the lamp's light stays",
       1,
       true,
       1.0,
       10000,
       25,
       15,
       ground,
       8,
       {0.3, 0.9},
       KitPixelKind::kLit,
       {LocalLight{{3.0, 2.0, 1.0}, {3, 5.5, -4}, 2.0, 0.01}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SC::ShaderRegisters r;
    SetDrawLight(r, sun);
    SetLocalLights(r, c.lights);
    const ShadowSplit splits[2] = {nearSplit, farSplit};
    for (int s = 0; s < c.splits; ++s) SetShadowSplit(r, static_cast<std::uint32_t>(s), splits[s]);
    r.constants[kKitShadowSplitRangeRegister] = {float(c.splitStart), 25.0f, 0.0f, 0.0f};
    r.constants[kKitShadowFadeRegister] = {float(c.fadeStart), float(c.fadeLength), c.receive ? 1.0f : 0.0f,
                                           float(c.strength)};
    r.input[0] = {0.25f, 0.75f, 0, 1};
    r.input[1] = {0, 1, 0, 0};
    r.input[2] = {0, float(c.viewDepth), 0, 1};
    r.input[3] = {float(c.place[0]), float(c.place[1]), float(c.place[2]), 1};
    SC::Float4 lookedUp[2] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
    const auto sample = [&](std::uint32_t sampler, const SC::Float4& at, bool) -> SC::Float4 {
      if (sampler == kKitColourSampler) return texel;
      const std::uint32_t split = sampler - kKitShadowFirstSampler;
      EXPECT_LT(split, kKitShadowSplits) << "sampler " << sampler;
      if (split >= kKitShadowSplits) return {};
      lookedUp[split] = at;
      const auto d = static_cast<float>(c.stored[split]);
      return {d, 0, 0, 1};
    };
    std::string error;
    ASSERT_TRUE(SC::RunShader(KitPixelProgram(c.kind, KitLighting::kDrawLights, KitShadow::kSunShadow), r,
                              sample, &error))
        << error;

    double factor = 1.0;
    if (c.receive) {
      const int split = c.viewDepth >= c.splitStart ? 1 : 0;
      const auto clip = ShadowClip(splits[split], c.place);
      const double u = 0.5 * clip[0] / clip[3] + 0.5;
      const double v = -0.5 * clip[1] / clip[3] + 0.5;
      EXPECT_NEAR(lookedUp[split][0], u, 1e-5);
      EXPECT_NEAR(lookedUp[split][1], v, 1e-5);
      const double depth = std::min(clip[2] / clip[3], 1.0);
      const bool occluded = depth - kKitShadowDepthBias >= c.stored[split];
      const double fade = std::clamp((c.viewDepth - c.fadeStart) / c.fadeLength, 0.0, 1.0);
      factor = 1.0 - c.strength * (occluded ? 1.0 : 0.0) * (1.0 - fade);
    }
    for (int i = 0; i < 3; ++i) {
      double local = 0;
      for (const LocalLight& l : c.lights) local += LocalLightAt(l, c.place, {0, 1, 0})[i];
      const double light = std::min(sun.ambient[i] + sun.colour[i] * factor + local, 1.0);
      EXPECT_NEAR(r.colorOut[0][i], texel[i] * light, 1e-5) << "channel " << i;
    }
    EXPECT_FLOAT_EQ(r.colorOut[0][3], texel[3]);
  }
}

// The sky and the fixed-sun programs never look at the shadow maps.
TEST(KitPrograms, SkyAndFixedSunProgramsSampleNoShadowMap) {
  const std::vector<std::uint32_t> programs[] = {
      KitPixelProgram(KitPixelKind::kUnlit, KitLighting::kDrawLights),
      KitPixelProgram(KitPixelKind::kLit, KitLighting::kFixedSun)};
  for (const auto& code : programs) {
    SC::ShaderRegisters r;
    r.input[1] = {0, 1, 0, 0};
    std::vector<std::uint32_t> samplers;
    const auto sample = [&](std::uint32_t sampler, const SC::Float4&, bool) {
      samplers.push_back(sampler);
      return SC::Float4{0.5f, 0.5f, 0.5f, 1.0f};
    };
    std::string error;
    ASSERT_TRUE(SC::RunShader(code, r, sample, &error)) << error;
    EXPECT_EQ(samplers, std::vector<std::uint32_t>{kKitColourSampler});
  }
}

// Both vertex programs hand the pixel side the fog share of the vertex by
// its view depth (the clip position's w under the engine's perspective),
// linear between the renderer's "fogParam" near and far, against a
// double-precision evaluation.
TEST(KitPrograms, VertexProgramsHandOverTheFogShareByViewDepth) {
  Math::Matrix view, projection;
  view.SetLookAt(Math::Vector{0, 2, 10, 1}, Math::Vector{0, 0, 0, 1}, Math::Vector{0, 1, 0, 0});
  projection.SetPerspective(0.8f, 1.0f, 0.5f, 1000.0f);
  const Rows viewRows = FromMatrix(view);
  const Rows wvp = Product(viewRows, FromMatrix(projection));
  const Rows identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  struct Case {
    const char* name;
    double nearDistance, farDistance;
    std::array<double, 3> position;
  };
  const Case cases[] = {
      {"night fog, nearer than its start", 10, 140, {0, 0, 5}},
      {"night fog, part way", 10, 140, {3, 1, -40}},
      {"night fog, beyond its end", 10, 140, {-20, 0, -300}},
      {"day fog, far hills", 200, 900, {100, 30, -600}},
      {"day fog, the near meadow", 200, 900, {1, 0, -20}},
  };
  for (const bool skinned : {false, true}) {
    const std::vector<std::uint32_t> code = skinned ? KitSkinnedVertexProgram() : KitVertexProgram();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (skinned ? ", skinned" : ""));
      SC::ShaderRegisters r;
      SetRows(r, VR::kWorldViewProjection, wvp);
      SetRows(r, VR::kWorldInverseTransposed, identity);
      r.constants[kKitFogParamRegister] = {float(c.nearDistance), float(c.farDistance), 1.0f, 0.0f};
      r.input[0] = {float(c.position[0]), float(c.position[1]), float(c.position[2]), 1.0f};
      r.input[1] = {0, 1, 0, 1};
      r.input[2] = {0, 0, 0, 1};
      std::string error;
      ASSERT_TRUE(SC::RunShader(code, r, NoSample, &error)) << error;
      const auto eye = RowTimes({c.position[0], c.position[1], c.position[2], 1.0}, viewRows);
      const double depth = -eye[2];  // views look down -z
      const double share = std::clamp((depth - c.nearDistance) / (c.farDistance - c.nearDistance), 0.0, 1.0);
      EXPECT_NEAR(r.output[3][0], share, 1e-4);
    }
  }
}

// The drawing device draws a kit triangle the way the model pass does: the
// declaration from the render interface's conversion, the kit's programs,
// the engine's right-handed look-at and perspective (depth 0..1) multiplied
// into c8-c11, clockwise culling of back faces, depth test less-equal
// against a cleared depth surface; the pixels are read back.
class KitProgramsOnTheDrawingDevice : public ::testing::Test {
 protected:
  static constexpr D3D::UINT kSize = 64;

  void SetUp() override {
    std::string reason;
    if (!D3D::GlDrawingAvailable(&reason)) GTEST_SKIP() << "no OpenGL through EGL here: " << reason;
    d3d_ = new D3D::GlDirect3D9(D3D::AdapterConfiguration{});
    D3D::D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kSize;
    pp.BackBufferHeight = kSize;
    pp.BackBufferFormat = D3D::D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3D::D3DSWAPEFFECT_DISCARD;
    pp.Windowed = D3D::TRUE;
    pp.EnableAutoDepthStencil = D3D::TRUE;
    pp.AutoDepthStencilFormat = D3D::D3DFMT_D24S8;
    ASSERT_EQ(d3d_->CreateDevice(0, D3D::D3DDEVTYPE_HAL, nullptr, 0, &pp, &device_), D3D::S_OK);
  }
  void TearDown() override {
    for (D3D::IUnknown* o : objects_) o->Release();
    if (device_) EXPECT_EQ(device_->Release(), 0u);
    if (d3d_) d3d_->Release();
  }
  template <typename T>
  T* Keep(T* object) {
    objects_.push_back(object);
    return object;
  }

  // Each pixel of the back buffer (ARGB).
  std::vector<std::uint32_t> ReadBackBuffer() {
    D3D::IDirect3DSurface9* back = nullptr;
    EXPECT_EQ(device_->GetBackBuffer(0, 0, D3D::D3DBACKBUFFER_TYPE_MONO, &back), D3D::S_OK);
    D3D::IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(kSize, kSize, D3D::D3DFMT_A8R8G8B8, D3D::D3DPOOL_SYSTEMMEM,
                                                   &copy, nullptr),
              D3D::S_OK);
    EXPECT_EQ(device_->GetRenderTargetData(back, copy), D3D::S_OK);
    D3D::D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3D::D3DLOCK_READONLY), D3D::S_OK);
    std::vector<std::uint32_t> pixels(std::size_t{kSize} * kSize);
    for (D3D::UINT y = 0; y < kSize; ++y)
      std::memcpy(&pixels[std::size_t{y} * kSize],
                  static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch, kSize * 4);
    copy->UnlockRect();
    copy->Release();
    back->Release();
    return pixels;
  }

  D3D::IDirect3D9* d3d_ = nullptr;
  D3D::IDirect3DDevice9* device_ = nullptr;
  std::vector<D3D::IUnknown*> objects_;
};

struct KitVertex {
  float position[3];
  float normal[3];
  float uv[2];
};
static_assert(sizeof(KitVertex) == kKitVertexStride);

TEST_F(KitProgramsOnTheDrawingDevice, FrontFacesShowTheLitTexelBackFacesAndHiddenOnesDoNot) {
  D3D::D3DVERTEXELEMENT9 elements[RI::kMaxVertexElements + 1];
  KitDeclaration(elements);
  D3D::IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3D::S_OK);
  Keep(declaration);
  const std::vector<std::uint32_t> vertexCode = KitVertexProgram();
  const std::vector<std::uint32_t> pixelCode = KitPixelProgram(KitPixelKind::kLit);
  D3D::IDirect3DVertexShader9* vertex = nullptr;
  D3D::IDirect3DPixelShader9* pixel = nullptr;
  ASSERT_EQ(device_->CreateVertexShader(reinterpret_cast<const D3D::DWORD*>(vertexCode.data()), &vertex),
            D3D::S_OK);
  Keep(vertex);
  ASSERT_EQ(device_->CreatePixelShader(reinterpret_cast<const D3D::DWORD*>(pixelCode.data()), &pixel),
            D3D::S_OK);
  Keep(pixel);
  // A one-texel colour map.
  D3D::IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, D3D::D3DFMT_A8R8G8B8, D3D::D3DPOOL_MANAGED, &texture, nullptr),
            D3D::S_OK);
  Keep(texture);
  D3D::D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D::S_OK);
  const std::uint32_t texel = 0xFFC86432;  // r 200, g 100, b 50
  std::memcpy(locked.pBits, &texel, 4);
  texture->UnlockRect(0);

  // The camera as the map's view camera makes it.
  Math::Matrix view, projection;
  view.SetLookAt(Math::Vector{0, 2, 10, 1}, Math::Vector{0, 0, 0, 1}, Math::Vector{0, 1, 0, 0});
  projection.SetPerspective(0.8f, 1.0f, 0.5f, 100.0f);
  const Rows viewProjection = Product(FromMatrix(view), FromMatrix(projection));
  float rows[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) rows[r][c] = static_cast<float>(viewProjection[r][c]);  // world: identity
  const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  ASSERT_EQ(device_->SetVertexShaderConstantF(VR::kWorldViewProjection, &rows[0][0], 4), D3D::S_OK);
  ASSERT_EQ(device_->SetVertexShaderConstantF(VR::kWorldInverseTransposed, &identity[0][0], 4), D3D::S_OK);

  const std::uint32_t clear = 0xFF203040;
  ASSERT_EQ(device_->Clear(0, nullptr, D3D::D3DCLEAR_TARGET | D3D::D3DCLEAR_ZBUFFER, clear, 1.0f, 0),
            D3D::S_OK);
  ASSERT_EQ(device_->BeginScene(), D3D::S_OK);
  ASSERT_EQ(device_->SetRenderState(D3D::D3DRS_ZENABLE, D3D::TRUE), D3D::S_OK);
  ASSERT_EQ(device_->SetRenderState(D3D::D3DRS_ZWRITEENABLE, D3D::TRUE), D3D::S_OK);
  ASSERT_EQ(device_->SetRenderState(D3D::D3DRS_ZFUNC, kLessEqual), D3D::S_OK);
  ASSERT_EQ(device_->SetRenderState(D3D::D3DRS_CULLMODE, kCullClockwise), D3D::S_OK);
  ASSERT_EQ(device_->SetVertexDeclaration(declaration), D3D::S_OK);
  ASSERT_EQ(device_->SetVertexShader(vertex), D3D::S_OK);
  ASSERT_EQ(device_->SetPixelShader(pixel), D3D::S_OK);
  ASSERT_EQ(device_->SetTexture(kKitColourSampler, texture), D3D::S_OK);
  // The meshes' front faces wind counter-clockwise seen from outside (the
  // right-handed convention); this one faces the camera (+z).
  const KitVertex front[3] = {
      {{-3, -2, 0}, {0, 0, 1}, {0, 0}}, {{3, -2, 0}, {0, 0, 1}, {1, 0}}, {{0, 3, 0}, {0, 0, 1}, {0.5f, 1}}};
  // The same triangle wound the other way, in front of it: a back face
  // (its normal would light it with the ambient share alone).
  const KitVertex back[3] = {{{-3, -2, 2}, {0, 0, -1}, {0, 0}},
                             {{0, 3, 2}, {0, 0, -1}, {0.5f, 1}},
                             {{3, -2, 2}, {0, 0, -1}, {1, 0}}};
  // Drawn after the front triangle and behind it (facing the camera): hidden.
  const std::uint32_t white = 0xFFFFFFFF;
  ASSERT_EQ(device_->DrawPrimitiveUP(D3D::D3DPT_TRIANGLELIST, 1, front, sizeof(KitVertex)), D3D::S_OK);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3D::D3DPT_TRIANGLELIST, 1, back, sizeof(KitVertex)), D3D::S_OK);
  D3D::IDirect3DTexture9* other = nullptr;
  ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, D3D::D3DFMT_A8R8G8B8, D3D::D3DPOOL_MANAGED, &other, nullptr),
            D3D::S_OK);
  Keep(other);
  ASSERT_EQ(other->LockRect(0, &locked, nullptr, 0), D3D::S_OK);
  std::memcpy(locked.pBits, &white, 4);
  other->UnlockRect(0);
  const KitVertex behind[3] = {{{-6, -4, -3}, {0, 0, 1}, {0, 0}},
                               {{6, -4, -3}, {0, 0, 1}, {1, 0}},
                               {{0, 6, -3}, {0, 0, 1}, {0.5f, 1}}};
  ASSERT_EQ(device_->SetTexture(kKitColourSampler, other), D3D::S_OK);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3D::D3DPT_TRIANGLELIST, 1, behind, sizeof(KitVertex)), D3D::S_OK);
  ASSERT_EQ(device_->EndScene(), D3D::S_OK);

  const std::vector<std::uint32_t> pixels = ReadBackBuffer();
  // Where the triangle's centroid (0, -1/3, 0) lands, in double precision.
  const auto clip = RowTimes({0.0, -1.0 / 3.0, 0.0, 1.0}, viewProjection);
  const int px = static_cast<int>(std::lround((clip[0] / clip[3] + 1.0) * 0.5 * kSize - 0.5));
  const int py = static_cast<int>(std::lround((1.0 - clip[1] / clip[3]) * 0.5 * kSize - 0.5));
  ASSERT_GE(px, 0);
  ASSERT_LT(px, int(kSize));
  ASSERT_GE(py, 0);
  ASSERT_LT(py, int(kSize));
  const double light = std::min(kKitAmbient + kKitSunShare * std::max<double>(kKitSunDirection[2], 0.0), 1.0);
  const std::uint32_t centre = pixels[std::size_t(py) * kSize + std::size_t(px)];
  EXPECT_NEAR(int((centre >> 16) & 0xFF), 200 * light, 3) << std::hex << centre;
  EXPECT_NEAR(int((centre >> 8) & 0xFF), 100 * light, 3) << std::hex << centre;
  EXPECT_NEAR(int(centre & 0xFF), 50 * light, 3) << std::hex << centre;
  // The hidden triangle reaches past the front one: lit white there, the
  // clear colour beyond it (a corner).
  EXPECT_EQ(pixels[0], clear) << std::hex << pixels[0];
  const auto near = [](std::uint32_t p, double r, double g, double b) {
    return std::abs(int((p >> 16) & 0xFF) - r) <= 3 && std::abs(int((p >> 8) & 0xFF) - g) <= 3 &&
           std::abs(int(p & 0xFF) - b) <= 3;
  };
  std::size_t whiteCount = 0, litCount = 0;
  for (const std::uint32_t p : pixels) {
    whiteCount += near(p, 255 * light, 255 * light, 255 * light) ? 1 : 0;
    litCount += p == centre ? 1 : 0;
  }
  EXPECT_GT(whiteCount, 0u) << "the far triangle shows beside the near one";
  EXPECT_GT(litCount, kSize * kSize / 20) << "the front triangle covers its part of the picture";
}

}  // namespace
}  // namespace SceneKit
