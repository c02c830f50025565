#include "src/Dw/Display/BuiltinShaderCode.h"

#include <array>

#include "platform/ShaderCode/ShaderInstructions.h"
#include "platform/ShaderCode/ShaderRegisters.h"
#include "platform/ShaderCode/ShaderWriter.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace {

using namespace Platform::ShaderCode;
using namespace Platform::ShaderCode::Registers;
using Code = std::vector<std::uint32_t>;

constexpr auto kInput = RegisterType::Input;
constexpr auto kOutput = RegisterType::Output;

Dst O(std::uint32_t i, std::uint32_t mask = kMaskAll) {
  return Dst{kOutput, i, mask};
}
Dst OC0() {
  return Dst{RegisterType::ColorOut, 0, kMaskAll};
}

Code Assemble(ShaderKind kind, std::vector<Constant> constants, const InstructionWriter& body) {
  ShaderDescription d;
  d.kind = kind;
  d.major = 3;
  d.minor = 0;
  d.creator = "Ulka render interface";
  d.constants = std::move(constants);
  d.instructions = body.Tokens();
  return WriteShader(d);
}

Constant Sampler(const std::string& name, std::uint16_t first, std::uint16_t count, bool cube) {
  Constant c;
  c.name = name;
  c.registerSet = RegisterSet::Sampler;
  c.registerIndex = first;
  c.registerCount = count;
  c.parameterClass = ParameterClass::Object;
  c.type = cube ? ParameterType::SamplerCube : ParameterType::Sampler2D;
  c.rows = 1;
  c.columns = 1;
  c.elements = count;
  return c;
}

Constant Floats(const std::string& name, std::uint16_t reg, std::uint16_t columns) {
  Constant c = Float4Constant(name, reg);
  c.columns = columns;
  c.parameterClass = columns == 1 ? ParameterClass::Scalar : ParameterClass::Vector;
  return c;
}

// ---- Default set: vertex programs ----

// Registers of the transforming programs.
constexpr std::uint16_t kWorld = 0, kView = 4, kProjection = 8, kLightDirection = 12, kLightColor = 13,
                        kLightAmbient = 14, kLightEnabled = 15, kLiterals = 95;

std::vector<Constant> TransformConstants(bool light) {
  std::vector<Constant> c{MatrixConstant("g_worldMatrix", kWorld), MatrixConstant("g_viewMatrix", kView),
                          MatrixConstant("g_projectionMatrix", kProjection)};
  if (light) {
    c.push_back(Floats("g_lightDirection", kLightDirection, 4));
    c.push_back(Floats("g_lightColor", kLightColor, 4));
    c.push_back(Floats("g_lightAmbient", kLightAmbient, 4));
    c.push_back(Floats("g_lightEnabled", kLightEnabled, 4));
  }
  return c;
}

// Clip position of input v0 into o0 through world, view and projection.
void EmitClipPosition(InstructionWriter& w) {
  w.EmitTransformRow(R(0), V(0), kWorld, true);
  w.EmitTransformRow(R(1), Rs(0), kView, false);
  w.EmitTransformRow(O(0), Rs(1), kProjection, false);
}

