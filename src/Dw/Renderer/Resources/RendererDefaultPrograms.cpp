#include "src/Dw/Renderer/Resources/RendererDefaultPrograms.h"

#include "src/Dw/Device/GtexImage.h"
#include "src/Dw/Renderer/Core/FilterShaderAssembly.h"

namespace YORB::Ulka::Engine::Dw::Renderer::DefaultPrograms {

namespace {

namespace SC = Platform::ShaderCode;
using namespace FilterShader;

constexpr std::uint8_t kFormatA8R8G8B8 = 4;
// Literal register after the shared (0, 1, 0.5, 2) one.
constexpr std::uint32_t kLineLiterals = kLiteralBase + 1;
// 128/255 is the far-end flag's share of a channel; 255/127 stretches the
// remaining seven bits back to 0..1; 255/128 undoes the byte bias of
// normals and tangents before they are normalised.
constexpr float kFlagShare = 128.0f / 255.0f;
constexpr float kSevenBitScale = 255.0f / 127.0f;
constexpr float kBiasScale = 255.0f / 128.0f;

constexpr std::uint32_t kMagenta = 0xFFFF00FFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

Dst In(std::uint32_t index) {
  return Dst{SC::RegisterType::Input, index, SC::kMaskAll};
}

std::vector<std::uint8_t> GtexImage(std::uint32_t edge, const std::vector<std::uint32_t>& texels) {
  RenderInterface::GtexHeader header;
  header.format = kFormatA8R8G8B8;
  header.levels = 1;
  header.width = static_cast<std::uint16_t>(edge);
  header.height = static_cast<std::uint16_t>(edge);
  header.depth = 1;
  header.pixelDataOffset = RenderInterface::GtexHeader::kSize;
  std::vector<std::uint8_t> image(RenderInterface::GtexHeader::kSize + texels.size() * sizeof(std::uint32_t));
  header.Write(image.data());
  std::uint8_t* p = image.data() + RenderInterface::GtexHeader::kSize;
  // A8R8G8B8 texels are little-endian words in memory: blue, green, red, alpha.
  for (std::uint32_t t : texels) {
    for (int b = 0; b < 4; ++b) *p++ = static_cast<std::uint8_t>(t >> (8 * b));
  }
  return image;
}

}  // namespace

std::vector<std::uint32_t> TangentFrameVertexProgram() {
  Builder b(ShaderKind::Vertex);
  b.Matrix(kWorldViewProjectionName, kWorldViewProjectionRegister);
  b.Floats(kLineLengthName, kLineLengthRegister);
  b.Def(kLineLiterals, kFlagShare, kSevenBitScale, kBiasScale, 0.0f);
  auto& w = b.Writer();
  w.Declare(SC::Usage::Color, 0, In(0));
  w.Declare(SC::Usage::Position, 0, In(1));
  w.Declare(SC::Usage::Normal, 0, In(2));
  w.Declare(SC::Usage::TexCoord, 5, In(3));
  w.Declare(SC::Usage::Position, 0, O(0));
  w.Declare(SC::Usage::TexCoord, 0, O(1));
  // r1.xyz: which far end this vertex is (a channel's top bit).
  b.Op(Opcode::Sge, R(1, kMaskXYZ), {V(0), C(kOnes, Rep(2))});
  // r2: the line colour from the seven bits left.
  b.Op(Opcode::Mad, R(2, kMaskXYZ), {Rs(1), Neg(C(kLineLiterals, Rep(0))), V(0)});
  b.Op(Opcode::Mul, R(2, kMaskXYZ), {Rs(2), C(kLineLiterals, Rep(1))});
  b.Op(Opcode::Mov, R(2, kMaskW), {V(0)});
  // r3 normal, r4 tangent, r5 = normal x tangent.
  b.Op(Opcode::Mad, R(3, kMaskXYZ), {V(2), C(kLineLiterals, Rep(2)), Neg(C(kOnes, Rep(1)))});
  b.Op(Opcode::Nrm, R(3, kMaskXYZ), {Rs(3)});
  b.Op(Opcode::Mad, R(4, kMaskXYZ), {V(3), C(kLineLiterals, Rep(2)), Neg(C(kOnes, Rep(1)))});
  b.Op(Opcode::Nrm, R(4, kMaskXYZ), {Rs(4)});
  b.Op(Opcode::Crs, R(5, kMaskXYZ), {Rs(3), Rs(4)});
  // r6: the axis of the far end (zero at a start vertex).
  b.Op(Opcode::Mul, R(6, kMaskXYZ), {Rs(4), Rs(1, Rep(0))});
  b.Op(Opcode::Mad, R(6, kMaskXYZ), {Rs(5), Rs(1, Rep(1)), Rs(6)});
  b.Op(Opcode::Mad, R(6, kMaskXYZ), {Rs(3), Rs(1, Rep(2)), Rs(6)});
  b.Op(Opcode::Mad, R(7, kMaskXYZ), {Rs(6), C(kLineLengthRegister, Rep(0)), V(1)});
  b.Op(Opcode::Mov, R(7, kMaskW), {C(kOnes, Rep(1))});
  w.EmitTransformRow(R(0), Rs(7), kWorldViewProjectionRegister, true);
  b.Op(Opcode::Mov, O(0), {Rs(0)});
  b.Op(Opcode::Mov, O(1), {Rs(2)});
  return b.Finish();
}

std::vector<std::uint32_t> ColourPixelProgram() {
  Builder b(ShaderKind::Pixel);
  b.InputCoordinate(0);
  b.Op(Opcode::Mov, Out(), {V(0)});
  return b.Finish();
}

std::vector<std::uint32_t> EmbeddedTextureTexelsA() {
  std::vector<std::uint32_t> texels(kTextureAEdge * kTextureAEdge);
  for (std::uint32_t y = 0; y < kTextureAEdge; ++y)
    for (std::uint32_t x = 0; x < kTextureAEdge; ++x)
      texels[y * kTextureAEdge + x] = ((x + y) % 2 == 0) ? kMagenta : kBlack;
  return texels;
}

std::vector<std::uint32_t> EmbeddedTextureTexelsB() {
  std::vector<std::uint32_t> texels(kTextureBEdge * kTextureBEdge);
  // A fixed linear congruential sequence: the same grain in every run.
  std::uint32_t state = 0x2545F491u;
  for (std::uint32_t& t : texels) {
    state = state * 1664525u + 1013904223u;
    const std::uint32_t grey = state >> 24;
    t = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
  }
  return texels;
}

std::vector<std::uint8_t> EmbeddedTextureImageA() {
  return GtexImage(kTextureAEdge, EmbeddedTextureTexelsA());
}

std::vector<std::uint8_t> EmbeddedTextureImageB() {
  return GtexImage(kTextureBEdge, EmbeddedTextureTexelsB());
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::DefaultPrograms
