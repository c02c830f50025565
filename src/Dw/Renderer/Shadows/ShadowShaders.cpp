#include "src/Dw/Renderer/Shadows/ShadowShaders.h"

#include <string>
#include <utility>

#include "platform/ShaderCode/ShaderInstructions.h"
#include "platform/ShaderCode/ShaderRegisters.h"
#include "platform/ShaderCode/ShaderWriter.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Core/ShadowProgramParts.h"
#include "src/Dw/Renderer/Shadows/ShadowShaderDrivers.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

using namespace Platform::ShaderCode;
using namespace Platform::ShaderCode::Registers;
using Code = std::vector<std::uint32_t>;
using ShadowPrograms::Assemble;
using ShadowPrograms::OC0;
using ShadowPrograms::Sampler;
using ShadowPrograms::VD;

// The holders and their programs are renderer objects.
constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer";

constexpr std::uint32_t kZwZw = Swizzle(2, 3, 2, 3);

// "flatColor" unchanged.
Code FlatColour() {
  InstructionWriter w;
  w.Emit(Opcode::Mov, OC0(), {C(0)});
  return Assemble(ShaderKind::Pixel, {Float4Constant("flatColor", 0)}, w);
}

// World position in texture coordinate 1, normal in 3; the projected map in
// sampler 0. Pixels behind the projector or turned away are discarded.
Code TextureProjection(bool vertexAlpha) {
  InstructionWriter w;
  w.Declare(Usage::TexCoord, 1, VD(0));
  w.Declare(Usage::TexCoord, 3, VD(1));
  if (vertexAlpha) w.Declare(Usage::Color, 1, VD(2));
  w.DeclareSampler(SamplerType::Texture2D, 0);
  for (std::uint32_t row = 0; row < 4; ++row) w.Emit(Opcode::Dp4, R(0, 1u << row), {V(0), C(row)});
  // texkill takes one operand and discards on any negative component: the
  // value tested is replicated into a register of its own.
  w.Emit(Opcode::Mov, R(3), {Rs(0, Replicate(3))});
  w.Emit(Opcode::Texkill, R(3), {});
  w.Emit(Opcode::Dp3, R(1), {C(4), V(1)});
  w.Emit(Opcode::Texkill, R(1), {});
  w.Emit(Opcode::Rcp, R(1, kMaskY), {Rs(0, Replicate(3))});
  w.Emit(Opcode::Mul, R(0, kMaskX | kMaskY), {Rs(0), Rs(1, Replicate(1))});
  w.Emit(Opcode::Texld, R(2), {Rs(0), S(0)});
  if (vertexAlpha) w.Emit(Opcode::Mul, R(2, kMaskW), {Rs(2), V(2)});
  w.Emit(Opcode::Mov, OC0(), {Rs(2)});
  return Assemble(ShaderKind::Pixel,
                  {Float4Constant("texProjectionMatrix", 0, 4), Float4Constant("projectionDir", 4),
                   Sampler("projectedMap", 0)},
                  w);
}

Dst ODepth() {
  return Dst{RegisterType::DepthOut, 0, kMaskAll};
}

// World position in texture coordinate 1, uv pairs in texture coordinate 4;
// the diffuse texel of the pair uvIndex.x names lands in r0, its alpha
// through mask in r5.w. c0 mask, c1 uvIndex, c11 (0, 1, 0.25, 0).
void DepthPrologue(InstructionWriter& w) {
  w.Declare(Usage::TexCoord, 1, VD(0));
  w.Declare(Usage::TexCoord, 4, VD(1));
  w.DeclareSampler(SamplerType::Texture2D, 0);
  w.DefineConstant(11, 0.0f, 1.0f, 0.25f, 0.0f);
  w.Emit(Opcode::Texld, R(0), {V(1), S(0)});
  w.Emit(Opcode::Mov, R(1, kMaskX | kMaskY), {V(1, kZwZw)});
  w.Emit(Opcode::Texld, R(1), {Rs(1), S(0)});
  Src index = C(1, Replicate(0));
  index.absolute = true;
  w.Emit(Opcode::Cmp, R(0), {Negate(index), Rs(0), Rs(1)});
  w.Emit(Opcode::Dp4, R(5, kMaskW), {Rs(0), C(0)});
}

// saturate(r.x) into r.x through c11.
void Saturate(InstructionWriter& w, std::uint32_t reg) {
  w.Emit(Opcode::Max, R(reg, kMaskX), {Rs(reg, Replicate(0)), C(11, Replicate(0))});
  w.Emit(Opcode::Min, R(reg, kMaskX), {Rs(reg, Replicate(0)), C(11, Replicate(1))});
}

std::vector<Constant> MaskConstants() {
  return {Float4Constant("mask", 0), Float4Constant("uvIndex", 1), Sampler("diffuseSampler", 0)};
}

