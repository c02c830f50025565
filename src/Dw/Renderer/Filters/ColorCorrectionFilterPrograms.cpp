#include "src/Dw/Renderer/Filters/ColorCorrectionFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer::ColorCorrectionPrograms {

using namespace FilterShader;
namespace SC = Platform::ShaderCode;

namespace {

void DeclareQuadInputs(Builder& b, std::uint32_t extraOutputs) {
  auto& w = b.Writer();
  w.Declare(SC::Usage::Position, 0, Dst{SC::RegisterType::Input, 0, kMaskAll});
  w.Declare(SC::Usage::TexCoord, 0, Dst{SC::RegisterType::Input, 1, kMaskAll});
  w.Declare(SC::Usage::Position, 0, O(0));
  for (std::uint32_t i = 0; i <= extraOutputs; ++i) w.Declare(SC::Usage::TexCoord, i, O(1 + i));
}

}  // namespace

Code TransformVertex() {
  Builder b(ShaderKind::Vertex);
  b.Matrix("wvpMatrix", 0).Floats("aspect", 4);
  DeclareQuadInputs(b, 1);
  b.Writer().EmitTransformRow(R(0), V(0), 0, true);
  b.Op(Opcode::Mov, O(0), {Rs(0)});
  b.Op(Opcode::Mov, O(1), {V(1)});
  // second coordinate (2 t.x - 1, 2 (t.y - 0.5) / aspect)
  b.Op(Opcode::Mad, R(1, kMaskX), {V(1, Rep(0)), C(kOnes, Rep(3)), Neg(C(kOnes, Rep(1)))});
  b.Op(Opcode::Add, R(1, kMaskY), {V(1, Rep(1)), Neg(C(kOnes, Rep(2)))});
  b.Op(Opcode::Rcp, R(2, kMaskX), {C(4, Rep(0))});
  b.Op(Opcode::Mul, R(1, kMaskY), {Rs(1, Rep(1)), Rs(2, Rep(0))});
  b.Op(Opcode::Mul, R(1, kMaskY), {Rs(1, Rep(1)), C(kOnes, Rep(3))});
  b.Op(Opcode::Mov, R(1, kMaskZ | kMaskW), {C(kOnes, Rep(0))});
  b.Op(Opcode::Mov, O(2), {Rs(1)});
  return b.Finish();
}

Code TransformPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("srcSampler", 0).Floats("colorTransformMatrix", 0, 4);
  b.InputCoordinate(0);
  b.Tex(R(0), V(0), 0);
  b.Op(Opcode::Mul, R(1, kMaskXYZ), {Rs(0, Rep(0)), C(0)});
  b.Op(Opcode::Mad, R(1, kMaskXYZ), {Rs(0, Rep(1)), C(1), Rs(1)});
  b.Op(Opcode::Mad, R(1, kMaskXYZ), {Rs(0, Rep(2)), C(2), Rs(1)});
  b.Op(Opcode::Add, R(1, kMaskXYZ), {Rs(1), C(3)});
  b.Saturate(R(1, kMaskXYZ), Rs(1));
  b.Op(Opcode::Mov, R(1, kMaskW), {C(kOnes, Rep(1))});
  b.Op(Opcode::Mov, Out(), {Rs(1)});
  return b.Finish();
}

Code LookUpVertex() {
  Builder b(ShaderKind::Vertex);
  b.Floats("s_aspect", 0);
  DeclareQuadInputs(b, 1);
  b.Op(Opcode::Mov, O(0, kMaskXYZ), {V(0)});
  b.Op(Opcode::Mov, O(0, kMaskW), {C(kOnes, Rep(1))});
  b.Op(Opcode::Mov, O(1), {V(1)});
  // t1 = (2 t.x - 1, (2 t.y - 1) s_aspect)
  b.Op(Opcode::Mad, R(1, kMaskXY), {V(1), C(kOnes, Rep(3)), Neg(C(kOnes, Rep(1)))});
  b.Op(Opcode::Mul, R(1, kMaskY), {Rs(1, Rep(1)), C(0, Rep(0))});
  b.Op(Opcode::Mov, R(1, kMaskZ | kMaskW), {C(kOnes, Rep(0))});
  b.Op(Opcode::Mov, O(2), {Rs(1)});
  return b.Finish();
}

