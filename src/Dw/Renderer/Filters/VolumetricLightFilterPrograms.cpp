#include "src/Dw/Renderer/Filters/VolumetricLightFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer::VolumetricLightPrograms {

using namespace FilterShader;
namespace SC = Platform::ShaderCode;

Code MaskPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("DepthSampler", 0)
      .Floats("SunColorCenter", 0)
      .Floats("SunColorEdge", 1)
      .Floats("Aspect", 2)
      .Floats("Param", 3)
      .Floats("ScreenLightPos", 4);
  b.InputCoordinate(0);
  b.Op(Opcode::Add, R(0, kMaskXY), {V(0), Neg(C(4))});
  b.Op(Opcode::Mul, R(0, kMaskXY), {Rs(0), C(2)});
  b.Op(Opcode::Dp3, R(0, kMaskZ), {Rs(0, Sw(0, 1, 3, 3)), Rs(0, Sw(0, 1, 3, 3))});
  // length = x * rsq(x); 0 stays 0 through max with a tiny value
  b.Def(kLiteralBase + 1, 1e-30f, 0.0f, 0.0f, 0.0f);
  b.Op(Opcode::Max, R(0, kMaskZ), {Rs(0, Rep(2)), C(kLiteralBase + 1, Rep(0))});
  b.Op(Opcode::Rsq, R(0, kMaskW), {Rs(0, Rep(2))});
  b.Op(Opcode::Mul, R(0, kMaskX), {Rs(0, Rep(2)), Rs(0, Rep(3))});
  b.Op(Opcode::Rcp, R(0, kMaskY), {C(3, Rep(3))});
  b.Op(Opcode::Mul, R(0, kMaskX), {Rs(0, Rep(0)), Rs(0, Rep(1))});
  b.Saturate(R(0, kMaskX), Rs(0, Rep(0)));  // k
  b.Op(Opcode::Add, R(1), {C(1), Neg(C(0))});
  b.Op(Opcode::Mad, R(1), {Rs(0, Rep(0)), Rs(1), C(0)});  // c
  b.Tex(R(2), V(0), 0);
  b.Op(Opcode::Add, R(2, kMaskX), {Rs(2, Rep(0)), Neg(C(3, Rep(2)))});
  b.Saturate(R(2, kMaskX), Rs(2, Rep(0)));  // m
  b.Op(Opcode::Mul, R(1, kMaskXYZ), {Rs(1), Rs(2, Rep(0))});
  b.Op(Opcode::Mov, R(1, kMaskW), {C(kOnes, Rep(1))});
  b.Op(Opcode::Mov, Out(), {Rs(1)});
  return b.Finish();
}

Code RadialPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("ColorSampler", 0).Floats("ScreenLightPos", 0).Floats("Param", 1);
  b.InputCoordinate(0);
  b.Saturate(R(0, kMaskXY), C(0));                       // L
  b.Op(Opcode::Add, R(0, kMaskXY), {Rs(0), Neg(V(0))});  // L - t
  b.Tex(R(1), V(0), 0);                                  // c
  b.Op(Opcode::Mov, R(2, kMaskX), {C(1, Rep(1))});       // w
  for (int i = 1; i <= kRadialSteps; ++i) {
    const std::uint32_t lit = kLiteralBase + static_cast<std::uint32_t>(i);
    b.Def(lit, static_cast<float>(i) / kRadialSteps, 0.0f, 0.0f, 0.0f);
    b.Op(Opcode::Mad, R(3, kMaskXY), {Rs(0), C(lit, Rep(0)), V(0)});
    b.Tex(R(4), Rs(3), 0);
    // c = w colour(p) + (1 - w) c = c + w (colour(p) - c)
    b.Op(Opcode::Add, R(4), {Rs(4), Neg(Rs(1))});
    b.Op(Opcode::Mad, R(1), {Rs(2, Rep(0)), Rs(4), Rs(1)});
    b.Op(Opcode::Mul, R(2, kMaskX), {Rs(2, Rep(0)), C(1, Rep(0))});
  }
  b.Op(Opcode::Mov, R(1, kMaskW), {C(kOnes, Rep(1))});
  b.Op(Opcode::Mov, Out(), {Rs(1)});
  return b.Finish();
}

