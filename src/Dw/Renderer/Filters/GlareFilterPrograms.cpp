#include "src/Dw/Renderer/Filters/GlareFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer::GlarePrograms {

using namespace FilterShader;

const Ghost kGhosts[kGhostCount] = {
    {2.5f, {1.0f, 0.8f, 0.6f}},   {5.0f, {1.0f, 0.7f, 0.9f}},  {7.5f, {1.0f, 0.8f, 1.0f}},
    {10.0f, {0.8f, 0.8f, 1.0f}},  {-0.5f, {1.0f, 0.8f, 0.6f}}, {-0.9f, {1.0f, 0.9f, 0.7f}},
    {-2.5f, {1.0f, 1.0f, 0.7f}},  {-5.0f, {0.9f, 1.0f, 0.7f}}, {-7.5f, {0.7f, 1.0f, 1.0f}},
    {-10.0f, {0.7f, 0.9f, 1.0f}},
};

namespace {
constexpr std::uint32_t kLit = kLiteralBase + 1;
}  // namespace

Code BrightPassPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("s_colorSampler", 0)
      .Floats("s_threshold", 0)
      .Floats("s_saturation", 1)
      .Floats("s_latitudeRCP", 2)
      .Floats("s_ldrScale", 3);
  b.Def(kLit, -0.1f, 0.0f, 0.0f, 0.0f);
  b.InputCoordinate(0);
  b.Tex(R(0), V(0), 0);  // c
  b.Op(Opcode::Max, R(1, kMaskX), {Rs(0, Rep(0)), Rs(0, Rep(1))});
  b.Op(Opcode::Max, R(1, kMaskX), {Rs(1, Rep(0)), Rs(0, Rep(2))});
  b.Op(Opcode::Mov, R(2, kMaskXYZ), {Rs(0)});
  b.Op(Opcode::Mov, R(2, kMaskW), {Rs(1, Rep(0))});  // v = (c.rgb, m)
  b.Op(Opcode::Rcp, R(3, kMaskX), {C(0, Rep(0))});
  b.Op(Opcode::Mul, R(3), {Rs(2), Rs(3, Rep(0))});                      // v / threshold
  for (int i = 0; i < 5; ++i) b.Op(Opcode::Mul, R(3), {Rs(3), Rs(3)});  // ^32
  b.Op(Opcode::Add, R(3), {Rs(3), C(kLit, Rep(0))});
  b.Saturate(R(3), Rs(3));                          // p
  b.Op(Opcode::Mul, R(4), {Rs(2), Rs(3, Rep(3))});  // g = v * p.w
  b.Op(Opcode::Add, R(5), {Rs(3), Neg(Rs(4))});
  b.Op(Opcode::Mad, R(5), {C(1, Rep(0)), Rs(5), Rs(4)});  // g + s (p - g)
  b.Op(Opcode::Mul, R(5), {Rs(5), C(2, Rep(0))});
  b.Op(Opcode::Mad, R(6, kMaskXYZ), {Rs(0), C(3, Rep(0)), Neg(C(0, Rep(0)))});
  b.Op(Opcode::Mov, R(6, kMaskW), {C(kOnes, Rep(1))});
  b.Op(Opcode::Add, R(7, kMaskX), {C(3, Rep(0)), Neg(C(kOnes, Rep(1)))});
  b.Op(Opcode::Cmp, Out(), {Rs(7, Rep(0)), Rs(5), Rs(6)});
  return b.Finish();
}

Code CopyPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("colorSampler", 0);
  b.InputCoordinate(0);
  b.Tex(R(0), V(0), 0);
  b.Op(Opcode::Mov, Out(), {Rs(0)});
  return b.Finish();
}

Code BlurPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("colorSampler", 0)
      .Floats("s_blendFactor0", 0)
      .Floats("s_blendFactor1", 1)
      .Floats("s_texelOffset0", 2)
      .Floats("s_texelOffset1", 3);
  b.InputCoordinate(0);
  b.Tex(R(0), V(0), 0);
  b.Op(Opcode::Mul, R(1), {Rs(0), C(0, Rep(0))});
  // (offset register, offset swizzle, weight register, weight component)
  struct Tap {
    std::uint32_t offset;
    std::uint32_t swizzle;
    std::uint32_t weight;
    int component;
  };
  const Tap taps[] = {{2, Sw(0, 1, 0, 1), 0, 1},
                      {2, Sw(2, 3, 2, 3), 0, 2},
                      {3, Sw(0, 1, 0, 1), 0, 3},
                      {3, Sw(2, 3, 2, 3), 1, 0}};
  for (const Tap& t : taps) {
    b.Op(Opcode::Add, R(2, kMaskXY), {V(0), C(t.offset, t.swizzle)});
    b.Tex(R(0), Rs(2), 0);
    b.Op(Opcode::Mad, R(1), {Rs(0), C(t.weight, Rep(t.component)), Rs(1)});
    b.Op(Opcode::Add, R(2, kMaskXY), {V(0), Neg(C(t.offset, t.swizzle))});
    b.Tex(R(0), Rs(2), 0);
    b.Op(Opcode::Mad, R(1), {Rs(0), C(t.weight, Rep(t.component)), Rs(1)});
  }
  b.Op(Opcode::Mov, Out(), {Rs(1)});
  return b.Finish();
}

