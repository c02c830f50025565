#include "src/Dw/Renderer/Filters/ScreenBlurFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer::ScreenBlurPrograms {

using namespace FilterShader;

namespace {

constexpr std::uint32_t kLit = kLiteralBase + 1;      // (1.5, 3, -1, -2)
constexpr std::uint32_t kRgbOnes = kLiteralBase + 2;  // (1, 1, 1, 0)
constexpr std::uint32_t kComponentMask[4] = {kMaskX, kMaskY, kMaskZ, kMaskW};

Src One() {
  return C(kOnes, Rep(1));
}
Src Zero() {
  return C(kOnes, Rep(0));
}
Src Two() {
  return C(kOnes, Rep(3));
}

// r<dst>.<c> = r + g + b of src
void Sum(Builder& b, std::uint32_t dst, int component, const Src& src) {
  b.Op(Opcode::Dp3, R(dst, kComponentMask[component]), {src, C(kRgbOnes)});
}

// r<dst> = num / den, per component
void Divide(Builder& b, std::uint32_t dst, std::uint32_t num, std::uint32_t den) {
  for (int c = 0; c < 4; ++c) b.Op(Opcode::Rcp, R(15, kComponentMask[c]), {Rs(den, Rep(c))});
  b.Op(Opcode::Mul, R(dst), {Rs(num), Rs(15)});
}

// r<dst> = sqrt(src) per component (0 stays 0)
void Root(Builder& b, std::uint32_t dst, std::uint32_t src) {
  for (int c = 0; c < 4; ++c) b.Op(Opcode::Log, R(14, kComponentMask[c]), {Rs(src, Rep(c))});
  b.Op(Opcode::Mul, R(14), {Rs(14), C(kOnes, Rep(2))});
  for (int c = 0; c < 4; ++c) b.Op(Opcode::Exp, R(dst, kComponentMask[c]), {Rs(14, Rep(c))});
}

// r0 = B, r1 = P; writes R into r2.
void EmitMode(Builder& b, int mode) {
  const Src B = Rs(0), P = Rs(1);
  // Sums used by most modes: r7.x sum(B), r7.w sum(P).
  Sum(b, 7, 0, B);
  Sum(b, 7, 3, P);
  b.Op(Opcode::Add, R(8, kMaskX), {Rs(7, Rep(3)), Neg(C(kLit, Rep(0)))});  // sum(P) - 1.5
  b.Op(Opcode::Add, R(8, kMaskY), {Rs(7, Rep(0)), Rs(7, Rep(3))});         // sum(P) + sum(B)
  switch (mode) {
    case 2:
      b.Op(Opcode::Mul, R(2), {B, P});
      break;
    case 3:
    case 4:
    case 5:
      b.Op(Opcode::Add, R(3), {One(), Neg(B)});
      b.Op(Opcode::Add, R(4), {One(), Neg(P)});
      b.Op(Opcode::Mul, R(3), {Rs(3), Rs(4)});  // (1 - B)(1 - P)
      if (mode == 3) {
        b.Op(Opcode::Add, R(2), {One(), Neg(Rs(3))});
        break;
      }
      b.Op(Opcode::Mul, R(6), {B, P});
      b.Op(Opcode::Mul, R(6), {Rs(6), Two()});  // 2BP
      if (mode == 4) {
        b.Op(Opcode::Add, R(5), {One(), Neg(Rs(3))});
        b.Op(Opcode::Add, R(9, kMaskX), {Rs(7, Rep(0)), Neg(C(kLit, Rep(0)))});
        b.Op(Opcode::Cmp, R(2), {Rs(9, Rep(0)), Rs(5), Rs(6)});
      } else {
        b.Op(Opcode::Mad, R(5), {Rs(3), Neg(Two()), One()});
        b.Op(Opcode::Cmp, R(2), {Rs(8, Rep(0)), Rs(5), Rs(6)});
      }
      break;
    case 6:
      Root(b, 3, 0);
      b.Op(Opcode::Add, R(3), {Rs(3), Neg(B)});  // sqrt(B) - B
      b.Op(Opcode::Mad, R(4), {Neg(B), B, B});   // B - B^2
      b.Op(Opcode::Cmp, R(5), {Rs(8, Rep(0)), Rs(3), Rs(4)});
      b.Op(Opcode::Mad, R(6), {P, Two(), Neg(One())});
      b.Op(Opcode::Mad, R(2), {Rs(6), Rs(5), B});
      break;
    case 7:
    case 8: {
      b.Op(Opcode::Mad, R(3), {P, Neg(Two()), Two()});  // 2 - 2P
      b.Op(Opcode::Mad, R(4), {P, Neg(Two()), One()});  // 1 - 2P
      Sum(b, 9, 0, Rs(3));
      Sum(b, 9, 1, Rs(4));
      b.Op(Opcode::Add, R(9, kMaskZ), {Rs(7, Rep(0)), Neg(Rs(9, Rep(0)))});  // sum(B) - sum(2 - 2P)
      b.Op(Opcode::Add, R(9, kMaskW), {Rs(9, Rep(1)), Neg(Rs(7, Rep(0)))});  // sum(1 - 2P) - sum(B)
      if (mode == 7) {
        Divide(b, 5, 0, 3);
        b.Op(Opcode::Add, R(6), {B, Neg(Rs(4))});
        b.Op(Opcode::Mul, R(10), {P, Two()});
        Divide(b, 6, 6, 10);
      } else {
        b.Op(Opcode::Mad, R(5), {P, Two(), B});
        b.Op(Opcode::Add, R(5), {Rs(5), Neg(One())});  // B + 2P - 1
        b.Op(Opcode::Mov, R(6), {Rs(5)});
      }
      b.Op(Opcode::Cmp, R(5), {Rs(9, Rep(2)), One(), Rs(5)});
      b.Op(Opcode::Cmp, R(6), {Rs(9, Rep(3)), Zero(), Rs(6)});
      b.Op(Opcode::Cmp, R(2), {Rs(8, Rep(0)), Rs(5), Rs(6)});
      break;
    }
    case 9:
      b.Op(Opcode::Mad, R(3), {P, Two(), Neg(One())});  // 2P - 1
      b.Op(Opcode::Mul, R(4), {P, Two()});              // 2P
      Sum(b, 9, 0, Rs(3));
      Sum(b, 9, 1, Rs(4));
      b.Op(Opcode::Add, R(9, kMaskX), {Rs(9, Rep(0)), Neg(Rs(7, Rep(0)))});
      b.Op(Opcode::Add, R(9, kMaskY), {Rs(9, Rep(1)), Neg(Rs(7, Rep(0)))});
      b.Op(Opcode::Cmp, R(5), {Rs(9, Rep(0)), Rs(3), B});
      b.Op(Opcode::Cmp, R(6), {Rs(9, Rep(1)), B, Rs(4)});
      b.Op(Opcode::Cmp, R(2), {Rs(8, Rep(0)), Rs(5), Rs(6)});
      break;
    case 10:
      b.Op(Opcode::Add, R(3), {One(), Neg(P)});
      Divide(b, 5, 0, 3);
      b.Op(Opcode::Cmp, R(5), {Neg(Rs(7, Rep(0))), Zero(), Rs(5)});
      b.Op(Opcode::Add, R(9, kMaskX), {C(kLit, Rep(1)), Neg(Rs(8, Rep(1)))});  // 3 - (sum P + sum B)
      b.Op(Opcode::Cmp, R(2), {Rs(9, Rep(0)), Rs(5), One()});
      break;
    case 11:
      b.Op(Opcode::Add, R(3), {One(), Neg(B)});
      Divide(b, 5, 3, 1);
      b.Op(Opcode::Add, R(5), {One(), Neg(Rs(5))});
      b.Op(Opcode::Cmp, R(5), {Neg(Rs(7, Rep(3))), One(), Rs(5)});
      b.Op(Opcode::Add, R(9, kMaskX), {Rs(8, Rep(1)), Neg(C(kLit, Rep(1)))});
      b.Op(Opcode::Cmp, R(2), {Rs(9, Rep(0)), Rs(5), Zero()});
      break;
    case 12:
      b.Op(Opcode::Add, R(5), {P, B});
      b.Op(Opcode::Add, R(5), {Rs(5), Neg(One())});
      b.Op(Opcode::Add, R(9, kMaskX), {Rs(8, Rep(1)), Neg(C(kLit, Rep(1)))});
      b.Op(Opcode::Cmp, R(2), {Rs(9, Rep(0)), Rs(5), Zero()});
      break;
    case 13:
    case 14:
      b.Op(Opcode::Add, R(9, kMaskX), {Rs(7, Rep(3)), Neg(Rs(7, Rep(0)))});
      if (mode == 13)
        b.Op(Opcode::Cmp, R(2), {Rs(9, Rep(0)), B, P});
      else
        b.Op(Opcode::Cmp, R(2), {Rs(9, Rep(0)), P, B});
      break;
    case 15:
      b.Op(Opcode::Add, R(3), {B, Neg(P)});
      b.Op(Opcode::Mov, R(2), {Abs(Rs(3))});
      break;
    case 16:
      b.Op(Opcode::Add, R(3), {One(), Neg(P)});
      b.Op(Opcode::Add, R(4), {One(), Neg(B)});
      b.Op(Opcode::Mul, R(5), {B, Rs(3)});
      b.Op(Opcode::Mad, R(2), {Rs(4), P, Rs(5)});
      break;
    default:
      b.Op(Opcode::Mov, R(2), {B});
      break;
  }
}

}  // namespace