Code DefaultVertex(int index) {
  InstructionWriter w;
  switch (index) {
    case 0:
    case 1: {
      w.Declare(Usage::Position, 0, Dst{kInput, 0});
      w.Declare(Usage::Color, 0, Dst{kInput, 1});
      if (index == 1) w.Declare(Usage::TexCoord, 0, Dst{kInput, 2});
      w.Declare(Usage::Position, 0, O(0));
      w.Declare(Usage::Color, 0, O(1));
      if (index == 1) w.Declare(Usage::TexCoord, 0, O(2));
      EmitClipPosition(w);
      w.Emit(Opcode::Mov, O(1), {V(1)});
      if (index == 1) w.Emit(Opcode::Mov, O(2), {V(2)});
      return Assemble(ShaderKind::Vertex, TransformConstants(false), w);
    }
    case 2: {
      w.DefineConstant(kLiterals, 0.0f, 1.0f, 1e-8f, 0.0f);
      w.Declare(Usage::Position, 0, Dst{kInput, 0});
      w.Declare(Usage::Normal, 0, Dst{kInput, 1});
      w.Declare(Usage::Color, 0, Dst{kInput, 2});
      w.Declare(Usage::TexCoord, 0, Dst{kInput, 3});
      w.Declare(Usage::Position, 0, O(0));
      w.Declare(Usage::Color, 0, O(1));
      w.Declare(Usage::TexCoord, 0, O(2));
      EmitClipPosition(w);
      // n = normalise(N . World3 + 1e-8)
      w.Emit(Opcode::Mul, R(2, kMaskXYZ), {V(1, Replicate(0)), C(kWorld)});
      w.Emit(Opcode::Mad, R(2, kMaskXYZ), {V(1, Replicate(1)), C(kWorld + 1), Rs(2)});
      w.Emit(Opcode::Mad, R(2, kMaskXYZ), {V(1, Replicate(2)), C(kWorld + 2), Rs(2)});
      w.Emit(Opcode::Add, R(2, kMaskXYZ), {Rs(2), C(kLiterals, Replicate(2))});
      w.Emit(Opcode::Nrm, R(3, kMaskXYZ), {Rs(2)});
      // d = max(n . L, 0)
      w.Emit(Opcode::Dp3, R(4, kMaskX), {Rs(3), C(kLightDirection)});
      w.Emit(Opcode::Max, R(4, kMaskX), {Rs(4, Replicate(0)), C(kLiterals, Replicate(0))});
      // lit = colour . vertex colour . d + ambient
      w.Emit(Opcode::Mul, R(5, kMaskXYZ), {C(kLightColor), V(2)});
      w.Emit(Opcode::Mad, R(5, kMaskXYZ), {Rs(5), Rs(4, Replicate(0)), C(kLightAmbient)});
      // on = (enabled.x * enabled.x > 0); colour = vertex + (lit - vertex) * on
      w.Emit(Opcode::Mul, R(6, kMaskX), {C(kLightEnabled, Replicate(0)), C(kLightEnabled, Replicate(0))});
      w.Emit(Opcode::Slt, R(6, kMaskX), {C(kLiterals, Replicate(0)), Rs(6, Replicate(0))});
      w.Emit(Opcode::Add, R(5, kMaskXYZ), {Rs(5), Negate(V(2))});
      w.Emit(Opcode::Mad, O(1, kMaskXYZ), {Rs(5), Rs(6, Replicate(0)), V(2)});
      w.Emit(Opcode::Mov, O(1, kMaskW), {V(2)});
      w.Emit(Opcode::Mov, O(2), {V(3)});
      return Assemble(ShaderKind::Vertex, TransformConstants(true), w);
    }
    case 3:
      w.Declare(Usage::Position, 0, Dst{kInput, 0});
      w.Declare(Usage::TexCoord, 0, Dst{kInput, 1});
      w.Declare(Usage::Position, 0, O(0));
      w.Declare(Usage::TexCoord, 0, O(1));
      EmitClipPosition(w);
      w.Emit(Opcode::Mov, O(1), {V(1)});
      return Assemble(ShaderKind::Vertex, TransformConstants(false), w);
    case 4:
    case 5:
    case 6:
    case 7: {
      const bool cube = index == 5 || index == 7;
      w.Declare(Usage::Position, 0, Dst{kInput, 0});
      w.Declare(cube ? Usage::Normal : Usage::TexCoord, 0, Dst{kInput, 1});
      w.Declare(Usage::Position, 0, O(0));
      w.Declare(Usage::TexCoord, 0, O(1));
      w.Emit(Opcode::Mov, O(0), {V(0)});
      w.Emit(Opcode::Mov, O(1), {V(1)});
      return Assemble(ShaderKind::Vertex, {}, w);
    }
    default:
      return {};
  }
}

// ---- Default set: pixel programs ----