Code CompositePixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("sourceSampler", 0);
  const char* names[] = {"glareSampler0", "glareSampler1", "glareSampler2",
                         "glareSampler3", "glareSampler4", "glareSampler5"};
  for (std::uint16_t i = 0; i < 6; ++i) b.Sampler(names[i], static_cast<std::uint16_t>(i + 1));
  b.Floats("s_colorScaleRCP", 0).Floats("s_blendFactor", 1).Floats("s_ldrScale", 2);
  b.InputCoordinate(0);
  b.Tex(R(0), V(0), 1);
  for (std::uint32_t s = 2; s <= 6; ++s) {
    b.Tex(R(1), V(0), s);
    b.Op(Opcode::Add, R(0), {Rs(0), Rs(1)});
  }
  b.Op(Opcode::Mul, R(0), {Rs(0), C(1, Rep(0))});
  b.Saturate(R(0), Rs(0));  // G
  b.Tex(R(1), V(0), 0);
  b.Op(Opcode::Mul, R(1), {Rs(1), C(0, Rep(0))});
  b.Op(Opcode::Mul, R(1), {Rs(1), C(2, Rep(0))});
  b.Saturate(R(1), Rs(1));  // S
  b.Op(Opcode::Mul, R(2), {Rs(0), Rs(1)});
  b.Op(Opcode::Add, R(3), {Rs(0), Rs(1)});
  b.Op(Opcode::Add, R(3), {Rs(3), Neg(Rs(2))});
  b.Saturate(R(3), Rs(3));
  b.Op(Opcode::Mov, Out(), {Rs(3)});
  return b.Finish();
}

Code GhostPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("colorSampler", 0).Floats("s_ghostBrightness", 0);
  const std::uint32_t centre = kLiteralBase + 1;
  b.InputCoordinate(0);
  b.Op(Opcode::Add, R(0, kMaskXY), {V(0), Neg(C(kOnes, Rep(2)))});            // d = t - 0.5
  b.Op(Opcode::Add, R(1, kMaskX), {Abs(Rs(0, Rep(0))), Abs(Rs(0, Rep(1)))});  // |dx| + |dy|
  b.Op(Opcode::Mov, R(2), {C(kOnes, Rep(0))});                                // sum
  for (int i = 0; i < kGhostCount; ++i) {
    const Ghost& g = kGhosts[i];
    const std::uint32_t lit = centre + static_cast<std::uint32_t>(i);
    const float k = g.scale;
    b.Def(lit, k, k < 0 ? -k : k, 0.0f, 0.0f);
    b.Op(Opcode::Mad, R(3, kMaskXY), {Rs(0), C(lit, Rep(0)), C(kOnes, Rep(2))});  // 0.5 + k d
    b.Tex(R(4), Rs(3), 0);
    // q = 0.5 - |k| (|dx| + |dy|); weight q where q >= 0, else 0
    b.Op(Opcode::Mad, R(5, kMaskX), {Neg(C(lit, Rep(1))), Rs(1, Rep(0)), C(kOnes, Rep(2))});
    b.Op(Opcode::Max, R(5, kMaskX), {Rs(5, Rep(0)), C(kOnes, Rep(0))});
    const std::uint32_t tint = centre + kGhostCount + static_cast<std::uint32_t>(i);
    b.Def(tint, g.tint[0], g.tint[1], g.tint[2], 0.0f);
    b.Op(Opcode::Mul, R(4, kMaskXYZ), {Rs(4), C(tint)});
    b.Op(Opcode::Mad, R(2, kMaskXYZ), {Rs(4), Rs(5, Rep(0)), Rs(2)});
  }
  b.Op(Opcode::Mul, R(2, kMaskXYZ), {Rs(2), C(0, Rep(0))});
  b.Op(Opcode::Mov, R(2, kMaskW), {C(kOnes, Rep(1))});
  b.Op(Opcode::Mov, Out(), {Rs(2)});
  return b.Finish();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::GlarePrograms
