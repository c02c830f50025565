#include "src/Dw/Renderer/Filters/GaussFilterPrograms.h"

#include <string>
#include <utility>

#include "platform/ShaderCode/ShaderInstructions.h"
#include "platform/ShaderCode/ShaderRegisters.h"
#include "platform/ShaderCode/ShaderWriter.h"
#include "src/Dw/Renderer/Core/ShadowProgramParts.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

using namespace Platform::ShaderCode;
using namespace Platform::ShaderCode::Registers;
using Code = std::vector<std::uint32_t>;
using ShadowPrograms::Assemble;
using ShadowPrograms::OC0;
using ShadowPrograms::Sampler;
using ShadowPrograms::VD;

Dst O(std::uint32_t i, std::uint32_t mask = kMaskAll) {
  return Dst{RegisterType::Output, i, mask};
}

constexpr std::uint32_t kZwZw = Swizzle(2, 3, 2, 3);

Code GaussVertex() {
  InstructionWriter w;
  w.Declare(Usage::Position, 0, VD(0));
  w.Declare(Usage::TexCoord, 0, VD(1));
  w.Declare(Usage::Position, 0, O(0));
  w.Declare(Usage::TexCoord, 0, O(1));
  w.DefineConstant(0, 1.0f, 0.0f, 0.0f, 0.0f);
  w.Emit(Opcode::Mov, O(0, kMaskXYZ), {V(0)});
  w.Emit(Opcode::Mov, O(0, kMaskW), {C(0, Replicate(0))});
  w.Emit(Opcode::Mov, O(1), {V(1)});
  return Assemble(ShaderKind::Vertex, {}, w);
}

// c0 weights of the centre and the first three pairs, c1.x of the fourth;
// c2 offsets of pairs one (xy) and two (zw), c3 of pairs three and four.
Code GaussPixel() {
  InstructionWriter w;
  w.Declare(Usage::TexCoord, 0, VD(0));
  w.DeclareSampler(SamplerType::Texture2D, 0);
  w.Emit(Opcode::Texld, R(0), {V(0), S(0)});
  w.Emit(Opcode::Mul, R(1), {Rs(0), C(0, Replicate(0))});
  const std::pair<Src, Src> pairs[4] = {{C(2), C(0, Replicate(1))},
                                        {C(2, kZwZw), C(0, Replicate(2))},
                                        {C(3), C(0, Replicate(3))},
                                        {C(3, kZwZw), C(1, Replicate(0))}};
  for (const auto& [offset, weight] : pairs) {
    w.Emit(Opcode::Add, R(2, kMaskX | kMaskY), {V(0), offset});
    w.Emit(Opcode::Texld, R(3), {Rs(2), S(0)});
    w.Emit(Opcode::Add, R(2, kMaskX | kMaskY), {V(0), Negate(offset)});
    w.Emit(Opcode::Texld, R(4), {Rs(2), S(0)});
    w.Emit(Opcode::Add, R(3), {Rs(3), Rs(4)});
    w.Emit(Opcode::Mad, R(1), {Rs(3), weight, Rs(1)});
  }
  w.Emit(Opcode::Mov, OC0(), {Rs(1)});
  return Assemble(ShaderKind::Pixel,
                  {Float4Constant("s_blendFactor0", 0), Float4Constant("s_blendFactor1", 1),
                   Float4Constant("s_texelOffset0", 2), Float4Constant("s_texelOffset1", 3),
                   Sampler("s_sourceSampler", 0)},
                  w);
}

// Seven coordinates t + 3i .. t - 3i from i = texelIncrement.xy.
Code VarianceBlurVertex() {
  InstructionWriter w;
  w.Declare(Usage::Position, 0, VD(0));
  w.Declare(Usage::TexCoord, 0, VD(1));
  w.Declare(Usage::Position, 0, O(0));
  for (std::uint32_t i = 0; i < 7; ++i) w.Declare(Usage::TexCoord, i, O(1 + i));
  w.DefineConstant(5, 3.0f, 2.0f, 1.0f, 0.0f);
  w.EmitTransformRow(O(0), V(0), 0, true);
  for (std::uint32_t i = 0; i < 7; ++i) {
    // t + (3 - i) * increment
    const int k = 3 - static_cast<int>(i);
    const std::uint32_t lane = static_cast<std::uint32_t>(k >= 0 ? 3 - k : 3 + k);
    const Src factor =
        k >= 0 ? C(5, Replicate(static_cast<int>(lane))) : Negate(C(5, Replicate(static_cast<int>(lane))));
    w.Emit(Opcode::Mad, O(1 + i, kMaskX | kMaskY), {C(4), factor, V(1)});
  }
  return Assemble(ShaderKind::Vertex, {MatrixConstant("wvpMatrix", 0), Float4Constant("texelIncrement", 4)},
                  w);
}

Code VarianceBlurPixel() {
  InstructionWriter w;
  for (std::uint32_t i = 0; i < 7; ++i) w.Declare(Usage::TexCoord, i, VD(i));
  w.DeclareSampler(SamplerType::Texture2D, 0);
  w.Emit(Opcode::Texld, R(0), {V(3), S(0)});
  w.Emit(Opcode::Mul, R(1), {Rs(0), C(0, Replicate(0))});
  for (std::uint32_t k = 1; k <= 3; ++k) {
    w.Emit(Opcode::Texld, R(2), {V(3 - k), S(0)});
    w.Emit(Opcode::Texld, R(3), {V(3 + k), S(0)});
    w.Emit(Opcode::Add, R(2), {Rs(2), Rs(3)});
    w.Emit(Opcode::Mad, R(1), {Rs(2), C(0, Replicate(static_cast<int>(k))), Rs(1)});
  }
  w.Emit(Opcode::Mov, OC0(), {Rs(1)});
  return Assemble(ShaderKind::Pixel, {Float4Constant("blendFactor", 0), Sampler("srcSampler", 0)}, w);
}

}  // namespace

const Code& GetGaussVertexProgramCode() {
  static const Code code = GaussVertex();
  return code;
}

const Code& GetGaussPixelProgramCode() {
  static const Code code = GaussPixel();
  return code;
}

const Code& GetVarianceBlurVertexProgramCode() {
  static const Code code = VarianceBlurVertex();
  return code;
}

const Code& GetVarianceBlurPixelProgramCode() {
  static const Code code = VarianceBlurPixel();
  return code;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