Code SmoothingPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("srcSampler", 0).Floats("blendFactor", 0, 5).Floats("ScreenLightPos", 5).Floats("Param", 6);
  b.InputCoordinate(0);
  b.Op(Opcode::Add, R(0, kMaskXY), {C(5), Neg(V(0))});
  b.Op(Opcode::Mov, R(0, kMaskZ), {C(kOnes, Rep(0))});
  b.Op(Opcode::Nrm, R(1, kMaskXYZ), {Rs(0)});
  b.Op(Opcode::Mul, R(1, kMaskXY), {Rs(1), C(6, Rep(0))});  // s dir
  const float steps[5] = {2.0f, 1.0f, 0.0f, -1.0f, -2.0f};
  b.Def(kLiteralBase + 1, steps[0], steps[1], steps[3], steps[4]);
  b.Tex(R(2), V(0), 0);
  b.Op(Opcode::Mul, R(2), {Rs(2), C(2, Rep(0))});
  const int component[4] = {0, 1, 2, 3};
  const std::uint32_t weight[4] = {0, 1, 3, 4};
  for (int i = 0; i < 4; ++i) {
    b.Op(Opcode::Mad, R(3, kMaskXY), {Rs(1), C(kLiteralBase + 1, Rep(component[i])), V(0)});
    b.Tex(R(4), Rs(3), 0);
    b.Op(Opcode::Mad, R(2), {Rs(4), C(weight[i], Rep(0)), Rs(2)});
  }
  b.Op(Opcode::Mov, R(2, kMaskW), {C(kOnes, Rep(1))});
  b.Op(Opcode::Mov, Out(), {Rs(2)});
  return b.Finish();
}

