#include "src/Dw/Renderer/Filters/AmbientOcclusionFilterPrograms.h"

#include <cmath>

namespace YORB::Ulka::Engine::Dw::Renderer::AmbientOcclusionPrograms {

using namespace FilterShader;
namespace SC = Platform::ShaderCode;

namespace {

Src One() {
  return C(kOnes, Rep(1));
}

Code Finish1(Builder& b, std::uint32_t reg) {
  b.Op(Opcode::Mov, R(reg, kMaskW), {One()});
  b.Op(Opcode::Mov, Out(), {Rs(reg)});
  return b.Finish();
}

}  // namespace

Code Vertex() {
  Builder b(ShaderKind::Vertex);
  auto& w = b.Writer();
  w.Declare(SC::Usage::Position, 0, Dst{SC::RegisterType::Input, 0, kMaskAll});
  for (std::uint32_t i = 0; i < 3; ++i)
    w.Declare(SC::Usage::TexCoord, i, Dst{SC::RegisterType::Input, 1 + i, kMaskAll});
  w.Declare(SC::Usage::Position, 0, O(0));
  for (std::uint32_t i = 0; i < 3; ++i) w.Declare(SC::Usage::TexCoord, i, O(1 + i));
  b.Op(Opcode::Mov, O(0, kMaskXYZ), {V(0)});
  b.Op(Opcode::Mov, O(0, kMaskW), {One()});
  for (std::uint32_t i = 0; i < 3; ++i) {
    b.Op(Opcode::Mov, R(0, kMaskXY), {V(1 + i)});
    b.Op(Opcode::Mov, R(0, kMaskZ | kMaskW), {C(kOnes, Rep(0))});
    b.Op(Opcode::Mov, O(1 + i), {Rs(0)});
  }
  return b.Finish();
}

Code OcclusionPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("SamplerSSAO_DepthNormal", 0).Sampler("SamplerSSAO_Random", 1).Floats("g_FocalLength", 0);
  const std::uint32_t lit = kLiteralBase + 1;  // (64, 1/32, 0.25, 1/16)
  b.Def(lit, kFadeStart, 1.0f / kFadeLength, 0.25f, 1.0f / 16.0f);
  for (int j = 1; j <= kElevations; ++j) {
    const float f = static_cast<float>(j) / kElevations;
    b.Def(lit + static_cast<std::uint32_t>(j), std::sqrt(f), std::sqrt(1.0f - f), 0.0f, 0.0f);
  }
  const std::uint32_t steps = lit + kElevations + 1;  // (1, 2, 3, 4)
  b.Def(steps, 1.0f, 2.0f, 3.0f, 4.0f);
  for (std::uint32_t i = 0; i < 3; ++i) b.InputCoordinate(i);