Code LookUpPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("s_frameSampler", 0).Sampler("s_tableSampler", 1).Floats("s_vignettingValue", 0);
  b.InputCoordinate(0);
  b.InputCoordinate(1);
  b.Tex(R(0), V(0), 0);  // c
  // g = (table(c.r).r, table(c.g).g, table(c.b).b), sampled along the middle row
  b.Op(Opcode::Mov, R(2, kMaskY), {C(kOnes, Rep(2))});
  const int channels[3] = {0, 1, 2};
  const std::uint32_t masks[3] = {kMaskX, kMaskY, kMaskZ};
  for (int i = 0; i < 3; ++i) {
    b.Op(Opcode::Mov, R(2, kMaskX), {Rs(0, Rep(channels[i]))});
    b.Tex(R(3), Rs(2), 1);
    b.Op(Opcode::Mov, R(1, masks[i]), {Rs(3)});
  }
  // v = (1 - V.z saturate(2 saturate(|t1|^2 + V.x - 1)))^V.y
  b.Op(Opcode::Mul, R(4, kMaskX), {V(1, Rep(0)), V(1, Rep(0))});
  b.Op(Opcode::Mad, R(4, kMaskX), {V(1, Rep(1)), V(1, Rep(1)), Rs(4, Rep(0))});
  b.Op(Opcode::Add, R(4, kMaskX), {Rs(4, Rep(0)), C(0, Rep(0))});
  b.Op(Opcode::Add, R(4, kMaskX), {Rs(4, Rep(0)), Neg(C(kOnes, Rep(1)))});
  b.Saturate(R(4, kMaskX), Rs(4, Rep(0)));
  b.Op(Opcode::Mul, R(4, kMaskX), {Rs(4, Rep(0)), C(kOnes, Rep(3))});
  b.Saturate(R(4, kMaskX), Rs(4, Rep(0)));
  b.Op(Opcode::Mad, R(4, kMaskX), {Neg(C(0, Rep(2))), Rs(4, Rep(0)), C(kOnes, Rep(1))});
  b.Op(Opcode::Log, R(4, kMaskY), {Rs(4, Rep(0))});
  b.Op(Opcode::Mul, R(4, kMaskY), {Rs(4, Rep(1)), C(0, Rep(1))});
  b.Op(Opcode::Exp, R(4, kMaskX), {Rs(4, Rep(1))});  // v
  // darken: v g + (1 - v) g^3
  b.Op(Opcode::Mul, R(5, kMaskXYZ), {Rs(1), Rs(1)});
  b.Op(Opcode::Mul, R(5, kMaskXYZ), {Rs(5), Rs(1)});
  b.Op(Opcode::Add, R(6, kMaskXYZ), {Rs(1), Neg(Rs(5))});
  b.Op(Opcode::Mad, R(5, kMaskXYZ), {Rs(4, Rep(0)), Rs(6), Rs(5)});
  // brighten: g + (1 - v)
  b.Op(Opcode::Add, R(6, kMaskX), {C(kOnes, Rep(1)), Neg(Rs(4, Rep(0)))});
  b.Op(Opcode::Add, R(6, kMaskXYZ), {Rs(1), Rs(6, Rep(0))});
  // the mode truncated towards zero is 0 exactly when |V.w| < 1
  b.Op(Opcode::Add, R(7, kMaskX), {Abs(C(0, Rep(3))), Neg(C(kOnes, Rep(1)))});
  b.Op(Opcode::Cmp, R(5, kMaskXYZ), {Rs(7, Rep(0)), Rs(6), Rs(5)});
  b.Op(Opcode::Mov, R(5, kMaskW), {C(kOnes, Rep(1))});
  b.Op(Opcode::Mov, Out(), {Rs(5)});
  return b.Finish();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::ColorCorrectionPrograms
