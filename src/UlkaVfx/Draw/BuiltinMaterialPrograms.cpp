#include "src/UlkaVfx/Draw/BuiltinMaterialPrograms.h"

#include "platform/ShaderCode/ShaderInstructions.h"
#include "platform/ShaderCode/ShaderRegisters.h"
#include "platform/ShaderCode/ShaderWriter.h"
#include "src/UlkaVfx/Draw/ShaderProgramWriting.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

// A namespace of its own: the file shares unity batches with the blur's
// program writer.
namespace MaterialPrograms {
namespace {

using namespace Platform::ShaderCode;
using namespace Platform::ShaderCode::Registers;

// Vertex registers (matrices take four).
constexpr std::uint16_t kWorldViewProj = 0, kWorld = 4, kWorldView = 8, kWorldIT = 12, kViewIT = 16,
                        kTextureMatrix0 = 20, kDepthOffset = 24, kJointMatrices = 28;
constexpr std::uint16_t kControlColor = 32, kFogColor = 33, kFogParam = 34, kBoxOffset = 35, kBoxScale = 36,
                        kIsSkinning = 37, kIsInstancing = 38, kUvOffset = 39, kOne = 40;
// Pixel registers.
constexpr std::uint16_t kLatitudeMax = 0, kLatitudeParam = 1;
constexpr std::uint32_t kSampler = 0;

std::vector<std::uint32_t> VertexProgram(bool second) {
  InstructionWriter w;
  w.DefineConstant(kOne, 1.0f, 1.0f, 1.0f, 1.0f);
  w.Declare(Usage::Position, 0, Dst{RegisterType::Input, 0, kMaskAll});
  w.Declare(Usage::TexCoord, 0, Dst{RegisterType::Input, 1, kMaskAll});
  w.Declare(Usage::Position, 0, Dst{RegisterType::Output, 0, kMaskAll});
  w.Declare(Usage::TexCoord, 0, Dst{RegisterType::Output, 1, kMaskAll});
  w.Declare(Usage::Color, 0, Dst{RegisterType::Output, 2, kMaskAll});
  // r0 = position unpacked by the bounding box, w = 1.
  w.Emit(Opcode::Mad, R(0), {V(0), C(kBoxScale), C(kBoxOffset)});
  w.Emit(Opcode::Mov, R(0, kMaskW), {C(kOne)});
  w.EmitTransformRow(Dst{RegisterType::Output, 0, kMaskAll}, Rs(0), kWorldViewProj, true);
  if (second) {
    // uv through texture matrix 0, then scale (zw) and offset (xy).
    w.EmitTransformRow(R(1), V(1), kTextureMatrix0, true);
    w.Emit(Opcode::Mad, Dst{RegisterType::Output, 1, kMaskAll},
           {Rs(1), C(kUvOffset, Swizzle(2, 3, 2, 3)), C(kUvOffset)});
  } else {
    w.EmitTransformRow(Dst{RegisterType::Output, 1, kMaskAll}, V(1), kTextureMatrix0, true);
  }
  w.Emit(Opcode::Mov, Dst{RegisterType::Output, 2, kMaskAll}, {C(kControlColor)});
  std::vector<Constant> constants = {Float4Constant("ModelBBoxOffSet", kBoxOffset),
                                     Float4Constant("ModelBBoxScale", kBoxScale),
                                     Float4Constant("controlColor", kControlColor),
                                     MatrixConstant("depthOffSetWVPMatrix", kDepthOffset),
                                     Float4Constant("fogColor", kFogColor),
                                     Float4Constant("fogParam", kFogParam),
                                     Float4Constant("isSkining", kIsSkinning),
                                     MatrixConstant("jointMatrices", kJointMatrices),
                                     MatrixConstant("textureMatrix0", kTextureMatrix0),
                                     MatrixConstant("viewITMatrix", kViewIT),
                                     MatrixConstant("worldITMatrix", kWorldIT),
                                     MatrixConstant("worldMatrix", kWorld),
                                     MatrixConstant("worldViewMatrix", kWorldView),
                                     MatrixConstant("worldViewProjMatrix", kWorldViewProj)};
  if (second) {
    constants.push_back(Float4Constant("isUseInstancing", kIsInstancing));
    constants.push_back(Float4Constant("uvofs0", kUvOffset));
  }
  return WriteModel3Program(ShaderKind::Vertex, std::move(constants), w);
}

std::vector<std::uint32_t> TexturedPixelProgram() {
  InstructionWriter w;
  w.Declare(Usage::TexCoord, 0, Dst{RegisterType::Input, 0, kMaskAll});
  w.Declare(Usage::Color, 0, Dst{RegisterType::Input, 1, kMaskAll});
  w.DeclareSampler(SamplerType::Texture2D, kSampler);
  w.Emit(Opcode::Texld, R(0), {V(0), S(kSampler)});
  w.Emit(Opcode::Mul, Dst{RegisterType::ColorOut, 0, kMaskAll}, {Rs(0), V(1)});
  Constant sampler;
  sampler.name = "_sampler_00";
  sampler.registerSet = RegisterSet::Sampler;
  sampler.registerIndex = kSampler;
  sampler.parameterClass = ParameterClass::Object;
  sampler.type = ParameterType::Sampler2D;
  sampler.columns = 1;
  return WriteModel3Program(
      ShaderKind::Pixel,
      {sampler, Float4Constant("latitudeMax", kLatitudeMax), Float4Constant("latitudeParam", kLatitudeParam)},
      w);
}

std::vector<std::uint32_t> ColourPixelProgram() {
  InstructionWriter w;
  w.Declare(Usage::Color, 0, Dst{RegisterType::Input, 1, kMaskAll});
  w.Emit(Opcode::Mov, Dst{RegisterType::ColorOut, 0, kMaskAll}, {V(1)});
  return WriteModel3Program(ShaderKind::Pixel, {}, w);
}

}  // namespace
}  // namespace MaterialPrograms

BuiltinMaterialProgram BuildBuiltinMaterialProgram(int material) {
  using namespace MaterialPrograms;
  BuiltinMaterialProgram program;
  if (material < 0 || material >= kBuiltinMaterialCount) return program;
  program.vertex = VertexProgram(material == 1);
  program.pixel = material == 0 ? TexturedPixelProgram() : ColourPixelProgram();
  return program;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