  // r0 = (d, n); r1 = P; r2.x = fade
  b.Tex(R(0), V(0), 0);
  b.Op(Opcode::Rcp, R(3, kMaskX), {C(0, Rep(0))});
  b.Op(Opcode::Rcp, R(3, kMaskY), {C(0, Rep(1))});
  b.Op(Opcode::Mul, R(1, kMaskXY), {V(2), Rs(3)});
  b.Op(Opcode::Mul, R(1, kMaskXY), {Rs(1), Rs(0, Rep(0))});
  b.Op(Opcode::Mov, R(1, kMaskZ), {Rs(0, Rep(0))});
  b.Op(Opcode::Add, R(2, kMaskX), {Rs(0, Rep(0)), Neg(C(lit, Rep(0)))});
  b.Op(Opcode::Mul, R(2, kMaskX), {Rs(2, Rep(0)), C(lit, Rep(1))});
  b.Saturate(R(2, kMaskX), Rs(2, Rep(0)));
  b.Op(Opcode::Add, R(2, kMaskX), {One(), Neg(Rs(2, Rep(0)))});
  // r4 = n, r5 = T = normalise(0, n.z, -n.y), r6 = B = T x n
  b.Op(Opcode::Mov, R(4, kMaskXYZ), {Rs(0, Sw(1, 2, 3, 3))});
  b.Op(Opcode::Mov, R(5, kMaskX), {C(kOnes, Rep(0))});
  b.Op(Opcode::Mov, R(5, kMaskY), {Rs(4, Rep(2))});
  b.Op(Opcode::Mov, R(5, kMaskZ), {Neg(Rs(4, Rep(1)))});
  b.Op(Opcode::Nrm, R(5, kMaskXYZ), {Rs(5)});
  b.Op(Opcode::Crs, R(6, kMaskXYZ), {Rs(5), Rs(4)});
  // r7 = noise (c, s, r)
  b.Tex(R(7), V(1), 1);
  // r8.x = 0.25 radius
  b.Op(Opcode::Mul, R(8, kMaskX), {C(0, Rep(2)), C(lit, Rep(2))});
  b.Op(Opcode::Mov, R(9, kMaskX), {C(kOnes, Rep(0))});  // sum
  // direction k: (dx, dy) from (c, s)
  const int dirX[kDirections][2] = {{0, 1}, {0, -1}, {1, -1}, {1, 1}};  // (component, sign)
  const int dirY[kDirections][2] = {{1, 1}, {1, -1}, {0, 1}, {0, -1}};
  for (int k = 0; k < kDirections; ++k) {
    Src dx = Rs(7, Rep(dirX[k][0]));
    Src dy = Rs(7, Rep(dirY[k][0]));
    if (dirX[k][1] < 0) dx = Neg(dx);
    if (dirY[k][1] < 0) dy = Neg(dy);
    // r10 = D_k = B dx + T dy
    b.Op(Opcode::Mul, R(10, kMaskXYZ), {Rs(6), dx});
    b.Op(Opcode::Mad, R(10, kMaskXYZ), {Rs(5), dy, Rs(10)});
    for (int j = 1; j <= kElevations; ++j) {
      const std::uint32_t e = lit + static_cast<std::uint32_t>(j);
      // r11 = R
      b.Op(Opcode::Mul, R(11, kMaskXYZ), {Rs(10), C(e, Rep(0))});
      b.Op(Opcode::Mad, R(11, kMaskXYZ), {Rs(4), C(e, Rep(1)), Rs(11)});
      b.Op(Opcode::Mov, R(12, kMaskX), {One()});  // ray alive
      for (int m = 1; m <= kMarchSteps; ++m) {
        // r13 = S = P + R 0.25 radius (r + m)
        b.Op(Opcode::Add, R(13, kMaskX), {Rs(7, Rep(2)), C(steps, Rep(m - 1))});
        b.Op(Opcode::Mul, R(13, kMaskX), {Rs(13, Rep(0)), Rs(8, Rep(0))});
        b.Op(Opcode::Mad, R(13, kMaskXYZ), {Rs(11), Rs(13, Rep(0)), Rs(1)});
        // r14.xy = S.xy / S.z ; (u, v)
        b.Op(Opcode::Rcp, R(14, kMaskZ), {Rs(13, Rep(2))});
        b.Op(Opcode::Mul, R(14, kMaskXY), {Rs(13), Rs(14, Rep(2))});
        b.Op(Opcode::Mad, R(15, kMaskXY), {Rs(14), C(0), Neg(C(kOnes, Sw(1, 1, 1, 1)))});
        b.Op(Opcode::Add, R(15, kMaskX), {Rs(15, Rep(0)), C(kOnes, Rep(3))});  // fx S.x/S.z + 1
        b.Op(Opcode::Mul, R(15, kMaskX), {Rs(15, Rep(0)), C(kOnes, Rep(2))});
        b.Op(Opcode::Mul, R(15, kMaskY), {Rs(15, Rep(1)), Neg(C(kOnes, Rep(2)))});  // (fy S.y/S.z - 1) * -0.5
        b.Op(Opcode::Mov, R(15, kMaskZ | kMaskW), {C(kOnes, Rep(0))});
        b.Writer().Emit(Opcode::Texldl, R(16), {Rs(15), Src{SC::RegisterType::Sampler, 0}});
        // H = (S.xy / S.z d', d'); e = |P - H|
        b.Op(Opcode::Mul, R(17, kMaskXY), {Rs(14), Rs(16, Rep(0))});
        b.Op(Opcode::Mov, R(17, kMaskZ), {Rs(16, Rep(0))});
        b.Op(Opcode::Add, R(17, kMaskXYZ), {Rs(1), Neg(Rs(17))});
        b.Op(Opcode::Dp3, R(18, kMaskX), {Rs(17), Rs(17)});
        b.Op(Opcode::Rsq, R(18, kMaskY), {Rs(18, Rep(0))});
        b.Op(Opcode::Rcp, R(18, kMaskY), {Rs(18, Rep(1))});  // e
        // hit = (d' < S.z) (e < radius)
        b.Op(Opcode::Slt, R(19, kMaskX), {Rs(16, Rep(0)), Rs(13, Rep(2))});
        b.Op(Opcode::Slt, R(19, kMaskY), {Rs(18, Rep(1)), C(0, Rep(2))});
        b.Op(Opcode::Mul, R(19, kMaskX), {Rs(19, Rep(0)), Rs(19, Rep(1))});
        b.Op(Opcode::Mul, R(19, kMaskX), {Rs(19, Rep(0)), Rs(12, Rep(0))});
        // value (1 - 0.5 e / radius) / 16
        b.Op(Opcode::Rcp, R(20, kMaskX), {C(0, Rep(2))});
        b.Op(Opcode::Mul, R(20, kMaskX), {Rs(18, Rep(1)), Rs(20, Rep(0))});
        b.Op(Opcode::Mad, R(20, kMaskX), {Rs(20, Rep(0)), Neg(C(kOnes, Rep(2))), One()});
        b.Op(Opcode::Mul, R(20, kMaskX), {Rs(20, Rep(0)), C(lit, Rep(3))});
        b.Op(Opcode::Mad, R(9, kMaskX), {Rs(19, Rep(0)), Rs(20, Rep(0)), Rs(9, Rep(0))});
        b.Op(Opcode::Add, R(12, kMaskX), {Rs(12, Rep(0)), Neg(Rs(19, Rep(0)))});
      }
    }
  }
  // 1 - strength sum fade
  b.Op(Opcode::Mul, R(9, kMaskX), {Rs(9, Rep(0)), C(0, Rep(3))});
  b.Op(Opcode::Mul, R(9, kMaskX), {Rs(9, Rep(0)), Rs(2, Rep(0))});
  b.Op(Opcode::Add, R(9), {One(), Neg(Rs(9, Rep(0)))});
  b.Op(Opcode::Mov, Out(), {Rs(9)});
  return b.Finish();
}

