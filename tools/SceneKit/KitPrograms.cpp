#include "tools/SceneKit/KitPrograms.h"

#include <string>

#include "platform/ShaderCode/ShaderInstructions.h"
#include "platform/ShaderCode/ShaderRegisters.h"
#include "platform/ShaderCode/ShaderWriter.h"
#include "src/Dw/Renderer/Drawing/MatrixCollector.h"

namespace SceneKit {

namespace {

using namespace Platform::ShaderCode;
using namespace Platform::ShaderCode::Registers;
namespace VR = YORB::Ulka::Engine::Dw::Renderer::VertexRegister;

constexpr auto kInput = RegisterType::Input;
constexpr auto kOutput = RegisterType::Output;
constexpr const char* kCreator = "Corvane SceneKit";
// Literal registers (def), past the named constants.
constexpr std::uint32_t kSunRegister = 30;
constexpr std::uint32_t kShareRegister = 31;
constexpr std::uint32_t kFogLiteralRegister = 251;
// Literals of the point and spot lights: the least squared distance (so a
// point at a light's own position gets no light rather than NaN), the least
// cone ramp, 0 and 1.
constexpr std::uint32_t kLocalLightLiteralRegister = 99;
constexpr float kLeastSquaredDistance = 1e-12f;
constexpr float kLeastConeRamp = 1e-4f;
constexpr std::uint32_t kShadowMappingRegister = 52;  // (0.5, -0.5, 0.5, depth bias)
constexpr std::uint32_t kShadowUnitRegister = 53;     // (1, 0, 0, shortest fade)
// A fade length of zero (or less) fades over this instead, so the fade never divides by zero.
constexpr float kShortestFade = 1e-4f;
// Temporaries of the shadow look-up, clear of the light's and fog's r0-r5.
constexpr std::uint32_t kShadowFactorTemp = 10;
// The world position the vertex programs hand over (TEXCOORD1, where the
// renderer's shadow-depth programs, which replace the pixel program in the
// depth passes, read it), the pixel programs' input it arrives in (read by the
// point and spot lights and the shadow look-up alike) and the temp that
// builds it.
constexpr std::uint32_t kWorldPositionOutput = 4;
constexpr std::uint32_t kWorldPositionInput = 3;
constexpr std::uint32_t kWorldPositionTemp = 9;

Dst O(std::uint32_t i, std::uint32_t mask = kMaskAll) {
  return Dst{kOutput, i, mask};
}
Dst In(std::uint32_t i) {
  return Dst{kInput, i, kMaskAll};
}
Dst OC0(std::uint32_t mask = kMaskAll) {
  return Dst{RegisterType::ColorOut, 0, mask};
}

Constant SamplerConstant(const std::string& name, std::uint16_t reg) {
  Constant c;
  c.name = name;
  c.registerSet = RegisterSet::Sampler;
  c.registerIndex = reg;
  c.parameterClass = ParameterClass::Object;
  c.type = ParameterType::Sampler2D;
  c.columns = 1;
  return c;
}

std::vector<std::uint32_t> Assemble(ShaderKind kind, std::vector<Constant> constants,
                                    const InstructionWriter& w) {
  ShaderDescription d;
  d.kind = kind;
  d.creator = kCreator;
  d.constants = std::move(constants);
  d.instructions = w.Tokens();
  return WriteShader(d);
}

// The literals EmitFogShare reads; defined before any instruction.
void DefineFogLiterals(InstructionWriter& w) {
  w.DefineConstant(kFogLiteralRegister, 0.0f, 1.0f, 0.0f, 0.0f);
}

// The fog share of a vertex from its view depth (the clip position's w):
// o3.x = clamp((depth - near) / (far - near), 0, 1), with near and far from
// the renderer's "fogParam" (near, far, density, spare).
void EmitFogShare(InstructionWriter& w, const Src& depth) {
  const Src nearDistance = C(kKitFogParamRegister, Replicate(0));
  Src negatedNear = nearDistance;
  negatedNear.negate = true;
  w.Emit(Opcode::Add, R(8, kMaskX), {depth, negatedNear});
  w.Emit(Opcode::Add, R(8, kMaskY), {C(kKitFogParamRegister, Replicate(1)), negatedNear});
  w.Emit(Opcode::Rcp, R(8, kMaskY), {Rs(8, Replicate(1))});
  w.Emit(Opcode::Mul, R(8, kMaskX), {Rs(8, Replicate(0)), Rs(8, Replicate(1))});
  w.Emit(Opcode::Max, R(8, kMaskX), {Rs(8, Replicate(0)), C(kFogLiteralRegister, Replicate(0))});
  w.Emit(Opcode::Mov, O(3, kMaskY | kMaskZ | kMaskW), {C(kFogLiteralRegister, Replicate(0))});
  w.Emit(Opcode::Min, O(3, kMaskX), {Rs(8, Replicate(0)), C(kFogLiteralRegister, Replicate(1))});
}

// The literals EmitPointLightsAndSpots reads; defined before any instruction.
void DefinePointLightLiterals(InstructionWriter& w) {
  w.DefineConstant(kLocalLightLiteralRegister, kLeastSquaredDistance, kLeastConeRamp, 0.0f, 1.0f);
}

// r5.y = max(n . L, 0) / max(d, minimum distance)^decay for the light at
// `position` with `params` (z decay rate, w minimum distance), n in r1 and
// the world position in v3; leaves L (towards the light, unit length) in
// r4.xyz.
void EmitPointLightReach(InstructionWriter& w, std::uint32_t position, std::uint32_t params) {
  w.Emit(Opcode::Sub, R(4, kMaskXYZ), {C(position), V(kWorldPositionInput)});
  w.Emit(Opcode::Dp3, R(4, kMaskW), {Rs(4), Rs(4)});
  w.Emit(Opcode::Max, R(4, kMaskW), {Rs(4, Replicate(3)), C(kLocalLightLiteralRegister, Replicate(0))});
  w.Emit(Opcode::Rsq, R(5, kMaskX), {Rs(4, Replicate(3))});
  w.Emit(Opcode::Mul, R(4, kMaskXYZ), {Rs(4), Rs(5, Replicate(0))});
  w.Emit(Opcode::Dp3, R(5, kMaskY), {Rs(1), Rs(4)});
  w.Emit(Opcode::Max, R(5, kMaskY), {Rs(5, Replicate(1)), C(kLocalLightLiteralRegister, Replicate(2))});
  w.Emit(Opcode::Rcp, R(5, kMaskZ), {Rs(5, Replicate(0))});
  w.Emit(Opcode::Max, R(5, kMaskZ), {Rs(5, Replicate(2)), C(params, Replicate(3))});
  w.Emit(Opcode::Log, R(5, kMaskZ), {Rs(5, Replicate(2))});
  Src negatedDecay = C(params, Replicate(2));
  negatedDecay.negate = true;
  w.Emit(Opcode::Mul, R(5, kMaskZ), {Rs(5, Replicate(2)), negatedDecay});
  w.Emit(Opcode::Exp, R(5, kMaskZ), {Rs(5, Replicate(2))});
  w.Emit(Opcode::Mul, R(5, kMaskY), {Rs(5, Replicate(1)), Rs(5, Replicate(2))});
}

// r3.xyz += the renderer's point and spot lights: each colour times its
// reach (EmitPointLightReach), a spot light's also times its cone share
// clamp((cos - outer) / max(inner - outer, least ramp), 0, 1) with cos the
// cosine between its direction and the way from it to the point.
void EmitPointLightsAndSpots(InstructionWriter& w) {
  for (std::uint32_t i = 0; i < kKitPointLights; ++i) {
    EmitPointLightReach(w, kKitPointLightPositionRegister + i, kKitPointLightParamsRegister + i);
    w.Emit(Opcode::Mad, R(3, kMaskXYZ), {C(kKitPointLightColourRegister + i), Rs(5, Replicate(1)), Rs(3)});
  }
  for (std::uint32_t i = 0; i < kKitSpotLights; ++i) {
    const std::uint32_t params = kKitSpotLightParamsRegister + i;
    EmitPointLightReach(w, kKitSpotLightPositionRegister + i, params);
    Src away = C(kKitSpotLightDirectionRegister + i);
    away.negate = true;  // r4 points towards the light
    Src outer = C(params, Replicate(0));
    outer.negate = true;
    w.Emit(Opcode::Dp3, R(5, kMaskW), {Rs(4), away});
    w.Emit(Opcode::Add, R(5, kMaskW), {Rs(5, Replicate(3)), outer});
    w.Emit(Opcode::Add, R(6, kMaskX), {C(params, Replicate(1)), outer});
    w.Emit(Opcode::Max, R(6, kMaskX), {Rs(6, Replicate(0)), C(kLocalLightLiteralRegister, Replicate(1))});
    w.Emit(Opcode::Rcp, R(6, kMaskX), {Rs(6, Replicate(0))});
    w.Emit(Opcode::Mul, R(5, kMaskW), {Rs(5, Replicate(3)), Rs(6, Replicate(0))});
    w.Emit(Opcode::Max, R(5, kMaskW), {Rs(5, Replicate(3)), C(kLocalLightLiteralRegister, Replicate(2))});
    w.Emit(Opcode::Min, R(5, kMaskW), {Rs(5, Replicate(3)), C(kLocalLightLiteralRegister, Replicate(3))});
    w.Emit(Opcode::Mul, R(5, kMaskY), {Rs(5, Replicate(1)), Rs(5, Replicate(3))});
    w.Emit(Opcode::Mad, R(3, kMaskXYZ), {C(kKitSpotLightColourRegister + i), Rs(5, Replicate(1)), Rs(3)});
  }
}

// r0.xyz = the texel's colour lit by the renderer's ambient colour, its
// first directional light and its point and spot lights:
// min(ambient + colour x max(n . L, 0) x shadow + point and spot lights, 1),
// with n the normalised interpolated normal (v1), L the direction towards the
// light and shadow the factor EmitShadowFactor left in r10.x (the sun's only).
void EmitLight(InstructionWriter& w) {
  w.Emit(Opcode::Nrm, R(1, kMaskXYZ), {V(1)});
  Src towards = C(kKitLightDirectionRegister);
  towards.negate = kKitLightDirectionIsTravel;
  w.Emit(Opcode::Dp3, R(2, kMaskX), {Rs(1), towards});
  w.Emit(Opcode::Max, R(2, kMaskX), {Rs(2, Replicate(0)), C(kShareRegister, Replicate(2))});
  w.Emit(Opcode::Mul, R(2, kMaskX), {Rs(2, Replicate(0)), Rs(kShadowFactorTemp, Replicate(0))});
  w.Emit(Opcode::Mad, R(3, kMaskXYZ),
         {C(kKitLightColourRegister), Rs(2, Replicate(0)), C(kKitAmbientRegister)});
  EmitPointLightsAndSpots(w);
  w.Emit(Opcode::Min, R(3, kMaskXYZ), {Rs(3), C(kShareRegister, Replicate(3))});
  w.Emit(Opcode::Mul, R(0, kMaskXYZ), {Rs(0), Rs(3)});
}

// oC0.xyz = r0 moved towards the fog colour by the vertex's fog share (v2.x)
// times the fog colour's alpha.
void EmitFog(InstructionWriter& w) {
  w.Emit(Opcode::Mul, R(4, kMaskX), {V(2, Replicate(0)), C(kKitFogColourRegister, Replicate(3))});
  w.Emit(Opcode::Sub, R(5, kMaskXYZ), {C(kKitFogColourRegister), Rs(0)});
  w.Emit(Opcode::Mad, OC0(kMaskXYZ), {Rs(5), Rs(4, Replicate(0)), Rs(0)});
}

// o4 = the vertex's world position (position . World, w taken as 1), for the
// pixel programs' look-ups by place.
void EmitWorldPosition(InstructionWriter& w, const Src& position) {
  w.EmitTransformRow(R(kWorldPositionTemp), position, VR::kWorld, true);
  w.Emit(Opcode::Mov, O(kWorldPositionOutput), {Rs(kWorldPositionTemp)});
}

// o3.y = the vertex's view depth, which picks the shadow split and the fade.
void EmitShadowDepth(InstructionWriter& w, const Src& depth) {
  w.Emit(Opcode::Mov, O(3, kMaskY), {depth});
}

// The split maps' samplers and the named constants the renderer's shadow
// driver fills: "shadowSplitRange", "shadowFadeParam" and each split's rows as
// "shadowProjMatrix<row>[<split>]". The world position's input is declared
// with the point lights', which read it too.
void AddShadowConstants(InstructionWriter& w, std::vector<Constant>& constants) {
  constants.push_back(Float4Constant("shadowSplitRange", kKitShadowSplitRangeRegister));
  constants.push_back(Float4Constant("shadowFadeParam", kKitShadowFadeRegister));
  for (std::uint32_t r = 0; r < 4; ++r)
    constants.push_back(
        Float4Constant("shadowProjMatrix" + std::to_string(r),
                       static_cast<std::uint16_t>(kKitShadowProjectionRegister + kKitShadowSplits * r),
                       static_cast<std::uint16_t>(kKitShadowSplits)));
  for (std::uint32_t split = 0; split < kKitShadowSplits; ++split) {
    const auto sampler = static_cast<std::uint16_t>(kKitShadowFirstSampler + split);
    w.DeclareSampler(SamplerType::Texture2D, sampler);
    constants.push_back(SamplerConstant("shadowMap" + std::to_string(split), sampler));
  }
}

void DefineShadowLiterals(InstructionWriter& w) {
  w.DefineConstant(kShadowMappingRegister, 0.5f, -0.5f, 0.5f, kKitShadowDepthBias);
  w.DefineConstant(kShadowUnitRegister, 1.0f, 0.0f, 0.0f, kShortestFade);
}

// r14.<split> = 1 where the pixel's world position (v3) lies behind what the
// split's map saw from the light, else 0. The split's rows are the raw
// world-to-clip matrix of the light, so the map's texture coordinates are
// u = 0.5 x + 0.5, v = -0.5 y + 0.5 of the projected point (x and y divided
// by w); the map holds the depth the renderer's depth program stored (the
// first channel), compared here against the point's z less a bias, clamped to
// the far plane so points past the map's depth range stay lit. z is not
// divided by w: the scene trapezoid (the renderer's default technique) stores
// the light matrix's z column as it is, a linear depth over 1000 units, and
// the uniform maps have w = 1.
void EmitShadowSplitTest(InstructionWriter& w, std::uint32_t split) {
  const auto row = [split](std::uint32_t r) {
    return C(kKitShadowProjectionRegister + kKitShadowSplits * r + split);
  };
  w.Emit(Opcode::Mul, R(11), {V(kWorldPositionInput, Replicate(0)), row(0)});
  w.Emit(Opcode::Mad, R(11), {V(kWorldPositionInput, Replicate(1)), row(1), Rs(11)});
  w.Emit(Opcode::Mad, R(11), {V(kWorldPositionInput, Replicate(2)), row(2), Rs(11)});
  w.Emit(Opcode::Add, R(11), {Rs(11), row(3)});
  w.Emit(Opcode::Rcp, R(12, kMaskW), {Rs(11, Replicate(3))});
  w.Emit(Opcode::Mul, R(11, kMaskX | kMaskY), {Rs(11), Rs(12, Replicate(3))});
  w.Emit(Opcode::Mad, R(12, kMaskX | kMaskY),
         {Rs(11), C(kShadowMappingRegister), C(kShadowMappingRegister, Replicate(2))});
  w.Emit(Opcode::Mov, R(12, kMaskZ | kMaskW), {C(kShadowUnitRegister, Replicate(1))});
  w.Emit(Opcode::Texld, R(13), {Rs(12), S(static_cast<std::uint32_t>(kKitShadowFirstSampler + split))});
  w.Emit(Opcode::Min, R(11, kMaskZ), {Rs(11, Replicate(2)), C(kShadowUnitRegister, Replicate(0))});
  Src bias = C(kShadowMappingRegister, Replicate(3));
  bias.negate = true;
  Src stored = Rs(13, Replicate(0));
  stored.negate = true;
  w.Emit(Opcode::Add, R(11, kMaskZ), {Rs(11, Replicate(2)), bias});
  w.Emit(Opcode::Add, R(11, kMaskZ), {Rs(11, Replicate(2)), stored});
  w.Emit(Opcode::Cmp, R(14, split == 0 ? kMaskX : kMaskY),
         {Rs(11, Replicate(2)), C(kShadowUnitRegister, Replicate(0)), C(kShadowUnitRegister, Replicate(1))});
}

// r10.x = the share of the directional light that reaches the pixel:
// 1 - strength x occluded x (1 - fade) when the draw receives shadows, else 1, with occluded from the
// split the view depth (v2.y) falls in (the second from "shadowSplitRange".x
// on), fade = clamp((depth - start) / length, 0, 1) and receive, strength,
// start and length from "shadowFadeParam" (z, w, x, y).
void EmitShadowFactor(InstructionWriter& w) {
  for (std::uint32_t split = 0; split < kKitShadowSplits; ++split) EmitShadowSplitTest(w, split);
  Src splitStart = C(kKitShadowSplitRangeRegister, Replicate(0));
  splitStart.negate = true;
  w.Emit(Opcode::Add, R(15, kMaskX), {V(2, Replicate(1)), splitStart});
  w.Emit(Opcode::Cmp, R(15, kMaskX), {Rs(15, Replicate(0)), Rs(14, Replicate(1)), Rs(14, Replicate(0))});
  Src fadeStart = C(kKitShadowFadeRegister, Replicate(0));
  fadeStart.negate = true;
  w.Emit(Opcode::Add, R(15, kMaskY), {V(2, Replicate(1)), fadeStart});
  w.Emit(Opcode::Max, R(15, kMaskZ),
         {C(kKitShadowFadeRegister, Replicate(1)), C(kShadowUnitRegister, Replicate(3))});
  w.Emit(Opcode::Rcp, R(15, kMaskZ), {Rs(15, Replicate(2))});
  w.Emit(Opcode::Mul, R(15, kMaskY), {Rs(15, Replicate(1)), Rs(15, Replicate(2))});
  w.Emit(Opcode::Max, R(15, kMaskY), {Rs(15, Replicate(1)), C(kShadowUnitRegister, Replicate(1))});
  w.Emit(Opcode::Min, R(15, kMaskY), {Rs(15, Replicate(1)), C(kShadowUnitRegister, Replicate(0))});
  Src kept = Rs(15, Replicate(1));
  kept.negate = true;
  w.Emit(Opcode::Add, R(15, kMaskY), {C(kShadowUnitRegister, Replicate(0)), kept});
  w.Emit(Opcode::Mul, R(15, kMaskX), {Rs(15, Replicate(0)), Rs(15, Replicate(1))});
  w.Emit(Opcode::Mul, R(15, kMaskX), {Rs(15, Replicate(0)), C(kKitShadowFadeRegister, Replicate(3))});
  Src shaded = Rs(15, Replicate(0));
  shaded.negate = true;
  w.Emit(Opcode::Add, R(15, kMaskX), {C(kShadowUnitRegister, Replicate(0)), shaded});
  // A draw that receives no shadow gets no matrices nor fade: full light
  // whatever the look-up made of them.
  Src receive = C(kKitShadowFadeRegister, Replicate(2));
  receive.negate = true;
  w.Emit(Opcode::Cmp, R(kShadowFactorTemp, kMaskX),
         {receive, C(kShadowUnitRegister, Replicate(0)), Rs(15, Replicate(0))});
}

}  // namespace

std::vector<std::uint32_t> KitVertexProgram() {
  InstructionWriter w;
  w.Declare(Usage::Position, 0, In(0));
  w.Declare(Usage::Color, 0, In(1));  // the normal (model usage 3)
  w.Declare(Usage::TexCoord, 0, In(2));
  w.Declare(Usage::Position, 0, O(0));
  w.Declare(Usage::TexCoord, 0, O(1));
  w.Declare(Usage::TexCoord, 3, O(2));
  w.Declare(Usage::TexCoord, 2, O(3));
  w.Declare(Usage::TexCoord, 1, O(kWorldPositionOutput));
  w.Declare(Usage::TexCoord, 4, O(5));
  DefineFogLiterals(w);
  w.EmitTransformRow(R(7), V(0), VR::kWorldViewProjection, true);
  w.Emit(Opcode::Mov, O(0), {Rs(7)});
  EmitFogShare(w, Rs(7, Replicate(3)));
  EmitShadowDepth(w, Rs(7, Replicate(3)));
  EmitWorldPosition(w, V(0));
  w.Emit(Opcode::Mov, O(1), {V(2)});
  w.Emit(Opcode::Mov, O(5), {V(2, Swizzle(0, 1, 0, 1))});
  // Normals take the inverse transpose of the world (rows c4-c6).
  w.Emit(Opcode::Mul, R(0, kMaskXYZ), {V(1, Replicate(0)), C(VR::kWorldInverseTransposed)});
  w.Emit(Opcode::Mad, R(0, kMaskXYZ), {V(1, Replicate(1)), C(VR::kWorldInverseTransposed + 1), Rs(0)});
  w.Emit(Opcode::Mad, R(0, kMaskXYZ), {V(1, Replicate(2)), C(VR::kWorldInverseTransposed + 2), Rs(0)});
  w.Emit(Opcode::Mov, O(2, kMaskXYZ), {Rs(0)});
  return Assemble(ShaderKind::Vertex,
                  {MatrixConstant("World", VR::kWorld),
                   MatrixConstant("WorldInverseTranspose", VR::kWorldInverseTransposed),
                   MatrixConstant("WorldViewProjection", VR::kWorldViewProjection),
                   Float4Constant("fogParam", kKitFogParamRegister)},
                  w);
}

std::vector<std::uint32_t> KitSkinnedVertexProgram() {
  constexpr std::uint32_t kOneRegister = 250;  // a literal (def) past the renderer's register map
  InstructionWriter w;
  w.Declare(Usage::Position, 0, In(0));
  w.Declare(Usage::Color, 0, In(1));  // the normal (model usage 3)
  w.Declare(Usage::TexCoord, 0, In(2));
  w.Declare(Usage::BlendWeight, 0, In(3));  // weights of bones 0-3
  w.Declare(Usage::TexCoord, 1, In(4));     // weights of bones 4-7
  w.Declare(Usage::Position, 0, O(0));
  w.Declare(Usage::TexCoord, 0, O(1));
  w.Declare(Usage::TexCoord, 3, O(2));
  w.Declare(Usage::TexCoord, 2, O(3));
  w.Declare(Usage::TexCoord, 1, O(kWorldPositionOutput));
  w.Declare(Usage::TexCoord, 4, O(5));
  w.DefineConstant(kOneRegister, 1.0f, 0.0f, 0.0f, 0.0f);
  DefineFogLiterals(w);
  // r0 = the position with w = 1 (streams give three components).
  w.Emit(Opcode::Mov, R(0, kMaskXYZ), {V(0)});
  w.Emit(Opcode::Mov, R(0, kMaskW), {C(kOneRegister, Replicate(0))});
  // r1 = skinned position, r2 = skinned normal.
  for (std::uint32_t bone = 0; bone < kKitSkinBones; ++bone) {
    const std::uint32_t row = VR::kBonePalette + VR::kRegistersPerBone * bone;
    const Src weight = V(bone < 4 ? 3 : 4, Replicate(static_cast<int>(bone % 4)));
    w.Emit(Opcode::Dp4, R(3, kMaskX), {Rs(0), C(row)});
    w.Emit(Opcode::Dp4, R(3, kMaskY), {Rs(0), C(row + 1)});
    w.Emit(Opcode::Dp4, R(3, kMaskZ), {Rs(0), C(row + 2)});
    w.Emit(Opcode::Dp3, R(4, kMaskX), {V(1), C(row)});
    w.Emit(Opcode::Dp3, R(4, kMaskY), {V(1), C(row + 1)});
    w.Emit(Opcode::Dp3, R(4, kMaskZ), {V(1), C(row + 2)});
    if (bone == 0) {
      w.Emit(Opcode::Mul, R(1, kMaskXYZ), {Rs(3), weight});
      w.Emit(Opcode::Mul, R(2, kMaskXYZ), {Rs(4), weight});
    } else {
      w.Emit(Opcode::Mad, R(1, kMaskXYZ), {Rs(3), weight, Rs(1)});
      w.Emit(Opcode::Mad, R(2, kMaskXYZ), {Rs(4), weight, Rs(2)});
    }
  }
  // rest + switch x (skinned - rest)
  w.Emit(Opcode::Sub, R(1, kMaskXYZ), {Rs(1), Rs(0)});
  w.Emit(Opcode::Mad, R(0, kMaskXYZ), {Rs(1), C(VR::kSkinning, Replicate(0)), Rs(0)});
  w.Emit(Opcode::Sub, R(2, kMaskXYZ), {Rs(2), V(1)});
  w.Emit(Opcode::Mad, R(2, kMaskXYZ), {Rs(2), C(VR::kSkinning, Replicate(0)), V(1)});
  w.EmitTransformRow(R(7), Rs(0), VR::kWorldViewProjection, true);
  w.Emit(Opcode::Mov, O(0), {Rs(7)});
  EmitFogShare(w, Rs(7, Replicate(3)));
  EmitShadowDepth(w, Rs(7, Replicate(3)));
  EmitWorldPosition(w, Rs(0));
  w.Emit(Opcode::Mov, O(1), {V(2)});
  w.Emit(Opcode::Mov, O(5), {V(2, Swizzle(0, 1, 0, 1))});
  w.Emit(Opcode::Mul, R(5, kMaskXYZ), {Rs(2, Replicate(0)), C(VR::kWorldInverseTransposed)});
  w.Emit(Opcode::Mad, R(5, kMaskXYZ), {Rs(2, Replicate(1)), C(VR::kWorldInverseTransposed + 1), Rs(5)});
  w.Emit(Opcode::Mad, R(5, kMaskXYZ), {Rs(2, Replicate(2)), C(VR::kWorldInverseTransposed + 2), Rs(5)});
  w.Emit(Opcode::Mov, O(2, kMaskXYZ), {Rs(5)});
  return Assemble(
      ShaderKind::Vertex,
      {MatrixConstant("World", VR::kWorld),
       MatrixConstant("WorldInverseTranspose", VR::kWorldInverseTransposed),
       MatrixConstant("WorldViewProjection", VR::kWorldViewProjection),
       Float4Constant("Skinning", VR::kSkinning), Float4Constant("fogParam", kKitFogParamRegister),
       Float4Constant("Bones", VR::kBonePalette, VR::kRegistersPerBone * kKitSkinBones)},
      w);
}

// r0.xyz = the texel lit by the kit's fixed sun:
// min(ambient + share x max(normalise(n) . sun, 0), 1).
void EmitFixedSun(InstructionWriter& w) {
  w.DefineConstant(kSunRegister, kKitSunDirection[0], kKitSunDirection[1], kKitSunDirection[2], 0.0f);
  w.DefineConstant(kShareRegister, kKitAmbient, kKitSunShare, 0.0f, 1.0f);
  w.Emit(Opcode::Texld, R(0), {V(0), S(kKitColourSampler)});
  w.Emit(Opcode::Nrm, R(1, kMaskXYZ), {V(1)});
  w.Emit(Opcode::Dp3, R(2, kMaskX), {Rs(1), C(kSunRegister)});
  w.Emit(Opcode::Max, R(2, kMaskX), {Rs(2, Replicate(0)), C(kShareRegister, Replicate(2))});
  w.Emit(Opcode::Mad, R(2, kMaskX),
         {Rs(2, Replicate(0)), C(kShareRegister, Replicate(1)), C(kShareRegister, Replicate(0))});
  w.Emit(Opcode::Min, R(2, kMaskX), {Rs(2, Replicate(0)), C(kShareRegister, Replicate(3))});
  w.Emit(Opcode::Mul, OC0(kMaskXYZ), {Rs(0), Rs(2, Replicate(0))});
}

std::vector<std::uint32_t> KitPixelProgram(KitPixelKind kind, KitLighting lighting, KitShadow shadow) {
  InstructionWriter w;
  std::vector<Constant> constants = {Float4Constant("latitudeParam", 0),
                                     SamplerConstant("colourMap", kKitColourSampler)};
  if (kind == KitPixelKind::kLitWithNormalMap)
    constants.push_back(SamplerConstant("normalMap", kKitNormalSampler));
  w.Declare(Usage::TexCoord, 0, In(0));
  w.DeclareSampler(SamplerType::Texture2D, kKitColourSampler);
  if (kind == KitPixelKind::kUnlit) {
    w.Emit(Opcode::Texld, R(0), {V(0), S(kKitColourSampler)});
    w.Emit(Opcode::Mov, OC0(), {Rs(0)});
    return Assemble(ShaderKind::Pixel, constants, w);
  }
  w.Declare(Usage::TexCoord, 3, In(1));
  if (kind == KitPixelKind::kLitWithNormalMap) w.DeclareSampler(SamplerType::Texture2D, kKitNormalSampler);
  if (lighting == KitLighting::kFixedSun) {
    EmitFixedSun(w);
    w.Emit(Opcode::Mov, OC0(kMaskW), {Rs(0)});
    return Assemble(ShaderKind::Pixel, constants, w);
  }
  w.Declare(Usage::TexCoord, 2, In(2));
  constants.push_back(Float4Constant("ambientLightColor", kKitAmbientRegister));
  constants.push_back(Float4Constant("DirLightColors", kKitLightColourRegister, kKitLightSlots));
  constants.push_back(Float4Constant("DirLightDirections", kKitLightDirectionRegister, kKitLightSlots));
  constants.push_back(Float4Constant("fogColor", kKitFogColourRegister));
  w.Declare(Usage::TexCoord, 1, In(kWorldPositionInput));
  constants.push_back(Float4Constant("PointLightColors", kKitPointLightColourRegister, kKitPointLights));
  constants.push_back(Float4Constant("PointLightPositions", kKitPointLightPositionRegister, kKitPointLights));
  constants.push_back(Float4Constant("PointLightParams", kKitPointLightParamsRegister, kKitPointLights));
  constants.push_back(Float4Constant("SpotLightColors", kKitSpotLightColourRegister, kKitSpotLights));
  constants.push_back(Float4Constant("SpotLightPositions", kKitSpotLightPositionRegister, kKitSpotLights));
  constants.push_back(Float4Constant("SpotLightDirections", kKitSpotLightDirectionRegister, kKitSpotLights));
  constants.push_back(Float4Constant("SpotLightParams", kKitSpotLightParamsRegister, kKitSpotLights));
  const bool shadowed = shadow == KitShadow::kSunShadow;
  if (shadowed) AddShadowConstants(w, constants);
  w.DefineConstant(kShareRegister, 0.0f, 0.0f, 0.0f, 1.0f);
  DefinePointLightLiterals(w);
  DefineShadowLiterals(w);
  w.Emit(Opcode::Texld, R(0), {V(0), S(kKitColourSampler)});
  if (shadowed)
    EmitShadowFactor(w);
  else
    w.Emit(Opcode::Mov, R(kShadowFactorTemp, kMaskX), {C(kShadowUnitRegister, Replicate(0))});
  EmitLight(w);
  EmitFog(w);
  w.Emit(Opcode::Mov, OC0(kMaskW), {Rs(0)});
  return Assemble(ShaderKind::Pixel, constants, w);
}

}  // namespace SceneKit
