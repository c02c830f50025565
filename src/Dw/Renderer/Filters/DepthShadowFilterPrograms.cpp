#include "src/Dw/Renderer/Filters/DepthShadowFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer::DepthShadowPrograms {

using namespace FilterShader;
namespace SC = Platform::ShaderCode;

namespace {

// r<dst>.x = r<base>.x ^ exponent (0 stays 0)
void Power(Builder& b, std::uint32_t dst, const Src& base, const Src& exponent) {
  b.Op(Opcode::Log, R(dst, kMaskY), {base});
  b.Op(Opcode::Mul, R(dst, kMaskY), {Rs(dst, Rep(1)), exponent});
  b.Op(Opcode::Exp, R(dst, kMaskX), {Rs(dst, Rep(1))});
}

}  // namespace

Code ShapeVertex() {
  Builder b(ShaderKind::Vertex);
  b.Matrix("g_mRectTrans", 0).Floats("g_vScreenOffset", 4);
  auto& w = b.Writer();
  w.Declare(SC::Usage::Position, 0, Dst{SC::RegisterType::Input, 0, kMaskAll});
  w.Declare(SC::Usage::Position, 0, O(0));
  w.Declare(SC::Usage::TexCoord, 0, O(1));
  w.Declare(SC::Usage::TexCoord, 1, O(2));
  w.EmitTransformRow(R(0), V(0), 0, true);
  b.Op(Opcode::Mad, R(1, kMaskX), {Rs(0, Rep(0)), C(kOnes, Rep(2)), C(kOnes, Rep(2))});
  b.Op(Opcode::Mad, R(1, kMaskY), {Rs(0, Rep(1)), Neg(C(kOnes, Rep(2))), C(kOnes, Rep(2))});
  b.Op(Opcode::Mov, R(1, kMaskZ | kMaskW), {C(kOnes, Rep(0))});
  b.Op(Opcode::Mov, O(1), {Rs(1)});
  b.Op(Opcode::Add, R(0, kMaskXY), {Rs(0), C(4)});
  b.Op(Opcode::Mov, O(0), {Rs(0)});
  b.Op(Opcode::Mov, R(0, kMaskW), {C(kOnes, Rep(0))});
  b.Op(Opcode::Mov, O(2), {Rs(0)});
  return b.Finish();
}

Code ShapePixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("s_depthSampler", 0)
      .Floats("g_mViewSphere", 0, 4)
      .Floats("g_vProjectionParam", 4)
      .Floats("g_vShape", 5);
  b.InputCoordinate(0);
  b.InputCoordinate(1);
  b.Tex(R(0), V(0), 0);  // d in x
  // v = (d t1.x P.x, d t1.y P.y, d P.z)
  b.Op(Opcode::Mov, R(1, kMaskXY), {V(1)});
  b.Op(Opcode::Mov, R(1, kMaskZ), {C(kOnes, Rep(1))});
  b.Op(Opcode::Mul, R(1, kMaskXYZ), {Rs(1), C(4)});
  b.Op(Opcode::Mul, R(1, kMaskXYZ), {Rs(1), Rs(0, Rep(0))});
  // q = v.x S0 + v.y S1 + v.z S2 + S3
  b.Op(Opcode::Mul, R(2, kMaskXYZ), {Rs(1, Rep(0)), C(0)});
  b.Op(Opcode::Mad, R(2, kMaskXYZ), {Rs(1, Rep(1)), C(1), Rs(2)});
  b.Op(Opcode::Mad, R(2, kMaskXYZ), {Rs(1, Rep(2)), C(2), Rs(2)});
  b.Op(Opcode::Add, R(2, kMaskXYZ), {Rs(2), C(3)});
  // r = saturate(length(q.xy))
  b.Op(Opcode::Mul, R(3, kMaskX), {Rs(2, Rep(0)), Rs(2, Rep(0))});
  b.Op(Opcode::Mad, R(3, kMaskX), {Rs(2, Rep(1)), Rs(2, Rep(1)), Rs(3, Rep(0))});
  b.Def(kLiteralBase + 1, 1e-30f, 0.0f, 0.0f, 0.0f);
  b.Op(Opcode::Max, R(3, kMaskX), {Rs(3, Rep(0)), C(kLiteralBase + 1, Rep(0))});
  b.Op(Opcode::Rsq, R(3, kMaskY), {Rs(3, Rep(0))});
  b.Op(Opcode::Mul, R(3, kMaskX), {Rs(3, Rep(0)), Rs(3, Rep(1))});
  b.Saturate(R(3, kMaskX), Rs(3, Rep(0)));
  Power(b, 4, Rs(3, Rep(0)), C(5, Rep(0)));
  b.Op(Opcode::Add, R(4, kMaskX), {C(kOnes, Rep(1)), Neg(Rs(4, Rep(0)))});  // a
  // h = 1 when q.z <= 0, else saturate(q.z)
  b.Saturate(R(5, kMaskX), Rs(2, Rep(2)));
  b.Op(Opcode::Cmp, R(5, kMaskX), {Neg(Rs(2, Rep(2))), C(kOnes, Rep(1)), Rs(5, Rep(0))});
  Power(b, 6, Rs(5, Rep(0)), C(5, Rep(1)));
  b.Op(Opcode::Add, R(6, kMaskX), {C(kOnes, Rep(1)), Neg(Rs(6, Rep(0)))});  // b
  b.Op(Opcode::Mov, R(7), {C(kOnes, Rep(0))});
  b.Op(Opcode::Mul, R(7, kMaskW), {Rs(4, Rep(0)), Rs(6, Rep(0))});
  b.Op(Opcode::Mov, Out(), {Rs(7)});
  return b.Finish();
}

Code ResolvePixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("s_sourceSampler", 0)
      .Sampler("s_shadowSampler", 1)
      .Floats("g_vColor", 0)
      .Floats("g_vIntensity", 1);
  b.InputCoordinate(0);
  b.Tex(R(0), V(0), 0);
  b.Tex(R(1), V(0), 1);
  b.Op(Opcode::Rcp, R(2, kMaskX), {C(1, Rep(0))});
  b.Op(Opcode::Mul, R(2, kMaskX), {Rs(1, Rep(3)), Rs(2, Rep(0))});
  b.Saturate(R(2, kMaskX), Rs(2, Rep(0)));
  b.Op(Opcode::Mul, R(2, kMaskX), {Rs(2, Rep(0)), C(1, Rep(0))});  // k
  b.Op(Opcode::Add, R(3, kMaskXYZ), {C(kOnes, Rep(1)), Neg(C(0))});
  b.Op(Opcode::Mad, R(3, kMaskXYZ), {Neg(Rs(2, Rep(0))), Rs(3), C(kOnes, Rep(1))});  // f
  b.Op(Opcode::Mul, R(0, kMaskXYZ), {Rs(0), Rs(3)});
  b.Op(Opcode::Mov, R(0, kMaskW), {C(kOnes, Rep(0))});
  b.Op(Opcode::Mov, Out(), {Rs(0)});
  return b.Finish();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::DepthShadowPrograms
