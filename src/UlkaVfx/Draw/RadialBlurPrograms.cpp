#include "src/UlkaVfx/Draw/RadialBlurPrograms.h"

#include "platform/ShaderCode/ShaderInstructions.h"
#include "platform/ShaderCode/ShaderRegisters.h"
#include "platform/ShaderCode/ShaderWriter.h"
#include "src/UlkaVfx/Draw/ShaderProgramWriting.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

namespace {

using namespace Platform::ShaderCode;
using namespace Platform::ShaderCode::Registers;

constexpr std::uint8_t kVariants = 6;
constexpr std::uint8_t kPlainVariant = 5;
constexpr std::uint32_t kPlainTaps = 8;
constexpr std::uint32_t kMaximumTaps = 16;

// Vertex registers.
constexpr std::uint16_t kTextureMatrix = 0, kVertexBlur = 4, kColor = 5;
// Pixel registers.
constexpr std::uint16_t kPixelBlur = 0, kTextureScale = 1, kTapFactors = 10, kAverage = 14;
constexpr std::uint32_t kBlurSampler = 0, kParameterSampler = 1;

Constant SamplerConstant(const char* name, std::uint16_t index) {
  Constant c;
  c.name = name;
  c.registerSet = RegisterSet::Sampler;
  c.registerIndex = index;
  c.parameterClass = ParameterClass::Object;
  c.type = ParameterType::Sampler2D;
  c.columns = 1;
  return c;
}

std::vector<std::uint32_t> VertexProgram() {
  InstructionWriter w;
  w.Declare(Usage::Position, 0, Dst{RegisterType::Input, 0, kMaskAll});
  w.Declare(Usage::TexCoord, 0, Dst{RegisterType::Input, 1, kMaskAll});
  w.Declare(Usage::Position, 0, Dst{RegisterType::Output, 0, kMaskAll});
  w.Declare(Usage::TexCoord, 0, Dst{RegisterType::Output, 1, kMaskAll});
  w.Declare(Usage::Color, 0, Dst{RegisterType::Output, 2, kMaskAll});
  w.Emit(Opcode::Mov, Dst{RegisterType::Output, 0, kMaskAll}, {V(0)});
  w.EmitTransformRow(Dst{RegisterType::Output, 1, kMaskAll}, V(1), kTextureMatrix, true);
  w.Emit(Opcode::Mov, Dst{RegisterType::Output, 2, kMaskAll}, {C(kColor)});
  return WriteModel3Program(ShaderKind::Vertex,
                            {MatrixConstant("mTextureMatrix", kTextureMatrix),
                             Float4Constant("vBlurParam", kVertexBlur), Float4Constant("vColor", kColor)},
                            w);
}

std::vector<std::uint32_t> PixelProgram(std::uint32_t taps, bool parameterSampler) {
  InstructionWriter w;
  // Tap k of n samples at uv + (centre - uv) * reach * k / n.
  for (std::uint32_t group = 0; group < kMaximumTaps / 4; ++group) {
    float f[4];
    for (std::uint32_t j = 0; j < 4; ++j) f[j] = static_cast<float>(group * 4 + j) / static_cast<float>(taps);
    w.DefineConstant(kTapFactors + group, f[0], f[1], f[2], f[3]);
  }
  w.DefineConstant(kAverage, 1.0f / static_cast<float>(taps), 0.0f, 0.0f, 0.0f);
  w.Declare(Usage::TexCoord, 0, Dst{RegisterType::Input, 0, kMaskAll});
  w.Declare(Usage::Color, 0, Dst{RegisterType::Input, 1, kMaskAll});
  w.DeclareSampler(SamplerType::Texture2D, kBlurSampler);
  if (parameterSampler) w.DeclareSampler(SamplerType::Texture2D, kParameterSampler);
  w.Emit(Opcode::Sub, R(1), {C(kPixelBlur), V(0)});                        // r1 = centre - uv
  w.Emit(Opcode::Mul, R(1), {Rs(1), C(kPixelBlur, Swizzle(2, 2, 2, 2))});  // times the reach
  w.Emit(Opcode::Texld, R(0), {V(0), S(kBlurSampler)});
  for (std::uint32_t k = 1; k < taps; ++k) {
    const std::uint32_t lane = k % 4;
    w.Emit(
        Opcode::Mad, R(2),
        {Rs(1), C(static_cast<std::uint16_t>(kTapFactors + k / 4), Swizzle(lane, lane, lane, lane)), V(0)});
    w.Emit(Opcode::Texld, R(3), {Rs(2), S(kBlurSampler)});
    w.Emit(Opcode::Add, R(0), {Rs(0), Rs(3)});
  }
  w.Emit(Opcode::Mul, R(0), {Rs(0), C(kAverage, Swizzle(0, 0, 0, 0))});
  w.Emit(Opcode::Mul, R(0), {Rs(0), V(1)});
  w.Emit(Opcode::Mul, R(0), {Rs(0), C(kTextureScale, Swizzle(0, 0, 0, 0))});
  if (parameterSampler) {
    w.Emit(Opcode::Texld, R(4), {V(0), S(kParameterSampler)});
    w.Emit(Opcode::Mul, R(0), {Rs(0), Rs(4)});
  }
  w.Emit(Opcode::Mov, Dst{RegisterType::ColorOut, 0, kMaskAll}, {Rs(0)});
  std::vector<Constant> constants;
  if (parameterSampler) constants.push_back(SamplerConstant("parameterSampler", kParameterSampler));
  constants.push_back(SamplerConstant("radialBlurSampler", kBlurSampler));
  constants.push_back(Float4Constant("vBlurParam", kPixelBlur));
  constants.push_back(Float4Constant("vTextureScaleParam", kTextureScale));
  return WriteModel3Program(ShaderKind::Pixel, std::move(constants), w);
}

}  // namespace

RadialBlurProgram BuildRadialBlurProgram(std::uint8_t variant) {
  RadialBlurProgram program;
  if (variant >= kVariants) return program;
  program.parameterSampler = variant != kPlainVariant;
  program.taps = variant == kPlainVariant ? kPlainTaps : 4u + 2u * variant;
  program.vertex = VertexProgram();
  program.pixel = PixelProgram(program.taps, program.parameterSampler);
  return program;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