// p = position x worldViewMatrix; p.z -= bias; q = p x viewProjectionMatrix;
// depth = saturate(q.z / q.w) in rgb and depth.
Code ShadowDepth() {
  InstructionWriter w;
  DepthPrologue(w);
  w.EmitTransformRow(R(2), V(0), 2, true);
  w.Emit(Opcode::Add, R(2, kMaskZ), {Rs(2), Negate(C(10, Replicate(0)))});
  w.EmitTransformRow(R(3), Rs(2), 6, false);
  w.Emit(Opcode::Rcp, R(4, kMaskX), {Rs(3, Replicate(3))});
  w.Emit(Opcode::Mul, R(4, kMaskX), {Rs(3, Replicate(2)), Rs(4, Replicate(0))});
  Saturate(w, 4);
  w.Emit(Opcode::Mov, R(5, kMaskXYZ), {Rs(4, Replicate(0))});
  w.Emit(Opcode::Mov, OC0(), {Rs(5)});
  w.Emit(Opcode::Mov, ODepth(), {Rs(4, Replicate(0))});
  std::vector<Constant> c = MaskConstants();
  c.push_back(Float4Constant("worldViewMatrix", 2, 4));
  c.push_back(Float4Constant("viewProjectionMatrix", 6, 4));
  c.push_back(Float4Constant("shadowBufferZBias", 10));
  return Assemble(ShaderKind::Pixel, std::move(c), w);
}

// depth = saturate(position . z column of worldViewProjectionMatrix + bias).
Code TrapezoidDepth() {
  InstructionWriter w;
  DepthPrologue(w);
  w.EmitTransformRow(R(2), V(0), 2, true);
  w.Emit(Opcode::Add, R(4, kMaskX), {Rs(2, Replicate(2)), C(10, Replicate(0))});
  Saturate(w, 4);
  w.Emit(Opcode::Mov, R(5, kMaskXYZ), {Rs(4, Replicate(0))});
  w.Emit(Opcode::Mov, OC0(), {Rs(5)});
  w.Emit(Opcode::Mov, ODepth(), {Rs(4, Replicate(0))});
  std::vector<Constant> c = MaskConstants();
  c.push_back(Float4Constant("worldViewProjectionMatrix", 2, 4));
  c.push_back(Float4Constant("shadowBufferZBias", 10));
  return Assemble(ShaderKind::Pixel, std::move(c), w);
}

// d = (max(-(position x viewMatrix).z, 0) + bias) * normalizeFactor;
// colour (d, d^2 + 0.25 (ddx(d)^2 + ddy(d)^2), 0, 0), depth d.
Code VarianceDepth() {
  InstructionWriter w;
  w.Declare(Usage::TexCoord, 1, VD(0));
  w.DefineConstant(11, 0.0f, 1.0f, 0.25f, 0.0f);
  w.EmitTransformRow(R(0), V(0), 0, true);
  w.Emit(Opcode::Max, R(1, kMaskX), {Negate(Rs(0, Replicate(2))), C(11, Replicate(0))});
  w.Emit(Opcode::Add, R(1, kMaskX), {Rs(1, Replicate(0)), C(5, Replicate(0))});
  w.Emit(Opcode::Mul, R(1, kMaskX), {Rs(1, Replicate(0)), C(4, Replicate(0))});
  w.Emit(Opcode::Dsx, R(2, kMaskX), {Rs(1, Replicate(0))});
  w.Emit(Opcode::Dsy, R(2, kMaskY), {Rs(1, Replicate(0))});
  w.Emit(Opcode::Mul, R(2, kMaskX | kMaskY), {Rs(2), Rs(2)});
  w.Emit(Opcode::Add, R(2, kMaskX), {Rs(2, Replicate(0)), Rs(2, Replicate(1))});
  w.Emit(Opcode::Mul, R(3, kMaskY), {Rs(1, Replicate(0)), Rs(1, Replicate(0))});
  w.Emit(Opcode::Mad, R(3, kMaskY), {Rs(2, Replicate(0)), C(11, Replicate(2)), Rs(3, Replicate(1))});
  w.Emit(Opcode::Mov, R(3, kMaskX), {Rs(1, Replicate(0))});
  w.Emit(Opcode::Mov, R(3, kMaskZ | kMaskW), {C(11, Replicate(0))});
  w.Emit(Opcode::Mov, OC0(), {Rs(3)});
  w.Emit(Opcode::Mov, ODepth(), {Rs(1, Replicate(0))});
  return Assemble(ShaderKind::Pixel,
                  {Float4Constant("viewMatrix", 0, 4), Float4Constant("normalizeFactor", 4),
                   Float4Constant("shadowBufferZBias", 5)},
                  w);
}

// The texel's colour with the masked alpha; with depth, texcoord2.z / .w too.
Code MaskedColour(bool withDepth) {
  InstructionWriter w;
  // Every declaration comes before the first instruction (the prologue's
  // texture reads): a program that declares later does not load.
  if (withDepth) w.Declare(Usage::TexCoord, 2, VD(2));
  DepthPrologue(w);
  w.Emit(Opcode::Mov, R(5, kMaskXYZ), {Rs(0)});
  w.Emit(Opcode::Mov, OC0(), {Rs(5)});
  if (withDepth) {
    w.Emit(Opcode::Rcp, R(6, kMaskX), {V(2, Replicate(3))});
    w.Emit(Opcode::Mul, R(6, kMaskX), {V(2, Replicate(2)), Rs(6, Replicate(0))});
    w.Emit(Opcode::Mov, ODepth(), {Rs(6, Replicate(0))});
  }
  return Assemble(ShaderKind::Pixel, MaskConstants(), w);
}

