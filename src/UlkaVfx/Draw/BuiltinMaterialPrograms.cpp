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
                        kIsSkinning = 37, kIsInstancing = 38, kUvOffset = 39, kOne = 40, kZero = 41;
// Pixel registers.
constexpr std::uint16_t kLatitudeMax = 0, kLatitudeParam = 1;
constexpr std::uint32_t kSampler = 0;

std::vector<std::uint32_t> VertexProgram(bool second) {
  InstructionWriter w;
  w.DefineConstant(kOne, 1.0f, 1.0f, 1.0f, 1.0f);
  w.DefineConstant(kZero, 0.0f, 0.0f, 0.0f, 0.0f);
  w.Declare(Usage::Position, 0, Dst{RegisterType::Input, 0, kMaskAll});
  w.Declare(Usage::TexCoord, 0, Dst{RegisterType::Input, 1, kMaskAll});
  w.Declare(Usage::Position, 0, Dst{RegisterType::Output, 0, kMaskAll});
  w.Declare(Usage::TexCoord, 0, Dst{RegisterType::Output, 1, kMaskAll});
  w.Declare(Usage::Color, 0, Dst{RegisterType::Output, 2, kMaskAll});
  w.Declare(Usage::Color, 1, Dst{RegisterType::Output, 3, kMaskAll});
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
  // Linear fog by the view depth d (views look down -z: d = -z): o3 = fog
  // colour with the share of the unfogged colour in w, (far - d) /
  // (far - near) clamped to 0 .. 1, and 1 when fogParam.w (1 / (far - near))
  // is 0: no fog.
  w.EmitTransformRow(R(2), Rs(0), kWorldView, true);
  w.Emit(Opcode::Add, R(3, kMaskX), {C(kFogParam, Replicate(1)), Rs(2, Replicate(2))});
  w.Emit(Opcode::Mul, R(3, kMaskX), {Rs(3, Replicate(0)), C(kFogParam, Replicate(3))});
  Src negatedRange = C(kFogParam, Replicate(3));
  negatedRange.absolute = true;
  negatedRange.negate = true;
  w.Emit(Opcode::Sge, R(3, kMaskY), {negatedRange, C(kZero, Replicate(0))});
  w.Emit(Opcode::Add, R(3, kMaskX), {Rs(3, Replicate(0)), Rs(3, Replicate(1))});
  w.Emit(Opcode::Max, R(3, kMaskX), {Rs(3, Replicate(0)), C(kZero, Replicate(0))});
  w.Emit(Opcode::Min, Dst{RegisterType::Output, 3, kMaskW}, {Rs(3, Replicate(0)), C(kOne, Replicate(0))});
  w.Emit(Opcode::Mov, Dst{RegisterType::Output, 3, kMaskXYZ}, {C(kFogColor)});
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

// oC0 = r0 with its colour moved towards the fog colour (v2.rgb) by the
// vertex side's fog share (v2.w: 1 unfogged), alpha unchanged.
void EmitFog(InstructionWriter& w) {
  w.Emit(Opcode::Sub, R(1, kMaskXYZ), {Rs(0), V(2)});
  w.Emit(Opcode::Mad, Dst{RegisterType::ColorOut, 0, kMaskXYZ}, {V(2, Replicate(3)), Rs(1), V(2)});
  w.Emit(Opcode::Mov, Dst{RegisterType::ColorOut, 0, kMaskW}, {Rs(0)});
}

std::vector<std::uint32_t> TexturedPixelProgram() {
  InstructionWriter w;
  w.Declare(Usage::TexCoord, 0, Dst{RegisterType::Input, 0, kMaskAll});
  w.Declare(Usage::Color, 0, Dst{RegisterType::Input, 1, kMaskAll});
  w.Declare(Usage::Color, 1, Dst{RegisterType::Input, 2, kMaskAll});
  w.DeclareSampler(SamplerType::Texture2D, kSampler);
  w.Emit(Opcode::Texld, R(0), {V(0), S(kSampler)});
  w.Emit(Opcode::Mul, R(0), {Rs(0), V(1)});
  EmitFog(w);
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
  w.Declare(Usage::Color, 1, Dst{RegisterType::Input, 2, kMaskAll});
  w.Emit(Opcode::Mov, R(0), {V(1)});
  EmitFog(w);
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
