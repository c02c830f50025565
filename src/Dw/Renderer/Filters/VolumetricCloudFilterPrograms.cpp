#include "src/Dw/Renderer/Filters/VolumetricCloudFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer::VolumetricCloudPrograms {

using namespace FilterShader;
namespace SC = Platform::ShaderCode;

Code VolumeVertex() {
  Builder b(ShaderKind::Vertex);
  b.Matrix("s_vpMatrix", 0)
      .Floats("s_cameraPosition", 4)
      .Floats("s_volumeScale", 5)
      .Floats("s_volumeSampleOffset", 6)
      .Floats("s_volumeSampleScale", 7)
      .Floats("s_volumeSliceStep", 8);
  const std::uint32_t lit = kLiteralBase + 1;
  b.Def(lit, 0.1f, 1e-30f, 0.0f, 0.0f);
  auto& w = b.Writer();
  w.Declare(SC::Usage::Position, 0, Dst{SC::RegisterType::Input, 0, kMaskAll});
  w.Declare(SC::Usage::Position, 0, O(0));
  for (std::uint32_t i = 0; i < 5; ++i) w.Declare(SC::Usage::TexCoord, i, O(1 + i));
  // p = v S + C, w = 1
  b.Op(Opcode::Mad, R(0, kMaskXYZ), {V(0), C(5), C(4)});
  b.Op(Opcode::Mov, R(0, kMaskW), {C(kOnes, Rep(1))});
  b.Op(Opcode::Mul, R(1), {Rs(0, Rep(0)), C(0)});
  b.Op(Opcode::Mad, R(1), {Rs(0, Rep(1)), C(1), Rs(1)});
  b.Op(Opcode::Mad, R(1), {Rs(0, Rep(2)), C(2), Rs(1)});
  b.Op(Opcode::Add, R(1), {Rs(1), C(3)});
  b.Op(Opcode::Mov, O(0), {Rs(1)});
  // t0 = (c.x / c.w, c.y / c.w, c.z - 0.1, 1)
  b.Op(Opcode::Rcp, R(2, kMaskX), {Rs(1, Rep(3))});
  b.Op(Opcode::Mul, R(3, kMaskXY), {Rs(1), Rs(2, Rep(0))});
  b.Op(Opcode::Add, R(3, kMaskZ), {Rs(1, Rep(2)), Neg(C(lit, Rep(0)))});
  b.Op(Opcode::Mov, R(3, kMaskW), {C(kOnes, Rep(1))});
  b.Op(Opcode::Mov, O(1), {Rs(3)});
  // t1 = (|v.y|, 0, 0, 1)
  b.Op(Opcode::Mov, R(4), {C(kOnes, Sw(0, 0, 0, 1))});
  b.Op(Opcode::Mov, R(4, kMaskX), {Abs(V(0, Rep(1)))});
  b.Op(Opcode::Mov, O(2), {Rs(4)});
  // q = (v.xzy S.xzy + O.xzy + C.xzy) K.xzy
  const std::uint32_t xzy = Sw(0, 2, 1, 3);
  b.Op(Opcode::Mad, R(5, kMaskXYZ), {V(0, xzy), C(5, xzy), C(6, xzy)});
  b.Op(Opcode::Add, R(5, kMaskXYZ), {Rs(5), C(4, xzy)});
  b.Op(Opcode::Mul, R(5, kMaskXYZ), {Rs(5), C(7, xzy)});
  // h = (v.x, v.z) / length(v.x, v.z) step 0.5
  b.Op(Opcode::Mul, R(6, kMaskX), {V(0, Rep(0)), V(0, Rep(0))});
  b.Op(Opcode::Mad, R(6, kMaskX), {V(0, Rep(2)), V(0, Rep(2)), Rs(6, Rep(0))});
  b.Op(Opcode::Max, R(6, kMaskX), {Rs(6, Rep(0)), C(lit, Rep(1))});
  b.Op(Opcode::Rsq, R(6, kMaskY), {Rs(6, Rep(0))});
  b.Op(Opcode::Mul, R(6, kMaskY), {Rs(6, Rep(1)), C(8, Rep(0))});
  b.Op(Opcode::Mul, R(6, kMaskY), {Rs(6, Rep(1)), C(kOnes, Rep(2))});
  b.Op(Opcode::Mul, R(7, kMaskX), {V(0, Rep(0)), Rs(6, Rep(1))});
  b.Op(Opcode::Mul, R(7, kMaskY), {V(0, Rep(2)), Rs(6, Rep(1))});
  b.Op(Opcode::Mov, R(7, kMaskZ | kMaskW), {C(kOnes, Rep(0))});
  // t2 = -q, t3 = -q + (h, 0), t4 = -q - (h, 0)
  b.Op(Opcode::Mov, R(8, kMaskXYZ), {Neg(Rs(5))});
  b.Op(Opcode::Mov, R(8, kMaskW), {C(kOnes, Rep(1))});
  b.Op(Opcode::Mov, O(3), {Rs(8)});
  b.Op(Opcode::Add, R(9), {Rs(8), Rs(7)});
  b.Op(Opcode::Mov, O(4), {Rs(9)});
  b.Op(Opcode::Add, R(9), {Rs(8), Neg(Rs(7))});
  b.Op(Opcode::Mov, O(5), {Rs(9)});
  return b.Finish();
}