Code DefaultPixel(int index) {
  InstructionWriter w;
  switch (index) {
    case 0:
      w.Declare(Usage::Color, 0, Dst{kInput, 0});
      w.Emit(Opcode::Mov, OC0(), {V(0)});
      return Assemble(ShaderKind::Pixel, {}, w);
    case 1:
    case 2:
      w.Declare(Usage::Color, 0, Dst{kInput, 0});
      w.Declare(Usage::TexCoord, 0, Dst{kInput, 1});
      w.DeclareSampler(SamplerType::Texture2D, 0);
      w.Emit(Opcode::Texld, R(0), {V(1), S(0)});
      w.Emit(Opcode::Mul, OC0(), {Rs(0), V(0)});
      return Assemble(ShaderKind::Pixel, {Sampler("g_sampler", 0, 1, false)}, w);
    case 3:
      w.Declare(Usage::TexCoord, 0, Dst{kInput, 0});
      w.DeclareSampler(SamplerType::Texture2D, 0);
      w.Emit(Opcode::Texld, R(0), {V(0), S(0)});
      w.Emit(Opcode::Mov, OC0(), {Rs(0)});
      return Assemble(ShaderKind::Pixel, {Sampler("g_sampler", 0, 1, false)}, w);
    case 4:
    case 5: {
      // out = k.x tex(s0) + k.y tex(s1), read at level "bias"
      const bool cube = index == 5;
      const auto type = cube ? SamplerType::Cube : SamplerType::Texture2D;
      w.Declare(Usage::TexCoord, 0, Dst{kInput, 0});
      for (std::uint32_t s = 0; s < 2; ++s) w.DeclareSampler(type, s);
      w.Emit(Opcode::Mov, R(0, cube ? kMaskXYZ : kMaskX | kMaskY), {V(0)});
      w.Emit(Opcode::Mov, R(0, kMaskW), {C(1, Replicate(0))});
      w.Emit(Opcode::Texldl, R(1), {Rs(0), S(0)});
      w.Emit(Opcode::Texldl, R(2), {Rs(0), S(1)});
      w.Emit(Opcode::Mul, R(1), {Rs(1), C(0, Replicate(0))});
      w.Emit(Opcode::Mad, OC0(), {Rs(2), C(0, Replicate(1)), Rs(1)});
      return Assemble(ShaderKind::Pixel,
                      {Floats("k", 0, 2), Floats("bias", 1, 1), Sampler("samp", 0, 2, cube)}, w);
    }
    case 6:
    case 7: {
      // out = k1.x (k2.x t0 + k2.y t1) + k1.y (k2.z t2 + k2.w t3)
      const bool cube = index == 7;
      const auto type = cube ? SamplerType::Cube : SamplerType::Texture2D;
      w.Declare(Usage::TexCoord, 0, Dst{kInput, 0});
      for (std::uint32_t s = 0; s < 4; ++s) w.DeclareSampler(type, s);
      w.Emit(Opcode::Mov, R(0, cube ? kMaskXYZ : kMaskX | kMaskY), {V(0)});
      w.Emit(Opcode::Mov, R(0, kMaskW), {C(2, Replicate(0))});
      for (std::uint32_t s = 0; s < 4; ++s) w.Emit(Opcode::Texldl, R(1 + s), {Rs(0), S(s)});
      w.Emit(Opcode::Mul, R(1), {Rs(1), C(1, Replicate(0))});
      w.Emit(Opcode::Mad, R(1), {Rs(2), C(1, Replicate(1)), Rs(1)});
      w.Emit(Opcode::Mul, R(3), {Rs(3), C(1, Replicate(2))});
      w.Emit(Opcode::Mad, R(3), {Rs(4), C(1, Replicate(3)), Rs(3)});
      w.Emit(Opcode::Mul, R(1), {Rs(1), C(0, Replicate(0))});
      w.Emit(Opcode::Mad, OC0(), {Rs(3), C(0, Replicate(1)), Rs(1)});
      return Assemble(
          ShaderKind::Pixel,
          {Floats("k1", 0, 2), Floats("k2", 1, 4), Floats("bias", 2, 1), Sampler("samp", 0, 4, cube)}, w);
    }
    default:
      return {};
  }
}

// ---- Utility programs ----

Code DepthCopyVertex() {
  InstructionWriter w;
  w.DefineConstant(0, 0.0f, 1.0f, 0.0f, 0.0f);
  w.Declare(Usage::Position, 0, Dst{kInput, 0});
  w.Declare(Usage::TexCoord, 0, Dst{kInput, 1});
  w.Declare(Usage::Position, 0, O(0));
  w.Declare(Usage::TexCoord, 0, O(1));
  w.Emit(Opcode::Mov, O(0, kMaskXYZ), {V(0)});
  w.Emit(Opcode::Mov, O(0, kMaskW), {C(0, Replicate(1))});
  w.Emit(Opcode::Mov, O(1), {V(1)});
  return Assemble(ShaderKind::Vertex, {}, w);
}

