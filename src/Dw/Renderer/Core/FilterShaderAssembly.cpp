#include "src/Dw/Renderer/Core/FilterShaderAssembly.h"

namespace YORB::Ulka::Engine::Dw::Renderer::FilterShader {

namespace SC = Platform::ShaderCode;

Dst O(std::uint32_t index, std::uint32_t mask) {
  return Dst{SC::RegisterType::Output, index, mask};
}
Dst Out(std::uint32_t mask) {
  return Dst{SC::RegisterType::ColorOut, 0, mask};
}
Src Neg(Src s) {
  s.negate = !s.negate;
  return s;
}
Src Abs(Src s) {
  s.absolute = true;
  return s;
}
std::uint32_t Sw(int x, int y, int z, int w) {
  return SC::Swizzle(x, y, z, w);
}
std::uint32_t Rep(int c) {
  return SC::Replicate(c);
}

Builder::Builder(ShaderKind kind) {
  description_.kind = kind;
  description_.major = 3;
  description_.minor = 0;
  description_.creator = "Ulka post filters";
  definitions_.DefineConstant(kOnes, 0.0f, 1.0f, 0.5f, 2.0f);
}

Builder& Builder::Sampler(const char* name, std::uint16_t reg) {
  SC::Constant c;
  c.name = name;
  c.registerSet = SC::RegisterSet::Sampler;
  c.registerIndex = reg;
  c.registerCount = 1;
  c.parameterClass = SC::ParameterClass::Object;
  c.type = SC::ParameterType::Sampler2D;
  c.rows = 1;
  c.columns = 1;
  description_.constants.push_back(c);
  writer_.DeclareSampler(SC::SamplerType::Texture2D, reg);
  return *this;
}

Builder& Builder::VolumeSampler(const char* name, std::uint16_t reg) {
  SC::Constant c;
  c.name = name;
  c.registerSet = SC::RegisterSet::Sampler;
  c.registerIndex = reg;
  c.registerCount = 1;
  c.parameterClass = SC::ParameterClass::Object;
  c.type = static_cast<SC::ParameterType>(13);  // sampler3D
  c.rows = 1;
  c.columns = 1;
  description_.constants.push_back(c);
  writer_.DeclareSampler(SC::SamplerType::Volume, reg);
  return *this;
}

Builder& Builder::Floats(const char* name, std::uint16_t reg, std::uint16_t count) {
  description_.constants.push_back(SC::Float4Constant(name, reg, count));
  return *this;
}

Builder& Builder::Matrix(const char* name, std::uint16_t reg) {
  description_.constants.push_back(SC::MatrixConstant(name, reg));
  return *this;
}

void Builder::Def(std::uint32_t reg, float x, float y, float z, float w) {
  definitions_.DefineConstant(reg, x, y, z, w);
}

void Builder::Op(Opcode op, const Dst& dst, std::initializer_list<Src> sources) {
  writer_.Emit(op, dst, sources);
}

void Builder::Tex(const Dst& dst, const Src& coordinate, std::uint32_t sampler) {
  writer_.Emit(Opcode::Texld, dst, {coordinate, Src{SC::RegisterType::Sampler, sampler}});
}

void Builder::Saturate(const Dst& dst, const Src& src) {
  writer_.Emit(Opcode::Min, dst, {src, C(kOnes, Rep(1))});
  writer_.Emit(Opcode::Max, dst, {Src{dst.type, dst.index}, C(kOnes, Rep(0))});
}

void Builder::InputCoordinate(std::uint32_t n) {
  writer_.Declare(SC::Usage::TexCoord, n, Dst{SC::RegisterType::Input, n, SC::kMaskAll});
}

Code Builder::Finish() const {
  SC::ShaderDescription d = description_;
  d.instructions = definitions_.Tokens();
  d.instructions.insert(d.instructions.end(), writer_.Tokens().begin(), writer_.Tokens().end());
  return SC::WriteShader(d);
}

Code PassThroughVertexProgram() {
  Builder b(ShaderKind::Vertex);
  auto& w = b.Writer();
  w.Declare(SC::Usage::Position, 0, Dst{SC::RegisterType::Input, 0, SC::kMaskAll});
  w.Declare(SC::Usage::TexCoord, 0, Dst{SC::RegisterType::Input, 1, SC::kMaskAll});
  w.Declare(SC::Usage::Position, 0, O(0));
  w.Declare(SC::Usage::TexCoord, 0, O(1));
  b.Op(Opcode::Mov, O(0, SC::kMaskXYZ), {V(0)});
  b.Op(Opcode::Mov, O(0, SC::kMaskW), {C(kOnes, Rep(1))});
  b.Op(Opcode::Mov, O(1), {V(1)});
  return b.Finish();
}

Code TransformVertexProgram(const char* matrixName) {
  Builder b(ShaderKind::Vertex);
  b.Matrix(matrixName, 0);
  auto& w = b.Writer();
  w.Declare(SC::Usage::Position, 0, Dst{SC::RegisterType::Input, 0, SC::kMaskAll});
  w.Declare(SC::Usage::TexCoord, 0, Dst{SC::RegisterType::Input, 1, SC::kMaskAll});
  w.Declare(SC::Usage::Position, 0, O(0));
  w.Declare(SC::Usage::TexCoord, 0, O(1));
  w.EmitTransformRow(R(0), V(0), 0, true);
  b.Op(Opcode::Mov, O(0), {Rs(0)});
  b.Op(Opcode::Mov, O(1), {V(1)});
  return b.Finish();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::FilterShader
