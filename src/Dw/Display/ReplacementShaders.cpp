#include "src/Dw/Display/ReplacementShaders.h"

#include <array>

#include "platform/ShaderCode/ShaderInstructions.h"
#include "platform/ShaderCode/ShaderWriter.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Display/ImmediateLayer.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC {

namespace {

using namespace Platform::ShaderCode;
using Code = std::vector<std::uint32_t>;

constexpr int kPrograms = 10;

Constant FloatConstant(const char* name, std::uint16_t reg) {
  Constant c;
  c.name = name;
  c.registerIndex = reg;
  return c;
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

Dst Temp(std::uint32_t i) {
  return Dst{RegisterType::Temp, i};
}
Src TempSrc(std::uint32_t i) {
  return Src{RegisterType::Temp, i};
}
Src Const(std::uint32_t i) {
  return Src{RegisterType::Const, i};
}

// A dependent chain: r0 starts green; each step adds Dummy01 or Dummy02 and
// moves the sum through two registers, so no step can start before the
// previous one ends. With both constants zero the result stays green.
Code LoadProgram(int additions) {
  InstructionWriter w;
  w.DefineConstant(2, 0.0f, 1.0f, 0.0f, 1.0f);
  w.Emit(Opcode::Mov, Temp(0), {Const(2)});
  for (int i = 0; i < additions; ++i) {
    w.Emit(Opcode::Add, Temp(1), {TempSrc(0), Const(static_cast<std::uint32_t>(i % 2))});
    w.Emit(Opcode::Mov, Temp(2), {TempSrc(1)});
    w.Emit(Opcode::Mov, Temp(0), {TempSrc(2)});
  }
  w.Emit(Opcode::Mov, Dst{RegisterType::ColorOut, 0}, {TempSrc(0)});
  return Assemble(ShaderKind::Pixel, {FloatConstant("Dummy01", 0), FloatConstant("Dummy02", 1)}, w);
}

Code MaskProgram() {
  InstructionWriter w;
  w.Emit(Opcode::Mov, Dst{RegisterType::ColorOut, 0}, {Const(0)});
  return Assemble(ShaderKind::Pixel, {FloatConstant("MaskColor", 0)}, w);
}

Code DepthProgram() {
  InstructionWriter w;
  w.DefineConstant(0, 1.0f, 0.0f, 0.0f, 1.0f);
  w.Emit(Opcode::Mov, Dst{RegisterType::ColorOut, 0}, {Const(0)});
  Src one = Const(0);
  one.swizzle = Replicate(0);
  w.Emit(Opcode::Mov, Dst{RegisterType::DepthOut, 0, kMaskX}, {one});
  return Assemble(ShaderKind::Pixel, {}, w);
}

Code PassThroughProgram() {
  InstructionWriter w;
  w.Declare(Usage::Position, 0, Dst{RegisterType::Input, 0});
  w.Declare(Usage::Position, 0, Dst{RegisterType::Output, 0});
  w.Emit(Opcode::Mov, Dst{RegisterType::Output, 0}, {Src{RegisterType::Input, 0}});
  return Assemble(ShaderKind::Vertex, {}, w);
}

const std::array<Code, kPrograms>& Programs() {
  static const std::array<Code, kPrograms> programs = [] {
    std::array<Code, kPrograms> p;
    for (int level = 0; level < kLoadShaderLevels; ++level)
      p[level] = LoadProgram(kLoadShaderAdditions[level]);
    p[7] = MaskProgram();
    p[8] = DepthProgram();
    p[9] = PassThroughProgram();
    return p;
  }();
  return programs;
}

struct ReplacementSet {
  bool created = false;
  PixelShader* load[kLoadShaderLevels] = {};
  PixelShader* mask = nullptr;
  PixelShader* depth = nullptr;
  VertexShader* passThrough = nullptr;
};

ReplacementSet& Set() {
  static ReplacementSet set;
  return set;
}

PixelShader* CreatePixel(int index) {
  const Code& code = Programs()[static_cast<std::size_t>(index)];
  return PixelShader::Create(code.data(), static_cast<std::uint32_t>(code.size() * 4));
}

void SetRegisterByName(const PixelShader* shader, const char* name, const float value[4]) {
  const ShaderConstantTable& table = shader->GetConstantTable();
  const int handle = table.Find(name);
  if (handle == 0) return;
  if (RenderStateCache* cache = RenderStateCache::GetInstance())
    cache->SetPixelShaderConstantF(table.GetRegister(handle), value, 1);
}

}  // namespace

const std::vector<std::uint32_t>& GetReplacementProgramCode(int index) {
  static const Code empty;
  return index >= 0 && index < kPrograms ? Programs()[static_cast<std::size_t>(index)] : empty;
}

void CreateReplacementShaders() {
  ReplacementSet& s = Set();
  if (s.created) return;
  for (int level = 0; level < kLoadShaderLevels; ++level) s.load[level] = CreatePixel(level);
  s.mask = CreatePixel(7);
  s.depth = CreatePixel(8);
  s.passThrough = VertexShader::Create(Programs()[9].data());
  s.created = true;
}

void DestroyReplacementShaders() {
  ReplacementSet& s = Set();
  if (!s.created) return;
  delete s.passThrough;
  delete s.depth;
  delete s.mask;
  for (int level = kLoadShaderLevels - 1; level >= 0; --level) delete s.load[level];
  s = ReplacementSet{};
}

bool ReplacementShadersExist() {
  return Set().created;
}

PixelShader* GetLoadShader(int level) {
  return level >= 0 && level < kLoadShaderLevels ? Set().load[level] : nullptr;
}
PixelShader* GetMaskShader() {
  return Set().mask;
}
PixelShader* GetDepthShader() {
  return Set().depth;
}
VertexShader* GetPassThroughShader() {
  return Set().passThrough;
}

void BindLoadShader(int level) {
  PixelShader* shader = GetLoadShader(level);
  if (!shader) return;
  SetPixelShader(shader);
  static constexpr float kZero[4] = {0, 0, 0, 0};
  SetRegisterByName(shader, "Dummy01", kZero);
  SetRegisterByName(shader, "Dummy02", kZero);
}

void BindMaskColorShader(const float colour[4]) {
  PixelShader* shader = Set().mask;
  if (!shader) return;
  GetImmediateState().shaders.pixelShader = shader;
  if (RenderStateCache* cache = RenderStateCache::GetInstance()) cache->SetPixelShader(shader->GetShader());
  SetRegisterByName(shader, "MaskColor", colour);
}

void BindDepthShaders() {
  const ReplacementSet& s = Set();
  if (!s.created) return;
  SetVertexShader(s.passThrough);
  SetPixelShader(s.depth);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC
