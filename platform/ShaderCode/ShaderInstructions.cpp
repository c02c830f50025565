#include "platform/ShaderCode/ShaderInstructions.h"

#include <cstring>

namespace Platform::ShaderCode {

namespace {

constexpr std::uint32_t kParameterBit = 0x80000000u;

std::uint32_t RegisterBits(RegisterType type, std::uint32_t index) {
  const auto t = static_cast<std::uint32_t>(type);
  return (index & 0x7FF) | ((t & 7u) << 28) | ((t & 0x18u) << 8);
}

std::uint32_t OpcodeToken(Opcode op, std::uint32_t length) {
  return static_cast<std::uint32_t>(op) | (length << 24);
}

}  // namespace

std::uint32_t EncodeDst(const Dst& dst) {
  return kParameterBit | RegisterBits(dst.type, dst.index) | ((dst.mask & 0xF) << 16);
}

std::uint32_t EncodeSrc(const Src& src) {
  std::uint32_t modifier = 0;
  if (src.absolute)
    modifier = src.negate ? 12 : 11;  // D3DSPSM_ABSNEG / D3DSPSM_ABS
  else if (src.negate)
    modifier = 1;  // D3DSPSM_NEG
  return kParameterBit | RegisterBits(src.type, src.index) | ((src.swizzle & 0xFF) << 16) | (modifier << 24);
}

void InstructionWriter::Declare(Usage usage, std::uint32_t usageIndex, const Dst& dst) {
  tokens_.push_back(OpcodeToken(Opcode::Dcl, 2));
  tokens_.push_back(kParameterBit | static_cast<std::uint32_t>(usage) | ((usageIndex & 0xF) << 16));
  tokens_.push_back(EncodeDst(dst));
}

void InstructionWriter::DeclarePlain(const Dst& dst) {
  tokens_.push_back(OpcodeToken(Opcode::Dcl, 2));
  tokens_.push_back(kParameterBit);
  tokens_.push_back(EncodeDst(dst));
}

void InstructionWriter::DeclareSampler(SamplerType type, std::uint32_t index) {
  tokens_.push_back(OpcodeToken(Opcode::Dcl, 2));
  tokens_.push_back(kParameterBit | (static_cast<std::uint32_t>(type) << 27));
  tokens_.push_back(EncodeDst(Dst{RegisterType::Sampler, index, kMaskAll}));
}

void InstructionWriter::DefineConstant(std::uint32_t index, float x, float y, float z, float w) {
  tokens_.push_back(OpcodeToken(Opcode::Def, 5));
  tokens_.push_back(EncodeDst(Dst{RegisterType::Const, index, kMaskAll}));
  for (float value : {x, y, z, w}) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    tokens_.push_back(bits);
  }
}

void InstructionWriter::Emit(Opcode op, const Dst& dst, std::initializer_list<Src> sources) {
  tokens_.push_back(OpcodeToken(op, static_cast<std::uint32_t>(1 + sources.size())));
  tokens_.push_back(EncodeDst(dst));
  for (const Src& src : sources) tokens_.push_back(EncodeSrc(src));
}

void InstructionWriter::EmitTransformRow(const Dst& out, const Src& p, std::uint32_t firstRow, bool pointW) {
  Src px = p, py = p, pz = p, pw = p;
  px.swizzle = Replicate(0);
  py.swizzle = Replicate(1);
  pz.swizzle = Replicate(2);
  pw.swizzle = Replicate(3);
  const Src acc{out.type, out.index};
  const Src row0{RegisterType::Const, firstRow};
  const Src row1{RegisterType::Const, firstRow + 1};
  const Src row2{RegisterType::Const, firstRow + 2};
  const Src row3{RegisterType::Const, firstRow + 3};
  Emit(Opcode::Mul, out, {px, row0});
  Emit(Opcode::Mad, out, {py, row1, acc});
  Emit(Opcode::Mad, out, {pz, row2, acc});
  if (pointW)
    Emit(Opcode::Add, out, {acc, row3});
  else
    Emit(Opcode::Mad, out, {pw, row3, acc});
}

}  // namespace Platform::ShaderCode