Code VolumePixel() {
  Builder b(ShaderKind::Pixel);
  b.VolumeSampler("s_volumeSampler", 0).Sampler("s_depthSampler", 1);
  b.Floats("s_volumeColor", 0).Floats("s_volumeIntensity", 1);
  const std::uint32_t lit = kLiteralBase + 1;
  b.Def(lit, 1.0f / 3.0f, 0.2f, 0.1f, 0.0f);
  for (std::uint32_t i = 0; i < 5; ++i) b.InputCoordinate(i);
  b.Tex(R(0), V(2), 0);
  b.Tex(R(1), V(3), 0);
  b.Op(Opcode::Add, R(0, kMaskW), {Rs(0, Rep(3)), Rs(1, Rep(3))});
  b.Tex(R(1), V(4), 0);
  b.Op(Opcode::Add, R(0, kMaskW), {Rs(0, Rep(3)), Rs(1, Rep(3))});
  b.Op(Opcode::Mul, R(0, kMaskW), {Rs(0, Rep(3)), C(lit, Rep(0))});  // density
  b.Op(Opcode::Mul, R(2, kMaskXYZ), {Rs(0, Rep(3)), C(0)});
  // u = (t0.x 0.5 + 0.5, t0.y -0.5 + 0.5)
  b.Op(Opcode::Mad, R(3, kMaskX), {V(0, Rep(0)), C(kOnes, Rep(2)), C(kOnes, Rep(2))});
  b.Op(Opcode::Mad, R(3, kMaskY), {V(0, Rep(1)), Neg(C(kOnes, Rep(2))), C(kOnes, Rep(2))});
  b.Tex(R(4), Rs(3), 1);
  b.Op(Opcode::Add, R(4, kMaskX), {Rs(4, Rep(0)), Neg(V(0, Rep(2)))});
  b.Op(Opcode::Mul, R(4, kMaskX), {Rs(4, Rep(0)), C(lit, Rep(1))});
  b.Saturate(R(4, kMaskX), Rs(4, Rep(0)));  // soft
  b.Op(Opcode::Mul, R(4, kMaskX), {Rs(4, Rep(0)), C(lit, Rep(2))});
  b.Op(Opcode::Mul, R(4, kMaskX), {Rs(4, Rep(0)), C(1, Rep(0))});
  b.Op(Opcode::Add, R(4, kMaskY), {C(kOnes, Rep(1)), Neg(V(1, Rep(0)))});
  b.Op(Opcode::Mul, R(2, kMaskW), {Rs(4, Rep(0)), Rs(4, Rep(1))});
  b.Op(Opcode::Mov, Out(), {Rs(2)});
  return b.Finish();
}

Code CompositePixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("s_cloudSampler", 0).Sampler("s_sourceSampler", 1);
  b.InputCoordinate(0);
  b.Tex(R(0), V(0), 0);
  b.Tex(R(1), V(0), 1);
  b.Op(Opcode::Add, R(0), {Rs(0), Rs(1)});
  b.Op(Opcode::Mov, Out(), {Rs(0)});
  return b.Finish();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::VolumetricCloudPrograms