int BlurWindowIndex(float radius) {
  for (int i = 0; i < kBlurWindowCount; ++i)
    if (radius <= static_cast<float>(kBlurWindows[i])) return i;
  return kBlurWindowCount - 1;
}

Code BlurPixel(bool horizontal, int window) {
  Builder b(ShaderKind::Pixel);
  b.Sampler("SamplerSSAO_Depth", 0).Sampler("SamplerSSAO_Blur", 1).Floats("g_Parameter", 0);
  const std::uint32_t lit = kLiteralBase + 1;
  b.Def(lit, 1.4426950408889634f, 0.0f, 0.0f, 0.0f);  // log2(e)
  b.InputCoordinate(0);
  const int stepComponent = horizontal ? 0 : 1;
  const int weightComponent = horizontal ? 1 : 0;
  b.Def(lit + 1, static_cast<float>(-window), 0.0f, 0.0f, 0.0f);
  b.Tex(R(0), V(0), 0);                                   // centre depth in r0.x
  b.Op(Opcode::Mov, R(1), {C(kOnes, Rep(0))});            // sum
  b.Op(Opcode::Mov, R(2, kMaskX), {C(kOnes, Rep(0))});    // W
  b.Op(Opcode::Mov, R(7, kMaskX), {C(lit + 1, Rep(0))});  // i
  b.Op(Opcode::Mov, R(3, kMaskXY), {V(0)});               // tap coordinate; only its axis moves
  // r8 = (-depth weight log2 e, -c0.w log2 e): exp(-a) as 2^(-a log2 e)
  b.Op(Opcode::Mul, R(8, kMaskX), {C(0, Rep(weightComponent)), Neg(C(lit, Rep(0)))});
  b.Op(Opcode::Mul, R(8, kMaskY), {C(0, Rep(3)), Neg(C(lit, Rep(0)))});
  const std::uint32_t axis = horizontal ? kMaskX : kMaskY;
  for (int i = -window; i <= window; ++i) {
    // coordinate t0 + i step along the axis
    b.Op(Opcode::Mad, R(3, axis), {Rs(7, Rep(0)), C(0, Rep(stepComponent)), V(0)});
    b.Tex(R(4), Rs(3), 0);
    b.Tex(R(5), Rs(3), 1);
    // w = exp(-i^2 c0.w - delta^2 weight), counted only while |i| <= k
    b.Op(Opcode::Add, R(6, kMaskX), {Rs(4, Rep(0)), Neg(Rs(0, Rep(0)))});
    b.Op(Opcode::Mul, R(6, kMaskX), {Rs(6, Rep(0)), Rs(6, Rep(0))});
    b.Op(Opcode::Mul, R(6, kMaskW), {Rs(7, Rep(0)), Rs(7, Rep(0))});
    b.Op(Opcode::Mul, R(6, kMaskW), {Rs(6, Rep(3)), Rs(8, Rep(1))});
    b.Op(Opcode::Mad, R(6, kMaskX), {Rs(6, Rep(0)), Rs(8, Rep(0)), Rs(6, Rep(3))});
    b.Op(Opcode::Exp, R(6, kMaskY), {Rs(6, Rep(0))});
    b.Op(Opcode::Sge, R(6, kMaskZ), {C(0, Rep(2)), Abs(Rs(7, Rep(0)))});
    b.Op(Opcode::Mul, R(6, kMaskY), {Rs(6, Rep(1)), Rs(6, Rep(2))});
    b.Op(Opcode::Mad, R(1, kMaskXYZ), {Rs(5), Rs(6, Rep(1)), Rs(1)});
    b.Op(Opcode::Add, R(2, kMaskX), {Rs(2, Rep(0)), Rs(6, Rep(1))});
    b.Op(Opcode::Add, R(7, kMaskX), {Rs(7, Rep(0)), C(kOnes, Rep(1))});
  }
  b.Op(Opcode::Rcp, R(2, kMaskX), {Rs(2, Rep(0))});
  b.Op(Opcode::Mul, R(1, kMaskXYZ), {Rs(1), Rs(2, Rep(0))});
  return Finish1(b, 1);
}

