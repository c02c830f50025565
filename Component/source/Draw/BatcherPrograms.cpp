#include "Component/source/Draw/BatcherPrograms.h"

#include <array>
#include <string>

#include "platform/ShaderCode/ShaderInstructions.h"
#include "platform/ShaderCode/ShaderRegisters.h"
#include "platform/ShaderCode/ShaderWriter.h"

namespace Component::Draw {

namespace {

using namespace Platform::ShaderCode;
using namespace Platform::ShaderCode::Registers;
using Code = std::vector<std::uint32_t>;

// Constant registers shared by every vertex program.
constexpr std::uint32_t kWorld = 0, kViewProj = 4, kViewInverse = 8;

Src T(std::uint32_t i, std::uint32_t swizzle = kNoSwizzle) {
  return Src{RegisterType::Texture, i, swizzle};
}
// Vertex shader 2.0 outputs: oPos, oD0 and oT#.
Dst OPos() {
  return Dst{RegisterType::RastOut, 0, kMaskAll};
}
Dst OD0() {
  return Dst{RegisterType::AttrOut, 0, kMaskAll};
}
Dst OT(std::uint32_t i) {
  return Dst{RegisterType::Output, i, kMaskAll};
}
Dst OC0() {
  return Dst{RegisterType::ColorOut, 0, kMaskAll};
}

Constant Sampler(const std::string& name, std::uint16_t index) {
  Constant c;
  c.name = name;
  c.registerSet = RegisterSet::Sampler;
  c.registerIndex = index;
  c.registerCount = 1;
  c.parameterClass = ParameterClass::Object;
  c.type = ParameterType::Sampler2D;
  c.rows = 1;
  c.columns = 1;
  return c;
}

Code Assemble(ShaderKind kind, std::vector<Constant> constants, const InstructionWriter& body) {
  ShaderDescription d;
  d.kind = kind;
  d.major = 2;
  d.minor = 0;
  d.creator = "Ulka primitive batcher";
  d.constants = std::move(constants);
  d.instructions = body.Tokens();
  return WriteShader(d);
}

std::vector<Constant> VertexConstants(bool anchored) {
  std::vector<Constant> c{MatrixConstant("g_mWorld", kWorld), MatrixConstant("g_mViewProj", kViewProj)};
  if (anchored) c.push_back(MatrixConstant("g_mViewInverse", kViewInverse));
  return c;
}

// Screen programs: position . g_mWorld . g_mViewProj; inputs 1..count-1 pass on.
Code ScreenVertex(const std::vector<std::pair<Usage, std::uint32_t>>& inputs, bool colourInput) {
  InstructionWriter w;
  w.Declare(Usage::Position, 0, Dst{RegisterType::Input, 0});
  for (std::uint32_t i = 0; i < inputs.size(); ++i)
    w.Declare(inputs[i].first, inputs[i].second, Dst{RegisterType::Input, i + 1});
  w.EmitTransformRow(R(0), V(0), kWorld, true);
  w.EmitTransformRow(OPos(), Rs(0), kViewProj, false);
  std::uint32_t texture = 0;
  for (std::uint32_t i = 0; i < inputs.size(); ++i) {
    if (colourInput && i == 0)
      w.Emit(Opcode::Mov, OD0(), {V(1)});
    else
      w.Emit(Opcode::Mov, OT(texture++), {V(i + 1)});
  }
  return Assemble(ShaderKind::Vertex, VertexConstants(false), w);
}

// Anchored programs: the 2D offset (last input) through g_mWorld, turned to
// face the camera by the rows of g_mViewInverse, added to the anchor.
Code AnchoredVertex(const std::vector<std::pair<Usage, std::uint32_t>>& inputs, bool colourInput) {
  InstructionWriter w;
  w.DefineConstant(12, 1.0f, 0.0f, 0.0f, 0.0f);
  w.Declare(Usage::Position, 0, Dst{RegisterType::Input, 0});
  for (std::uint32_t i = 0; i < inputs.size(); ++i)
    w.Declare(inputs[i].first, inputs[i].second, Dst{RegisterType::Input, i + 1});
  const std::uint32_t offset = static_cast<std::uint32_t>(inputs.size());  // v# of the offset
  w.Emit(Opcode::Mul, R(0), {V(offset, Replicate(0)), C(kWorld)});
  w.Emit(Opcode::Mad, R(0), {V(offset, Replicate(1)), C(kWorld + 1), Rs(0)});
  w.Emit(Opcode::Add, R(0), {Rs(0), C(kWorld + 3)});
  w.Emit(Opcode::Mul, R(1, kMaskXYZ), {Rs(0, Replicate(0)), C(kViewInverse)});
  w.Emit(Opcode::Mad, R(1, kMaskXYZ), {Rs(0, Replicate(1)), C(kViewInverse + 1), Rs(1)});
  w.Emit(Opcode::Mad, R(1, kMaskXYZ), {Rs(0, Replicate(2)), C(kViewInverse + 2), Rs(1)});
  w.Emit(Opcode::Add, R(1, kMaskXYZ), {Rs(1), V(0)});
  w.Emit(Opcode::Mov, R(1, kMaskW), {C(12, Replicate(0))});
  w.EmitTransformRow(OPos(), Rs(1), kViewProj, false);
  std::uint32_t texture = 0;
  for (std::uint32_t i = 0; i + 1 < inputs.size(); ++i) {
    if (colourInput && i == 0)
      w.Emit(Opcode::Mov, OD0(), {V(1)});
    else
      w.Emit(Opcode::Mov, OT(texture++), {V(i + 1)});
  }
  return Assemble(ShaderKind::Vertex, VertexConstants(true), w);
}

Code BatcherVertex(int index) {
  using U = Usage;
  const std::vector<std::pair<U, std::uint32_t>> glyph{
      {U::TexCoord, 0}, {U::TexCoord, 1}, {U::TexCoord, 2}, {U::TexCoord, 3}};
  switch (index) {
    case 0:
      return ScreenVertex({{U::Color, 0}}, true);
    case 1:
    case 4:
      return ScreenVertex({{U::Color, 0}, {U::TexCoord, 0}}, true);
    case 2:
      return ScreenVertex({{U::Color, 0}, {U::TexCoord, 0}, {U::TexCoord, 1}}, true);
    case 3:
      return ScreenVertex(glyph, false);
    case 5:
    case 7:
      return AnchoredVertex({{U::Color, 0}, {U::TexCoord, 0}, {U::TexCoord, 1}}, true);
    case 6:
    case 8: {
      auto inputs = glyph;
      inputs.push_back({U::TexCoord, 4});
      return AnchoredVertex(inputs, false);
    }
    default:
      return {};
  }
}

Code BatcherPixel(int index) {
  InstructionWriter w;
  switch (index) {
    case 0:
      w.DeclarePlain(Dst{RegisterType::Input, 0});
      w.Emit(Opcode::Mov, OC0(), {V(0)});
      return Assemble(ShaderKind::Pixel, {}, w);
    case 1:
    case 5:
      // texel x colour
      w.DeclarePlain(Dst{RegisterType::Input, 0});
      w.DeclarePlain(Dst{RegisterType::Texture, 0});
      w.DeclareSampler(SamplerType::Texture2D, 0);
      w.Emit(Opcode::Texld, R(0), {T(0), S(0)});
      w.Emit(Opcode::Mul, OC0(), {Rs(0), V(0)});
      return Assemble(ShaderKind::Pixel, {Sampler("SamplerColor", 0)}, w);
    case 2:
      // texel x colour, alpha further x the mask's red
      w.DeclarePlain(Dst{RegisterType::Input, 0});
      w.DeclarePlain(Dst{RegisterType::Texture, 0});
      w.DeclarePlain(Dst{RegisterType::Texture, 1});
      w.DeclareSampler(SamplerType::Texture2D, 0);
      w.DeclareSampler(SamplerType::Texture2D, 1);
      w.Emit(Opcode::Texld, R(0), {T(0), S(0)});
      w.Emit(Opcode::Texld, R(1), {T(1), S(1)});
      w.Emit(Opcode::Mul, R(0), {Rs(0), V(0)});
      w.Emit(Opcode::Mul, R(0, kMaskW), {Rs(0), Rs(1, Replicate(0))});
      w.Emit(Opcode::Mov, OC0(), {Rs(0)});
      return Assemble(ShaderKind::Pixel, {Sampler("SamplerColor", 0), Sampler("SamplerMask", 1)}, w);
    case 3:
    case 6:
      // t0 text colour, t2 channel mask, t3 coordinates
      for (std::uint32_t t : {0u, 2u, 3u}) w.DeclarePlain(Dst{RegisterType::Texture, t});
      w.DeclareSampler(SamplerType::Texture2D, 0);
      w.Emit(Opcode::Texld, R(0), {T(3), S(0)});
      w.Emit(Opcode::Dp4, R(1, kMaskX), {Rs(0), T(2)});
      w.Emit(Opcode::Mov, R(2, kMaskXYZ), {T(0)});
      w.Emit(Opcode::Mul, R(2, kMaskW), {Rs(1, Replicate(0)), T(0)});
      w.Emit(Opcode::Mov, OC0(), {Rs(2)});
      return Assemble(ShaderKind::Pixel, {Sampler("SamplerColor", 0)}, w);
    case 4:
    case 7:
      // g, e = coverages; rgb = edge + (text - edge) g; alpha = e x edge alpha
      for (std::uint32_t t : {0u, 1u, 2u, 3u}) w.DeclarePlain(Dst{RegisterType::Texture, t});
      w.DeclareSampler(SamplerType::Texture2D, 0);
      w.DeclareSampler(SamplerType::Texture2D, 1);
      w.Emit(Opcode::Texld, R(0), {T(3), S(0)});
      w.Emit(Opcode::Texld, R(1), {T(3), S(1)});
      w.Emit(Opcode::Dp4, R(2, kMaskX), {Rs(0), T(2)});
      w.Emit(Opcode::Dp4, R(2, kMaskY), {Rs(1), T(2)});
      w.Emit(Opcode::Add, R(3, kMaskXYZ), {T(0), Negate(T(1))});
      w.Emit(Opcode::Mad, R(4, kMaskXYZ), {Rs(3), Rs(2, Replicate(0)), T(1)});
      w.Emit(Opcode::Mul, R(4, kMaskW), {Rs(2, Replicate(1)), T(1)});
      w.Emit(Opcode::Mov, OC0(), {Rs(4)});
      return Assemble(ShaderKind::Pixel, {Sampler("SamplerColor", 0), Sampler("SamplerEdge", 1)}, w);
    default:
      return {};
  }
}

}  // namespace

const std::vector<std::uint32_t>& GetBatcherVertexProgramCode(int index) {
  static const std::array<Code, kBatcherVertexPrograms + 1> code{
      BatcherVertex(0), BatcherVertex(1), BatcherVertex(2), BatcherVertex(3), BatcherVertex(4),
      BatcherVertex(5), BatcherVertex(6), BatcherVertex(7), BatcherVertex(8), Code{}};
  return code[index >= 0 && index < kBatcherVertexPrograms ? index : kBatcherVertexPrograms];
}

const std::vector<std::uint32_t>& GetBatcherPixelProgramCode(int index) {
  static const std::array<Code, kBatcherPixelPrograms + 1> code{
      BatcherPixel(0), BatcherPixel(1), BatcherPixel(2), BatcherPixel(3), BatcherPixel(4),
      BatcherPixel(5), BatcherPixel(6), BatcherPixel(7), Code{}};
  return code[index >= 0 && index < kBatcherPixelPrograms ? index : kBatcherPixelPrograms];
}

}  // namespace Component::Draw