Code DepthCopyPixel() {
  // P = inverse projection in c0..c3; s = (2u - 1, 1 - 2v); q = s.x P0 + s.y P1
  // + depth P2 + P3; V = q.xyz / q.w; N = normalise(ddx V x ddy V);
  // out = (-V.z, -N.x, -N.y, N.z).
  InstructionWriter w;
  w.DefineConstant(4, 2.0f, -2.0f, -1.0f, 1.0f);
  w.Declare(Usage::TexCoord, 0, Dst{kInput, 0});
  w.DeclareSampler(SamplerType::Texture2D, 0);
  w.Emit(Opcode::Texld, R(0), {V(0), S(0)});
  w.Emit(Opcode::Mad, R(1, kMaskX | kMaskY), {V(0), C(4), C(4, Swizzle(2, 3, 2, 3))});
  w.Emit(Opcode::Mul, R(2), {Rs(1, Replicate(0)), C(0)});
  w.Emit(Opcode::Mad, R(2), {Rs(1, Replicate(1)), C(1), Rs(2)});
  w.Emit(Opcode::Mad, R(2), {Rs(0, Replicate(0)), C(2), Rs(2)});
  w.Emit(Opcode::Add, R(2), {Rs(2), C(3)});
  w.Emit(Opcode::Rcp, R(3, kMaskW), {Rs(2, Replicate(3))});
  w.Emit(Opcode::Mul, R(3, kMaskXYZ), {Rs(2), Rs(3, Replicate(3))});
  w.Emit(Opcode::Dsx, R(4, kMaskXYZ), {Rs(3)});
  w.Emit(Opcode::Dsy, R(5, kMaskXYZ), {Rs(3)});
  w.Emit(Opcode::Crs, R(6, kMaskXYZ), {Rs(4), Rs(5)});
  w.Emit(Opcode::Nrm, R(7, kMaskXYZ), {Rs(6)});
  w.Emit(Opcode::Mov, R(8, kMaskX), {Negate(Rs(3, Replicate(2)))});
  w.Emit(Opcode::Mov, R(8, kMaskY | kMaskZ), {Negate(Rs(7, Swizzle(0, 0, 1, 1)))});
  w.Emit(Opcode::Mov, R(8, kMaskW), {Rs(7, Replicate(2))});
  w.Emit(Opcode::Mov, OC0(), {Rs(8)});
  Constant parameter = MatrixConstant("s_depthParameter", 0);
  return Assemble(ShaderKind::Pixel, {parameter, Sampler("s_depthSampler", 0, 1, false)}, w);
}

Code GammaVertex() {
  // clip = (2x - 1, 1 - 2y, 0.75 - 0.25z, 1)
  InstructionWriter w;
  w.DefineConstant(0, 2.0f, -2.0f, -0.25f, 0.0f);
  w.DefineConstant(1, -1.0f, 1.0f, 0.75f, 1.0f);
  w.Declare(Usage::Position, 0, Dst{kInput, 0});
  w.Declare(Usage::TexCoord, 0, Dst{kInput, 1});
  w.Declare(Usage::Position, 0, O(0));
  w.Declare(Usage::TexCoord, 0, O(1));
  w.Emit(Opcode::Mad, O(0), {V(0, Swizzle(0, 1, 2, 2)), C(0), C(1)});
  w.Emit(Opcode::Mov, O(1), {V(1)});
  return Assemble(ShaderKind::Vertex, {}, w);
}

