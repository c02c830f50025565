#include "src/Dw/Renderer/Filters/CellEdgeFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer::CellEdgePrograms {

using namespace FilterShader;

Code Vertex() {
  return TransformVertexProgram("wvpMatrix");
}

Code Pixel() {
  Builder b(ShaderKind::Pixel);
  b.Sampler("srcSampler", 0).Floats("uvShift", 0).Floats("edgeColor", 1);
  b.InputCoordinate(0);
  b.Tex(R(0), V(0), 0);  // c
  b.Op(Opcode::Add, R(1, kMaskXY), {V(0), C(0, Sw(2, 3, 2, 3))});
  b.Tex(R(2), Rs(1), 0);  // a1 = alpha at t + uvShift.zw
  b.Op(Opcode::Add, R(1, kMaskXY), {V(0), C(0)});
  b.Tex(R(3), Rs(1), 0);  // a2 = alpha at t + uvShift.xy
  // equal exactly when -|c.a - a| >= 0
  b.Op(Opcode::Add, R(4, kMaskX), {Rs(0, Rep(3)), Neg(Rs(2, Rep(3)))});
  b.Op(Opcode::Add, R(4, kMaskY), {Rs(0, Rep(3)), Neg(Rs(3, Rep(3)))});
  b.Op(Opcode::Cmp, R(5, kMaskXYZ), {Neg(Abs(Rs(4, Rep(0)))), Rs(0), C(1)});
  b.Op(Opcode::Cmp, R(5, kMaskXYZ), {Neg(Abs(Rs(4, Rep(1)))), Rs(5), C(1)});
  b.Op(Opcode::Mov, R(5, kMaskW), {C(kOnes, Rep(1))});
  b.Op(Opcode::Mov, Out(), {Rs(5)});
  return b.Finish();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::CellEdgePrograms