Code CompositeVertex() {
  Builder b(ShaderKind::Vertex);
  b.Floats("Parameter", 0);
  auto& w = b.Writer();
  w.Declare(SC::Usage::Position, 0, Dst{SC::RegisterType::Input, 0, kMaskAll});
  w.Declare(SC::Usage::TexCoord, 0, Dst{SC::RegisterType::Input, 1, kMaskAll});
  w.Declare(SC::Usage::Position, 0, O(0));
  w.Declare(SC::Usage::TexCoord, 0, O(1));
  w.Declare(SC::Usage::TexCoord, 1, O(2));
  b.Op(Opcode::Mov, O(0, kMaskXYZ), {V(0)});
  b.Op(Opcode::Mov, O(0, kMaskW), {C(kOnes, Rep(1))});
  b.Op(Opcode::Mov, O(1), {V(1)});
  // theta wrapped into [-pi, pi): frc((theta + pi) / 2pi) 2pi - pi
  const std::uint32_t angle = kLiteralBase + 1, sinTerms = kLiteralBase + 2, cosTerms = kLiteralBase + 4;
  const float pi = 3.14159265f;
  b.Def(angle, pi, 1.0f / (2.0f * pi), 2.0f * pi, 0.0f);
  b.Op(Opcode::Add, R(0, kMaskX), {C(0, Rep(3)), C(angle, Rep(0))});
  b.Op(Opcode::Mul, R(0, kMaskX), {Rs(0, Rep(0)), C(angle, Rep(1))});
  b.Op(Opcode::Frc, R(0, kMaskX), {Rs(0, Rep(0))});
  b.Op(Opcode::Mad, R(0, kMaskX), {Rs(0, Rep(0)), C(angle, Rep(2)), Neg(C(angle, Rep(0)))});
  // sin and cos by their series in x^2 (Horner), accurate on [-pi, pi)
  b.Def(sinTerms, -1.0f / 6.0f, 1.0f / 120.0f, -1.0f / 5040.0f, 1.0f / 362880.0f);
  b.Def(sinTerms + 1, -1.0f / 39916800.0f, 1.0f / 6227020800.0f, -1.0f / 1307674368000.0f, 0.0f);
  b.Def(cosTerms, -1.0f / 2.0f, 1.0f / 24.0f, -1.0f / 720.0f, 1.0f / 40320.0f);
  b.Def(cosTerms + 1, -1.0f / 3628800.0f, 1.0f / 479001600.0f, -1.0f / 87178291200.0f, 0.0f);
  b.Op(Opcode::Mul, R(0, kMaskY), {Rs(0, Rep(0)), Rs(0, Rep(0))});  // x^2
  // sin: r1.x, cos: r1.y
  b.Op(Opcode::Mad, R(1, kMaskX), {Rs(0, Rep(1)), C(sinTerms + 1, Rep(2)), C(sinTerms + 1, Rep(1))});
  b.Op(Opcode::Mad, R(1, kMaskY), {Rs(0, Rep(1)), C(cosTerms + 1, Rep(2)), C(cosTerms + 1, Rep(1))});
  const int sinOrder[5] = {0, 3, 2, 1, 0};
  const std::uint32_t sinReg[5] = {sinTerms + 1, sinTerms, sinTerms, sinTerms, sinTerms};
  for (int i = 0; i < 5; ++i) {
    b.Op(Opcode::Mad, R(1, kMaskX), {Rs(0, Rep(1)), Rs(1, Rep(0)), C(sinReg[i], Rep(sinOrder[i]))});
    b.Op(Opcode::Mad, R(1, kMaskY), {Rs(0, Rep(1)), Rs(1, Rep(1)), C(sinReg[i] + 2, Rep(sinOrder[i]))});
  }
  b.Op(Opcode::Mad, R(1, kMaskX), {Rs(0, Rep(1)), Rs(1, Rep(0)), C(kOnes, Rep(1))});
  b.Op(Opcode::Mul, R(1, kMaskX), {Rs(1, Rep(0)), Rs(0, Rep(0))});                    // sin
  b.Op(Opcode::Mad, R(1, kMaskY), {Rs(0, Rep(1)), Rs(1, Rep(1)), C(kOnes, Rep(1))});  // cos
  // L = saturate(P.xy), d = t - L
  b.Saturate(R(2, kMaskXY), C(0));
  b.Op(Opcode::Add, R(3, kMaskXY), {V(1), Neg(Rs(2))});
  // x' = (a d.x cos + d.y sin) / a, y' = -a d.x sin + d.y cos
  b.Op(Opcode::Mul, R(4, kMaskX), {C(0, Rep(2)), Rs(3, Rep(0))});  // a d.x
  b.Op(Opcode::Mul, R(5, kMaskX), {Rs(4, Rep(0)), Rs(1, Rep(1))});
  b.Op(Opcode::Mad, R(5, kMaskX), {Rs(3, Rep(1)), Rs(1, Rep(0)), Rs(5, Rep(0))});
  b.Op(Opcode::Rcp, R(6, kMaskX), {C(0, Rep(2))});
  b.Op(Opcode::Mul, R(5, kMaskX), {Rs(5, Rep(0)), Rs(6, Rep(0))});
  b.Op(Opcode::Mul, R(5, kMaskY), {Rs(3, Rep(1)), Rs(1, Rep(1))});
  b.Op(Opcode::Mad, R(5, kMaskY), {Neg(Rs(4, Rep(0))), Rs(1, Rep(0)), Rs(5, Rep(1))});
  b.Op(Opcode::Add, R(5, kMaskXY), {Rs(5), Rs(2)});
  b.Op(Opcode::Mov, R(5, kMaskZ | kMaskW), {C(kOnes, Rep(0))});
  b.Op(Opcode::Mov, O(2), {Rs(5)});
  return b.Finish();
}

Code CompositePixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("SourceSampler", 0).Sampler("FrameBufferSampler", 1).Floats("Alpha", 0);
  b.InputCoordinate(0);
  b.InputCoordinate(1);
  b.Tex(R(0), V(0), 1);  // f
  b.Tex(R(1), V(1), 0);  // l
  b.Op(Opcode::Mul, R(2), {Rs(0), Rs(1)});
  b.Op(Opcode::Add, R(3), {Rs(0), Rs(1)});
  b.Op(Opcode::Add, R(3), {Rs(3), Neg(Rs(2))});
  b.Saturate(R(3), Rs(3));
  b.Op(Opcode::Add, R(3), {Rs(3), Neg(Rs(0))});
  b.Op(Opcode::Mad, R(4), {C(0, Rep(0)), Rs(3), Rs(0)});
  b.Op(Opcode::Mov, R(4, kMaskW), {C(kOnes, Rep(1))});
  b.Op(Opcode::Mov, Out(), {Rs(4)});
  return b.Finish();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::VolumetricLightPrograms
