#include "src/Dw/Renderer/Filters/DepthOfFieldFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer::DepthOfFieldPrograms {

using namespace FilterShader;

namespace {

// Emits r<dst>.xy = v0.xy + (ox, oy) * c0.xy with (ox, oy) from a literal.
void Offset(Builder& b, std::uint32_t dst, std::uint32_t literal, bool high) {
  const std::uint32_t sw = high ? Sw(2, 3, 2, 3) : Sw(0, 1, 0, 1);
  b.Op(Opcode::Mad, R(dst, kMaskXY), {C(literal, sw), C(0), V(0)});
}

}  // namespace

Code Vertex() {
  return TransformVertexProgram("wvpMatrix");
}

Code NearPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("srcSampler", 0).Sampler("depthSampler", 1);
  b.Floats("invSrcTextureSize", 0).Floats("ScaleBias", 1).Floats("NearLimit", 2);
  const std::uint32_t colourTaps = kLiteralBase + 1, depthTaps = kLiteralBase + 3, quarter = kLiteralBase + 5;
  b.Def(colourTaps, -1.0f, -1.0f, 1.0f, -1.0f);
  b.Def(colourTaps + 1, -1.0f, 1.0f, 1.0f, 1.0f);
  b.Def(depthTaps, -1.5f, -1.5f, 0.5f, -1.5f);
  b.Def(depthTaps + 1, -1.5f, 0.5f, 0.5f, 0.5f);
  b.Def(quarter, 0.25f, 0.0f, 0.0f, 0.0f);
  b.InputCoordinate(0);
  // colour: mean of four taps
  b.Op(Opcode::Mov, R(1), {C(kOnes, Rep(0))});
  for (int i = 0; i < 4; ++i) {
    Offset(b, 2, colourTaps + static_cast<std::uint32_t>(i / 2), (i & 1) != 0);
    b.Tex(R(0), Rs(2), 0);
    b.Op(Opcode::Add, R(1), {Rs(1), Rs(0)});
  }
  b.Op(Opcode::Mul, R(1, kMaskXYZ), {Rs(1), C(quarter, Rep(0))});
  // alpha: the largest near amount of four depth taps
  b.Op(Opcode::Mov, R(3, kMaskX), {C(kOnes, Rep(0))});
  for (int i = 0; i < 4; ++i) {
    Offset(b, 2, depthTaps + static_cast<std::uint32_t>(i / 2), (i & 1) != 0);
    b.Tex(R(0), Rs(2), 1);
    b.Op(Opcode::Mad, R(0, kMaskX), {Rs(0, Rep(0)), C(1, Rep(0)), C(1, Rep(1))});
    b.Saturate(R(0, kMaskX), Rs(0, Rep(0)));
    b.Op(Opcode::Mul, R(0, kMaskX), {Rs(0, Rep(0)), C(2, Rep(0))});
    b.Op(Opcode::Max, R(3, kMaskX), {Rs(3, Rep(0)), Rs(0, Rep(0))});
  }
  b.Op(Opcode::Mov, R(1, kMaskW), {Rs(3, Rep(0))});
  b.Op(Opcode::Mov, Out(), {Rs(1)});
  return b.Finish();
}

Code BlurPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("srcSampler", 0).Floats("invSrcTextureSize", 0);
  const std::uint32_t inner = kLiteralBase + 1, outer = kLiteralBase + 3, weights = kLiteralBase + 7;
  b.Def(inner, -0.5f, -1.5f, -1.5f, 0.5f);
  b.Def(inner + 1, 0.5f, 1.5f, 1.5f, -0.5f);
  b.Def(outer, -2.5f, -1.5f, -1.5f, 2.5f);
  b.Def(outer + 1, 2.5f, 1.5f, 1.5f, -2.5f);
  b.Def(outer + 2, -0.5f, -3.5f, -3.5f, 0.5f);
  b.Def(outer + 3, 0.5f, 3.5f, 3.5f, -0.5f);
  b.Def(weights, 0.5f, 0.1f, 0.0125f, 0.0f);
  b.InputCoordinate(0);
  b.Tex(R(4), V(0), 0);  // centre
  b.Op(Opcode::Mul, R(1), {Rs(4), C(weights, Rep(0))});
  for (int i = 0; i < 4; ++i) {
    Offset(b, 2, inner + static_cast<std::uint32_t>(i / 2), (i & 1) != 0);
    b.Tex(R(0), Rs(2), 0);
    b.Op(Opcode::Mad, R(1), {Rs(0), C(weights, Rep(1)), Rs(1)});
  }
  for (int i = 0; i < 8; ++i) {
    Offset(b, 2, outer + static_cast<std::uint32_t>(i / 2), (i & 1) != 0);
    b.Tex(R(0), Rs(2), 0);
    b.Op(Opcode::Mad, R(1), {Rs(0), C(weights, Rep(2)), Rs(1)});
  }
  // alpha = 2 max(a, centre alpha) - centre alpha
  b.Op(Opcode::Max, R(3, kMaskX), {Rs(1, Rep(3)), Rs(4, Rep(3))});
  b.Op(Opcode::Mad, R(1, kMaskW), {Rs(3, Rep(0)), C(kOnes, Rep(3)), Neg(Rs(4, Rep(3)))});
  b.Op(Opcode::Mov, Out(), {Rs(1)});
  return b.Finish();
}