// A stand-alone renderer program (no identity, never in a shader bucket) with
// its one driver in the material list: materials commit it and run that list.
template <class DRIVER>
PixelShader* MakeProgram(const Code& code) {
  RenderInterface::PixelShader* shader =
      RenderInterface::PixelShader::Create(reinterpret_cast<const Platform::D3D9::DWORD*>(code.data()),
                                           static_cast<std::uint32_t>(code.size() * sizeof(std::uint32_t)));
  if (shader == nullptr) return nullptr;
  auto* program = new (kCategory) PixelShader(nullptr, shader);
  if (program == nullptr) {
    delete shader;
    return nullptr;
  }
  program->AddMaterialDriver(new (DRIVER::kCategory) DRIVER);
  return program;
}

void Release(PixelShader*& program) {
  delete program;  // its drivers and its render-interface shader with it
  program = nullptr;
}

struct Holders {
  int projectionUsers = 0;
  PixelShader* projection[2] = {};
  int flatUsers = 0;
  PixelShader* flat = nullptr;
  int depthBufferUsers = 0;
  PixelShader* depthBuffer[2] = {};
  int varianceUsers = 0;
  PixelShader* variance = nullptr;
  int depthDrawUsers = 0;
  PixelShader* depthDraw[2] = {};
};

Holders& GetHolders() {
  static Holders holders;
  return holders;
}

}  // namespace

void CreateTextureProjectionShaders() {
  Holders& h = GetHolders();
  if (h.projectionUsers++ > 0) return;
  h.projection[0] = MakeProgram<TextureProjectionShaderDriver>(TextureProjection(false));
  h.projection[1] = MakeProgram<TextureProjectionShaderDriver>(TextureProjection(true));
}

void DestroyTextureProjectionShaders() {
  Holders& h = GetHolders();
  if (h.projectionUsers == 0 || --h.projectionUsers > 0) return;
  for (PixelShader*& p : h.projection) Release(p);
}

PixelShader* GetTextureProjectionShader(std::int32_t index) {
  if (index < 0 || index > 1) return nullptr;
  return GetHolders().projection[index];
}

void CreateFlatColorShader() {
  Holders& h = GetHolders();
  if (h.flatUsers++ > 0) return;
  h.flat = MakeProgram<FlatColorShaderDriver>(FlatColour());
}

void DestroyFlatColorShader() {
  Holders& h = GetHolders();
  if (h.flatUsers == 0 || --h.flatUsers > 0) return;
  Release(h.flat);
}

PixelShader* GetFlatColorShader() {
  return GetHolders().flat;
}

void CreateDepthBufferShaders() {
  Holders& h = GetHolders();
  if (h.depthBufferUsers++ > 0) return;
  h.depthBuffer[0] = MakeProgram<DepthBufferShaderDriver>(ShadowDepth());
  h.depthBuffer[1] = MakeProgram<DepthBufferTrapezoidSceShaderDriver>(TrapezoidDepth());
}

void DestroyDepthBufferShaders() {
  Holders& h = GetHolders();
  if (h.depthBufferUsers == 0 || --h.depthBufferUsers > 0) return;
  for (PixelShader*& p : h.depthBuffer) Release(p);
}

PixelShader* GetDepthBufferShader() {
  return GetHolders().depthBuffer[0];
}

PixelShader* GetDepthBufferTrapezoidShader() {
  return GetHolders().depthBuffer[1];
}

void CreateVarianceDepthShader() {
  Holders& h = GetHolders();
  if (h.varianceUsers++ > 0) return;
  h.variance = MakeProgram<VarianceDepthDrawShaderDriver>(VarianceDepth());
}

void DestroyVarianceDepthShader() {
  Holders& h = GetHolders();
  if (h.varianceUsers == 0 || --h.varianceUsers > 0) return;
  Release(h.variance);
}

PixelShader* GetVarianceDepthShader() {
  return GetHolders().variance;
}

void CreateDepthDrawShaders() {
  Holders& h = GetHolders();
  if (h.depthDrawUsers++ > 0) return;
  h.depthDraw[0] = MakeProgram<DepthDrawShaderDriver>(MaskedColour(false));
  h.depthDraw[1] = MakeProgram<DepthDrawShaderDriver>(MaskedColour(true));
}

void DestroyDepthDrawShaders() {
  Holders& h = GetHolders();
  if (h.depthDrawUsers == 0 || --h.depthDrawUsers > 0) return;
  for (PixelShader*& p : h.depthDraw) Release(p);
}

PixelShader* GetDepthDrawShader() {
  return GetHolders().depthDraw[0];
}

PixelShader* GetDepthDrawDepthShader() {
  return GetHolders().depthDraw[1];
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