Code GammaPixel() {
  // c = |sample|^g, alpha 1; ordered dither with the 4x4 threshold
  // T = (M[y%4][x%4] + 0.5) / 16, where M = 12 - 4x0 - 8y0 + 2x1 + 3y1 - 4x1y1
  // for the bits x0, x1 (y0, y1) of x % 4 (y % 4); out = (floor(v) + (frac(v)
  // >= T)) / 255 with v = value * 255.
  InstructionWriter w;
  w.DefineConstant(1, 1.0f, 255.0f, 1.0f / 255.0f, 0.0f);
  w.DefineConstant(2, 0.25f, 4.0f, 0.5f, 0.0f);
  w.DefineConstant(3, -4.0f, -8.0f, 2.0f, 3.0f);
  w.DefineConstant(4, 12.0f, -4.0f, 0.5f, 1.0f / 16.0f);
  w.Declare(Usage::TexCoord, 0, Dst{kInput, 0});
  w.DeclarePlain(Dst{RegisterType::MiscType, 0, kMaskX | kMaskY});  // vPos
  w.DeclareSampler(SamplerType::Texture2D, 0);
  w.Emit(Opcode::Texld, R(0), {V(0), S(0)});
  for (std::uint32_t c = 0; c < 3; ++c) {
    Src v = Rs(0, Replicate(static_cast<int>(c)));
    v.absolute = true;
    w.Emit(Opcode::Log, R(1, 1u << c), {v});
  }
  w.Emit(Opcode::Mul, R(1, kMaskXYZ), {Rs(1), C(0, Replicate(0))});
  for (std::uint32_t c = 0; c < 3; ++c)
    w.Emit(Opcode::Exp, R(0, 1u << c), {Rs(1, Replicate(static_cast<int>(c)))});
  w.Emit(Opcode::Mov, R(0, kMaskW), {C(1, Replicate(0))});
  const Src pos{RegisterType::MiscType, 0, Swizzle(0, 1, 1, 1)};
  w.Emit(Opcode::Mul, R(2, kMaskX | kMaskY), {pos, C(2, Replicate(0))});
  w.Emit(Opcode::Frc, R(2, kMaskX | kMaskY), {Rs(2)});
  w.Emit(Opcode::Mul, R(2, kMaskX | kMaskY), {Rs(2), C(2, Replicate(1))});
  w.Emit(Opcode::Mul, R(3, kMaskX | kMaskY), {Rs(2), C(2, Replicate(2))});
  w.Emit(Opcode::Frc, R(3, kMaskX | kMaskY), {Rs(3)});
  w.Emit(Opcode::Add, R(3, kMaskX | kMaskY), {Rs(3), Rs(3)});
  w.Emit(Opcode::Add, R(4, kMaskX | kMaskY), {Rs(2), Negate(Rs(3))});
  w.Emit(Opcode::Mul, R(4, kMaskX | kMaskY), {Rs(4), C(2, Replicate(2))});
  w.Emit(Opcode::Mad, R(5, kMaskX), {Rs(3, Replicate(0)), C(3, Replicate(0)), C(4, Replicate(0))});
  w.Emit(Opcode::Mad, R(5, kMaskX), {Rs(3, Replicate(1)), C(3, Replicate(1)), Rs(5, Replicate(0))});
  w.Emit(Opcode::Mad, R(5, kMaskX), {Rs(4, Replicate(0)), C(3, Replicate(2)), Rs(5, Replicate(0))});
  w.Emit(Opcode::Mad, R(5, kMaskX), {Rs(4, Replicate(1)), C(3, Replicate(3)), Rs(5, Replicate(0))});
  w.Emit(Opcode::Mul, R(5, kMaskY), {Rs(4, Replicate(0)), Rs(4, Replicate(1))});
  w.Emit(Opcode::Mad, R(5, kMaskX), {Rs(5, Replicate(1)), C(4, Replicate(1)), Rs(5, Replicate(0))});
  w.Emit(Opcode::Add, R(5, kMaskX), {Rs(5, Replicate(0)), C(4, Replicate(2))});
  w.Emit(Opcode::Mul, R(5, kMaskX), {Rs(5, Replicate(0)), C(4, Replicate(3))});
  w.Emit(Opcode::Mul, R(6), {Rs(0), C(1, Replicate(1))});
  w.Emit(Opcode::Frc, R(7), {Rs(6)});
  w.Emit(Opcode::Add, R(8), {Rs(6), Negate(Rs(7))});
  w.Emit(Opcode::Add, R(9), {Rs(7), Negate(Rs(5, Replicate(0)))});
  w.Emit(Opcode::Cmp, R(9), {Rs(9), C(1, Replicate(0)), C(1, Replicate(3))});
  w.Emit(Opcode::Add, R(8), {Rs(8), Rs(9)});
  w.Emit(Opcode::Mul, OC0(), {Rs(8), C(1, Replicate(2))});
  return Assemble(ShaderKind::Pixel, {Floats("s_gammaCalibration", 0, 4), Sampler("s_sampler", 0, 1, false)},
                  w);
}

}  // namespace

const std::vector<std::uint32_t>& GetUtilityProgramCode(UtilityProgram program) {
  static const std::array<Code, 4> code{DepthCopyVertex(), DepthCopyPixel(), GammaVertex(), GammaPixel()};
  return code[static_cast<std::size_t>(program)];
}

const std::vector<std::uint32_t>& GetDefaultVertexProgramCode(int index) {
  static const std::array<Code, 9> code{DefaultVertex(0), DefaultVertex(1), DefaultVertex(2),
                                        DefaultVertex(3), DefaultVertex(4), DefaultVertex(5),
                                        DefaultVertex(6), DefaultVertex(7), Code{}};
  return code[index >= 0 && index < 8 ? index : 8];
}

const std::vector<std::uint32_t>& GetDefaultPixelProgramCode(int index) {
  static const std::array<Code, 9> code{DefaultPixel(0), DefaultPixel(1), DefaultPixel(2),
                                        DefaultPixel(3), DefaultPixel(4), DefaultPixel(5),
                                        DefaultPixel(6), DefaultPixel(7), Code{}};
  return code[index >= 0 && index < 8 ? index : 8];
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