Code FarPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("srcSampler", 0).Sampler("frameSampler", 1).Sampler("depthSampler", 2);
  b.Floats("invSrcTextureSize", 0).Floats("ScaleBias", 1).Floats("FarLimit", 2);
  const std::uint32_t taps = kLiteralBase + 1, weights = kLiteralBase + 3;
  b.Def(taps, -1.5f, 0.5f, -0.5f, -1.5f);
  b.Def(taps + 1, 0.5f, 1.5f, 1.5f, -0.5f);
  b.Def(weights, 0.2f, 3.3333333f, 1.4285715f, -0.42857143f);
  b.InputCoordinate(0);
  b.Tex(R(5), V(0), 1);  // frame centre
  b.Op(Opcode::Mov, R(1), {Rs(5)});
  for (int i = 0; i < 4; ++i) {
    Offset(b, 2, taps + static_cast<std::uint32_t>(i / 2), (i & 1) != 0);
    b.Tex(R(0), Rs(2), 1);
    b.Op(Opcode::Add, R(1), {Rs(1), Rs(0)});
  }
  b.Op(Opcode::Mul, R(1), {Rs(1), C(weights, Rep(0))});  // L
  b.Tex(R(0), V(0), 2);
  b.Op(Opcode::Mad, R(0, kMaskX), {Rs(0, Rep(0)), C(1, Rep(0)), C(1, Rep(1))});
  b.Saturate(R(0, kMaskX), Rs(0, Rep(0)));
  b.Op(Opcode::Mul, R(0, kMaskX), {Rs(0, Rep(0)), C(2, Rep(0))});   // F
  b.Tex(R(6), V(0), 0);                                             // B
  b.Op(Opcode::Max, R(3, kMaskX), {Rs(6, Rep(3)), Rs(0, Rep(0))});  // x
  // weights: r4.x sharp, r4.y far, r4.z mid
  b.Op(Opcode::Mad, R(4, kMaskX), {Rs(3, Rep(0)), Neg(C(weights, Rep(1))), C(kOnes, Rep(1))});
  b.Op(Opcode::Mad, R(4, kMaskY), {Rs(3, Rep(0)), C(weights, Rep(2)), C(weights, Rep(3))});
  b.Op(Opcode::Mul, R(4, kMaskZ), {Rs(3, Rep(0)), C(weights, Rep(1))});
  b.Saturate(R(4, kMaskXYZ), Rs(4));
  b.Op(Opcode::Add, R(7, kMaskX), {C(kOnes, Rep(1)), Neg(Rs(4, Rep(1)))});
  b.Op(Opcode::Min, R(4, kMaskZ), {Rs(4, Rep(2)), Rs(7, Rep(0))});
  b.Op(Opcode::Mul, R(2), {Rs(1), Rs(4, Rep(2))});
  b.Op(Opcode::Mad, R(2), {Rs(5), Rs(4, Rep(0)), Rs(2)});
  b.Op(Opcode::Mad, R(2), {Rs(6), Rs(4, Rep(1)), Rs(2)});
  b.Op(Opcode::Mov, R(2, kMaskW), {C(kOnes, Rep(1))});
  b.Op(Opcode::Mov, Out(), {Rs(2)});
  return b.Finish();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::DepthOfFieldPrograms