Code HistoryPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("s_historySampler", 0).Floats("s_color", 0);
  b.InputCoordinate(0);
  b.Tex(R(0), V(0), 0);
  b.Op(Opcode::Mul, R(0), {Rs(0), C(0)});
  b.Op(Opcode::Mov, Out(), {Rs(0)});
  return b.Finish();
}

Code PlaneCopyPixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("srcSampler", 0);
  b.InputCoordinate(0);
  b.Tex(R(0), V(0), 0);
  b.Op(Opcode::Mov, Out(), {Rs(0)});
  return b.Finish();
}

Code PlaneBlendPixel(int mode) {
  if (mode < 0 || mode >= kBlendModes) mode = 0;
  Builder b(ShaderKind::Pixel);
  b.Sampler("frameSampler", 0)
      .Sampler("srcSamplerF", 1)
      .Sampler("srcSampler0", 2)
      .Sampler("srcSampler1", 3)
      .Sampler("srcSampler2", 4)
      .Sampler("srcSampler3", 5);
  b.Floats("planeIntensity", 0).Floats("defocusRaito", 1);
  b.Def(kLit, 1.5f, 3.0f, -1.0f, -2.0f);
  b.Def(kRgbOnes, 1.0f, 1.0f, 1.0f, 0.0f);
  b.Def(kLiteralBase + 3, 0.25f, 0.0f, 0.0f, 0.0f);
  b.InputCoordinate(0);
  b.Tex(R(0), V(0), 0);  // B
  b.Tex(R(1), V(0), 1);  // F
  b.Tex(R(2), V(0), 2);
  for (std::uint32_t s = 3; s <= 5; ++s) {
    b.Tex(R(3), V(0), s);
    b.Op(Opcode::Add, R(2), {Rs(2), Rs(3)});
  }
  // P = F + d ((L0 + L1 + L2 + L3) / 4 - F)
  b.Op(Opcode::Mad, R(2), {Rs(2), C(kLiteralBase + 3, Rep(0)), Neg(Rs(1))});
  b.Op(Opcode::Mad, R(1), {C(1, Rep(0)), Rs(2), Rs(1)});
  if (mode == 0) {
    b.Op(Opcode::Mad, R(4), {Rs(1), C(0, Rep(0)), Rs(0)});
  } else if (mode == 1) {
    b.Op(Opcode::Mad, R(4), {Neg(Rs(1)), C(0, Rep(0)), Rs(0)});
  } else {
    EmitMode(b, mode);
    b.Op(Opcode::Add, R(3), {Rs(2), Neg(Rs(0))});
    b.Op(Opcode::Mad, R(4), {C(0, Rep(0)), Rs(3), Rs(0)});
  }
  b.Op(Opcode::Mov, Out(), {Rs(4)});
  return b.Finish();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::ScreenBlurPrograms
