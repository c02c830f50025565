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
// Literal registers of the pixel programs (def), past the named constants.
constexpr std::uint32_t kSunRegister = 30;
constexpr std::uint32_t kShareRegister = 31;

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

}  // namespace

std::vector<std::uint32_t> KitVertexProgram() {
  InstructionWriter w;
  w.Declare(Usage::Position, 0, In(0));
  w.Declare(Usage::Color, 0, In(1));  // the normal (model usage 3)
  w.Declare(Usage::TexCoord, 0, In(2));
  w.Declare(Usage::Position, 0, O(0));
  w.Declare(Usage::TexCoord, 0, O(1));
  w.Declare(Usage::TexCoord, 1, O(2));
  w.EmitTransformRow(O(0), V(0), VR::kWorldViewProjection, true);
  w.Emit(Opcode::Mov, O(1), {V(2)});
  // Normals take the inverse transpose of the world (rows c4-c6).
  w.Emit(Opcode::Mul, R(0, kMaskXYZ), {V(1, Replicate(0)), C(VR::kWorldInverseTransposed)});
  w.Emit(Opcode::Mad, R(0, kMaskXYZ), {V(1, Replicate(1)), C(VR::kWorldInverseTransposed + 1), Rs(0)});
  w.Emit(Opcode::Mad, R(0, kMaskXYZ), {V(1, Replicate(2)), C(VR::kWorldInverseTransposed + 2), Rs(0)});
  w.Emit(Opcode::Mov, O(2, kMaskXYZ), {Rs(0)});
  return Assemble(ShaderKind::Vertex,
                  {MatrixConstant("World", VR::kWorld),
                   MatrixConstant("WorldInverseTranspose", VR::kWorldInverseTransposed),
                   MatrixConstant("WorldViewProjection", VR::kWorldViewProjection)},
                  w);
}

std::vector<std::uint32_t> KitPixelProgram(KitPixelKind kind) {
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
  w.Declare(Usage::TexCoord, 1, In(1));
  if (kind == KitPixelKind::kLitWithNormalMap) w.DeclareSampler(SamplerType::Texture2D, kKitNormalSampler);
  w.DefineConstant(kSunRegister, kKitSunDirection[0], kKitSunDirection[1], kKitSunDirection[2], 0.0f);
  w.DefineConstant(kShareRegister, kKitAmbient, kKitSunShare, 0.0f, 1.0f);
  w.Emit(Opcode::Texld, R(0), {V(0), S(kKitColourSampler)});
  // light = min(ambient + share x max(normalise(n) . sun, 0), 1)
  w.Emit(Opcode::Nrm, R(1, kMaskXYZ), {V(1)});
  w.Emit(Opcode::Dp3, R(2, kMaskX), {Rs(1), C(kSunRegister)});
  w.Emit(Opcode::Max, R(2, kMaskX), {Rs(2, Replicate(0)), C(kShareRegister, Replicate(2))});
  w.Emit(Opcode::Mad, R(2, kMaskX),
         {Rs(2, Replicate(0)), C(kShareRegister, Replicate(1)), C(kShareRegister, Replicate(0))});
  w.Emit(Opcode::Min, R(2, kMaskX), {Rs(2, Replicate(0)), C(kShareRegister, Replicate(3))});
  w.Emit(Opcode::Mul, OC0(kMaskXYZ), {Rs(0), Rs(2, Replicate(0))});
  w.Emit(Opcode::Mov, OC0(kMaskW), {Rs(0)});
  return Assemble(ShaderKind::Pixel, constants, w);
}

}  // namespace SceneKit