Code MultiplyPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("SamplerSSAO_Color", 0).Sampler("SamplerSSAO_SSAO", 1);
  b.InputCoordinate(0);
  b.Tex(R(0), V(0), 0);
  b.Tex(R(1), V(0), 1);
  b.Op(Opcode::Mul, R(0, kMaskXYZ), {Rs(0), Rs(1)});
  return Finish1(b, 0);
}

Code SubtractPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("SamplerSSAO_Color", 0).Sampler("SamplerSSAO_SSAO", 1);
  b.InputCoordinate(0);
  b.Tex(R(0), V(0), 0);
  b.Tex(R(1), V(0), 1);
  b.Op(Opcode::Add, R(1, kMaskXYZ), {One(), Neg(Rs(1))});
  b.Op(Opcode::Add, R(0, kMaskXYZ), {Rs(0), Neg(Rs(1))});
  return Finish1(b, 0);
}

Code OcclusionViewPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("SamplerSSAO_Color", 0);
  b.InputCoordinate(0);
  b.Tex(R(0), V(0), 0);
  return Finish1(b, 0);
}

Code DepthViewPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("SamplerSSAO_Color", 0);
  b.Def(kLiteralBase + 1, 0.005f, 0.0f, 0.0f, 0.0f);
  b.InputCoordinate(0);
  b.Tex(R(0), V(0), 0);
  b.Op(Opcode::Mul, R(1, kMaskXYZ), {Rs(0, Rep(0)), C(kLiteralBase + 1, Rep(0))});
  return Finish1(b, 1);
}

Code NormalViewPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("SamplerSSAO_Color", 0);
  b.InputCoordinate(0);
  b.Tex(R(0), V(0), 0);
  b.Op(Opcode::Mad, R(1, kMaskXYZ), {Rs(0, Sw(1, 2, 3, 3)), C(kOnes, Rep(2)), C(kOnes, Rep(2))});
  return Finish1(b, 1);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::AmbientOcclusionPrograms
